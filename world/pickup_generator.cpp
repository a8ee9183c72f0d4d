#include "world/pickup_generator.h"

#include <cmath>

#include "platform/log.h"
#include "platform/random.h"

namespace Ornel::World {

void PickupGenerator::Start()
{
    _chunkSizeRandom = GetRandom().Range(chunksSize.x, chunksSize.y);
    _spawnPoint = startOffset;
    if (pickups.empty()) {
        GetLog().Warning("PickupGenerator on " + Name() + " has no pickups to lay");
    }
    for (const auto& pickup : pickups) {
        if (Platform::Transform* t = pickup.Get()) {
            Spawn(*t);
        }
    }
}

void PickupGenerator::Update()
{
    Platform::Transform* follow = target.Get();
    if (follow == nullptr || pickups.empty()) {
        return;
    }
    // One pickup a frame at most; the placing point catches up over the next frames.
    if (follow->Position().z > _spawnPoint.z - distanceOffset) {
        if (Platform::Transform* pickup = pickups[_chunkIndex].Get()) {
            Spawn(*pickup);
        }
        _chunkIndex = _chunkIndex + 1 >= pickups.size() ? 0 : _chunkIndex + 1;
        // A second step on top of the one in Spawn: pickups laid during play
        // stand twice as far apart as the first ones.
        _spawnPoint.z += distanceBetween;
    }
}

void PickupGenerator::Spawn(Platform::Transform& pickup)
{
    pickup.SetPosition(_spawnPoint + Platform::Vec3(std::sin(_ss) * roadWidth, 0.f, 0.f));
    _spawnPoint.z += distanceBetween;
    _ss += magnitude;
    pickup.GetObject().SetActive(true);
    ++_chunksSizeIndex;
    if (_chunkSizeRandom <= static_cast<float>(_chunksSizeIndex)) {
        // The group is complete: a fresh gap, drawn for every group.
        _chunksSizeIndex = 0;
        _spawnPoint.z += GetRandom().Range(chunksBetween.x, chunksBetween.y);
    }
}

} // namespace Ornel::World
