// The level manager in the real level scenes: where the goal stands, the
// phases and their alarm, the slider, and the five designs played the
// careful way.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "content/level_scenes.h"
#include "level/goal.h"
#include "platform/log.h"
#include "support/level_rig.h"

using namespace Ornel::Core;
using Platform::Vec2;
using Testing::LevelRig;

namespace {

// One row of the goal table: two inputs, and the step and distance they must lead to.
struct GoalCase {
    const char* name;
    int continues; // stored continues index
    int increaseDistanceEachLevel; // as the designer set it
    int expectedStep;
    int expectedDistance;
};

class GoalDistance : public ::testing::TestWithParam<GoalCase> { };

TEST_P(GoalDistance, TheGoalIsPlacedFromTheContinuesIndex)
{
    const GoalCase& c = GetParam();
    // The callback changes the designer value before the level works out its goal, so the new step
    // size counts.
    LevelRig rig({{"CurrentLevelContinuesKey", c.continues}}, 1,
        [&](LevelManager& level) { level.increaseDistanceEachLevel = c.increaseDistanceEachLevel; });
    ASSERT_TRUE(rig.settled);
    LevelManager& level = rig.Level();
    // The step is the index divided by the levels per step, with the remainder dropped: 7 / 3
    // gives 2. A step size of 0 gives step 0 instead of a division by zero, and INT_MIN / -1,
    // which does not fit in an int, gives INT_MAX.
    EXPECT_EQ(level.LevelStep(), c.expectedStep);
    // 50 plus 10 per step, held between 50 and 550: step 5 gives 100, step 51 would give 560 and
    // stays at 550, step -7 gives 50. For INT_MAX the product must not wrap, or the goal would not
    // land at 550.
    EXPECT_EQ(level.goalDistance, c.expectedDistance);
    EXPECT_EQ(rig.game.log.Count("Level step " + std::to_string(c.expectedStep)), 1);
    ASSERT_NE(level.GoalInstance(), nullptr);
    const Platform::Transform& goal = level.GoalInstance()->GetTransform();
    EXPECT_EQ(goal.Position(), Platform::Vec3(0.f, 0.f, static_cast<float>(c.expectedDistance)));
    EXPECT_TRUE(Platform::Maths::Near(goal.Rotation(), Platform::Maths::Identity()));
    EXPECT_EQ(rig.Engine().FindObjectsOfType<Goal>().size(), 1u);
}

// The scenes keep the code's defaults: 50 to 550, 10 per level won.
INSTANTIATE_TEST_SUITE_P(Cases, GoalDistance,
    ::testing::Values(GoalCase {"FirstLaunch", 1, 1, 1, 60}, GoalCase {"FifthLevel", 5, 1, 5, 100},
        GoalCase {"FiftyReachesTheFurthest", 50, 1, 50, 550},
        GoalCase {"BeyondFiftyStaysThere", 51, 1, 51, 550}, GoalCase {"ZeroIsTheNearest", 0, 1, 0, 50},
        GoalCase {"NegativeIsTheNearest", -7, 1, -7, 50}, GoalCase {"ThreeLevelsPerStep", 7, 3, 2, 70},
        GoalCase {"NegativeStepSize", 1, -1, -1, 50}, GoalCase {"NoSteps", 9, 0, 0, 50},
        GoalCase {"SmallestIndexOverMinusOne", INT_MIN, -1, INT_MAX, 550},
        GoalCase {"LargestIndex", INT_MAX, 1, INT_MAX, 550}),
    [](const ::testing::TestParamInfo<GoalCase>& info) { return std::string(info.param.name); });

TEST(Phases, AlternateWithDrawnLengthsAndOneAlarmBeforeEachStop)
{
    // The far goal keeps the race going long enough for many phases.
    LevelRig rig({}, 5, [](LevelManager& level) { level.minGoalDistance = 500; });
    ASSERT_TRUE(rig.settled);
    LevelManager& level = rig.Level();
    // Before the first phase there is no length to divide by, so the slider shows the same full
    // danger state as in a stop phase.
    EXPECT_FLOAT_EQ(level.CurrentDuration(), 0.f);
    EXPECT_FLOAT_EQ(level.GetSliderFillAmount(), 1.f);
    EXPECT_EQ(level.GetSliderColor(), level.sliderDangerColor);

    struct Seen {
        bool moving;
        float duration;
    };
    std::vector<Seen> phases;
    std::vector<float> alarmTimers;
    // The 0 marks a length not yet known; the loop below fills it in once the step that began the
    // phase is over.
    level.OnMove.Subscribe([&](bool moving) { phases.push_back({moving, 0.f}); });
    level.OnAlarm.Subscribe([&] {
        alarmTimers.push_back(level.CurrentTimer());
        EXPECT_TRUE(level.IsMoving());
        // Together these two pin the alarm to the first frame at which the time left is no more
        // than the alarm's lead: this frame has reached the mark, and the one before had not. The
        // small tolerance covers float rounding.
        EXPECT_GE(level.CurrentTimer(), level.CurrentDuration() - level.alarm - 1e-5f);
        EXPECT_LT(level.CurrentTimer() - Testing::kFrame, level.CurrentDuration() - level.alarm);
    });

    // The player dies at the first stop; the run goes on regardless.
    rig.PressAndDrag();
    for (int i = 0; i < 60 * 30; ++i) {
        rig.Step();
        if (!phases.empty() && phases.back().duration == 0.f) {
            phases.back().duration = level.CurrentDuration();
        }
        // The slider follows the phase.
        if (level.IsMoving()) {
            const float f = level.CurrentTimer() / level.CurrentDuration();
            EXPECT_NEAR(level.GetSliderFillAmount(), f, 1e-5f);
            // The colour eases towards danger and does not reach it while moving: at f = 1, k is
            // about 0.63. The full danger colour comes only with the stop phase. The 1 in the next
            // line is the green of the normal colour.
            const float k = 1.f - std::exp(-f);
            EXPECT_NEAR(level.GetSliderColor().g, 1.f + (level.sliderDangerColor.g - 1.f) * k, 1e-5f);
        } else {
            EXPECT_FLOAT_EQ(level.GetSliderFillAmount(), 1.f);
            EXPECT_EQ(level.GetSliderColor(), level.sliderDangerColor);
        }
    }

    const Ornel::Content::LevelDesign& design = Ornel::Content::LevelDesignFor(1);
    // Guards the checks below, which would pass on an empty list.
    ASSERT_GE(phases.size(), 8u);
    for (std::size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(phases[i].moving, i % 2 == 0) << "phase " << i;
        // The vector is a range, x the shortest and y the longest length that may be drawn.
        const Vec2 range = phases[i].moving ? design.moveDuration : design.stopDuration;
        EXPECT_GE(phases[i].duration, range.x);
        EXPECT_LE(phases[i].duration, range.y);
    }
    // One alarm in every move phase that ran its length, and perhaps in the last.
    EXPECT_GE(alarmTimers.size(), phases.size() / 2);
    // With 9 phases, 5 are moves and at least 4 of them are complete, so 4 or 5 alarms are right.
    // With 8, the last is a stop and exactly 4 are.
    EXPECT_LE(alarmTimers.size(), (phases.size() + 1) / 2);
}

// Phases shorter than the alarm and than the watcher's turn (odd designer
// data): the alarm still comes once, a frame late, and a turn that ends
// after the next phase began does not mark the watcher as facing.
TEST(Phases, ShortPhasesKeepTheAlarmAndTheWatchersTurnApart)
{
    // The watcher's turn of 0.5 s outlasts the move phase of 0.3 s, so its turn away is still
    // under way when the stop phase begins. Equal ends of each range take chance out of the
    // timing.
    LevelRig rig({}, 1, [](LevelManager& level) {
        level.moveDuration = {0.3f, 0.3f};
        level.stopDuration = {1.5f, 1.5f};
        level.enemy->turnDelay = {0.5f, 0.5f};
    });
    ASSERT_TRUE(rig.settled);
    LevelManager& level = rig.Level();
    rig.PressAndDrag();
    ASSERT_TRUE(level.IsMoving());
    const int moveFrame = rig.Frame();
    ASSERT_GT(rig.StepUntil([&] { return level.TriggeredAlarm(); }, 30), 0);
    EXPECT_EQ(rig.Frame(), moveFrame + 1) << "the first frame after the one the phase began in";

    ASSERT_GT(rig.StepUntil([&] { return !level.IsMoving(); }, 60), 0);
    // The turn away ends 0.2 s into this stop phase; the turn to face at 0.5 s.
    const int facing = rig.StepUntil([&] { return level.IsFacingTheRightWay(); }, 60);
    // 0.5 s is about 30 frames, with one allowed for rounding. Had the late turn away counted as
    // facing, this would come after about 12.
    EXPECT_GE(facing, 29);
    EXPECT_EQ(rig.journal.Count("alarm"), 1);
}

TEST(Phases, TheAlarmBlendsTheEffectInAndTheNextMovePhaseOut)
{
    LevelRig rig({}, 2, [](LevelManager& level) { level.minGoalDistance = 500; });
    ASSERT_TRUE(rig.settled);
    LevelManager& level = rig.Level();
    Platform::PostProcessVolume& volume = *level.alarmVolume.Get();
    Platform::AudioSource& sound = *level.alarmAudioSource.Get();
    rig.PressAndDrag();
    ASSERT_GT(rig.StepUntil([&] { return level.TriggeredAlarm(); }), 0);
    EXPECT_TRUE(sound.IsPlaying());
    // The blend has only just begun: one frame of a 0.5 s blend adds about 0.03.
    EXPECT_GT(volume.Weight(), 0.f);
    EXPECT_LT(volume.Weight(), 0.1f);
    rig.Step(31);
    EXPECT_FLOAT_EQ(volume.Weight(), 1.f) << "linear over 0.5 s, ending exactly on the target";
    EXPECT_NEAR(sound.Volume(), 0.1f, 1e-4f);

    ASSERT_GT(rig.StepUntil([&] { return level.IsMoving(); }), 0);
    EXPECT_TRUE(sound.IsPlaying()) << "through the whole stop phase";
    // A little over half a second, enough for the fade to finish. The sound must then be stopped,
    // not merely silent.
    rig.Step(32);
    EXPECT_FLOAT_EQ(volume.Weight(), 0.f);
    EXPECT_FALSE(sound.IsPlaying());
}

TEST(Phases, APauseFreezesTheTimerAndTheRunners)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    rig.PressAndDrag();
    // Lets the timer and the runners get under way, so that standing still afterwards means
    // something.
    rig.Step(20);
    rig.Manager().Pause();
    const float timer = rig.Level().CurrentTimer();
    const float z = rig.Player().GetTransform().Position().z;
    // The finger stays down throughout, so only the pause can be what holds the player in place.
    rig.Step(120);
    EXPECT_FLOAT_EQ(rig.Level().CurrentTimer(), timer);
    EXPECT_FLOAT_EQ(rig.Player().GetTransform().Position().z, z);
    rig.Manager().ContinuePause();
    rig.Step(5);
    EXPECT_GT(rig.Level().CurrentTimer(), timer);
}

