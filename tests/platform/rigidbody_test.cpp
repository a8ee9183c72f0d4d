// Loose bodies: they fall on scaled time, bounce off and come to rest on
// solid boxes at any speed, pile up in a walled container without sinking
// into each other, sleep once settled (and wake when what they rest on
// goes), tumble and lie flat, settle at once when asked, and move the same
// way on every run.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/rigidbody.h"

using namespace Platform;

namespace {

// One frame at sixty a second. Simulate turns seconds into a number of these.
constexpr float kStep = 1.f / 60.f;

// Adds a solid box centred on the given point. The size is the full edge length, not half of it: a
// box of height 1 at y = -0.5 has its top at 0.
StaticBox& Box(Engine& engine, const Vec3& at, const Vec3& size, const Quat& rotation = Maths::Identity())
{
    Object& o = engine.CreateObject("Box");
    o.GetTransform().SetPositionAndRotation(at, rotation);
    auto& box = o.AddComponent<StaticBox>();
    box.size = size;
    return box;
}

// Adds a round body centred on the given point. Many checks below rely on the default radius of
// 0.1: such balls touch when their centres are 0.2 apart.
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
    // The floor reaches out to the walls' outer faces: for w = 0.6 it is 3.2 wide and ends at 1.6,
    // where a wall spanning 0.6 to 1.6 ends too.
    Box(engine, {0.f, -0.5f, 0.f}, {2.f * w + 2.f, 1.f, 2.f * w + 2.f});
    // A wall is 1 thick and centred at w + 0.5, which puts its inner face at w. The walls are 2w +
    // 2 long, so they overlap at the corners and leave no gap. There is no lid, so bodies can drop
    // in from above.
    Box(engine, {w + 0.5f, height * 0.5f, 0.f}, {1.f, height, 2.f * w + 2.f});
    Box(engine, {-w - 0.5f, height * 0.5f, 0.f}, {1.f, height, 2.f * w + 2.f});
    Box(engine, {0.f, height * 0.5f, w + 0.5f}, {2.f * w + 2.f, height, 1.f});
    Box(engine, {0.f, height * 0.5f, -w - 0.5f}, {2.f * w + 2.f, height, 1.f});
}

// Balls above the middle of a container, each a step higher than the last.
std::vector<Rigidbody*> Scattered(Engine& engine, int count, float rise)
{
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < count; ++i) {
        const float fi = static_cast<float>(i);
        // Sine and cosine spread the balls without random numbers, so each run starts alike. They
        // stay within 0.3 of the middle on both axes, and with a radius of 0.1 reach 0.4 at most,
        // clear of walls at 0.6.
        balls.push_back(&Ball(engine, {0.3f * std::sin(fi), 1.f + rise * fi, 0.3f * std::cos(fi * 1.7f)}));
    }
    return balls;
}

// Whether a body lies on the floor (top at y = 0) or on a lower body.
bool Supported(const Rigidbody& body, const std::vector<Rigidbody*>& all)
{
    const Vec3 p = body.GetTransform().Position();
    // The 0.02 lets a body sink slightly into the floor or hover just above it and still count as
    // lying on it.
    if (p.y - body.radius < 0.02f) {
        return true;
    }
    for (const Rigidbody* other : all) {
        const Vec3 d = p - other->GetTransform().Position();
        // The other body must have its centre lower and be within a tenth of touching: for two
        // balls of radius 0.1 that means centres less than 0.22 apart. This looks at positions
        // alone, not at whether either body sleeps.
        if (other != &body && d.y > 0.f && glm::length(d) < (body.radius + other->radius) * 1.1f) {
            return true;
        }
    }
    return false;
}

