#pragma once
// Lays the scenery chunks end to end along +z and recycles them ahead of the
// player: the pool is used in list order, over and over, one chunk a frame
// at most, and nothing is created or destroyed during play.

#include <cstddef>
#include <vector>

#include "platform/object.h"
#include "world/chunk.h"

namespace Ornel::World {

class WorldGenerator : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::Transform> player; // whose progress drives the placing
    float distanceOffset = 100.f; // world units: place once the player is this near the next point
    float chunkSize = 10.f; // world units: length of one chunk along z
    Platform::Vec3 startOffset {0.f, -100.f, 0.f}; // world position of the first chunk
    std::vector<Platform::Ref<Chunk>> chunks; // the pool, used in list order

    // Lays the whole pool from startOffset on.
    void Start() override;
    // Moves the next chunk of the pool ahead once the player comes near.
    void Update() override;

    // Where the next chunk goes.
    Platform::Vec3 SpawnPoint() const { return _spawnPoint; }
    // Index in chunks of the next chunk to reuse.
    std::size_t ChunkIndex() const { return _chunkIndex; }

private:
    // The first lay steps the point on before Spawn; a placing during
    // play calls Spawn first, with the point still on the chunk.
    void Place(std::size_t index, bool stepBeforeSpawn);

    Platform::Vec3 _spawnPoint {0.f};
    std::size_t _chunkIndex = 0;
};

} // namespace Ornel::World
