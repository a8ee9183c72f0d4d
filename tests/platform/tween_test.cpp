/*
 * Checks how tweens move values over time by driving a whole engine frame by frame at a fixed
 * step, so that no test depends on the wall clock. A tween reads its value through a getter,
 * writes it through a setter, and is found again by its target address. Most tests start a tween
 * through the fixture, advance simulated time, then compare the value, the completion count and
 * the number of active tweens. The last test needs no engine and evaluates the easing curves
 * directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"

using namespace Platform;

namespace {

constexpr float kStep = 1.f / 60.f;

// A float owned by an object, tweened through the generic core.
struct Tweens : ::testing::Test {
    // Must stay above holder, whose initialiser calls into it: members are initialised in
    // declaration order.
    Engine engine;
    Object& holder = engine.CreateObject("holder");
    float value = 0.f;
    int completions = 0;

    // Linear easing makes expected values proportional to elapsed time. The target is &value, so
    // Kill(&value) reaches every tween started here, and each one that ends adds to completions
    // unless a test sets its own OnComplete.
    Tween To(float end, float duration)
    {
        return engine.Tweens()
            .To(
                &value, holder.Id(), [this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this] { ++completions; });
    }

    void Run(float seconds)
    {
        // Adding a half rounds to the nearest frame, so a product just under a whole number does
        // not lose one: 0.55 s gives 33 frames.
        const int frames = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            engine.Frame(kStep);
        }
    }
};

TEST_F(Tweens, MovesLinearlyAndCompletesOnceAtTheEnd)
{
    To(10.f, 1.f);
    Run(0.5f);
    EXPECT_NEAR(value, 5.f, 1e-3f);
    EXPECT_EQ(completions, 0);
    // 1.05 s in all, three frames past the end, so rounding in the summed steps cannot leave the
    // tween just short.
    Run(0.55f);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_EQ(completions, 1);
    Run(0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

TEST_F(Tweens, FromJumpsAtOnceAndTweensBack)
{
    value = 2.f;
    // The end given and the current value swap roles: it starts at 8 and returns to 2, so halfway
    // is 5.
    To(8.f, 1.f).From();
    EXPECT_FLOAT_EQ(value, 8.f); // before any frame
    Run(0.5f);
    EXPECT_NEAR(value, 5.f, 1e-3f);
    Run(0.55f);
    EXPECT_FLOAT_EQ(value, 2.f);

    // With an absolute start: jump there, go to the end.
    To(4.f, 1.f).From(20.f);
    EXPECT_FLOAT_EQ(value, 20.f);
    Run(1.05f);
    EXPECT_FLOAT_EQ(value, 4.f);
}

TEST_F(Tweens, DelayHoldsTheValueAndTheStartIsReadWhenMovingBegins)
{
    To(10.f, 1.f).SetDelay(0.5f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(value, 0.f);
    value = 4.f; // changed during the delay: the tween starts from here
    // The first 0.25 s uses up the delay and the other 0.5 s is half the tween: 4 + (10 - 4) * 0.5
    // = 7.
    Run(0.25f + 0.5f);
    EXPECT_NEAR(value, 7.f, 0.05f);
    Run(0.55f);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, FromModeWithADelayWaitsAtTheFromValue)
{
    To(1.f, 0.5f).From(3.f).SetDelay(0.5f);
    Run(0.4f);
    EXPECT_FLOAT_EQ(value, 3.f);
    // 0.75 s in all, less the 0.5 s delay, is halfway through the 0.5 s move from 3 to 1, hence 2.
    Run(0.35f);
    EXPECT_NEAR(value, 2.f, 0.05f);
}

TEST_F(Tweens, LoopsRestartOrGoBackAndForth)
{
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
    };
    const Case cases[] = {
        {LoopType::Yoyo, 3, 0.25f, 2.5f},
        {LoopType::Yoyo, 3, 1.25f, 7.5f}, // second loop runs backwards
        {LoopType::Yoyo, 3, 2.25f, 2.5f},
        {LoopType::Yoyo, 3, 3.5f, 10.f}, // odd count ends at the end
        {LoopType::Yoyo, 2, 2.5f, 0.f}, // even count ends back at the start
        {LoopType::Restart, 3, 1.25f, 2.5f},
        {LoopType::Restart, 2, 2.5f, 10.f},
        {LoopType::Yoyo, -1, 9.25f, 7.5f}, // endless, still exact after many loops
        {LoopType::Yoyo, -1, 10.25f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(ToString(c.type)) + " x" + std::to_string(c.loops) + " at " + std::to_string(c.at));
        value = 0.f;
        completions = 0;
        Tween t = To(10.f, 1.f).SetLoops(c.loops, c.type);
        Run(c.at);
        EXPECT_NEAR(value, c.expected, 0.05f);
        // One loop lasts a second, so the loop count is also the total duration; a count of -1
        // never ends.
        const bool over = c.loops > 0 && c.at > static_cast<float>(c.loops);
        EXPECT_EQ(completions, over ? 1 : 0);
        EXPECT_EQ(t.IsActive(), !over);
        // Unfinished and endless tweens would otherwise keep writing value during the next case.
        engine.Tweens().KillAll();
    }
}

TEST_F(Tweens, KillByTargetStopsWithoutCompletingUnlessAsked)
{
    To(10.f, 1.f);
    Run(0.5f);
    EXPECT_EQ(engine.Tweens().Kill(&value), 1);
    const float stopped = value;
    Run(1.f);
    EXPECT_FLOAT_EQ(value, stopped);
    EXPECT_EQ(completions, 0);

    Tween t = To(-3.f, 1.f);
    Run(0.2f);
    // With true, the kill writes the end value and runs the completion at once, before any further
    // frame.
    EXPECT_EQ(engine.Tweens().Kill(&value, true), 1);
    EXPECT_FLOAT_EQ(value, -3.f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    Run(0.5f);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, KillingAnotherTargetLeavesThisOneAlone)
{
    float other = 0.f;
    To(10.f, 1.f);
    engine.Tweens().To(
        &other, holder.Id(), [&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f);
    // Both tweens share the owner id, so only the target address tells them apart.
    engine.Tweens().Kill(&other);
    Run(1.05f);
    EXPECT_FLOAT_EQ(value, 10.f);
    EXPECT_FLOAT_EQ(other, 0.f);
}

TEST_F(Tweens, AnOldHandleDoesNotReachTheTweenThatReusedItsRecord)
{
    Tween first = To(1.f, 0.1f);
    Run(0.2f);
    ASSERT_FALSE(first.IsActive());
    Tween second = To(5.f, 1.f);
    first.Kill();
    // If this reached the second tween, the delay would keep value from arriving at 5 in the time
    // run below.
    first.SetDelay(100.f);
    EXPECT_TRUE(second.IsActive());
    Run(1.05f);
    EXPECT_FLOAT_EQ(value, 5.f);
}

TEST_F(Tweens, OutBackOvershootsBeforeSettling)
{
    float highest = 0.f;
    Tween t = engine.Tweens()
                  .To(
                      &value, holder.Id(), [this] { return value; },
                      [&](float v) {
                          value = v;
                          // Recorded in the setter because the overshoot is gone by the time the
                          // tween rests at 1.
                          highest = std::max(highest, v);
                      },
                      1.f, 0.2f)
                  .SetEase(Ease::OutBack);
    Run(0.3f);
    EXPECT_GT(highest, 1.05f);
    EXPECT_FLOAT_EQ(value, 1.f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweens, ScaledTweensFreezeAtTimeScaleZeroWhileUnscaledOnesRun)
{
    float real = 0.f;
    To(10.f, 1.f);
    engine.Tweens()
        .To(
            &real, holder.Id(), [&] { return real; }, [&](float v) { real = v; }, 10.f, 1.f)
        .SetEase(Ease::Linear)
        .SetUnscaled();
    Run(0.25f);
    engine.SetTimeScale(0.f);
    const float frozen = value;
    // Scaled time stands still here, while the unscaled tween goes from 0.25 s to 0.75 s and so
    // reaches 7.5.
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, frozen);
    EXPECT_NEAR(real, 7.5f, 0.05f);
}

TEST_F(Tweens, ATweenOnADestroyedObjectIsDroppedWithoutTouchingIt)
{
    Object& doomed = engine.CreateObject("doomed");
    Transform* transform = &doomed.GetTransform();
    int writes = 0;
    engine.Tweens()
        .To(
            transform, doomed.Id(), [transform] { return transform->Position(); },
            [transform, &writes](const Vec3& p) {
                ++writes;
                transform->SetPosition(p);
            },
            Vec3(0.f, 0.f, 10.f), 1.f)
        .OnComplete([this] { ++completions; });
    // A second tween on the same object, with no write counter; the final ActiveCount shows that
    // it is dropped too.
    Tweening::Scale(doomed.GetTransform(), 3.f, 1.f);
    Run(0.2f);
    EXPECT_GT(writes, 0);
    engine.Destroy(doomed);
    engine.Frame(kStep); // still there during the frame it is destroyed in
    // Taken after the frame of destruction, in which the setter may still run. From here on a
    // write would go through a pointer to a destroyed object's transform.
    const int before = writes;
    Run(1.5f);
    EXPECT_EQ(writes, before);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

TEST_F(Tweens, PunchScaleSwingsAroundTheStartAndReturnsToItExactly)
{
    Transform& t = holder.GetTransform();
    t.SetLocalScale(Vec3(2.f));
    bool done = false;
    Tweening::PunchScale(t, Vec3(1.f, 1.f, 1.f), 0.2f, 10, 1.f).OnComplete([&] { done = true; });
    float lowest = 2.f;
    float highest = 2.f;
    // Eleven frames are about 0.18 s, so every sample falls inside the 0.2 s punch.
    for (int i = 0; i < 11; ++i) {
        engine.Frame(kStep);
        lowest = std::min(lowest, t.LocalScale().x);
        highest = std::max(highest, t.LocalScale().x);
    }
    EXPECT_GT(highest, 2.2f);
    EXPECT_LT(lowest, 1.9f); // elasticity 1 swings back past the start
    Run(0.1f);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.LocalScale(), Vec3(2.f));
}

TEST_F(Tweens, ACompletionMayStartTheNextLegOnTheSameTarget)
{
    // Replaces the fixture's callback instead of adding to it: one count here and one from the
    // second leg make the 2 expected below.
    To(1.f, 0.1f).OnComplete([this] {
        ++completions;
        To(2.f, 0.1f);
    });
    // Nine frames: the first leg ends after about six, leaving the second under way between 1 and
    // 2.
    Run(0.15f);
    EXPECT_GT(value, 1.f);
    EXPECT_LT(value, 2.f);
    Run(0.2f);
    EXPECT_FLOAT_EQ(value, 2.f);
    EXPECT_EQ(completions, 2);
}

TEST_F(Tweens, ACompletionMayKillOtherTweensAndItsOwnTarget)
{
    float other = 0.f;
    int otherCompletions = 0;
    engine.Tweens()
        .To(
            &other, holder.Id(), [&] { return other; }, [&](float v) { other = v; }, 1.f, 1.f)
        .OnComplete([&] { ++otherCompletions; });
    Tween slow = To(5.f, 1.f);
    To(1.f, 0.1f).OnComplete([&] {
        engine.Tweens().Kill(&other);
        engine.Tweens().Kill(&value); // the slow one, and this finished one
    });
    // Longer than the one-second tweens need, so any that survived the kills would have finished
    // and shown up in the checks.
    Run(1.5f);
    EXPECT_LT(other, 0.5f);
    EXPECT_EQ(otherCompletions, 0);
    EXPECT_FALSE(slow.IsActive());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

TEST_F(Tweens, RotationTakesTheShortWayToEulerAngles)
{
    Transform& t = holder.GetTransform();
    t.SetRotation(Maths::Euler({0.f, 350.f, 0.f}));
    Tweening::RotateEuler(t, {0.f, 10.f, 0.f}, 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    // Halfway along the 20-degree arc through 0, not the 340-degree one.
    EXPECT_TRUE(Maths::Near(t.Rotation(), Maths::Euler({0.f, 0.f, 0.f}), 1e-2f));
    Run(0.55f);
    EXPECT_TRUE(Maths::Near(t.Rotation(), Maths::Euler({0.f, 10.f, 0.f}), 1e-4f));
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne)
{
    // Relies on Unset being the first enumerator and InOutBounce the last, with no gaps; a curve
    // added outside that range is not covered.
    for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(ToString(e));
        EXPECT_NEAR(Evaluate(e, 0.f), 0.f, 1e-5f);
        EXPECT_NEAR(Evaluate(e, 1.f), 1.f, 1e-5f);
        EXPECT_NE(std::string(ToString(e)), "Unknown");
    }
    // Unset falls back to OutQuad; at 0.3 both give 1 - 0.7 * 0.7 = 0.51.
    EXPECT_FLOAT_EQ(Evaluate(Ease::Unset, 0.3f), Evaluate(Ease::OutQuad, 0.3f));
    EXPECT_NEAR(Evaluate(Ease::InOutCubic, 0.5f), 0.5f, 1e-5f);
    // InBack pulls back below the start before it moves forward, so setters must accept values
    // outside the start-to-end range.
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.f);
}

} // namespace