TEST(Phases, TheWatcherShowsThePhaseLeftInTheLevelsColours)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    LevelManager& level = rig.Level();
    Platform::Image& indicator = *rig.Watcher().filImage.Get();
    rig.Step();
    EXPECT_FLOAT_EQ(indicator.FillAmount(), 1.f) << "full until the first phase";
    rig.PressAndDrag();
    rig.Step(40);
    // The indicator empties as the phase runs, the opposite of the slider, which fills.
    const float left = 1.f - level.CurrentTimer() / level.CurrentDuration();
    // The watcher's step ran before this frame's timer advance or after it.
    EXPECT_NEAR(indicator.FillAmount(), left, Testing::kFrame / level.CurrentDuration() + 1e-5f);
    // Worked out from the indicator's own fill rather than the timer, so the order of updates
    // within the frame does not matter. Full gives the normal colour, empty the danger colour.
    const Platform::Colour expected
        = Platform::Maths::Lerp(level.sliderDangerColor, level.sliderNormalColor, indicator.FillAmount());
    EXPECT_NEAR(indicator.color.g, expected.g, 1e-5f);
}

TEST(Numbers, ContestantsCountUpFromTwentyThePlayerIsTenTheWatcherShowsNone)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    const std::vector<Npc*> npcs = rig.Level().Npcs();
    ASSERT_EQ(npcs.size(), 24u);
    for (std::size_t i = 0; i < npcs.size(); ++i) {
        // Numbers follow the order of Npcs(), so the 24 contestants carry 20 to 43 and none shares
        // the player's 10.
        EXPECT_EQ(npcs[i]->PlayerNumber(), 20 + static_cast<int>(i));
        EXPECT_EQ(npcs[i]->characterBody->numberText->text, std::to_string(20 + i));
    }
    EXPECT_EQ(rig.Player().PlayerNumber(), 10);
    EXPECT_EQ(rig.Watcher().PlayerNumber(), 0);
    EXPECT_EQ(rig.Watcher().characterBody->numberText->text, "");
}

