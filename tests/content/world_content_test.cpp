// The track a level builder adds: the chunk pool and the bill pool, sized
// for the crowd the run asks for.

#include <gtest/gtest.h>

#include "content/world_content.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "world/chunk.h"
#include "world/pickup_generator.h"
#include "world/world_generator.h"

using namespace Platform;
using namespace Ornel;

namespace {

// Each test gets an engine of its own, so what FindObjectOfType returns comes from that test's
// build alone.
struct TrackContent : ::testing::Test {
    Engine engine;
};

TEST_F(TrackContent, AddWorldLaysTheChunksAndTheTaggedTriggerBillsAheadOfThePlayer)
{
    Object& level = engine.CreateObject("Level");
    Object& player = engine.CreateObject("Player", &level);
    Content::WorldDesign design;
    design.billCount = 30;
    engine.BeginBuild();
    Content::AddWorld(engine, level, player.GetTransform(), design, 20);
    engine.EndBuild();
    engine.Frame(1.f / 60.f);

    auto* world = engine.FindObjectOfType<World::WorldGenerator>();
    auto* pickups = engine.FindObjectOfType<World::PickupGenerator>();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(pickups, nullptr);
    EXPECT_EQ(world->player.Get(), &player.GetTransform());
    EXPECT_EQ(pickups->target.Get(), &player.GetTransform());
    ASSERT_EQ(world->chunks.size(), 16u);
    for (std::size_t i = 0; i < world->chunks.size(); ++i) {
        // The chunks lie end to end in list order, 10 units apart: chunk 0 at chunkStart.z and
        // chunk 15 at chunkStart.z + 150.
        EXPECT_FLOAT_EQ(world->chunks[i]->GetTransform().Position().z, design.chunkStart.z + 10.f * i);
    }
    ASSERT_EQ(pickups->pickups.size(), 30u);
    for (const auto& bill : pickups->pickups) {
        Object& o = bill->GetObject();
        EXPECT_TRUE(o.CompareTag("Bill"));
        auto* trigger = o.GetComponent<SphereCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        EXPECT_TRUE(o.ActiveInHierarchy());
        // Only a lower bound is checked, so bills may be spread in any way from billStart.z
        // onwards.
        EXPECT_GE(bill->Position().z, design.billStart.z);
    }
}

TEST_F(TrackContent, TheBillPoolGrowsWithALargerCrowdOnly)
{
    Content::WorldDesign design;
    design.billCount = 60;
    struct Case {
        int override;
        int bills;
    };
    // Growth is in proportion to the planned 20: a crowd of 200 is ten times that, so 60 bills
    // become 600, and 21 gives 60 * 21 / 20 = 63. Scaling 5 down would give 15, yet the pool stays
    // at 60. A negative override means none was given.
    const Case cases[] = {{-1, 60}, {5, 60}, {20, 60}, {200, 600}, {21, 63}, {0, 60}};
    for (const Case& c : cases) {
        EXPECT_EQ(Content::BillPoolSize(design, 20, c.override), c.bills) << c.override;
        // Zero is a real override and gives a crowd of 0; only a negative value falls back to 20.
        EXPECT_EQ(Content::CrowdFor(20, c.override), c.override >= 0 ? c.override : 20) << c.override;
    }
    // In proportion this crowd would want over three billion bills, more than a 32-bit int holds,
    // so the expected result is the cap.
    EXPECT_EQ(Content::BillPoolSize(design, 20, 1 << 30), 100000) << "a silly crowd does not exhaust memory";
}

} // namespace
