/*
 * Runs the game from its splash scene through GameBoot and checks where the player lands and how
 * the managers stand by then. The tests seed the stored values, step until loading has settled,
 * and then read the scene, the managers, the store or the recorded audio and log. The stored level
 * index picks the level scene, and an index without a scene leads to Level 1. The level scene
 * brings the menus with it, while the game manager lives in the persistent scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/flow_rig.h"

using namespace Framewright::Core;
using Testing::GameBoot;

namespace {

struct BootCase {
    const char* name;
    Testing::StoredValues stored;
    std::string level; // the scene the player reaches
    int levelIndex; // the level system's index, as stored (repaired to the level opened)
};

class Boot : public ::testing::TestWithParam<BootCase> { };

TEST_P(Boot, TheFirstSceneOpensTheStoredLevelBehindTheTransition)
{
    const BootCase& c = GetParam();
    GameBoot game(c.stored);
    ASSERT_TRUE(game.StepUntilSettled());

    // The level's game-manager copy brings the menus beside it.
    EXPECT_EQ(game.loads, (std::vector<std::string> {"Splash", c.level, "Menu"}));
    EXPECT_EQ(game.ActiveScene(), c.level);
    EXPECT_EQ(game.engine->Find("Splash"), nullptr) << "the splash screen went with its scene";
    EXPECT_EQ(game.engine->TargetFrameRate(), 60);

    GameManager& gm = game.Manager();
    EXPECT_EQ(gm.GetObject().GetScene(), &game.engine->Scenes().PersistentScene());
    EXPECT_EQ(gm.GameStateMachine()->CurrentState(), GameState::InMenu);
    EXPECT_EQ(gm.LevelSystem()->CurrentLevelIndex(), c.levelIndex);
    // The fallback -1 tells a missing key from a stored one. A first launch leaves the key
    // unwritten, while a stored 9 has been rewritten as 1 by the time the level is open.
    EXPECT_EQ(game.engine->Prefs().GetInt("CurrentLevelKey", -1),
        c.stored.count("CurrentLevelKey") != 0 ? c.levelIndex : -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Boot,
    ::testing::Values(BootCase {"FirstLaunch", {}, "Level 1", 1},
        BootCase {"StoredLevel", {{"CurrentLevelKey", 3}}, "Level 3", 3},
        BootCase {"StoredAboveTheLastLevel", {{"CurrentLevelKey", 9}}, "Level 1", 1},
        BootCase {"StoredBelowTheFirstLevel", {{"CurrentLevelKey", -1}}, "Level 1", 1}),
    [](const ::testing::TestParamInfo<BootCase>& info) { return std::string(info.param.name); });

TEST(BootFlow, AStoredLevelAboveTheLastSaysWhichLevelItOpensInstead)
{
    GameBoot game({{"CurrentLevelKey", 9}});
    ASSERT_TRUE(game.StepUntilSettled());
    EXPECT_EQ(game.log.Count("Level scene \"Level 9\" is not in the build; opening \"Level 1\" instead"), 1);
}

TEST(BootFlow, WinningTheLastLevelOpensTheFirstAgain)
{
    // Both counters start at 5 so that the win shows them parting: the level index goes back to 1
    // while the continues counter moves on to 6.
    GameBoot game({{"CurrentLevelKey", 5}, {"CurrentLevelContinuesKey", 5}});
    ASSERT_TRUE(game.StepUntilSettled());
    ASSERT_EQ(game.ActiveScene(), "Level 5");
    GameManager& gm = game.Manager();
    int allDone = 0;
    gm.LevelSystem()->ONAllLevelsDone.Subscribe([&] { ++allDone; });

    gm.StartGame();
    gm.WinGame();
    EXPECT_EQ(game.audio.OneShots().back(), "sfx/Win");
    // Has to follow WinGame, which advances the level system; the scene opened here is the one for
    // the index already set back to 1.
    gm.OpenNextLevel();
    ASSERT_TRUE(game.StepUntilSettled());

    EXPECT_EQ(game.ActiveScene(), "Level 1");
    EXPECT_EQ(allDone, 1);
    EXPECT_EQ(game.engine->Prefs().GetInt("CurrentLevelContinuesKey"), 6);
    // Nothing but a start changes the state after a win.
    EXPECT_EQ(gm.GameStateMachine()->CurrentState(), GameState::Win);
}

TEST(BootFlow, AtTheFirstFramesHapticsApplyThenSoundBindsThenTheSplashOpensTheLevel)
{
    GameBoot game({{"SettingsValueHaptic", 0}});
    // What had already happened when the sound manager started the ambient track.
    std::vector<std::string> atAmbientStart;
    // Set before the first step so that the first Play event is caught. Later ones are ignored,
    // because the list is no longer empty. A target frame rate of 60 serves as the sign that the
    // splash screen has done its work.
    game.audio.onSubmit = [&](const Platform::AudioEvent& e) {
        if (e.kind == Platform::AudioEvent::Kind::Play && atAmbientStart.empty()) {
            atAmbientStart.push_back(game.engine->HapticsEnabled() ? "haptics on" : "haptics off");
            atAmbientStart.push_back(game.engine->TargetFrameRate() == 60 ? "splash done" : "splash not yet");
        }
    };
    ASSERT_TRUE(game.StepUntilSettled());
    EXPECT_EQ(atAmbientStart, (std::vector<std::string> {"haptics off", "splash not yet"}));
}

TEST(BootFlow, TheManagersStartFromTheirDefaultsAndWriteNothingUntilAChange)
{
    GameBoot game;
    ASSERT_TRUE(game.StepUntilSettled());
    GameManager& gm = game.Manager();
    EXPECT_EQ(gm.CoinsWallet()->CurrentValue(), 20);
    EXPECT_EQ(gm.ScoreManager()->BestScore(), 0);
    EXPECT_TRUE(gm.SoundManager()->CanSfx());
    EXPECT_TRUE(gm.SoundManager()->CanAmbient());
    EXPECT_TRUE(game.engine->HapticsEnabled());
    // Reading the defaults must leave no trace: the 20 coins exist in the wallet, but no key is
    // written for them.
    EXPECT_TRUE(game.engine->Prefs().Values().empty());
    // The ambient track runs from the start, looping.
    const auto play = std::find_if(game.audio.events.begin(), game.audio.events.end(),
        [](const Platform::AudioEvent& e) { return e.kind == Platform::AudioEvent::Kind::Play; });
    // Ends the test here if no track was played, since the iterator is dereferenced next.
    ASSERT_NE(play, game.audio.events.end());
    EXPECT_EQ(play->clip, "ambient/track");
    EXPECT_TRUE(play->loop);
}

} // namespace