void Simulate(Engine& engine, float seconds)
{
    // Adding 0.5 before the cast rounds to the nearest frame. Without it, 0.3 seconds could come
    // out just below 18 and be cut to 17.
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
            // Within 0.05 of its resting height of 0.25 the ball counts as landed. Heights are
            // gathered from then on, as otherwise the drop from 2 would count as the highest.
            landed = true;
        }
        if (landed) {
            highestAfterLanding = std::max(highestAfterLanding, y);
        }
    }
    EXPECT_TRUE(landed);
    // The ball falls 1.75 before it touches. Leaving the floor at half the speed regains a quarter
    // of that, about 0.44, so the centre would rise to roughly 0.69, well inside the two bounds.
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
    // Half a second of scaled time gives a drop of about 1.23 in both moving cases: 0.5 s at full
    // speed, or 1 s at half speed.
    const Case cases[] = {
        {"full speed", 1.f, 0.5f, 0.5f * 9.81f * 0.25f},
        {"half speed falls as far in twice the time", 0.5f, 1.f, 0.5f * 9.81f * 0.25f},
        {"time stands still", 0.f, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for every case, so neither the time scale nor the ball carries over. There
        // is no floor either, and the fall is free.
        Engine engine;
        Rigidbody& ball = Ball(engine, {0.f, 100.f, 0.f});
        // The expected drop leaves out air resistance, so drag has to be off.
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
    const std::vector<Rigidbody*> balls = Scattered(engine, 60, 0.25f);
    Simulate(engine, 8.f);

    int sleeping = 0;
    float worstOverlap = 0.f;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const Vec3 p = balls[i]->GetTransform().Position();
        // A ball's centre may come no closer to a wall than its radius. With 0.02 of slack the
        // limit is 0.6 - 0.1 + 0.02 = 0.52.
        EXPECT_LE(std::fabs(p.x), w - 0.1f + 0.02f) << "ball " << i;
        EXPECT_LE(std::fabs(p.z), w - 0.1f + 0.02f) << "ball " << i;
        EXPECT_GE(p.y, 0.1f - 0.02f) << "ball " << i;
        sleeping += balls[i]->IsSleeping() ? 1 : 0;
        for (std::size_t j = i + 1; j < balls.size(); ++j) {
            // The distance between centres less two radii of 0.1: centres 0.19 apart give a gap of
            // -0.01, an overlap of 0.01. Pairs that stand apart have a positive gap and cannot
            // raise the worst value above 0.
            const float gap = glm::length(balls[j]->GetTransform().Position() - p) - 0.2f;
            worstOverlap = std::max(worstOverlap, -gap);
        }
    }
    EXPECT_LT(worstOverlap, 0.03f) << "bodies do not sink into each other";
    EXPECT_EQ(sleeping, static_cast<int>(balls.size())) << "a settled pile sleeps";
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
    // The counter is read once the pile sleeps and again a second later. If a single body were
    // still being stepped, the two would differ.
    const std::uint64_t steps = engine.Physics().BodySteps();
    Simulate(engine, 1.f);
    EXPECT_EQ(engine.Physics().BodySteps(), steps) << "a sleeping pile costs nothing";

    // A fast body wakes the pile where it lands, and the pile settles again.
    Rigidbody& stone = Ball(engine, {0.f, 3.f, 0.f});
    stone.SetVelocity({0.f, -8.f, 0.f});
    int mostAwake = 0;
    for (int i = 0; i < 30; ++i) {
        engine.Frame(kStep);
        // The peak is kept because bodies may fall asleep again within the half second watched.
        // The stone itself accounts for one, so more than one means that part of the pile woke.
        mostAwake = std::max(mostAwake, engine.Physics().AwakeCount());
    }
    EXPECT_GT(mostAwake, 1);
    Simulate(engine, 3.f);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
}

