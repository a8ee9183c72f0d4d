/*
 * Recognises who crosses the finish by collider tag, plays the particles where they are due, and
 * passes the finish on to the runner's own ReachGoal.
 */
#include "level/goal.h"

#include "level/enemy.h"
#include "level/player_controller.h"

namespace Ornel::Core {

void Goal::PlayParticles()
{
    for (const auto& particles : reachGoalParticleSystems) {
        if (Platform::ParticleSystem* p = particles.Get()) {
            p->Play();
        }
    }
}

void Goal::OnTriggerEnter(Platform::Collider& other)
{
    Platform::Object& entering = other.GetObject();
    if (other.CompareTag(TagPlayer)) {
        if (auto* player = entering.GetComponentInParent<PlayerController>()) {
            PlayParticles();
            player->ReachGoal(true);
        }
        // The player is fully handled here; falling through would only test the same collider for
        // the contestants' tag.
        return;
    }
    if (!other.CompareTag(TagCharacter)) {
        return;
    }
    Character* character = entering.GetComponentInParent<Character>();
    if (character == nullptr) {
        return;
    }
    // The watcher just stops: no finish particles for it.
    if (dynamic_cast<Enemy*>(character) == nullptr) {
        PlayParticles();
    }
    // The call is virtual, so each kind of character applies its own finish.
    character->ReachGoal(true);
}

} // namespace Ornel::Core
