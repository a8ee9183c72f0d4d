#pragma once
// Audio clips and sources. A source talks to the engine's audio device
// (Devices::audio) with AudioEvents carrying its stable id; the headless
// device records them, real backends turn them into sound.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/devices.h"
#include "platform/object.h"
#include "platform/random.h"

namespace Platform {

class Engine;

// Groups of sources that one switch silences together: the game's effects
// (every source, feedback sound and alarm by default) and the ambient track.
enum class AudioGroup : std::int32_t {
    Effects = 0,
    Ambient = 1,
};
const char* ToString(AudioGroup group);

// The engine's mute switch per group. A muted group's one-shots are not
// played at all; its clips play silently, so a loop is heard again where it
// is when the group is switched back on.
class AudioMixer {
public:
    AudioMixer(Engine& engine, std::uint64_t seed);
    bool IsMuted(AudioGroup group) const { return (_muted & Bit(group)) != 0; }
    // Tells the device about every playing source of the group at once.
    void SetMuted(AudioGroup group, bool muted);

    // What is heard varies from a generator of its own, seeded from the
    // engine's seed: sounds played or muted, particles drawn or not, never
    // move the game's sequence or one another's.
    Random& PresentationRandom() { return _random; }

private:
    static std::uint32_t Bit(AudioGroup group) { return 1u << (static_cast<std::uint32_t>(group) & 31u); }
    Engine* _engine;
    Random _random;
    std::uint32_t _muted = 0;
};

// A designer asset: a named sound of a known length.
struct AudioClip {
    std::string name;
    float length = 0.f; // seconds at pitch 1; 0: unknown, plays until stopped
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// Shorthand for content code.
inline AudioClipRef MakeClip(std::string name, float lengthSeconds)
{
    return std::make_shared<const AudioClip>(AudioClip {std::move(name), lengthSeconds});
}

class AudioSource : public Component {
public:
    // Designer data
    AudioClipRef clip; // played by Play(); none plays nothing
    bool loop = false; // Play() repeats the clip until Stop()
    bool playOnAwake = false; // Play() when the source is enabled
    bool mute = false; // sent with every event; the device plays silently
    AudioGroup group = AudioGroup::Effects; // the switch that silences it with others

    float Volume() const { return _volume; }
    // 0..1; told to the device at once.
    void SetVolume(float volume);
    float Pitch() const { return _pitch; }
    // Playback speed factor (1 = normal); told to the device at once.
    void SetPitch(float pitch);

    // Plays clip from its start (restarts a playing one).
    void Play();
    // Stops the clip and the source's one-shots.
    void Stop();
    // From Play until Stop, or until a non-looping clip has run its length
    // at the current pitch (the engine's audio clock: real time while sound is not held).
    bool IsPlaying() const;
    // Plays a clip over whatever else the source plays, at the source's
    // volume times volumeScale. None plays nothing.
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.f);

    // Silent: its own mute or its group's.
    bool IsSilenced() const;

    // The id this source's events carry.
    std::uint32_t SourceId() const { return _id; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnAttached() override; // numbered by its engine

private:
    friend class AudioMixer;
    void Submit(AudioEvent& event) const;
    // The event a clip is sent in: its name's room is kept between plays,
    // so playing allocates nothing.
    AudioEvent& ClipEvent(AudioEvent::Kind kind, const AudioClip& clip);
    float Now() const;

    std::uint32_t _id = 0;
    float _volume = 1.f;
    float _pitch = 1.f;
    bool _playing = false;
    AudioClipRef _playingClip;
    float _clipPosition = 0.f; // seconds of clip played at _since
    float _since = 0.f; // real time of the last Play or pitch change
    AudioEvent _clipEvent;
};

} // namespace Platform