TEST(Rigidbodies, ATiltedBoxIsAnInclineBodiesSlideDown)
{
    Engine engine;
    // The box turns about its own centre, so above x = 0 its top face lies at 0.5 / cos 20°, about
    // 0.53. The ball starts at 1.2 and first drops a short way onto the slope.
    Box(engine, {0.f, 0.f, 0.f}, {10.f, 1.f, 10.f}, Maths::Euler({0.f, 0.f, 20.f}));
    Rigidbody& ball = Ball(engine, {0.f, 1.2f, 0.f}, 0.2f);
    ball.friction = 0.1f;
    Simulate(engine, 1.f);
    const Vec3 p = ball.GetTransform().Position();
    EXPECT_LT(p.x, -0.3f) << "down the slope (a +z turn lowers the -x side)";
    // This bound is the tilted plane through the middle of the box: at x = -1 it is about -0.36.
    // The top face runs about 0.53 above it, so a ball that fell through the box would end up
    // below the bound.
    EXPECT_GT(p.y, -std::tan(glm::radians(20.f)) * std::fabs(p.x)) << "on the slope, not through it";
}

TEST(Rigidbodies, TheSameSetUpMovesTheSameWayBitForBit)
{
    // Each run has its own engine and balls, so nothing from the first can affect the second
    // except state kept outside the engine.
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
            // Positions are copied out as values because the engine, and the balls with it, is
            // gone once the lambda returns.
            out.push_back(b->GetTransform().Position());
        }
        return out;
    };
    const std::vector<Vec3> first = run();
    const std::vector<Vec3> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared with no tolerance. Thirty balls knocking together for two seconds magnify tiny
        // differences, so the order in which contacts are handled has to repeat as well.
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

    // The floor's object is switched off, not destroyed, and nothing wakes the ball by hand.
    // Losing its support has to be enough.
    floor.GetObject().SetActive(false);
    Simulate(engine, 0.5f);
    // Half a second of free fall covers about 1.2, so -0.5 is reached with room to spare once the
    // ball wakes promptly.
    EXPECT_LT(ball.GetTransform().Position().y, -0.5f) << "with the floor gone the sleeper falls";

    ball.GetObject().SetActive(false);
    const float held = ball.GetTransform().Position().y;
    Simulate(engine, 0.5f);
    EXPECT_EQ(ball.GetTransform().Position().y, held);
    // The ball's object still exists, but a body that is switched off no longer counts as part of
    // the physics world.
    EXPECT_EQ(engine.Physics().BodyCount(), 0);
}

TEST(Rigidbodies, FastBodiesNeverPassThroughAThinWallOrTheFloor)
{
    struct Case {
        const char* name;
        float wallTurn; // degrees about y
        Vec3 from;
        Vec3 direction;
    };
    // A wall as thin as a jar's glass, 1 unit ahead along x, on a floor whose top is at y = 0.
    const Case cases[] = {
        {"straight at the wall", 0.f, {0.f, 1.f, 0.f}, {1.f, 0.f, 0.f}},
        {"slanting at the wall", 0.f, {0.f, 1.f, 0.5f}, {1.f, 0.f, -0.6f}},
        {"at a turned wall", 30.f, {0.f, 1.f, 0.f}, {1.f, 0.f, 0.2f}},
        {"down into the corner of wall and floor", 0.f, {0.f, 1.5f, 0.f}, {1.f, -1.f, 0.f}},
        {"straight down on the floor", 0.f, {-2.f, 2.f, 0.f}, {0.f, -1.f, 0.f}},
        {"steeply down on the floor", 0.f, {-2.f, 2.f, 0.f}, {0.3f, -1.f, 0.2f}},
    };
    // At 60 frames a second even the slowest of these covers 0.33 in a frame, nearly three times
    // the wall's thickness, and the fastest about 83. Testing for contact only where a frame's
    // motion ends would miss the wall, so the path between has to count.
    const float speeds[] = {20.f, 100.f, 200.f, 500.f, 1000.f, 5000.f};
    constexpr float kRadius = 0.12f;
    constexpr float kWall = 0.12f;
    for (const Case& c : cases) {
        for (const float speed : speeds) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << speed << " units a second");
            Engine engine;
            Box(engine, {0.f, -0.125f, 0.f}, {10.f, 0.25f, 10.f});
            const Quat turn = Maths::Euler({0.f, c.wallTurn, 0.f});
            // The wall's near face is 1 away from the origin, which puts its middle at 1.06. The
            // offset is turned along with the wall, so that distance holds for the turned case
            // too. A height of 4 centred at y = 2 makes it stand on the floor.
            const Vec3 wallCentre = turn * Vec3(1.f + 0.5f * kWall, 0.f, 0.f) + Vec3(0.f, 2.f, 0.f);
            Box(engine, wallCentre, {kWall, 4.f, 10.f}, turn);
            const Vec3 wallNormal = turn * Vec3(1.f, 0.f, 0.f);
            Rigidbody& ball = Ball(engine, c.from, kRadius);
            // With gravity and drag off, nothing but the given velocity and the contacts moves the
            // ball.
            ball.useGravity = false;
            ball.drag = 0.f;
            // Directions are normalized first, so a slanting case moves at the full speed named in
            // the trace.
            ball.SetVelocity(glm::normalize(c.direction) * speed);
            for (int i = 0; i < 30; ++i) {
                engine.Frame(kStep);
                const Vec3 p = ball.GetTransform().Position();
                const float ahead = glm::dot(p - wallCentre, wallNormal); // from the wall's middle
                // The signed distance along the wall's normal, negative on the starting side. Half
                // the wall plus the radius is 0.18, so with the slack the centre must stay at or
                // below -0.16. It is tested every frame, so a ball that goes through and comes
                // back is caught too.
                ASSERT_LE(ahead, -(0.5f * kWall + kRadius) + 0.02f) << "this side of the wall, frame " << i;
                ASSERT_GE(p.y, kRadius - 0.02f) << "above the floor, frame " << i;
            }
        }
    }
}

