// Loose bodies: they fall on scaled time, bounce off and come to rest on
// solid boxes, pile up in a walled container without sinking into each
// other, sleep once settled, and move the same way on every run.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/rigidbody.h"

using namespace Platform;

namespace {

constexpr float kStep = 1.f / 60.f;

StaticBox& Box(Engine& engine, const Vec3& at, const Vec3& size, const Quat& rotation = Maths::Identity())
{
    Object& o = engine.CreateObject("Box");
    o.GetTransform().SetPositionAndRotation(at, rotation);
    auto& box = o.AddComponent<StaticBox>();
    box.size = size;
    return box;
}

Rigidbody& Ball(Engine& engine, const Vec3& at, float radius = 0.1f)
{
    Object& o = engine.CreateObject("Ball");
    o.GetTransform().SetPosition(at);
    auto& body = o.AddComponent<Rigidbody>();
    body.radius = radius;
    return body;
}

// A square container: a floor whose top is at y = 0 and four walls, inner
// half-width w.
void Container(Engine& engine, float w, float height)
{
    Box(engine, {0.f, -0.5f, 0.f}, {2.f * w + 2.f, 1.f, 2.f * w + 2.f});
    Box(engine, {w + 0.5f, height * 0.5f, 0.f}, {1.f, height, 2.f * w + 2.f});
    Box(engine, {-w - 0.5f, height * 0.5f, 0.f}, {1.f, height, 2.f * w + 2.f});
    Box(engine, {0.f, height * 0.5f, w + 0.5f}, {2.f * w + 2.f, height, 1.f});
    Box(engine, {0.f, height * 0.5f, -w - 0.5f}, {2.f * w + 2.f, height, 1.f});
}

void Simulate(Engine& engine, float seconds)
{
    const int frames = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < frames; ++i) {
        engine.Frame(kStep);
    }
}

TEST(Rigidbodies, ABallDroppedOnTheFloorBouncesLowerAndComesToRestOnIt)
{
    Engine engine;
    Box(engine, {0.f, -0.5f, 0.f}, {10.f, 1.f, 10.f});
    Rigidbody& ball = Ball(engine, {0.f, 2.f, 0.f}, 0.25f);
    ball.bounciness = 0.5f;

    bool landed = false;
    float highestAfterLanding = 0.f;
    for (int i = 0; i < 240; ++i) {
        engine.Frame(kStep);
        const float y = ball.GetTransform().Position().y;
        EXPECT_GE(y, 0.25f - 0.02f) << "never sinks into the floor, frame " << i;
        if (y < 0.3f) {
            landed = true;
        }
        if (landed) {
            highestAfterLanding = std::max(highestAfterLanding, y);
        }
    }
    EXPECT_TRUE(landed);
    EXPECT_GT(highestAfterLanding, 0.5f) << "it bounced";
    EXPECT_LT(highestAfterLanding, 1.5f) << "lower than it fell from";
    Simulate(engine, 3.f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.01f);
    EXPECT_TRUE(ball.IsSleeping());
}

