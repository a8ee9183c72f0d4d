#pragma once
// The endless track of a level: the pool of scenery chunks and the pool of
// bills, with their generators, placed under the level's root. Each level
// builder calls AddWorld once, after it has made the player's runner.

#include <cstdint>

#include "platform/maths.h"
#include "platform/physics.h"

namespace Platform {
class Engine;
class Object;
class Transform;
} // namespace Platform

namespace Ornel::Content {

// Trigger layers: runners ignore one another, so a crowd costs no
// runner-against-runner tests.
inline constexpr int RunnerLayer = 1;
inline constexpr int PickupLayer = 2;
constexpr std::uint32_t LayerBit(int layer)
{
    return 1u << static_cast<std::uint32_t>(layer);
}
inline void SetRunnerLayer(Platform::Collider& collider)
{
    collider.layer = RunnerLayer;
    collider.reportMask = ~LayerBit(RunnerLayer);
}

// Per-level designer values of the track.
struct WorldDesign {
    // Scenery
    int chunkCount = 16; // chunks in the pool; they must reach chunkDistanceOffset ahead
    float chunkSize = 10.f; // world units: length of one chunk along z
    float chunkWidth = 24.f; // world units: width of a chunk's ground across the track
    float chunkDistanceOffset = 100.f; // world units ahead of the player a chunk is placed
    Platform::Vec3 chunkStart {0.f, 0.f, -30.f}; // world position of the first chunk
    Platform::Colour groundColour {0.85f, 0.8f, 0.7f, 1.f};
    Platform::Colour kerbColour {0.95f, 0.95f, 0.95f, 1.f};
    Platform::Colour vergeColour {0.6f, 0.78f, 0.5f, 1.f}; // the land either side of the road

    // Bills
    int billCount = 32; // bills in the pool for the level's designed crowd; fewer are recycled sooner
    float billSpacing = 1.f; // world units along z between the bills of a group
    float billWeave = 0.2f; // radians: phase step of the weave per bill
    float billRoadWidth = 6.f; // world units: sideways amplitude of the weave
    float billDistanceOffset = 20.f; // world units ahead of the player a bill is placed
    Platform::Vec3 billStart {0.f, 0.5f, 8.f}; // world position of the first bill
    Platform::Vec2 billGroupSize {20.f, 25.f}; // (min, max) bills in a group
    Platform::Vec2 billGroupGap {20.f, 30.f}; // (min, max) world units between groups
    float billRadius = 0.5f; // world units: the bill's trigger volume
};

// Builds the chunk pool and the bill pool under levelRoot; both generators
// follow player. designedCrowd is the level's own crowd, which the bill
// pool is made for; crowdOverride is the run's crowd (see CrowdFor).
void AddWorld(Platform::Engine& engine, Platform::Object& levelRoot, Platform::Transform& player,
    const WorldDesign& design, int designedCrowd, int crowdOverride = -1);

// Bills in the pool: the designed count, grown in proportion when the run
// overrides the designed crowd with a larger one.
int BillPoolSize(const WorldDesign& design, int designedCrowd, int crowdOverride = -1);

// The crowd a level builds: crowdOverride (the headless --crowd option,
// benchmarks) when it is not negative, else the designed crowd.
int CrowdFor(int designedCrowd, int crowdOverride);

} // namespace Ornel::Content
