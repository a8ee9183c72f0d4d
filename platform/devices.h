#pragma once
// The device facilities the engine reaches through interfaces. Each has a
// headless implementation here that records what it was asked, so every
// behaviour can be tested without a window, a sound card or a network.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Stored data: one text blob, replaced whole.
class IStorage {
public:
    virtual ~IStorage() = default;
    // False when nothing is stored yet.
    virtual bool Read(std::string& text) = 0;
    // Replaces the stored text atomically; false when it could not.
    virtual bool Write(std::string_view text) = 0;
    // Keeps unreadable stored data under a new name; returns that name, or
    // an empty one when it could not be kept aside (it is then left as is).
    virtual std::string SetAside() = 0;
    // Where the data lives, for messages.
    virtual std::string Describe() const = 0;
    // True when the device keeps nothing at all (a browser in private mode,
    // storage switched off): the game plays on, but progress is lost.
    virtual bool Refused() const { return false; }
};

class MemoryStorage : public IStorage {
public:
    std::string text;
    bool present = false;
    bool failWrites = false;
    bool failSetAside = false;
    int writes = 0;
    std::vector<std::string> setAside;

    bool Read(std::string& out) override;
    bool Write(std::string_view data) override;
    std::string SetAside() override;
    std::string Describe() const override { return "memory"; }
};

// How much of the sound is held. While time stands still the game's sounds
// hold: the clips sources play (the ambient track, the alarm) stop where
// they are and what they start waits; one-shots still sound, so buttons of
// a pause screen click. Without focus everything holds.
enum class AudioPause : int { None, Game, All };
const char* ToString(AudioPause pause);

// What an audio source asked of the sound device.
struct AudioEvent {
    // Pause carries the new hold in pause, for every source (source 0).
    enum class Kind : int { Play, PlayOneShot, Stop, Volume, Pitch, Pause };
    Kind kind = Kind::Play;
    std::uint32_t source = 0;
    std::string clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool mute = false; // play silently (the source's mute switch)
    float length = 0.f; // the clip's length in seconds, 0 when unknown
    AudioPause pause = AudioPause::None; // Pause: the hold from now on
};

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    virtual void Submit(const AudioEvent& event) = 0;
};

class RecordingAudioDevice : public IAudioDevice {
public:
    std::vector<AudioEvent> events;
    // Long runs only need the count.
    bool keepEvents = true;
    int submitted = 0;
    AudioPause pause = AudioPause::None; // the hold last asked for
    void Submit(const AudioEvent& event) override
    {
        ++submitted;
        if (event.kind == AudioEvent::Kind::Pause) {
            pause = event.pause;
        }
        if (keepEvents) {
            events.push_back(event);
        }
    }
};

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void Vibrate() = 0;
};

class RecordingHaptics : public IHaptics {
public:
    int vibrations = 0;
    void Vibrate() override { ++vibrations; }
};

class IWebOpener {
public:
    virtual ~IWebOpener() = default;
    virtual void Open(std::string_view url) = 0;
};

class RecordingWebOpener : public IWebOpener {
public:
    std::vector<std::string> opened;
    void Open(std::string_view url) override { opened.emplace_back(url); }
};

struct AnalyticsEvent {
    std::string status; // "start", "fail", "complete"
    std::string progression;
    int score = 0;
    float time = 0.f;
    std::uint64_t id = 0; // given by the engine's queue, one per event of a run
};

class IAnalyticsTransport {
public:
    virtual ~IAnalyticsTransport() = default;
    // False when the event could not be delivered.
    virtual bool Send(const AnalyticsEvent& event) = 0;
};

class RecordingAnalytics : public IAnalyticsTransport {
public:
    std::vector<AnalyticsEvent> events;
    bool fail = false;
    bool Send(const AnalyticsEvent& event) override
    {
        if (fail) {
            return false;
        }
        events.push_back(event);
        return true;
    }
};

} // namespace Platform
