// Stored values at the ends of their range: the game opens a level and
// plays it whatever they are, and a level index it has no scene for is
// repaired once rather than warned about at every launch.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_ornel.h"

using Testing::LastLine;
using Testing::RunOrnel;
using Testing::Slurp;
using Testing::TempDir;

namespace {

// Matches may overlap, since each search resumes one character after the last hit: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Each run's file holds a single key, so a failure points at that key alone: nine keys by three
// values make 27 runs of the game.
TEST(StoredValues, EachKeyAtTheEndsOfItsRangeStillPlaysALevel)
{
    TempDir dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const char* keys[]
        = {"CurrentLevelKey", "CurrentLevelContinuesKey", "WalletCoins", "BestScore", "SettingsValueSoundSfx",
            "SettingsValueSoundAmbient", "SettingsValueHaptic", "Current_PlayerSkin", "Current_PlayerWeapon"};
    const std::int32_t values[]
        = {std::numeric_limits<std::int32_t>::min(), -1, std::numeric_limits<std::int32_t>::max()};
    const std::string prefs = (dir / "prefs.json");
    for (const char* key : keys) {
        for (const std::int32_t value : values) {
            SCOPED_TRACE(std::string(key) + "=" + std::to_string(value));
            {
                // Every value starts from a fresh file, so nothing the previous run saved carries
                // over. The temporary stream closes at the end of the statement, before the game
                // is launched to read it.
                std::ofstream(prefs, std::ios::trunc) << "{\"" << key << "\": " << value << "}";
            }
            const auto r = RunOrnel("--headless --bot careful --levels 1 --prefs " + prefs);
            ASSERT_EQ(r.status, 0) << r.out;
            // With exceptions off, bad JSON comes back as a discarded value, so the check below
            // can show the game's whole output.
            const auto summary = nlohmann::json::parse(LastLine(r.out), nullptr, false);
            ASSERT_FALSE(summary.is_discarded()) << r.out;
            // Won or lost does not matter here, only that exactly one level was played to its end.
            EXPECT_EQ(summary["levelsWon"].get<int>() + summary["levelsLost"].get<int>(), 1) << r.out;
            EXPECT_LE(Count(r.out, "is not in the build"), 1) << r.out;

            const auto stored = nlohmann::json::parse(Slurp(prefs), nullptr, false);
            ASSERT_TRUE(stored.is_object());
            // The key may be absent after a run; when it is there, it has to be a level from 1 to
            // 5, whatever was stored before.
            if (stored.contains("CurrentLevelKey")) {
                const int level = stored["CurrentLevelKey"].get<int>();
                EXPECT_GE(level, 1);
                EXPECT_LE(level, 5);
            }
        }
    }
}

TEST(StoredValues, ALevelIndexWithNoSceneIsRepairedOnce)
{
    TempDir dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::string prefs = (dir / "prefs.json");
    // One index on each side of the levels 1 to 5.
    for (const int stored : {0, 9}) {
        SCOPED_TRACE(stored);
        {
            std::ofstream(prefs, std::ios::trunc)
                << "{\"CurrentLevelKey\": " << stored << ", \"CurrentLevelContinuesKey\": 4}";
        }
        // Long enough to open the first level, not to end it.
        const auto first = RunOrnel("--headless --frames 120 --prefs " + prefs);
        ASSERT_EQ(first.status, 0) << first.out;
        EXPECT_EQ(Count(first.out,
                      "Level scene \"Level " + std::to_string(stored)
                          + "\" is not in the build; opening \"Level 1\" instead"),
            1)
            << first.out;
        // The repair must reach the disk, as the second run starts from this file, which is
        // deliberately not written again. The match is on text, so the space after the colon
        // counts.
        EXPECT_NE(Slurp(prefs).find("\"CurrentLevelKey\": 1"), std::string::npos) << Slurp(prefs);
        const auto second = RunOrnel("--headless --frames 120 --prefs " + prefs);
        EXPECT_EQ(Count(second.out, "is not in the build"), 0) << second.out;
    }
}

} // namespace
