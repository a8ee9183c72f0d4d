// A win's payoff: the camera swings to its resting place off the runner,
// what only the run needs is hidden, and the confetti waits for the camera.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "world/win_celebration.h"

using namespace Platform;
using Ornel::World::WinCelebration;

namespace {

// The camera starts as the runner's child, so a test can see it let go. Members are built in the
// order declared: the engine first, since the objects come from it, then the jar before what hangs
// on it.
struct Celebration : ::testing::Test {
    Engine engine;
    Object& runner = engine.CreateObject("Runner");
    Object& eye = engine.CreateObject("Main Camera", &runner);
    Object& jar = engine.CreateObject("Jar");
    Object& bar = engine.CreateObject("PhaseBar");
    WinCelebration& celebration = jar.AddComponent<WinCelebration>();
    ParticleSystem& burst = engine.CreateObject("Confetti", &jar).AddComponent<ParticleSystem>();

    Celebration()
    {
        eye.GetTransform().SetLocalPosition({0.f, 8.f, -11.f});
        eye.AddComponent<Camera>();
        jar.GetTransform().SetPosition({0.f, 0.f, 88.f});
        celebration.viewOffset = {0.f, 8.f, -25.f};
        celebration.viewPitch = 36.f;
        celebration.moveDuration = 1.f;
        celebration.bursts.emplace_back(&burst);
        celebration.hideOnWin.emplace_back(&bar);
        engine.Frame(1.f / 60.f);
    }
    void Run(float seconds)
    {
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) {
            engine.Frame(1.f / 60.f);
        }
    }
};

TEST_F(Celebration, TheCameraLeavesTheRunnerAndComesToRestBeforeTheJarThenTheConfettiFlies)
{
    celebration.Celebrate();
    EXPECT_FALSE(bar.ActiveSelf());
    EXPECT_EQ(eye.Parent(), nullptr);
    // Half of the one-second move; the 0.7 s further down brings the total to 1.2 s, past its end.
    Run(0.5f);
    EXPECT_EQ(burst.PlayCount(), 0) << "the confetti waits for the camera";
    // The runner's last steps past the line no longer carry the camera.
    runner.GetTransform().SetPosition({2.f, 0.f, 63.f});
    Run(0.7f);
    const Vec3 at = eye.GetTransform().Position();
    // The resting place is the jar's position plus viewOffset: 88 - 25 = 63 along z and 8 up. x
    // stays 0 although the runner now stands at 2.
    EXPECT_NEAR(glm::distance(at, Vec3(0.f, 8.f, 63.f)), 0.f, 1e-3f);
    const Vec3 look = eye.GetTransform().Rotation() * Vec3(0.f, 0.f, 1.f);
    // Forward is +z, and a pitch of 36 degrees tips it down by sin(36), so the arcsine of -y gives
    // the angle back.
    EXPECT_NEAR(glm::degrees(std::asin(-look.y)), 36.f, 0.05f);
    EXPECT_NEAR(look.x, 0.f, 1e-4f);
    EXPECT_EQ(burst.PlayCount(), 1);

    // Celebrated once: a second call changes nothing.
    celebration.Celebrate();
    // Longer than a whole move, so a second celebration would have reached its confetti by now.
    Run(1.2f);
    EXPECT_EQ(burst.PlayCount(), 1);
}

TEST_F(Celebration, OnAWideScreenTheJarShowsAtItsPlaceAcrossAndTurningTheScreenFramesItAgain)
{
    celebration.wideScreenPlace = -0.5f;
    // Across the screen, -1 to 1, where the jar's foot shows from the camera.
    auto across = [&] {
        const Transform& t = eye.GetTransform();
        const Vec3 local = glm::inverse(t.Rotation()) * (jar.GetTransform().Position() - t.Position());
        const Camera& lens = *eye.GetComponent<Camera>();
        const float aspect = static_cast<float>(engine.GetInput().ScreenWidth())
            / static_cast<float>(engine.GetInput().ScreenHeight());
        // Half the view's width at the jar's depth is depth * tan(fov / 2) * aspect; dividing by
        // it puts the left edge at -1 and the right at 1.
        return local.x / (local.z * std::tan(glm::radians(lens.fieldOfView) * 0.5f) * aspect);
    };
    engine.GetInput().SetScreenSize(960, 540);
    celebration.Celebrate();
    Run(1.2f);
    EXPECT_NEAR(across(), -0.5f, 1e-3f);
    const float height = eye.GetTransform().Position().y;

    engine.GetInput().SetScreenSize(540, 960); // turned upright: the card goes under the jar
    Run(0.5f);
    EXPECT_NEAR(across(), 0.f, 1e-3f);
    EXPECT_NEAR(eye.GetTransform().Position().y, height, 1e-4f);
    // Aspect 2.22 against 1.78 at first: the same -0.5 needs a different sideways shift, so the
    // old one would miss.
    engine.GetInput().SetScreenSize(2400, 1080);
    Run(0.5f);
    EXPECT_NEAR(across(), -0.5f, 1e-3f);
    EXPECT_EQ(burst.PlayCount(), 1) << "turning the screen throws no more confetti";
}

TEST_F(Celebration, WithNoCameraTheConfettiFliesAtOnce)
{
    eye.GetComponent<Camera>()->SetEnabled(false);
    celebration.Celebrate();
    // No frame runs between the call and this check, so the burst has to start inside Celebrate
    // itself.
    EXPECT_EQ(burst.PlayCount(), 1);
    EXPECT_FALSE(bar.ActiveSelf());
}

} // namespace
