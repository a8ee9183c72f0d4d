/*
 * Loads each player setting from the preferences, keeps it in memory and writes it back on change.
 * A setting's key is a fixed prefix plus its type's name, so each type has its own entry in the
 * store. The manager builds and owns one object per setting when it awakes; before that, both
 * lookups find nothing.
 */
#include "economy/settings.h"

namespace Framewright::Core {

const char* ToString(SettingsValueType type)
{
    // These names end up in the stored keys, so renaming one makes players lose that saved
    // setting.
    switch (type) {
    case SettingsValueType::SoundSfx:
        return "SoundSfx";
    case SettingsValueType::SoundAmbient:
        return "SoundAmbient";
    case SettingsValueType::Haptic:
        return "Haptic";
    case SettingsValueType::Hardness:
        return "Hardness";
    case SettingsValueType::Blood:
        return "Blood";
    }
    return "Unknown";
}

// ---- SettingsBoolValue --------------------------------------------------------

SettingsBoolValue::SettingsBoolValue(
    Platform::Preferences& prefs, ::Framewright::Core::SettingsValueType type, bool startValue)
    : StartValue(startValue)
    , _prefs(&prefs)
    , _settingsValueType(type)
    , _storedKey(std::string(Key) + ToString(type))
{
    // Loading raises no event, so a listener must read the starting value itself.
    _currentValue = _prefs->GetInt(_storedKey, startValue ? On : Off) == On;
}

void SettingsBoolValue::Store()
{
    _prefs->SetInt(_storedKey, _currentValue ? On : Off);
}

void SettingsBoolValue::SetValue(bool value)
{
    _currentValue = value;
    // Listeners run before the write, so the store still holds the old value during the event.
    ONValue.Raise(value);
    Store();
}

bool SettingsBoolValue::Toggle()
{
    _currentValue = !_currentValue;
    // Copied first, because a listener may call SetValue: the caller still gets the flipped value,
    // while Store writes whatever is current by then.
    const bool value = _currentValue;
    ONValue.Raise(value);
    Store();
    return value;
}

// ---- SettingsIntValue ---------------------------------------------------------

SettingsIntValue::SettingsIntValue(
    Platform::Preferences& prefs, ::Framewright::Core::SettingsValueType type, std::int32_t startValue)
    : StartValue(startValue)
    , _prefs(&prefs)
    , _settingsValueType(type)
    , _storedKey(std::string(Key) + ToString(type))
{
    _currentValue = _prefs->GetInt(_storedKey, startValue);
}

void SettingsIntValue::SetValue(std::int32_t value)
{
    _currentValue = value;
    ONValue.Raise(value);
    _prefs->SetInt(_storedKey, _currentValue);
}

// ---- SettingsManager ----------------------------------------------------------

void SettingsManager::Awake()
{
    Platform::Preferences& prefs = GetEngine().Prefs();
    for (SettingsValueType type : {SettingsValueType::SoundSfx, SettingsValueType::SoundAmbient,
             SettingsValueType::Haptic, SettingsValueType::Blood}) {
        _settingsBoolValues[type] = std::make_unique<SettingsBoolValue>(prefs, type, true);
    }
    _settingsIntValues[SettingsValueType::Hardness]
        = std::make_unique<SettingsIntValue>(prefs, SettingsValueType::Hardness, 2);
}

SettingsBoolValue* SettingsManager::GetSettingsBoolValue(SettingsValueType type) const
{
    const auto it = _settingsBoolValues.find(type);
    // The map keeps ownership; the pointer lasts only as long as the manager's entry.
    return it != _settingsBoolValues.end() ? it->second.get() : nullptr;
}

SettingsIntValue* SettingsManager::GetSettingsIntValue(SettingsValueType type) const
{
    const auto it = _settingsIntValues.find(type);
    return it != _settingsIntValues.end() ? it->second.get() : nullptr;
}

} // namespace Framewright::Core
