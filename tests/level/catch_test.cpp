// Being caught: once the watcher has finished turning to face the track, a
// runner still running, or still turning to stop, dies.

#include <gtest/gtest.h>

#include "platform/log.h"
#include "support/level_rig.h"

using namespace Ornel::Core;
using Framewright::Core::GameState;
using Platform::Vec2;
using Testing::LevelRig;

namespace {

bool InStopPhase(const LevelRig& rig)
{
    return rig.Level().IsGameOn() && !rig.Level().IsMoving();
}

TEST(Caught, HoldingThroughAStopPhaseKillsThePlayerOnlyOnceTheWatcherHasTurned)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    rig.PressAndDrag();

    ASSERT_GT(rig.StepUntil([&] { return InStopPhase(rig); }), 0);
    // The watcher is turning: nobody is caught yet.
    int turning = 0;
    while (!rig.Level().IsFacingTheRightWay()) {
        EXPECT_TRUE(rig.Player().IsAlive()) << "caught while the watcher still turned";
        ASSERT_LT(++turning, 60);
        rig.Step();
    }
    EXPECT_GE(turning * Testing::kFrame, rig.Watcher().turnDelay.x - Testing::kFrame);
    EXPECT_TRUE(rig.Player().IsAlive()) << "the turn completed after this frame's check";

    rig.Step();
    EXPECT_FALSE(rig.Player().IsAlive());
    EXPECT_TRUE(rig.Player().HasReachedGoal());
    EXPECT_FALSE(rig.Player().IsMoving());
    EXPECT_EQ(rig.State(), GameState::Lose);
    EXPECT_EQ(rig.game.log.Count("lose Player"), 1);
    EXPECT_EQ(rig.game.log.Count("ACTION (Lose Game)"), 1);
}

// Lifts at the alarm of each move phase and presses again when the next
// one begins, for three rounds: the player is never caught.
TEST(Caught, LiftingDuringTheAlarmSavesThePlayer)
{
    LevelRig rig({}, 1, [](LevelManager& level) { level.minGoalDistance = 400; }); // no finish meanwhile
    ASSERT_TRUE(rig.settled);
    Vec2 finger = rig.PressAndDrag();
    for (int round = 0; round < 3; ++round) {
        ASSERT_GT(rig.StepUntil([&] { return rig.Level().TriggeredAlarm(); }), 0);
        rig.Up(finger);
        ASSERT_GT(rig.StepUntil([&] { return InStopPhase(rig) && rig.Level().IsFacingTheRightWay(); }), 0);
        EXPECT_FALSE(rig.Player().IsRotating()) << "the stopping turn ended before the watcher's";
        ASSERT_GT(rig.StepUntil([&] { return rig.Level().IsMoving(); }), 0);
        EXPECT_TRUE(rig.Player().IsAlive()) << "round " << round;
        finger = rig.DragCentre();
        rig.Down(finger);
        rig.Step();
        EXPECT_TRUE(rig.Player().IsMoving());
    }
    EXPECT_EQ(rig.State(), GameState::InGame);
}

TEST(Caught, ARunnerStillTurningToStopIsCaughtThoughItNoLongerRuns)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    const Vec2 finger = rig.PressAndDrag();
    // A slow turn, begun as the stop phase begins: the watcher's ends first.
    rig.Player().turnDelay = {1.f, 1.f};
    ASSERT_GT(rig.StepUntil([&] { return InStopPhase(rig); }), 0);
    rig.Up(finger);
    ASSERT_GT(rig.StepUntil([&] { return rig.Level().IsFacingTheRightWay(); }), 0);
    ASSERT_TRUE(rig.Player().IsAlive());
    EXPECT_FALSE(rig.Player().IsMoving());
    EXPECT_TRUE(rig.Player().IsRotating());

    rig.Step();
    EXPECT_FALSE(rig.Player().IsAlive());
    EXPECT_EQ(rig.State(), GameState::Lose);
}

TEST(Caught, PressingAgainOnceTheWatcherFacesTheTrackKillsAtOnce)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    const Vec2 finger = rig.PressAndDrag();
    ASSERT_GT(rig.StepUntil([&] { return rig.Level().TriggeredAlarm(); }), 0);
    rig.Up(finger);
    ASSERT_GT(rig.StepUntil([&] { return InStopPhase(rig) && rig.Level().IsFacingTheRightWay(); }), 0);
    rig.Step(5);
    ASSERT_TRUE(rig.Player().IsAlive());

    rig.Down(rig.DragCentre());
    rig.Step(); // the press lands and the runner starts
    rig.Step(); // the next check catches it
    EXPECT_FALSE(rig.Player().IsAlive());
}

TEST(Caught, AQuickLiftAndPressKeepsTheRunnerTurningUntilTheLastTurnEnds)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    Vec2 finger = rig.PressAndDrag();
    rig.Step(20);
    PlayerController& player = rig.Player();
    player.turnDelay = {0.3f, 0.3f};
    rig.Up(finger);
    rig.Step(6); // 0.1 s into the stopping turn
    player.turnDelay = {0.5f, 0.5f};
    finger = rig.DragCentre();
    rig.Down(finger);
    rig.Step();
    // The first turn ends at 0.3 s, the second at 0.6 s from the lift.
    const int ended = rig.StepUntil([&] { return !player.IsRotating(); }, 60);
    EXPECT_GE(ended, 28) << "the first turn's end must not clear the second";
}

} // namespace
