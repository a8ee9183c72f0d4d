#pragma once
// Turns the engine's audio events into voices on a sound output: which voice
// plays which source's clip, which one-shot may be cut for a new one, and
// which voices hold while the game's sound is paused. Pure bookkeeping: the
// output (OpenAL, or a fake in tests) does the sounding.
//
// What it cannot do: a source's pitch and volume changes reach the clip the
// source plays (the ambient track, the alarm), not one-shots already
// sounding, which keep the pitch and volume they started with.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/devices.h"

namespace Ornel::Backends {

// A fixed set of voices that each play one clip.
class IVoiceOutput {
public:
    virtual ~IVoiceOutput() = default;
    virtual int VoiceCount() const = 0;
    // Readies clip on voice from its beginning and plays it unless held;
    // false for a clip it cannot play.
    virtual bool Start(int voice, std::string_view clip, float gain, float pitch, bool loop, bool held) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Hold(int voice) = 0; // pause where it is
    virtual void Resume(int voice) = 0; // a voice started held begins here
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    // A started voice that has played to its end (never for a held or looping one).
    virtual bool Finished(int voice) = 0;
};

class VoiceMixer : public Platform::IAudioDevice {
public:
    // Pitches outside this band are clamped: a sound output cannot play at 0 or backwards.
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.f;

    explicit VoiceMixer(IVoiceOutput& output);

    void Submit(const Platform::AudioEvent& event) override;

    // Voices sounding or held.
    int BusyVoices() const;
    Platform::AudioPause Pause() const { return _pause; }

private:
    struct Voice {
        bool busy = false;
        bool oneShot = false;
        bool held = false;
        std::uint32_t source = 0;
        std::uint64_t started = 0; // order of starting, for stealing the oldest
    };

    int MainVoice(std::uint32_t source) const;
    int FreeVoice();
    void Release(int voice);
    bool ShouldHold(const Voice& voice) const;
    void ApplyPause();
    static float Gain(const Platform::AudioEvent& e) { return e.mute ? 0.f : e.volume; }
    static float PitchOf(float pitch);

    IVoiceOutput& _output;
    std::vector<Voice> _voices;
    std::uint64_t _starts = 0;
    Platform::AudioPause _pause = Platform::AudioPause::None;
};

} // namespace Ornel::Backends
