/*
 * Runs a player's effect list in one synchronous pass, handing each entry to the audio device, the
 * render settings, the engine's vibration or a particle system. Nothing is queued or retried here:
 * an entry whose target is absent or switched off is passed over, and the next one still runs.
 */
#include "platform/feedback.h"

#include "platform/devices.h"
#include "platform/engine.h"

namespace Platform {

const char* ToString(Feedback::Kind kind)
{
    switch (kind) {
    case Feedback::Kind::Sound:
        return "Sound";
    case Feedback::Kind::Shake:
        return "Shake";
    case Feedback::Kind::Haptic:
        return "Haptic";
    case Feedback::Kind::Particles:
        return "Particles";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

void FeedbackPlayer::Play()
{
    // Counts calls, not effects: an empty list still adds one.
    ++_plays;
    Engine& engine = GetEngine();
    // Index loop: an effect must not invalidate the walk.
    for (std::size_t i = 0; i < feedbacks.size(); ++i) {
        const Feedback& f = feedbacks[i];
        switch (f.kind) {
        case Feedback::Kind::Sound:
            // Feedback sounds are effects: the effects switch silences them.
            if (f.clip && !engine.Mixer().IsMuted(AudioGroup::Effects)) {
                AudioEvent e;
                e.kind = AudioEvent::Kind::PlayOneShot;
                e.clip = f.clip->name;
                e.length = f.clip->length;
                e.volume = f.volume;
                if (IAudioDevice* device = engine.GetDevices().audio) {
                    device->Submit(e);
                }
            }
            break;
        case Feedback::Kind::Shake:
            // Zero, negative or NaN values fail this test, leaving the count and last shake
            // untouched.
            if (f.intensity > 0.f && f.duration > 0.f) {
                // Stamped with the engine's current time. With two valid shakes in the list, the
                // count rises by 2 and the second remains here.
                _lastShake = {f.intensity, f.duration, engine.GetTime().time};
                ++_shakes;
                engine.GetRenderSettings().AddShake(_lastShake);
            }
            break;
        case Feedback::Kind::Haptic:
            if (engine.HapticsEnabled()) {
                engine.Vibrate();
            }
            break;
        case Feedback::Kind::Particles:
            if (ParticleSystem* p = f.particles.Get()) {
                p->Play();
            }
            break;
        }
    }
}

} // namespace Platform
