#include <gtest/gtest.h>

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
    Platform::LogCapture log;

    score.AddScore(10); // equal is not better
    EXPECT_EQ(score.CurrentScore(), 10);
    EXPECT_EQ(score.BestScore(), 10);
    EXPECT_FALSE(score.HasBestScore());
    score.Save();
    EXPECT_FALSE(log.Contains("Best Scire"));

    score.AddScore(1);
    EXPECT_EQ(score.BestScore(), 11);
    EXPECT_TRUE(score.HasBestScore());
    EXPECT_EQ(rig.Prefs().GetInt("BestScore"), 10) << "a best waits for the save";
    score.Save();
    EXPECT_EQ(log.Texts(), std::vector<std::string> {"Best Scire"});
    EXPECT_EQ(rig.Prefs().GetInt("BestScore"), 11);
    EXPECT_TRUE(score.HasBestScore()) << "kept until the next reset";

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

TEST(ScoreManager, ResetReloadsTheStoredBestAndDropsAnUnsavedOne)
{
    FlowRig rig({{"BestScore", 4}});
    ScoreManager& score = *rig.m.score;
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
