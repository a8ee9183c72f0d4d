/*
 * Drives an Animator through small hand-written state tables with fixed-length frames and checks
 * where it ends up. The fixture builds one object holding an Animator and a Listener. Triggers and
 * Play go into the Animator, Engine::Frame advances it, and its timed events come back as by-name
 * messages that the Listener logs. Handlers and states are set up before EndBuild, and a trigger
 * is acted on only when a frame runs. The damping test runs no frames and passes the time step
 * straight to SetFloat.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animator.h"
#include "platform/engine.h"

using namespace Platform;

namespace {

// At this step 30 frames make the 0.5 s of Cover and 15 make the 0.25 s of Uncover.
constexpr float kStep = 1.f / 60.f;

// Counts the by-name messages its object receives, with the state time.
class Listener : public Component {
public:
    std::vector<std::pair<std::string, float>> received;
    // May stay null, in which case received times are logged as 0.
    Animator* animator = nullptr;

    // The handler captures the message by value because it runs long after this call and its
    // argument are gone.
    void Listen(const std::string& message)
    {
        RegisterMessage(message, [this, message] {
            received.emplace_back(message, animator != nullptr ? animator->StateTime() : 0.f);
        });
    }
    int Count(const std::string& message) const
    {
        int n = 0;
        for (const auto& r : received) {
            n += r.first == message ? 1 : 0;
        }
        return n;
    }
};

// The scene loader's transition: idle, covering, covered (waits for
// "Loaded"), uncovering, back to idle.
struct Transition : ::testing::Test {
    Engine engine;
    Animator* animator = nullptr;
    Listener* listener = nullptr;

    void SetUp() override
    {
        engine.BeginBuild();
        Object& o = engine.CreateObject("loader");
        animator = &o.AddComponent<Animator>();
        listener = &o.AddComponent<Listener>();
        listener->animator = animator;
        // Each row is name, length in seconds, next state, and events as time and message. Idle
        // and Covered have no length and no next state, so they wait for a trigger; Cover and
        // Uncover move on by themselves when their time is up.
        animator->states = {
            {"Idle", 0.f, "", {}},
            {"Cover", 0.5f, "Covered", {{0.5f, "LoadTime"}}},
            {"Covered", 0.f, "", {}},
            {"Uncover", 0.25f, "Idle", {}},
        };
        animator->transitions = {{"Idle", "Trigger", "Cover"}, {"Covered", "Loaded", "Uncover"}};
        animator->defaultState = "Idle";
        listener->Listen("LoadTime");
        engine.EndBuild();
    }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(kStep);
        }
    }
};

TEST_F(Transition, ATriggerDrivesItsTransitionOnceAndIsConsumed)
{
    Run(2);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    animator->SetTrigger("Trigger");
    Run(1);
    EXPECT_EQ(animator->CurrentState(), "Cover");
    EXPECT_FALSE(animator->IsTriggerSet("Trigger"));
    // 40 frames are 0.667 s, well past Cover's 0.5 s, and Covered then holds because "Loaded" was
    // not set.
    Run(40);
    EXPECT_EQ(animator->CurrentState(), "Covered");
    EXPECT_EQ(animator->StateEntries(), 3); // Idle, Cover, Covered: no second Cover
}

TEST_F(Transition, ATriggerNoTransitionTakesStaysSetUntilOneDoes)
{
    Run(1);
    animator->SetTrigger("Loaded"); // too early: nothing leaves Idle on it
    Run(5);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_TRUE(animator->IsTriggerSet("Loaded"));
    animator->SetTrigger("Trigger");
    // One frame takes the trigger and about 30 run through Cover. The few left are fewer than the
    // 15 Uncover needs, so the run stops inside Uncover.
    Run(33); // cover runs out, then the waiting trigger is taken
    EXPECT_EQ(animator->CurrentState(), "Uncover");
    EXPECT_FALSE(animator->IsTriggerSet("Loaded"));

    animator->SetTrigger("Loaded");
    // No frame runs between set and reset, so only the reset can have cleared the trigger.
    animator->ResetTrigger("Loaded");
    EXPECT_FALSE(animator->IsTriggerSet("Loaded"));
}

TEST_F(Transition, AnAnimationEventSendsItsMessageOnceAtItsTime)
{
    Run(1);
    animator->SetTrigger("Trigger");
    Run(29); // 28 frames of Cover: 0.467 s
    EXPECT_EQ(listener->Count("LoadTime"), 0);
    // 31 frames of Cover are 0.517 s, past the event at 0.5 s.
    Run(3);
    ASSERT_EQ(listener->Count("LoadTime"), 1);
    // The event sits exactly at Cover's end, so it must be sent before the move to Covered
    // restarts the state time. The tolerance absorbs the rounding of summed float steps.
    EXPECT_GE(listener->received.front().second, 0.5f - 1e-4f);
    Run(60);
    EXPECT_EQ(listener->Count("LoadTime"), 1);
}

TEST_F(Transition, ATimedStateMovesToItsNextStateCarryingTheTimeLeft)
{
    Run(1);
    animator->SetTrigger("Trigger");
    Run(1);
    ASSERT_EQ(animator->CurrentState(), "Cover");
    // Play enters a state by name, with no trigger or transition. Uncover's clock then counts from
    // the next frame in full, so 16 frames leave 0.267 - 0.25 = 0.017 s to carry into Idle.
    animator->Play("Uncover");
    Run(16); // 0.267 s: Uncover (0.25 s) ran out
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_NEAR(animator->StateTime(), 16.f / 60.f - 0.25f, 1e-4f);
}

TEST_F(Transition, ItRunsOnRealTimeWhenAskedWhilePaused)
{
    Run(1);
    engine.SetTimeScale(0.f);
    animator->SetTrigger("Trigger");
    // Triggers are still taken at time scale 0: Cover is entered, but its time does not advance.
    Run(40);
    EXPECT_EQ(animator->CurrentState(), "Cover"); // scaled: frozen
    animator->unscaledTime = true;
    Run(40);
    EXPECT_EQ(animator->CurrentState(), "Covered");
    EXPECT_EQ(listener->Count("LoadTime"), 1);
}

TEST(AnimatorLoop, AStateThatLoopsSendsItsEventsOnEveryLap)
{
    Engine engine;
    engine.BeginBuild();
    Object& o = engine.CreateObject("runner");
    auto& animator = o.AddComponent<Animator>();
    auto& listener = o.AddComponent<Listener>();
    // Events out of time order on purpose: they still go in time order.
    animator.states = {{"Run", 0.5f, "Run", {{0.4f, "LeftFoot"}, {0.15f, "RightFoot"}}}};
    listener.Listen("RightFoot");
    listener.Listen("LeftFoot");
    engine.EndBuild();
    // 61 frames are about 1.02 s: two laps of 0.5 s and the start of a third, which would reach
    // RightFoot only at 1.15 s.
    for (int i = 0; i < 61; ++i) {
        engine.Frame(kStep);
    }
    EXPECT_EQ(listener.Count("RightFoot"), 2);
    EXPECT_EQ(listener.Count("LeftFoot"), 2);
    ASSERT_GE(listener.received.size(), 2u);
    EXPECT_EQ(listener.received[0].first, "RightFoot");
    EXPECT_EQ(listener.received[1].first, "LeftFoot");
}

TEST(AnimatorDamping, ADampedFloatApproachesItsTargetAtTheSamePaceAtAnyFrameRate)
{
    // No frame is run here; the two animators share an object but keep separate "Speed" values.
    Engine engine;
    Object& o = engine.CreateObject("figure");
    auto& slow = o.AddComponent<Animator>();
    auto& fast = o.AddComponent<Animator>();
    auto run = [](Animator& a, float fps, float seconds) {
        // Rounding keeps float error from losing a frame: 0.1 s is 2 frames at 20 fps and 24 at
        // 240 fps.
        const int frames = static_cast<int>(std::lround(seconds * fps));
        float previous = a.GetFloat("Speed");
        for (int i = 0; i < frames; ++i) {
            a.SetFloat("Speed", 1.f, 0.1f, 1.f / fps);
            const float now = a.GetFloat("Speed");
            EXPECT_GE(now, previous); // no oscillation
            EXPECT_LE(now, 1.f); // no overshoot
            previous = now;
        }
    };
    run(slow, 20.f, 0.1f);
    run(fast, 240.f, 0.1f);
    EXPECT_GT(slow.GetFloat("Speed"), 0.4f);
    EXPECT_LT(slow.GetFloat("Speed"), 0.9f);
    EXPECT_NEAR(slow.GetFloat("Speed"), fast.GetFloat("Speed"), 0.03f);
    // With the first 0.1 s this makes 0.6 s, six times the damping time, enough to come within
    // 0.01 of the target.
    run(slow, 20.f, 0.5f);
    run(fast, 240.f, 0.5f);
    EXPECT_NEAR(slow.GetFloat("Speed"), 1.f, 0.01f);
    EXPECT_NEAR(fast.GetFloat("Speed"), 1.f, 0.01f);

    // A paused frame leaves it where it is; no damping sets it at once.
    slow.SetFloat("Speed", 0.f, 0.1f, 0.f);
    EXPECT_NEAR(slow.GetFloat("Speed"), 1.f, 0.01f);
    slow.SetFloat("Speed", 0.25f);
    EXPECT_FLOAT_EQ(slow.GetFloat("Speed"), 0.25f);
    // Reading a float that was never set gives 0.
    EXPECT_FLOAT_EQ(slow.GetFloat("Never set"), 0.f);
}

} // namespace
