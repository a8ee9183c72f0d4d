#pragma once
// A win's payoff: the camera swings round to frame the prize jar beside the
// win screen's card, and confetti bursts over it once it is there. Only
// drawing changes: the bursts take their randomness from the presentation
// generator, and nothing the game reads follows the camera.

#include <vector>

#include "platform/maths.h"
#include "platform/object.h"

namespace Platform {
class ParticleSystem;
}

namespace Framewright::Core {
enum class GameAction : std::int32_t;
}

namespace Ornel::World {

class WinCelebration : public Platform::Component {
public:
    // Designer data
    // The camera that swings; none: the camera drawing at the win.
    Platform::Ref<Platform::Transform> cameraTransform;
    // Where the camera comes to rest, from this object, in world units; it
    // then looks down the track by viewPitch degrees.
    Platform::Vec3 viewOffset {0.f, 8.f, -25.f};
    float viewPitch = 38.f; // degrees below the horizon
    // On a screen wider than tall, where this object shows across the
    // screen: -1 the left edge, 0 the middle, 1 the right edge (the camera
    // rests aside to put it there). Taller screens show it in the middle.
    float wideScreenPlace = 0.f;
    float moveDuration = 1.2f; // seconds of the swing (scaled time)
    float turnDuration = 0.4f; // seconds to frame it again when the screen turns
    // Played in order when the camera has arrived (at once without one).
    std::vector<Platform::Ref<Platform::ParticleSystem>> bursts;
    // Hidden at the win: what only the run needs and would cover the view.
    std::vector<Platform::Ref<Platform::Object>> hideOnWin;

    // Listens to the game manager's actions from the first frame on.
    void Start() override;
    // Frames the jar again when the screen turns between tall and wide.
    void Update() override;

    // Hides what only the run needs, swings the camera and throws the
    // confetti; a second win does nothing.
    void Celebrate();
    bool Celebrated() const { return _celebrated; }

private:
    void OnGameAction(Framewright::Core::GameAction action);
    bool WideScreen() const;
    // The camera's resting place for the screen as it is now.
    Platform::Vec3 RestPosition(const Platform::Transform& camera) const;
    void Burst();

    Platform::Ref<Platform::Transform> _camera;
    bool _celebrated = false;
    bool _arrived = false;
    bool _framedWide = false;
};

} // namespace Ornel::World
