#pragma once
// The finish line, a trigger volume across the track: every runner that
// enters is told it reached the goal. Finish particles play for the player
// and the contestants, not for the watcher.

#include <vector>

#include "level/character.h"
#include "platform/physics.h"

namespace Ornel::Core {

class Goal : public Platform::Component {
public:
    // Tags of the runners it reacts to.
    static constexpr const char* TagPlayer = "Player";
    static constexpr const char* TagCharacter = "Character";

    // Designer data
    std::vector<Platform::Ref<Platform::ParticleSystem>> reachGoalParticleSystems; // all played at a finish

    void OnTriggerEnter(Platform::Collider& other) override;

private:
    void PlayParticles();
};

} // namespace Ornel::Core