TEST(Rigidbodies, FallOnScaledTimeAndHoldWhileTimeStandsStill)
{
    struct Case {
        const char* name;
        float timeScale;
        float realSeconds;
        float expectedDrop; // world units, from s = g t^2 / 2 of scaled time
    };
    const Case cases[] = {
        {"full speed", 1.f, 0.5f, 0.5f * 9.81f * 0.25f},
        {"half speed falls as far in twice the time", 0.5f, 1.f, 0.5f * 9.81f * 0.25f},
        {"time stands still", 0.f, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Rigidbody& ball = Ball(engine, {0.f, 100.f, 0.f});
        ball.drag = 0.f;
        engine.SetTimeScale(c.timeScale);
        Simulate(engine, c.realSeconds);
        EXPECT_NEAR(100.f - ball.GetTransform().Position().y, c.expectedDrop, 0.03f);
    }
}

TEST(Rigidbodies, APileInAContainerStaysInsideSettlesAndSleeps)
{
    Engine engine;
    const float w = 0.6f;
    Container(engine, w, 3.f);
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 60; ++i) {
        const float fi = static_cast<float>(i);
        balls.push_back(&Ball(engine, {0.3f * std::sin(fi), 1.f + 0.25f * fi, 0.3f * std::cos(fi * 1.7f)}));
    }
    Simulate(engine, 8.f);

    int sleeping = 0;
    float worstOverlap = 0.f;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const Vec3 p = balls[i]->GetTransform().Position();
        EXPECT_LE(std::fabs(p.x), w - 0.1f + 0.02f) << "ball " << i;
        EXPECT_LE(std::fabs(p.z), w - 0.1f + 0.02f) << "ball " << i;
        EXPECT_GE(p.y, 0.1f - 0.02f) << "ball " << i;
        sleeping += balls[i]->IsSleeping() ? 1 : 0;
        for (std::size_t j = i + 1; j < balls.size(); ++j) {
            const float gap = glm::length(balls[j]->GetTransform().Position() - p) - 0.2f;
            worstOverlap = std::max(worstOverlap, -gap);
        }
    }
    EXPECT_LT(worstOverlap, 0.03f) << "bodies do not sink into each other";
    EXPECT_EQ(sleeping, static_cast<int>(balls.size())) << "a settled pile sleeps";
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);

    // A fast body wakes the pile where it lands.
    Rigidbody& stone = Ball(engine, {0.f, 3.f, 0.f});
    stone.SetVelocity({0.f, -8.f, 0.f});
    Simulate(engine, 0.5f);
    EXPECT_GT(engine.Physics().AwakeCount(), 1);
}

TEST(Rigidbodies, ATiltedBoxIsAnInclineBodiesSlideDown)
{
    Engine engine;
    Box(engine, {0.f, 0.f, 0.f}, {10.f, 1.f, 10.f}, Maths::Euler({0.f, 0.f, 20.f}));
    Rigidbody& ball = Ball(engine, {0.f, 1.2f, 0.f}, 0.2f);
    ball.friction = 0.1f;
    Simulate(engine, 1.f);
    const Vec3 p = ball.GetTransform().Position();
    EXPECT_LT(p.x, -0.3f) << "down the slope (a +z turn lowers the -x side)";
    EXPECT_GT(p.y, -std::tan(glm::radians(20.f)) * std::fabs(p.x)) << "on the slope, not through it";
}

TEST(Rigidbodies, TheSameSetUpMovesTheSameWayBitForBit)
{
    auto run = [] {
        Engine engine;
        Container(engine, 0.5f, 2.f);
        std::vector<Rigidbody*> balls;
        for (int i = 0; i < 30; ++i) {
            const float fi = static_cast<float>(i);
            balls.push_back(&Ball(engine, {0.2f * std::sin(fi), 0.5f + 0.2f * fi, 0.2f * std::cos(fi)}));
        }
        Simulate(engine, 2.f);
        std::vector<Vec3> out;
        for (Rigidbody* b : balls) {
            out.push_back(b->GetTransform().Position());
        }
        return out;
    };
    const std::vector<Vec3> first = run();
    const std::vector<Vec3> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]) << "ball " << i;
    }
}

TEST(Rigidbodies, DisabledBodiesAndBoxesLeaveTheWorld)
{
    Engine engine;
    StaticBox& floor = Box(engine, {0.f, -0.5f, 0.f}, {10.f, 1.f, 10.f});
    Rigidbody& ball = Ball(engine, {0.f, 0.1f, 0.f});
    Simulate(engine, 1.f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.1f, 0.01f);

    floor.GetObject().SetActive(false);
    Simulate(engine, 0.5f);
    EXPECT_LT(ball.GetTransform().Position().y, -0.5f) << "with the floor gone the sleeper falls";

    ball.GetObject().SetActive(false);
    const float held = ball.GetTransform().Position().y;
    Simulate(engine, 0.5f);
    EXPECT_EQ(ball.GetTransform().Position().y, held);
    EXPECT_EQ(engine.Physics().BodyCount(), 0);
}

} // namespace
