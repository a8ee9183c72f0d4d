#include "content/world_content.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "world/chunk.h"
#include "world/pickup_generator.h"
#include "world/world_generator.h"

namespace Ornel::Content {
namespace {

constexpr float kGroundDepth = 1.f; // world units: thickness of a chunk's ground
constexpr float kKerbWidth = 0.6f; // world units
constexpr float kKerbHeight = 0.25f; // world units
constexpr float kRoadHalfWidth = 10.f; // world units: where the kerbs stand
// Wide enough that a landscape screen sees land up to the fog on either side.
constexpr float kVergeWidth = 150.f; // world units beyond each kerb
constexpr float kVergeDrop = 0.05f; // world units below the road, so the road's edge shows

Platform::MeshRenderer& Block(Platform::Engine& engine, Platform::Object& parent, const char* name,
    const Platform::Vec3& position, const Platform::Vec3& size, const Platform::Colour& colour)
{
    Platform::Object& block = engine.CreateObject(name, &parent);
    block.GetTransform().SetLocalPosition(position);
    block.GetTransform().SetLocalScale(size);
    auto& renderer = block.AddComponent<Platform::MeshRenderer>();
    renderer.primitive = Platform::PrimitiveKind::Cube;
    renderer.material = Platform::Material(name, colour);
    return renderer;
}

// One stretch of road: the ground, a kerb on either side and the land
// beyond. The chunk's origin is where the stretch begins.
World::Chunk& BuildChunk(Platform::Engine& engine, Platform::Object& parent, int index, const WorldDesign& d)
{
    Platform::Object& chunk = engine.CreateObject("Chunk " + std::to_string(index), &parent);
    auto& component = chunk.AddComponent<World::WorldChunk>();
    const float middle = d.chunkSize * 0.5f;
    Block(engine, chunk, "Ground", {0.f, -kGroundDepth * 0.5f, middle},
        {d.chunkWidth, kGroundDepth, d.chunkSize}, d.groundColour);
    for (const float side : {-1.f, 1.f}) {
        Block(engine, chunk, "Kerb",
            {side * (kRoadHalfWidth + kKerbWidth * 0.5f), kKerbHeight * 0.5f, middle},
            {kKerbWidth, kKerbHeight, d.chunkSize}, d.kerbColour);
        const float inner = std::min(kRoadHalfWidth, d.chunkWidth * 0.5f);
        Block(engine, chunk, "Verge",
            {side * (inner + kVergeWidth * 0.5f), -kGroundDepth * 0.5f - kVergeDrop, middle},
            {kVergeWidth, kGroundDepth, d.chunkSize}, d.vergeColour);
    }
    return component;
}

Platform::Transform& BuildBill(Platform::Engine& engine, Platform::Object& parent, const WorldDesign& d)
{
    Platform::Object& bill = engine.CreateObject("Bill", &parent);
    bill.SetTag("Bill");
    auto& trigger = bill.AddComponent<Platform::SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = d.billRadius;
    // Only runners take bills; bills touching bills or panes concern nobody.
    trigger.layer = PickupLayer;
    trigger.reportMask = LayerBit(RunnerLayer);
    Block(engine, bill, "Note", {0.f, 0.f, 0.f}, {0.6f, 0.05f, 0.3f}, {0.35f, 0.75f, 0.35f, 1.f});
    return bill.GetTransform();
}

} // namespace

int CrowdFor(int designedCrowd, int crowdOverride)
{
    return crowdOverride >= 0 ? crowdOverride : designedCrowd;
}

int BillPoolSize(const WorldDesign& design, int designedCrowd, int crowdOverride)
{
    const int bills = std::max(design.billCount, 0);
    const int crowd = CrowdFor(designedCrowd, crowdOverride);
    if (designedCrowd <= 0 || crowd <= designedCrowd) {
        return bills;
    }
    // A longer crowd needs bills further back before they are recycled.
    const long long scaled = (static_cast<long long>(bills) * crowd + designedCrowd - 1) / designedCrowd;
    return static_cast<int>(std::min<long long>(scaled, 100000));
}

void AddWorld(Platform::Engine& engine, Platform::Object& levelRoot, Platform::Transform& player,
    const WorldDesign& design, int designedCrowd, int crowdOverride)
{
    Platform::Object& scenery = engine.CreateObject("World", &levelRoot);
    auto& world = scenery.AddComponent<World::WorldGenerator>();
    world.player = &player;
    world.distanceOffset = design.chunkDistanceOffset;
    world.chunkSize = design.chunkSize;
    world.startOffset = design.chunkStart;
    for (int i = 0; i < design.chunkCount; ++i) {
        world.chunks.emplace_back(&BuildChunk(engine, scenery, i, design));
    }

    Platform::Object& bills = engine.CreateObject("Bills", &levelRoot);
    auto& pickups = bills.AddComponent<World::PickupGenerator>();
    pickups.target = &player;
    pickups.distanceBetween = design.billSpacing;
    pickups.roadWidth = design.billRoadWidth;
    pickups.distanceOffset = design.billDistanceOffset;
    pickups.magnitude = design.billWeave;
    pickups.startOffset = design.billStart;
    pickups.chunksSize = design.billGroupSize;
    pickups.chunksBetween = design.billGroupGap;
    const int count = BillPoolSize(design, designedCrowd, crowdOverride);
    pickups.pickups.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        pickups.pickups.emplace_back(&BuildBill(engine, bills, design));
    }
}

} // namespace Ornel::Content
