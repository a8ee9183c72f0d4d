#pragma once
// The sample player: shows how a game object consumes the framework. It
// wears the selected skin's colour, carries a copy of the selected weapon,
// shows the speed upgrade's amount, follows the blood setting, reads the
// hardness once, and takes damage (Space) and healing (X) from the keyboard,
// writing what happens to the log. Test2, on the same object, reports the
// death message.

#include <cstdint>

#include "level/health.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace Framewright::Shop {
class BaseShop;
class BaseShopItem;
class ShopsManager;
} // namespace Framewright::Shop
namespace Framewright::UpgradeSystem {
class UpgradeItem;
class UpgradeSystem;
} // namespace Framewright::UpgradeSystem
namespace Framewright::Core {
class SettingsBoolValue;
class SettingsIntValue;
class SettingsManager;
} // namespace Framewright::Core

namespace Framewright::Framewright::Scripts {

class TestPlayer : public ::Framewright::GamePlay::Health {
public:
    // Designer data
    Platform::Ref<Platform::SpriteRenderer> sp; // tinted with the skin colour
    Platform::Ref<Platform::Transform> weaponPoint; // the weapon copy hangs here
    Platform::Ref<Platform::TextLabel> speedText; // shows the speed upgrade's amount

    // Takes the shops, the speed upgrade and the settings from the game
    // manager, applies them and follows them; reads the hardness once.
    void Start() override;
    // Follows the shops, the upgrade and the blood setting again after a
    // hide (a disable ends those subscriptions).
    void OnEnable() override;
    // Space damages by 10, then X heals by 10.
    void Update() override;

    // The base damage; while alive, logs the hardness and blood line.
    bool Damage(::Framewright::GamePlay::DamageData data) override;

protected:
    // The base death, then "Die".
    void Die() override;

private:
    void SkinShopOnONSelectedItemChanged(::Framewright::Shop::BaseShopItem* obj);
    void WeaponShopOnONSelectedItemChanged(::Framewright::Shop::BaseShopItem* obj);
    void SpeedUpgradeItemOnONValueChanged(std::int32_t obj);
    void BloodSettingsOnONValue(bool obj);

    // Subscribes to what is still there and applies its present values.
    void Subscribe();

    // Owners of the shops, the upgrade item and the settings: they go with them.
    Platform::Ref<::Framewright::Shop::ShopsManager> _shopsManager;
    Platform::Ref<::Framewright::UpgradeSystem::UpgradeSystem> _upgradeSystem;
    Platform::Ref<::Framewright::Core::SettingsManager> _settingsManager;

    ::Framewright::Shop::BaseShop* _skinShop = nullptr;
    ::Framewright::Shop::BaseShop* _weaponShop = nullptr;
    Platform::Ref<Platform::Object> _weapon; // the weapon copy carried; none at first
    ::Framewright::UpgradeSystem::UpgradeItem* _speedUpgradeItem = nullptr;
    ::Framewright::Core::SettingsBoolValue* _bloodSettings = nullptr;
    ::Framewright::Core::SettingsIntValue* _hardnessSettings = nullptr;
    bool _useBlood = false;
    std::int32_t _hardness = 0;

    bool _started = false;
};

// Reports the health component's death message.
class Test2 : public Platform::Component {
public:
    Test2();

    // Logs "Die form test 2 " followed by the amount of the killing hit.
    void OnObjectDie(::Framewright::GamePlay::DamageData data);
};

} // namespace Framewright::Framewright::Scripts
