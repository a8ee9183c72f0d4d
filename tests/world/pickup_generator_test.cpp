// The bills on the track: groups of equal size along a weaving sine line,
// a random gap after each group, and the pool recycled ahead of the runner
// one pickup a frame at most.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "world/pickup_generator.h"

using namespace Platform;
using Ornel::World::PickupGenerator;

namespace {

// Lays and recycles a pool of bare objects ahead of a runner that the tests move by hand. Build
// wires up a new engine, pool and generator, and Frame advances one step and logs the pickups
// whose position changed. The checks then work on that log of placings, so its order matters: the
// first frame lays the whole pool, and later frames add at most one placing. Each test calls Build
// before its first Frame.
constexpr float kStep = 1.f / 60.f;

struct Pickups : ::testing::Test {
    // Held by pointer so that Build can replace the whole engine with a freshly seeded one.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(Devices {}, 1);
    Object* runner = nullptr;
    PickupGenerator* generator = nullptr;
    std::vector<Object*> pool;
    // Every placing seen, in order: pool index and world position.
    struct Placing {
        int index;
        Vec3 position;
    };
    std::vector<Placing> placings;
    // Where each pool member stood after the last frame; Frame finds moves by comparing with it.
    std::vector<Vec3> last;

    void Build(
        int count, std::uint64_t seed = 1, const std::function<void(PickupGenerator&)>& design = nullptr)
    {
        // The old objects go with the old engine, so the pool pointers and the log are emptied
        // before anything new is added.
        engine = std::make_unique<Engine>(Devices {}, seed);
        pool.clear();
        placings.clear();
        runner = &engine->CreateObject("Runner");
        Object& bills = engine->CreateObject("Bills");
        generator = &bills.AddComponent<PickupGenerator>();
        generator->target = &runner->GetTransform();
        for (int i = 0; i < count; ++i) {
            pool.push_back(&engine->CreateObject("Bill", &bills));
            generator->pickups.emplace_back(&pool.back()->GetTransform());
        }
        // Settings are changed while no frame has run yet, so the first lay already uses them.
        if (design) {
            design(*generator);
        }
        // Off the track, so the first lay moves every one of them.
        last.assign(pool.size(), Vec3(0.f, -1000.f, -1000.f));
        for (std::size_t i = 0; i < pool.size(); ++i) {
            pool[i]->GetTransform().SetPosition(last[i]);
        }
    }
    // One frame; returns how many pickups moved in it, and records them.
    int Frame()
    {
        engine->Frame(kStep);
        int moved = 0;
        // Moves within one frame are logged in pool order, which makes entry k of the first lay
        // pickup k.
        for (std::size_t i = 0; i < pool.size(); ++i) {
            const Vec3 p = pool[i]->GetTransform().Position();
            if (p != last[i]) {
                placings.push_back({static_cast<int>(i), p});
                last[i] = p;
                ++moved;
            }
        }
        return moved;
    }
    void RunnerAt(float z) { runner->GetTransform().SetPosition({0.f, 0.f, z}); }
};

// Splits consecutive placings into steps along z.
std::vector<float> Steps(const std::vector<Pickups::Placing>& placings, std::size_t from, std::size_t to)
{
    std::vector<float> out;
    // A range of n placings gives n - 1 steps, and an empty range or a single placing gives none.
    for (std::size_t k = from + 1; k < to; ++k) {
        out.push_back(placings[k].position.z - placings[k - 1].position.z);
    }
    return out;
}

TEST_F(Pickups, TheFirstLayMakesGroupsOfOneSizeWithARandomGapAfterEach)
{
    struct Case {
        const char* name;
        Vec2 size;
        std::uint64_t seed;
    };
    const Case cases[] = {
        {"defaults, seed 1", {20.f, 25.f}, 1},
        {"defaults, seed 9", {20.f, 25.f}, 9},
        {"exactly 20", {20.f, 20.f}, 1},
        {"20.4 rounds up to 21", {20.4f, 20.4f}, 1},
    };
    for (const Case& c : cases) {
        Build(90, c.seed, [&](PickupGenerator& g) { g.chunksSize = c.size; });
        Frame();
        ASSERT_EQ(placings.size(), 90u) << c.name;
        const float drawn = generator->ChunkSizeRandom();
        EXPECT_GE(drawn, c.size.x) << c.name;
        EXPECT_LE(drawn, c.size.y) << c.name;
        // The size is drawn as a fraction and rounded up, so 20.4 makes groups of 21.
        const int group = static_cast<int>(std::ceil(drawn));
        if (c.size.x == c.size.y) {
            EXPECT_EQ(group, static_cast<int>(std::ceil(c.size.x))) << c.name;
        }
        const std::vector<float> steps = Steps(placings, 0, placings.size());
        for (std::size_t k = 0; k < steps.size(); ++k) {
            // Step k goes from pickup k to k + 1: a gap follows every full group.
            if ((k + 1) % group == 0) {
                EXPECT_GE(steps[k], 1.f + 20.f - 1e-3f) << c.name << " step " << k;
                EXPECT_LE(steps[k], 1.f + 30.f + 1e-3f) << c.name << " step " << k;
            } else {
                EXPECT_NEAR(steps[k], 1.f, 1e-4f) << c.name << " step " << k;
            }
        }
        EXPECT_NEAR(placings[0].position.z, 0.f, 1e-6f) << c.name;
    }
}

TEST_F(Pickups, TheWeaveRunsOnAcrossGapsAndStaysWithinTheRoad)
{
    Build(64);
    Frame();
    ASSERT_EQ(placings.size(), 64u);
    float lowest = 0.f;
    float highest = 0.f;
    for (std::size_t k = 0; k < placings.size(); ++k) {
        const float x = placings[k].position.x;
        // The sine counts placings, not distance, so a gap along z leaves no jump in the weave.
        EXPECT_NEAR(x, std::sin(0.2f * static_cast<float>(k)) * 10.f, 1e-3f) << k;
        EXPECT_LE(std::fabs(x), 10.f);
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    // Two full turns of the sine (period 2 pi / 0.2, about 31.4 pickups).
    EXPECT_LT(lowest, -9.9f);
    EXPECT_GT(highest, 9.9f);
    // The phase is not wrapped at a full turn: 64 placings of 0.2 leave it at 12.8.
    EXPECT_NEAR(generator->Phase(), 64 * 0.2f, 1e-3f);
}

TEST_F(Pickups, DuringPlayThePoolIsRecycledAheadInListOrderTwiceAsFarApart)
{
    // A fixed group size of 20 lets the test work out from the placing number where the gaps fall.
    // The 40 pickups of the first lay are two full groups.
    Build(40, 3, [](PickupGenerator& g) { g.chunksSize = {20.f, 20.f}; });
    Frame();
    const std::size_t laid = placings.size();
    const int objects = engine->ObjectCount();
    // The runner walks ahead at 10 units a second.
    float z = 0.f;
    // 3600 frames are 60 s, in which the runner covers 600 units.
    for (int f = 0; f < 60 * 60; ++f) {
        z += 10.f * kStep;
        RunnerAt(z);
        const std::size_t before = placings.size();
        EXPECT_LE(Frame(), 1) << "frame " << f;
        if (placings.size() > before) {
            EXPECT_GT(placings.back().position.z, z) << "placed ahead of the runner";
        }
    }
    ASSERT_GT(placings.size(), laid + 120) << "the pool went round more than three times";
    EXPECT_EQ(engine->ObjectCount(), objects) << "nothing created or destroyed";
    for (std::size_t k = laid; k < placings.size(); ++k) {
        // Recycling starts again at pickup 0 and goes round the list: the 41st recycled placing is
        // pickup 0 once more.
        EXPECT_EQ(placings[k].index, static_cast<int>((k - laid) % 40)) << k;
        // The phase keeps counting over every placing.
        EXPECT_NEAR(placings[k].position.x, std::sin(0.2f * static_cast<float>(k)) * 10.f, 2e-3f) << k;
    }
    // The groups of 20 go on counting from the first lay.
    const std::vector<float> steps = Steps(placings, laid, placings.size());
    for (std::size_t j = 0; j < steps.size(); ++j) {
        const std::size_t k = laid + j; // the step leaves placing k
        // With 40 laid at the start, placing 59 is the first in play to end a group. Its step is
        // the doubled spacing of 2 plus the gap, so 22 to 32.
        if ((k + 1) % 20 == 0) {
            EXPECT_GE(steps[j], 2.f + 20.f - 1e-3f) << k;
            EXPECT_LE(steps[j], 2.f + 30.f + 1e-3f) << k;
        } else {
            EXPECT_NEAR(steps[j], 2.f, 1e-3f) << k;
        }
    }
}

TEST_F(Pickups, ACollectedPickupReappearsAheadWhenItsTurnComesAgain)
{
    Build(10);
    RunnerAt(-100.f);
    Frame();
    pool[0]->SetActive(false); // a runner picked it up
    pool[3]->SetActive(false);
    const float firstZ = pool[0]->GetTransform().Position().z;
    // The jump leaves the whole pool behind the runner, yet one frame brings back pickup 0 alone.
    // Pickups 1, 2 and 3 take the three frames after it, so pickup 3 stays hidden until then.
    RunnerAt(200.f);
    Frame();
    EXPECT_TRUE(pool[0]->ActiveSelf());
    EXPECT_GT(pool[0]->GetTransform().Position().z, firstZ);
    EXPECT_FALSE(pool[3]->ActiveSelf()) << "only one pickup a frame";
    for (int f = 0; f < 3; ++f) {
        Frame();
    }
    EXPECT_TRUE(pool[3]->ActiveSelf());
}

TEST_F(Pickups, ALongJumpPlacesOnePickupAFrameUntilThePointCatchesUp)
{
    Build(50);
    Frame();
    const float point = generator->SpawnPoint().z;
    RunnerAt(point); // 20 units to catch up, 2 per placing
    int total = 0;
    // Twenty frames are twice what is needed: the point catches up after ten placings and the
    // other ten frames must move nothing. With groups of 20 to 25, no gap falls before the tenth
    // of these placings, so none shortens the count.
    for (int f = 0; f < 20; ++f) {
        const int moved = Frame();
        EXPECT_LE(moved, 1) << f;
        total += moved;
    }
    EXPECT_EQ(total, 10);
    EXPECT_GE(generator->SpawnPoint().z - 20.f, point);
}

TEST_F(Pickups, AnEmptyPoolOrAGoneTargetIsLeftAlone)
{
    Build(0);
    {
        // The capture belongs to the present engine, so its scope closes before Build(5) replaces
        // that engine.
        LogCapture log(*engine);
        RunnerAt(100.f);
        Frame();
        Frame();
        EXPECT_TRUE(log.Contains("PickupGenerator on Bills has no pickups to lay"));
    }

    Build(5);
    RunnerAt(-1000.f);
    Frame();
    // The pool is already laid when the target goes, so the five frames after it must run without
    // a crash and without a new placing.
    engine->Destroy(*runner);
    for (int f = 0; f < 5; ++f) {
        Frame();
    }
    EXPECT_EQ(placings.size(), 5u) << "the first lay only";
}

} // namespace
