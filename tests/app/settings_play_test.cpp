// The settings change what is heard or felt, never how the game plays: the
// same seed and bot give the same game, sounds aside, whatever they read.

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

#include "support/run_ornel.h"

namespace {

// The trace's records without the summary (which names the preferences
// file), and without the sounds unless asked for.
std::string Records(const std::string& trace, bool sounds)
{
    std::istringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if ((sounds || line.find("\"type\":\"sound\"") == std::string::npos)
            && line.find("\"type\":\"summary\"") == std::string::npos) {
            out += line + '\n';
        }
    }
    return out;
}

// The first line where two games part, or nothing when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream ia(a);
    std::istringstream ib(b);
    std::string la;
    std::string lb;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(ia, la));
        const bool moreB = static_cast<bool>(std::getline(ib, lb));
        if (!moreA && !moreB) {
            return {};
        }
        if (!moreA || !moreB || la != lb) {
            return la + "\n  against\n" + lb;
        }
    }
}

TEST(Settings, NoneChangesHowTheGamePlays)
{
    struct Case {
        const char* prefs;
        bool heard; // what is heard differs from the defaults
    };
    const Case cases[] = {
        {"{}", false},
        {R"({"SettingsValueSoundSfx":0})", true},
        {R"({"SettingsValueSoundAmbient":0})", true},
        {R"({"SettingsValueSoundSfx":0,"SettingsValueSoundAmbient":0})", true},
        {R"({"SettingsValueHaptic":0,"SettingsValueBlood":0,"SettingsValueHardness":0})", false},
    };
    Testing::TempDir dir("settings-play");
    std::string defaultGame;
    std::string defaultHeard;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.prefs);
        const std::string name = std::to_string(i);
        {
            std::ofstream(dir / (name + ".json")) << c.prefs;
        }
        const auto r = Testing::RunOrnel("--headless --bot careful --levels 2 --seed 1 --prefs "
            + (dir / (name + ".json")) + " --trace " + (dir / (name + ".jsonl")));
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string trace = Testing::Slurp(dir / (name + ".jsonl"));
        const std::string game = Records(trace, false);
        const std::string heard = Records(trace, true);
        ASSERT_NE(game.find("\"type\":\"death\""), std::string::npos) << "a game with deaths and bills";
        if (i == 0) {
            defaultGame = game;
            defaultHeard = heard;
            continue;
        }
        EXPECT_EQ(heard != defaultHeard, c.heard) << "the setting was read";
        EXPECT_EQ(FirstDifference(defaultGame, game), "");
    }
}

} // namespace