TEST(Rigidbodies, AFastBodyOnTheFloorSlidesAlongIt)
{
    Engine engine;
    Box(engine, {0.f, -0.5f, 0.f}, {100.f, 1.f, 100.f});
    // The ball starts just touching the floor, with gravity on. The contact beneath it must not
    // stop a fast sideways move: 20 units a second for 0.25 s is 5 units.
    Rigidbody& ball = Ball(engine, {0.f, 0.12f, 0.f}, 0.12f);
    ball.friction = 0.f;
    ball.drag = 0.f;
    ball.SetVelocity({20.f, 0.f, 0.f});
    Simulate(engine, 0.25f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 5.f, 0.2f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.12f, 0.02f);
}

TEST(Rigidbodies, WakingAMovedBodyWakesWhatRestsOnItAndWhatRestsOnThose)
{
    // A column of balls in a tube just wide enough for one.
    Engine engine;
    // The inner half-width equals the default radius, so the balls can only stack and none can
    // slip past another.
    Container(engine, 0.1f, 3.f);
    std::vector<Rigidbody*> column;
    for (int i = 0; i < 4; ++i) {
        // Spaced 0.25 apart, the balls start with gaps of 0.05 and settle to centres near 0.1,
        // 0.3, 0.5 and 0.7.
        column.push_back(&Ball(engine, {0.f, 0.1f + 0.25f * static_cast<float>(i), 0.f}));
    }
    Simulate(engine, 3.f);
    for (const Rigidbody* b : column) {
        ASSERT_TRUE(b->IsSleeping());
    }
    const float topBefore = column.back()->GetTransform().Position().y;

    // The bottom one is taken out from under the rest, onto the top of a wall.
    column.front()->GetTransform().SetPosition({0.6f, 3.2f, 0.f});
    // The position was set through the transform, so the body is woken explicitly. The wake has to
    // pass on from it to the ball it carried and so up the column.
    column.front()->WakeUp();
    // A single frame, so that the balls are looked at before they have time to settle and sleep
    // again.
    engine.Frame(kStep);
    for (std::size_t i = 1; i < column.size(); ++i) {
        EXPECT_FALSE(column[i]->IsSleeping()) << "ball " << i << " lost what it rested on";
    }
    Simulate(engine, 3.f);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
    // One ball lower means one diameter: the top centre goes from about 0.7 to about 0.5.
    EXPECT_NEAR(column.back()->GetTransform().Position().y, topBefore - 0.2f, 0.03f) << "one ball lower";
    for (std::size_t i = 1; i < column.size(); ++i) {
        EXPECT_TRUE(Supported(*column[i], column)) << "ball " << i;
    }
}

