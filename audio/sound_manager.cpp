#include "audio/sound_manager.h"

#include <algorithm>

#include "economy/settings.h"
#include "flow/game_manager.h"
#include "platform/log.h"

namespace Framewright::Core {

using Platform::Log;

const char* ToString(SfxType type)
{
    switch (type) {
    case SfxType::Click:
        return "Click";
    case SfxType::Win:
        return "Win";
    case SfxType::Lose:
        return "Lose";
    case SfxType::StartGame:
        return "StartGame";
    case SfxType::Coin:
        return "Coin";
    case SfxType::Score:
        return "Score";
    case SfxType::TakeHostage:
        return "TakeHostage";
    case SfxType::TakeKey:
        return "TakeKey";
    case SfxType::OpenDoor:
        return "OpenDoor";
    }
    return "Unknown";
}

// ---- SfxSound -----------------------------------------------------------------

void SfxSound::Play(Platform::AudioSource& source) const
{
    if (randomPitch) {
        // Not the game's generator: a pitch is drawn only while effects are
        // on, and the game must play the same with them off.
        Platform::Random& random = source.GetEngine().Mixer().PresentationRandom();
        // An offset above 1 could reach zero or below, which sound devices reject.
        source.SetPitch(std::max(MinPitch, 1.f + random.Range(-pitchOffset, pitchOffset)));
    }
    source.PlayOneShot(clip, volume);
}

// ---- SoundManager -------------------------------------------------------------

void SoundManager::Awake()
{
    _sfxSoundsDictionary.clear();
    for (const SfxSound& sound : sfxSounds) {
        if (!_sfxSoundsDictionary.emplace(sound.type, sound).second) {
            GetLog().Warning(
                std::string("Sound list names ") + ToString(sound.type) + " twice; the first entry plays");
        }
    }
    if (auto* ambient = ambientAudioSource.Get()) {
        // Only the ambient switch silences the track.
        ambient->group = Platform::AudioGroup::Ambient;
        ambient->loop = true;
        ambient->clip = ambientClip;
    }
}

void SoundManager::Start()
{
    ::Framewright::Core::SettingsManager* settings
        = GameManager::Instance != nullptr ? GameManager::Instance->SettingsManager() : nullptr;
    if (settings == nullptr) {
        GetLog().Warning("Sound manager found no settings: effects and ambient stay on");
        OnAmbientSetting(true);
        return;
    }
    _soundSfxSettingsBoolValue = settings->GetSettingsBoolValue(SettingsValueType::SoundSfx);
    if (_soundSfxSettingsBoolValue != nullptr) {
        _sfxConnection
            = _soundSfxSettingsBoolValue->ONValue.Connect([this](bool value) { OnSfxSetting(value); });
        OnSfxSetting(_soundSfxSettingsBoolValue->CurrentValue());
    }
    _soundAmbientSettingsBoolValue = settings->GetSettingsBoolValue(SettingsValueType::SoundAmbient);
    if (_soundAmbientSettingsBoolValue != nullptr) {
        _ambientConnection = _soundAmbientSettingsBoolValue->ONValue.Connect(
            [this](bool value) { OnAmbientSetting(value); });
        OnAmbientSetting(_soundAmbientSettingsBoolValue->CurrentValue());
    }
}

void SoundManager::OnDestroy()
{
    _sfxConnection.Disconnect();
    _ambientConnection.Disconnect();
    _soundSfxSettingsBoolValue = nullptr;
    _soundAmbientSettingsBoolValue = nullptr;
}

void SoundManager::PlaySfx(SfxType sfxType)
{
    if (!_canSfx) {
        return;
    }
    const auto it = _sfxSoundsDictionary.find(sfxType);
    Platform::AudioSource* source = sfxAudioSource.Get();
    if (it == _sfxSoundsDictionary.end() || source == nullptr) {
        // A fault of the designer's data: say it once, and let the caller
        // carry on (a win still advances the level).
        const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(sfxType) & 31u);
        if ((_warnedMissing & bit) == 0) {
            _warnedMissing |= bit;
            GetLog().Warning(std::string("Sound ") + ToString(sfxType)
                + (source == nullptr ? " has no source to play on" : " has no entry in the sound list"));
        }
        return;
    }
    it->second.Play(*source);
}

void SoundManager::OnSfxSetting(bool value)
{
    _canSfx = value;
    // Every effect the player hears, not only this manager's: the runners',
    // the watcher's and the finish line's feedbacks and the alarm too.
    GetEngine().Mixer().SetMuted(Platform::AudioGroup::Effects, !value);
}

void SoundManager::OnAmbientSetting(bool value)
{
    _canAmbient = value;
    Platform::AudioSource* ambient = ambientAudioSource.Get();
    if (ambient == nullptr) {
        return;
    }
    if (value) {
        ambient->Play();
    } else {
        ambient->Stop();
    }
}

} // namespace Framewright::Core
