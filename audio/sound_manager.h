#pragma once
// Short sound effects by type, played as overlapping one-shots on one
// source, and one looping ambient track; each switched by its setting.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"

namespace Framewright::Core {

class SettingsBoolValue;
class SettingsManager;

enum class SfxType : std::int32_t {
    Click = 0,
    Win = 1,
    Lose = 2,
    StartGame = 3,
    Coin = 4,
    Score = 5,
    TakeHostage = 6,
    TakeKey = 7,
    OpenDoor = 8,
};

const char* ToString(SfxType type);

// One entry of the designer's sound list.
struct SfxSound {
    SfxType type = SfxType::Click; // the effect this entry plays
    Platform::AudioClipRef clip; // the sound
    float volume = 1.f; // volume scale of the one-shot, 0.1 to 1.5
    float pitchOffset = 0.25f; // half-width of the random pitch band, 0.1 to 1.5
    bool randomPitch = true; // vary the pitch on every play

    // The lowest random pitch: a wide band stops here, above zero.
    static constexpr float MinPitch = 0.05f;

    SfxType Type() const { return type; }
    // Plays the clip once on source, over whatever it is playing.
    void Play(Platform::AudioSource& source) const;
};

class SoundManager : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::AudioSource> sfxAudioSource; // plays every effect as a one-shot
    Platform::Ref<Platform::AudioSource> ambientAudioSource; // plays the ambient track
    std::vector<SfxSound> sfxSounds; // at most one entry per type
    Platform::AudioClipRef ambientClip; // the ambient track

    // Indexes the sound list and readies the ambient source (not playing).
    void Awake() override;
    // Binds the two sound settings for the manager's whole life, disables
    // included.
    void Start() override;
    void OnDestroy() override;

    // Plays the effect of that type when effects are on.
    void PlaySfx(SfxType sfxType);

    bool CanSfx() const { return _canSfx; }
    bool CanAmbient() const { return _canAmbient; }

private:
    void OnSfxSetting(bool value);
    void OnAmbientSetting(bool value);

    std::map<SfxType, SfxSound> _sfxSoundsDictionary;
    SettingsBoolValue* _soundSfxSettingsBoolValue = nullptr;
    SettingsBoolValue* _soundAmbientSettingsBoolValue = nullptr;
    Platform::Connection _sfxConnection;
    Platform::Connection _ambientConnection;
    std::uint32_t _warnedMissing = 0; // one bit per type already reported
    bool _canSfx = true;
    bool _canAmbient = true;
};

} // namespace Framewright::Core