TEST(Rigidbodies, ASleeperWakesWhenWhatItRestsOnIsKnockedAway)
{
    Engine engine;
    Box(engine, {0.f, -0.5f, 0.f}, {10.f, 1.f, 10.f});
    Rigidbody& below = Ball(engine, {0.f, 0.1f, 0.f});
    // Balanced exactly on top of the first: 0.1 for the lower centre plus two radii makes 0.3.
    Rigidbody& above = Ball(engine, {0.f, 0.3f, 0.f});
    Simulate(engine, 2.f);
    ASSERT_TRUE(above.IsSleeping());
    ASSERT_NEAR(above.GetTransform().Position().y, 0.3f, 0.02f);

    // Both slide without friction, so the knock carries them away.
    Rigidbody& stone = Ball(engine, {-2.f, 0.1f, 0.f});
    stone.friction = 0.f;
    below.friction = 0.f;
    // At 8 units a second the stone covers the 1.8 to first contact in a little under a quarter of
    // a second. No WakeUp is called: the upper ball has to notice that its support has left.
    stone.SetVelocity({8.f, 0.f, 0.f});
    Simulate(engine, 3.f);
    EXPECT_GT(std::fabs(below.GetTransform().Position().x), 0.2f) << "knocked away";
    EXPECT_LT(above.GetTransform().Position().y, 0.28f) << "it came down";
    // The upper ball may end on the floor or on one of the others, so all three are passed instead
    // of expecting a fixed height.
    EXPECT_TRUE(Supported(above, {&below, &above, &stone})) << "not left in the air";
}

TEST(Rigidbodies, SettledBodiesLieAtRestOnWhatIsBeneathThemWithoutTimePassing)
{
    Engine engine;
    const float w = 0.6f;
    Container(engine, w, 3.f);
    // A rise of 0.05 packs the start far closer than the 0.25 used for the falling pile, the
    // highest ball beginning near 3.95.
    const std::vector<Rigidbody*> balls = Scattered(engine, 60, 0.05f);
    // Settling moves the bodies to their resting places within this call. No Frame has run, which
    // is why the step counter must still read 0.
    engine.Physics().Settle(balls);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
    EXPECT_EQ(engine.Physics().BodySteps(), 0u) << "no time was stepped";

    float worstOverlap = 0.f;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const Vec3 p = balls[i]->GetTransform().Position();
        EXPECT_TRUE(balls[i]->IsSleeping()) << "ball " << i;
        EXPECT_LE(std::fabs(p.x), w - 0.1f + 0.02f) << "ball " << i;
        EXPECT_LE(std::fabs(p.z), w - 0.1f + 0.02f) << "ball " << i;
        EXPECT_TRUE(Supported(*balls[i], balls)) << "ball " << i << " at " << p.y;
        for (std::size_t j = i + 1; j < balls.size(); ++j) {
            const float gap = glm::length(balls[j]->GetTransform().Position() - p) - 0.2f;
            worstOverlap = std::max(worstOverlap, -gap);
        }
    }
    EXPECT_LT(worstOverlap, 0.03f);

    // Nothing moves once time runs: the pile is at rest.
    const Vec3 before = balls.back()->GetTransform().Position();
    Simulate(engine, 1.f);
    EXPECT_EQ(balls.back()->GetTransform().Position(), before);
    // Still 0 after sixty frames: settled bodies are left asleep, so running time steps none of
    // them.
    EXPECT_EQ(engine.Physics().BodySteps(), 0u);
}

