#pragma once
// The player's settings, each a small value that loads itself from the
// store when made, writes itself back on every change, and announces the
// new value. The settings manager makes them all and hands them out by type.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/event.h"

namespace Framewright::Core {

enum class SettingsValueType : std::int32_t {
    SoundSfx = 0,
    SoundAmbient = 1,
    Haptic = 2,
    Hardness = 3,
    Blood = 4,
};

const char* ToString(SettingsValueType type);

// An on/off setting, stored as 1 or 0; only a stored 1 reads as on.
class SettingsBoolValue {
public:
    SettingsBoolValue(
        Platform::Preferences& prefs, ::Framewright::Core::SettingsValueType type, bool startValue = true);
    virtual ~SettingsBoolValue() = default;
    SettingsBoolValue(const SettingsBoolValue&) = delete;
    SettingsBoolValue& operator=(const SettingsBoolValue&) = delete;

    // Takes the value, announces it (changed or not), then stores it.
    virtual void SetValue(bool value);
    // Flips the value, announces it, stores it and returns it.
    virtual bool Toggle();

    bool CurrentValue() const { return _currentValue; }
    ::Framewright::Core::SettingsValueType SettingsValueType() const { return _settingsValueType; }
    // "SettingsValue" followed by the type's name.
    const std::string& StoredKey() const { return _storedKey; }

    Platform::Event<bool> ONValue;

protected:
    void SetCurrentValue(bool value) { _currentValue = value; }
    void Store();

    bool StartValue; // the value when nothing is stored

private:
    static constexpr const char* Key = "SettingsValue";
    static constexpr std::int32_t On = 1;
    static constexpr std::int32_t Off = 0;

    Platform::Preferences* _prefs;
    ::Framewright::Core::SettingsValueType _settingsValueType;
    std::string _storedKey;
    bool _currentValue = false;
};

// A number setting, stored as itself.
class SettingsIntValue {
public:
    SettingsIntValue(Platform::Preferences& prefs, ::Framewright::Core::SettingsValueType type,
        std::int32_t startValue = 1);
    virtual ~SettingsIntValue() = default;
    SettingsIntValue(const SettingsIntValue&) = delete;
    SettingsIntValue& operator=(const SettingsIntValue&) = delete;

    // Takes the value, announces it (changed or not), then stores it.
    virtual void SetValue(std::int32_t value);

    std::int32_t CurrentValue() const { return _currentValue; }
    ::Framewright::Core::SettingsValueType SettingsValueType() const { return _settingsValueType; }
    const std::string& StoredKey() const { return _storedKey; }

    Platform::Event<std::int32_t> ONValue;

protected:
    void SetCurrentValue(std::int32_t value) { _currentValue = value; }

    std::int32_t StartValue; // the value when nothing is stored

private:
    static constexpr const char* Key = "SettingsValue";

    Platform::Preferences* _prefs;
    ::Framewright::Core::SettingsValueType _settingsValueType;
    std::string _storedKey;
    std::int32_t _currentValue = 0;
};

class SettingsManager : public Platform::Component {
public:
    // Makes SoundSfx, SoundAmbient, Haptic and Blood (on by default), then
    // Hardness (2 by default), each loading its stored value.
    void Awake() override;

    // None for a type that is not an on/off setting (Hardness).
    SettingsBoolValue* GetSettingsBoolValue(SettingsValueType type) const;
    // None for a type that is not a number setting (all but Hardness).
    SettingsIntValue* GetSettingsIntValue(SettingsValueType type) const;

private:
    std::map<SettingsValueType, std::unique_ptr<SettingsBoolValue>> _settingsBoolValues;
    std::map<SettingsValueType, std::unique_ptr<SettingsIntValue>> _settingsIntValues;
};

} // namespace Framewright::Core