// Each level's design lets a runner that lifts at the alarm finish its
// stopping turn before the watcher can face the track, with a frame to
// react and a frame for the turn to begin.
TEST(Designs, AStopAtTheAlarmAlwaysEndsBeforeTheWatcherFaces)
{
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE("Level " + std::to_string(i));
        // As built: what the scene sets and what the components keep as defaults.
        LevelRig rig({{"CurrentLevelKey", i}});
        ASSERT_TRUE(rig.settled);
        ASSERT_EQ(rig.game.ActiveScene(), "Level " + std::to_string(i));
        const LevelManager& level = rig.Level();
        const float watcherTurn = rig.Watcher().turnDelay.x;
        // The worst case on both sides: the player's longest turn against the watcher's shortest.
        // Raising the player's upper delay, or lowering the alarm or the watcher's lower delay,
        // eats into this margin.
        EXPECT_LT(rig.Player().turnDelay.y + 2.f * Testing::kFrame, level.alarm + watcherTurn);
        for (const Npc* npc : level.Npcs()) {
            // One frame less than for the player, since a contestant has no finger to lift.
            EXPECT_LT(npc->turnDelay.y + Testing::kFrame, level.alarm + watcherTurn);
        }
        // Even the shortest move phase leaves room for the whole alarm, which the margin above
        // depends on.
        EXPECT_GT(level.moveDuration.x, level.alarm);
        EXPECT_GT(level.stopDuration.x, rig.Watcher().turnDelay.y)
            << "the watcher faces the track before it turns away";
    }
    EXPECT_GE(Ornel::Content::LevelDesignFor(1).crowd, 20);
}