TEST(Rigidbodies, SettlingAMovedSleeperTakesWhatRestedOnItAlong)
{
    Engine engine;
    Container(engine, 0.1f, 3.f);
    std::vector<Rigidbody*> column;
    for (int i = 0; i < 3; ++i) {
        // Placed 0.2 apart, the balls already touch, with centres at 0.1, 0.3 and 0.5, so settling
        // should hardly move them.
        column.push_back(&Ball(engine, {0.f, 0.1f + 0.2f * static_cast<float>(i), 0.f}));
    }
    engine.Physics().Settle(column);
    ASSERT_NEAR(column.back()->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_TRUE(engine.Physics().Carries(*column[0]));
    EXPECT_TRUE(engine.Physics().Carries(*column[1]));
    EXPECT_FALSE(engine.Physics().Carries(*column[2])) << "nothing lies on the top one";

    // The bottom one goes to the top, as a full jar reuses its oldest bill.
    column.front()->GetTransform().SetPosition({0.f, 2.f, 0.f});
    // Unlike in the test with WakeUp, settling the moved ball alone must also bring down the two
    // it carried. They drop from 0.3 and 0.5 to 0.1 and 0.3, and the moved one then lands on them
    // at 0.5. Had they stayed up, it would have come to rest at 0.7.
    engine.Physics().Settle(*column.front());
    EXPECT_NEAR(column[1]->GetTransform().Position().y, 0.1f, 0.02f);
    EXPECT_NEAR(column[2]->GetTransform().Position().y, 0.3f, 0.02f);
    EXPECT_NEAR(column[0]->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_EQ(engine.Physics().AwakeCount(), 0);
}

TEST(Rigidbodies, SpinningBodiesTumbleAsTheyFallAndAFlatOneComesToLieOnItsFace)
{
    struct Case {
        const char* name;
        Vec3 flatAxis;
        bool liesFlat;
    };
    // A zero axis marks a body with no flat side. Its final tilt is left unchecked, but it too
    // must fall asleep and stop turning.
    const Case cases[] = {{"a flat body", {0.f, 1.f, 0.f}, true}, {"a round one", {0.f, 0.f, 0.f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Box(engine, {0.f, -0.5f, 0.f}, {10.f, 1.f, 10.f});
        Rigidbody& body = Ball(engine, {0.f, 2.f, 0.f}, 0.12f);
        body.flatAxis = c.flatAxis;
        const Quat start = Maths::Euler({50.f, 20.f, 10.f});
        body.GetTransform().SetRotation(start);
        body.SetAngularVelocity({6.f, 0.f, 4.f});
        Simulate(engine, 0.3f);
        // About 0.44 of the fall is done after 0.3 s, so the turning seen here comes from the spin
        // and not from hitting the floor.
        ASSERT_GT(body.GetTransform().Position().y, 0.5f) << "still falling";
        // The dot product of two unit quaternions is the cosine of half the angle between them, so
        // below 0.95 means a turn of more than about 36 degrees. The absolute value is needed
        // because q and -q are the same rotation.
        EXPECT_LT(std::fabs(glm::dot(body.GetTransform().Rotation(), start)), 0.95f) << "it turned";

        Simulate(engine, 3.f);
        ASSERT_TRUE(body.IsSleeping());
        const Vec3 side = body.GetTransform().Rotation() * Vec3(0.f, 1.f, 0.f);
        if (c.liesFlat) {
            // The body's own y axis, its flat axis here, must lie within about 8 degrees of
            // vertical. Either face may be down, hence the absolute value.
            EXPECT_GT(std::fabs(side.y), 0.99f) << "its flat side down (or up)";
        }
        const Quat resting = body.GetTransform().Rotation();
        Simulate(engine, 0.5f);
        EXPECT_EQ(body.GetTransform().Rotation(), resting) << "no spin left once at rest";
    }
}

} // namespace
