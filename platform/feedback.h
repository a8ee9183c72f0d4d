#pragma once
// Feedback players: a designer list of effects (sound, shake, haptics,
// particles) played in order on demand. Every effect may be empty, and an
// empty one is skipped. Shakes go to the engine's render settings
// (RenderSettings::shakes); the drawables' step takes them from there and
// turns them into the frame's camera shake offset.

#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/render.h"

namespace Platform {

struct Feedback {
    enum class Kind : std::int32_t {
        Sound, // clip as a one-shot through the audio device, at volume
        Shake, // a camera shake of intensity (screen units), for duration seconds
        Haptic, // the device's vibration, when the haptics switch is on
        Particles, // plays particles
    };
    Kind kind = Kind::Sound;
    AudioClipRef clip; // Sound
    float volume = 1.f; // Sound: 0..1
    float intensity = 1.f; // Shake
    float duration = 0.2f; // Shake: seconds
    Ref<ParticleSystem> particles; // Particles
};
const char* ToString(Feedback::Kind kind);

class FeedbackPlayer : public Component {
public:
    std::vector<Feedback> feedbacks; // played in order

    // Plays every effect of the list.
    void Play();
    int PlayCount() const { return _plays; }

    // Shakes asked by this player.
    int ShakeCount() const { return _shakes; }
    const ShakeRequest& LastShake() const { return _lastShake; }

private:
    int _plays = 0;
    int _shakes = 0;
    ShakeRequest _lastShake;
};

} // namespace Platform