struct CarefulCase {
    int level;
    std::uint64_t seed;
};

class CarefulPlay : public ::testing::TestWithParam<CarefulCase> { };

// Holds in move phases and lifts at the alarm: wins every level.
TEST_P(CarefulPlay, WinsTheLevel)
{
    const CarefulCase& c = GetParam();
    // The first key picks the scene, the second the goal's distance: level 3 runs to 80.
    LevelRig rig({{"CurrentLevelKey", c.level}, {"CurrentLevelContinuesKey", c.level}}, c.seed);
    ASSERT_TRUE(rig.settled);
    ASSERT_EQ(rig.game.ActiveScene(), "Level " + std::to_string(c.level));
    EXPECT_EQ(
        rig.Level().Npcs().size(), static_cast<std::size_t>(Ornel::Content::LevelDesignFor(c.level).crowd));

    rig.PlayCarefully();
    EXPECT_TRUE(rig.Player().IsAlive());
    EXPECT_TRUE(rig.Player().HasWon());
    EXPECT_EQ(rig.State(), Framewright::Core::GameState::Win);
}

// Each level runs with seed 1, and levels 1, 3 and 5 once more with another seed, so that a win
// does not hang on one set of draws.
INSTANTIATE_TEST_SUITE_P(Levels, CarefulPlay,
    ::testing::Values(CarefulCase {1, 1}, CarefulCase {2, 1}, CarefulCase {3, 1}, CarefulCase {4, 1},
        CarefulCase {5, 1}, CarefulCase {1, 9}, CarefulCase {3, 17}, CarefulCase {5, 23}),
    [](const ::testing::TestParamInfo<CarefulCase>& info) {
        // The seed is part of the name because levels repeat, and gtest needs each name to be
        // unique.
        return "Level" + std::to_string(info.param.level) + "Seed" + std::to_string(info.param.seed);
    });

TEST(LevelManager, StopsHearingTheGameActionsAfterADisableForGood)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    // Disabling drops the level's subscriptions, and enabling does not bring them back. The game
    // itself still reaches InGame, but the level stays off and no move phase is announced.
    rig.Level().SetEnabled(false);
    rig.Level().SetEnabled(true);
    rig.Manager().StartGame();
    rig.Step();
    EXPECT_EQ(rig.State(), Framewright::Core::GameState::InGame);
    EXPECT_FALSE(rig.Level().IsGameOn());
    EXPECT_EQ(rig.journal.Count("move"), 0);
}

} // namespace
