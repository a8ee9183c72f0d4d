/*
 * Drives the score manager inside a FlowRig that starts from chosen stored preferences, and checks
 * the running score, the best score, their events, the sound and the save. Listeners are attached
 * after the rig is built, so they record what the test itself causes and not the start-up. Adding
 * and removing change values in memory; a new best reaches the preferences through Save, and Reset
 * goes back to the stored one. A parameterised suite covers the ends of the 32-bit range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/flow_rig.h"

using namespace Framewright::Core;
using Testing::FlowRig;

namespace {

// Score events and Score sounds, in order.
struct ScoreWatch {
    std::vector<std::string> seen;
    // The three handlers capture this, so a watch must stay at one address and must not be copied
    // or moved. Tests declare it after the rig it listens to.
    explicit ScoreWatch(FlowRig& rig)
    {
        rig.m.score->ONScoreChanged.Subscribe(
            [this](int s) { seen.push_back("score " + std::to_string(s)); });
        rig.m.score->ONBestScoreChanged.Subscribe(
            [this](int s) { seen.push_back("best " + std::to_string(s)); });
        rig.audio.onSubmit = [this](const Platform::AudioEvent& e) {
            if (e.kind == Platform::AudioEvent::Kind::PlayOneShot) {
                seen.push_back("sound " + e.clip);
            }
        };
    }
};

TEST(ScoreManager, OnlyABetterScoreIsANewBestAndOnlyANewBestIsSaved)
{
    FlowRig rig({{"BestScore", 10}});
    ScoreManager& score = *rig.m.score;
    ScoreWatch watch(rig);
    Platform::LogCapture log(*rig.engine);

    score.AddScore(10); // equal is not better
    EXPECT_EQ(score.CurrentScore(), 10);
    EXPECT_EQ(score.BestScore(), 10);
    EXPECT_FALSE(score.HasBestScore());
    score.Save();
    EXPECT_FALSE(log.Contains("Best Scire"));

    // 10 + 1 = 11 beats the stored 10, so this call raises the best and sets the flag that the
    // next Save acts on.
    score.AddScore(1);
    EXPECT_EQ(score.BestScore(), 11);
    EXPECT_TRUE(score.HasBestScore());
    EXPECT_EQ(rig.Prefs().GetInt("BestScore"), 10) << "a best waits for the save";
    score.Save();
    // Exactly one line is logged over both saves: the first Save had no new best and wrote
    // nothing.
    EXPECT_EQ(log.Texts(), std::vector<std::string> {"Best Scire"});
    EXPECT_EQ(rig.Prefs().GetInt("BestScore"), 11);
    EXPECT_TRUE(score.HasBestScore()) << "kept until the next reset";

    // A new best is announced before the score that made it, and the sound comes last. The first
    // AddScore only equalled the best, so it has no "best" entry.
    EXPECT_EQ(watch.seen,
        (std::vector<std::string> {"score 10", "sound sfx/Score", "best 11", "score 11", "sound sfx/Score"}));
}

TEST(ScoreManager, RemovingGoesBelowZeroWithoutLoweringTheBest)
{
    FlowRig rig({{"BestScore", 2}});
    ScoreWatch watch(rig);
    rig.m.score->RemoveScore(3);
    EXPECT_EQ(rig.m.score->CurrentScore(), -3);
    EXPECT_EQ(rig.m.score->BestScore(), 2);
    EXPECT_EQ(watch.seen, (std::vector<std::string> {"score -3", "sound sfx/Score"}));
}

struct ScoreLimitCase {
    const char* name;
    int first; // AddScore
    bool add; // the second call: AddScore, else RemoveScore
    int second;
    int expected;
};

class ScoreLimits : public ::testing::TestWithParam<ScoreLimitCase> { };

// The score stops at the 32-bit limits; the best never wraps below it.
TEST_P(ScoreLimits, TheScoreSaturates)
{
    const ScoreLimitCase& c = GetParam();
    FlowRig rig;
    ScoreManager& score = *rig.m.score;
    score.AddScore(c.first);
    // No case expects 0, so an event that never arrives fails the check on heard.
    int heard = 0;
    score.ONScoreChanged.Subscribe([&](int s) { heard = s; });
    if (c.add) {
        score.AddScore(c.second);
    } else {
        score.RemoveScore(c.second);
    }
    EXPECT_EQ(score.CurrentScore(), c.expected);
    EXPECT_EQ(heard, c.expected);
    // With nothing stored the best starts at 0, so a negative score cannot become one. For 2
    // followed by removing 5, the score is -3 and the best stays max(0, 2, -3) = 2.
    EXPECT_EQ(score.BestScore(), std::max({0, c.first, c.expected}));
}

// INT_MIN has no positive counterpart in an int, which makes removing it the delicate case. From 0
// the true result is 2147483648, one above INT_MAX, so it is cut; from -1 it is exactly INT_MAX
// and nothing is cut.
INSTANTIATE_TEST_SUITE_P(Cases, ScoreLimits,
    ::testing::Values(ScoreLimitCase {"AddPastTheTop", INT_MAX, true, 1, INT_MAX},
        ScoreLimitCase {"AddPastTheBottom", -5, true, INT_MIN, INT_MIN},
        ScoreLimitCase {"RemovePastTheBottom", INT_MIN + 2, false, 3, INT_MIN},
        ScoreLimitCase {"RemoveTheLowestAmount", 0, false, INT_MIN, INT_MAX},
        ScoreLimitCase {"RemoveTheLowestAmountFromMinusOneIsExactlyTheTop", -1, false, INT_MIN, INT_MAX},
        ScoreLimitCase {"AnOrdinaryRemoval", 2, false, 5, -3}),
    [](const ::testing::TestParamInfo<ScoreLimitCase>& info) { return std::string(info.param.name); });

TEST(ScoreManager, ResetReloadsTheStoredBestAndDropsAnUnsavedOne)
{
    FlowRig rig({{"BestScore", 4}});
    ScoreManager& score = *rig.m.score;
    // The best is now 9 in memory but still 4 in the preferences, so the Reset below has to
    // announce 4.
    score.AddScore(9); // never saved
    ScoreWatch watch(rig);
    score.Reset();
    EXPECT_EQ(watch.seen, (std::vector<std::string> {"best 4", "score 0"}));
    EXPECT_EQ(score.BestScore(), 4);
    EXPECT_FALSE(score.HasBestScore());

    score.AddScore(6);
    score.Save();
    watch.seen.clear();
    score.Reset();
    EXPECT_EQ(watch.seen, (std::vector<std::string> {"best 6", "score 0"}));
}

TEST(ScoreManager, PlaysNoSoundWhenTheDesignerSaysSo)
{
    FlowRig rig({}, [](Testing::Managers& m) { m.score->useSound = false; });
    rig.m.score->AddScore(2);
    EXPECT_TRUE(rig.audio.OneShots().empty());
}

} // namespace
