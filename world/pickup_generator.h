#pragma once
// Lays the pickups (the bills on the track) in groups along a sine line that
// weaves across the road, with a random gap after each group, and recycles
// them ahead of the target: one pickup a frame at most, the pool used in
// list order, a collected (hidden) pickup shown again when it is placed.

#include <cstddef>
#include <vector>

#include "platform/object.h"

namespace Ornel::World {

class PickupGenerator : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::Transform> target; // whose progress drives the placing
    std::vector<Platform::Ref<Platform::Transform>> pickups; // the pool, used in list order
    float distanceBetween = 1.f; // world units along z between pickups of a group
    float roadWidth = 10.f; // world units: the weave's amplitude, x = sin(phase) * roadWidth
    float distanceOffset = 20.f; // world units: place once the target is this near the next point
    float magnitude = 0.2f; // radians: phase step of the weave per pickup
    Platform::Vec3 startOffset {0.f, 0.f, 0.f}; // placing point of the first pickup
    Platform::Vec2 chunksSize {20.f, 25.f}; // (min, max) pickups in a group
    Platform::Vec2 chunksBetween {20.f, 30.f}; // (min, max) world units of extra gap after a group

    // Draws the group size and lays the whole pool from startOffset on.
    void Start() override;
    // Moves the next pickup of the pool ahead once the target comes near.
    void Update() override;

    // Places one pickup at the next point of the weave and shows it.
    void Spawn(Platform::Transform& pickup);

    // Placing point of the next pickup, before the weave's sideways offset.
    Platform::Vec3 SpawnPoint() const { return _spawnPoint; }
    // Index in pickups of the next pickup to reuse.
    std::size_t ChunkIndex() const { return _chunkIndex; }
    // Group size drawn at the first frame, the same for every group.
    float ChunkSizeRandom() const { return _chunkSizeRandom; }
    // Current phase of the weave, radians; never reset.
    float Phase() const { return _ss; }

private:
    Platform::Vec3 _spawnPoint {0.f};
    std::size_t _chunkIndex = 0;
    int _chunksSizeIndex = 0;
    float _ss = 0.f;
    float _chunkSizeRandom = 0.f;
};

} // namespace Ornel::World
