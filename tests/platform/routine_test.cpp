/*
 * Starts routines on a component, moves time on by calling engine.Frame, and counts how often each
 * routine is called. A routine is a callable whose returned Wait says when to call it next or that
 * it is done. Its first call happens inside StartRoutine, so the counts already stand at 1 before
 * a frame has run.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"

using namespace Platform;

namespace {

constexpr float kStep = 0.1f;

struct Owner : Component { };

struct Routines : ::testing::Test {
    Engine engine;
    // Initialized in order of declaration: the engine has to exist before the object, and the
    // object before its component.
    Object& object = engine.CreateObject("Owner");
    Owner& owner = object.AddComponent<Owner>();

    // A routine that counts its resumptions, waiting `wait` between them.
    std::uint64_t Counter(int& count, Wait wait)
    {
        // The wait is copied because the parameter is gone by the next call. The count is held by
        // reference and must outlive every frame that may resume the routine.
        return owner.StartRoutine([&count, wait]() -> Wait {
            ++count;
            return wait;
        });
    }
};

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroWhileRealOnesRun)
{
    int scaled = 0;
    int real = 0;
    Counter(scaled, Wait::Seconds(0.25f));
    Counter(real, Wait::RealSeconds(0.25f));
    EXPECT_EQ(scaled, 1); // the first step runs at once
    engine.SetTimeScale(0.f);
    for (int i = 0; i < 10; ++i) {
        engine.Frame(kStep);
    }
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(real, 4); // 1 s of real time, a resume every 0.3 s of 0.1 frames
    engine.SetTimeScale(1.f);
    for (int i = 0; i < 3; ++i) {
        engine.Frame(kStep);
    }
    EXPECT_EQ(scaled, 2);
}

TEST_F(Routines, NextFrameWaitsResumeOncePerFrameStartingNextFrame)
{
    int count = 0;
    Counter(count, Wait::NextFrame());
    EXPECT_EQ(count, 1);
    engine.Frame(kStep);
    engine.Frame(kStep);
    EXPECT_EQ(count, 3);
}

TEST_F(Routines, StoppingAllOrHidingTheObjectEndsThem)
{
    int a = 0;
    int b = 0;
    Counter(a, Wait::NextFrame());
    owner.StopAllRoutines();
    engine.Frame(kStep);
    EXPECT_EQ(a, 1);

    Counter(b, Wait::NextFrame());
    object.SetActive(false);
    // Shown again before a frame runs, so a count that stays at 1 proves that hiding ended the
    // routine rather than pausing it.
    object.SetActive(true);
    engine.Frame(kStep);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(engine.Routines().Count(), 0);
}

// A routine asked of a hidden object is refused with a warning: not even
// its first step runs, nor later when the object is shown.
TEST_F(Routines, ARoutineStartedOnAHiddenObjectNeverRuns)
{
    Object& child = engine.CreateObject("Child", &object);
    Owner& inner = child.AddComponent<Owner>();
    struct Case {
        const char* name;
        Object& hide;
        Owner& starter;
        std::string warning;
    };
    const Case cases[] = {
        {"HiddenItself", object, owner, "Routine not started: Owner is inactive"},
        {"UnderAHiddenParent", object, inner, "Routine not started: Child is inactive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::LogCapture log(engine);
        c.hide.SetActive(false);
        int count = 0;
        const std::uint64_t id = c.starter.StartRoutine([&count]() -> Wait {
            ++count;
            return Wait::NextFrame();
        });
        engine.Frame(kStep);
        c.hide.SetActive(true);
        engine.Frame(kStep);
        // An id of 0 tells the caller that the routine was refused.
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(engine.Routines().Count(), 0);
        EXPECT_EQ(log.Count(c.warning), 1);
    }
}

TEST_F(Routines, ARoutineEndsWhenItSaysDoneAndMayStartAnother)
{
    int inner = 0;
    int steps = 0;
    owner.StartRoutine([&]() -> Wait {
        if (++steps == 2) {
            // Starts a routine from inside one that is being resumed, so the set of routines grows
            // while the engine is working through it.
            Counter(inner, Wait::Done());
            return Wait::Done();
        }
        return Wait::NextFrame();
    });
    for (int i = 0; i < 4; ++i) {
        engine.Frame(kStep);
    }
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(engine.Routines().Count(), 0);
}

} // namespace
