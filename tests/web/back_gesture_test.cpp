// The phone's back gesture on the real game: it steps back through the
// screens and is given back to the page only on the start screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/web/back_gesture.h"
#include "backends/web/state_query.h"
#include "screens/menu.h"
#include "screens/ui_manager.h"
#include "support/level_rig.h"

using Framewright::Core::GameState;
using Framewright::UI::MenuName;
using Ornel::Backends::Web::TakeBack;
using Ornel::Backends::Web::WouldTakeBack;

namespace {

std::vector<std::string> Shown(Platform::Engine& engine)
{
    // Menus come bottom to top, so back() on the result is the screen on top.
    return Ornel::Backends::Web::StateQuery(engine)["menus"].get<std::vector<std::string>>();
}

Framewright::UI::MenuManager& Menus()
{
    // Instance is dereferenced unchecked, so call this only while a LevelRig is up.
    return *Framewright::UI::UIManager::Instance->MenuManager();
}

TEST(BackGesture, ClosesWhatIsOpenOverTheStartScreenAndOnlyThenLeaves)
{
    // Each menu gets its own rig, so a screen left open by one round cannot affect the next.
    for (const MenuName over : {MenuName::Settings, MenuName::Shops, MenuName::Tutorial}) {
        SCOPED_TRACE(Framewright::UI::ToString(over));
        Testing::LevelRig rig;
        ASSERT_TRUE(rig.settled);
        Platform::Engine& engine = rig.Engine();
        EXPECT_FALSE(WouldTakeBack(engine));
        EXPECT_FALSE(TakeBack(engine));
        EXPECT_EQ(Shown(engine), std::vector<std::string> {"Start"});

        Menus().OpenMenu(over);
        rig.Step(60); // past its opening
        // Asking leaves the menu open: the TakeBack after it still has something to close.
        EXPECT_TRUE(WouldTakeBack(engine));
        EXPECT_TRUE(TakeBack(engine));
        rig.Step(60);
        EXPECT_EQ(Shown(engine), std::vector<std::string> {"Start"});
        EXPECT_FALSE(TakeBack(engine));
        EXPECT_EQ(rig.State(), GameState::InMenu);
    }
}

TEST(BackGesture, PausesARunningLevelAndContinuesItFromThePause)
{
    Testing::LevelRig rig;
    ASSERT_TRUE(rig.settled);
    Platform::Engine& engine = rig.Engine();
    // The drag is what leads from the start screen into the level; the position it returns is
    // where the finger is lifted afterwards.
    const Platform::Vec2 finger = rig.PressAndDrag();
    rig.Step(30);
    rig.Up(finger);
    rig.Step();
    ASSERT_EQ(rig.State(), GameState::InGame);
    const float z = rig.Player().GetTransform().Position().z;

    EXPECT_TRUE(TakeBack(engine));
    // The state changes within the call itself, before another frame; the menu is checked only
    // after 60 frames, when its opening is over.
    EXPECT_EQ(rig.State(), GameState::Pause);
    rig.Step(60);
    EXPECT_EQ(Shown(engine).back(), "Pause");
    EXPECT_TRUE(WouldTakeBack(engine));

    EXPECT_TRUE(TakeBack(engine));
    rig.Step(60);
    EXPECT_EQ(rig.State(), GameState::InGame);
    EXPECT_EQ(Shown(engine).back(), "Game");
    // A lower bound and not an equality, since the 60 frames after the pause may carry the player
    // further along z.
    EXPECT_GE(rig.Player().GetTransform().Position().z, z) << "the level goes on where it was";
}

TEST(BackGesture, AnswersAWaitingQuestionNo)
{
    Testing::LevelRig rig;
    ASSERT_TRUE(rig.settled);
    // A list tells one answer from none or two, so the check for exactly {false} also proves the
    // callback ran once.
    std::vector<bool> answers;
    rig.Manager().Ask("Sure?", "YES", "NO", [&](bool answer) { answers.push_back(answer); });
    rig.Step();
    EXPECT_TRUE(TakeBack(rig.Engine()));
    EXPECT_EQ(answers, std::vector<bool> {false});
    // Time runs at normal speed as soon as the question is answered, with no frame in between.
    EXPECT_EQ(rig.Engine().GetTime().timeScale, 1.f);
    rig.Step(60);
    EXPECT_FALSE(TakeBack(rig.Engine())) << "the question gone, the start screen is left";
}

TEST(BackGesture, OnTheWinScreenGoesOnOnceItsButtonReacts)
{
    Testing::LevelRig rig;
    ASSERT_TRUE(rig.settled);
    Platform::Engine& engine = rig.Engine();
    ASSERT_TRUE(rig.PlayCarefully());
    rig.Step();
    ASSERT_EQ(rig.State(), GameState::Win);
    const int level = rig.Manager().LevelSystem()->CurrentLevelIndex();

    // Scene loads are counted because going on to the next level loads a scene; zero means a
    // gesture changed nothing.
    int loads = 0;
    engine.Scenes().sceneLoaded.Subscribe([&](Platform::Scene&, Platform::LoadSceneMode) { ++loads; });

    // At once the next-level button still waits out its delay: so does back.
    EXPECT_TRUE(TakeBack(engine));
    rig.Step(120);
    // The early gesture was taken, so the page is not left, yet it had no effect: it is not saved
    // up and carried out when the button wakes during these 120 frames.
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(Shown(engine).back(), "Win");
    EXPECT_TRUE(TakeBack(engine));
    EXPECT_NE(rig.StepUntil([&] { return Shown(engine) == std::vector<std::string> {"Start"}; }), -1);
    EXPECT_FALSE(WouldTakeBack(engine));
    // Going on keeps the index seen on the win screen, so the step to the next level is not
    // counted a second time here.
    EXPECT_EQ(rig.Manager().LevelSystem()->CurrentLevelIndex(), level);
    EXPECT_EQ(rig.State(), GameState::Win) << "the next level's start screen, before its first drag";
}

} // namespace
