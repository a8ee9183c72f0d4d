#include "world/world_generator.h"

#include "platform/log.h"

namespace Ornel::World {

void WorldGenerator::Start()
{
    _spawnPoint = startOffset;
    _chunkIndex = 0;
    if (chunks.empty()) {
        GetLog().Warning("WorldGenerator on " + Name() + " has no chunks to lay");
    }
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        Place(i, true);
    }
}

void WorldGenerator::Update()
{
    Platform::Transform* follow = player.Get();
    if (follow == nullptr || chunks.empty()) {
        return;
    }
    // One chunk a frame at most: a long jump is caught up over the next frames.
    if (follow->Position().z > _spawnPoint.z - distanceOffset) {
        Place(_chunkIndex, false);
        _chunkIndex = _chunkIndex + 1 >= chunks.size() ? 0 : _chunkIndex + 1;
    }
}

void WorldGenerator::Place(std::size_t index, bool stepBeforeSpawn)
{
    // A chunk that is gone leaves its stretch empty; the rest keep their places.
    Chunk* chunk = chunks[index].Get();
    if (chunk != nullptr) {
        chunk->GetTransform().SetPosition(_spawnPoint);
    }
    if (stepBeforeSpawn) {
        _spawnPoint.z += chunkSize;
    }
    if (chunk != nullptr) {
        chunk->Spawn();
    }
    if (!stepBeforeSpawn) {
        _spawnPoint.z += chunkSize;
    }
}

} // namespace Ornel::World
