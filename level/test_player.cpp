/*
 * Mirrors shop, upgrade and settings values onto an object that can be hurt and healed by key.
 * Start gathers the sources from the game manager; Subscribe then connects a handler to each
 * source present and applies its current value at once, so nothing waits for a first change event.
 * OnEnable subscribes again once Start has run. Damage and death go through the health base before
 * anything is logged, and a second component hears of the death by message instead of a direct
 * call.
 */
#include "level/test_player.h"

#include <string>

#include "economy/settings.h"
#include "economy/shop.h"
#include "economy/upgrade.h"
#include "flow/game_manager.h"
#include "platform/log.h"

namespace Framewright::Framewright::Scripts {

using ::Framewright::Core::GameManager;
using ::Framewright::Core::SettingsValueType;
using ::Framewright::GamePlay::DamageData;
using ::Framewright::GamePlay::HealData;
using ::Framewright::Shop::BaseShopItem;
using ::Framewright::Shop::PlayerSkinShopItem;
using ::Framewright::Shop::PlayerWeaponItem;
using ::Framewright::Shop::ShopType;
using ::Framewright::UpgradeSystem::UpgradeItemType;
using Platform::Log;

namespace {
constexpr std::int32_t KeyAmount = 10; // health taken by Space and given by X
}

// ---- TestPlayer -----------------------------------------------------------------

void TestPlayer::Start()
{
    // Set before the early return, so a later enable does call Subscribe; without a manager it
    // finds null sources and connects nothing.
    _started = true;
    GameManager* manager = GameManager::Instance;
    if (manager == nullptr) {
        GetLog().Warning("Test player " + Name() + " has no game manager");
        return;
    }
    if (auto* shops = manager->ShopsManager()) {
        _shopsManager = shops;
        _skinShop = shops->GetShop(ShopType::PlayerSkin);
        _weaponShop = shops->GetShop(ShopType::PlayerWeapon);
    }
    if (auto* upgrades = manager->UpgradeSystem()) {
        _upgradeSystem = upgrades;
        _speedUpgradeItem = upgrades->GetUpgradeItem(UpgradeItemType::Speed);
    }
    if (auto* settings = manager->SettingsManager()) {
        _settingsManager = settings;
        _bloodSettings = settings->GetSettingsBoolValue(SettingsValueType::Blood);
        _hardnessSettings = settings->GetSettingsIntValue(SettingsValueType::Hardness);
    }
    Subscribe();
    // Read once: later changes are seen only by a new player.
    if (_hardnessSettings != nullptr) {
        // This value is used only in the damage log line, and stays 0 if the setting was not
        // found.
        _hardness = _hardnessSettings->CurrentValue();
    }
}

void TestPlayer::OnEnable()
{
    // The first enable comes before Start, which subscribes itself.
    if (_started) {
        Subscribe();
    }
}

void TestPlayer::Subscribe()
{
    // The shop pointers are raw and do not clear themselves, so the reference to their owner is
    // tested first; once the owner is gone they must not be followed. The upgrade and settings
    // below are guarded in the same way.
    const bool shops = _shopsManager.Get() != nullptr;
    if (shops && _weaponShop != nullptr) {
        Connect(_weaponShop->ONSelectedItemChanged,
            [this](BaseShopItem* item) { WeaponShopOnONSelectedItemChanged(item); });
    }
    if (shops && _skinShop != nullptr) {
        Connect(_skinShop->ONSelectedItemChanged,
            [this](BaseShopItem* item) { SkinShopOnONSelectedItemChanged(item); });
    }
    if (shops && _skinShop != nullptr) {
        // Calling the handler directly makes the first value and later changes take one path.
        SkinShopOnONSelectedItemChanged(_skinShop->SelectedItem());
    }
    if (shops && _weaponShop != nullptr) {
        // After a re-enable this replaces the carried copy with a fresh one, even if the selection
        // is unchanged.
        WeaponShopOnONSelectedItemChanged(_weaponShop->SelectedItem());
    }
    if (_upgradeSystem.Get() != nullptr && _speedUpgradeItem != nullptr) {
        Connect(_speedUpgradeItem->ONValueChanged,
            [this](std::int32_t amount) { SpeedUpgradeItemOnONValueChanged(amount); });
        SpeedUpgradeItemOnONValueChanged(_speedUpgradeItem->CurrentAmount());
    }
    if (_settingsManager.Get() != nullptr && _bloodSettings != nullptr) {
        Connect(_bloodSettings->ONValue, [this](bool value) { BloodSettingsOnONValue(value); });
        _useBlood = _bloodSettings->CurrentValue();
    }
}

void TestPlayer::SkinShopOnONSelectedItemChanged(BaseShopItem* obj)
{
    // The cast gives null both for no item and for an item of another type; only the second is
    // worth a warning.
    auto* skin = dynamic_cast<PlayerSkinShopItem*>(obj);
    if (skin == nullptr) {
        if (obj != nullptr) {
            GetLog().Warning("Test player: item " + obj->Name() + " is not a skin; the colour stays");
        }
        return;
    }
    if (Platform::SpriteRenderer* sprite = sp.Get()) {
        sprite->SetColor(skin->SkinColor());
    }
}

void TestPlayer::WeaponShopOnONSelectedItemChanged(BaseShopItem* obj)
{
    // The old copy goes before the new item is examined, so selecting nothing, or something that
    // is not a weapon, leaves the hand empty.
    if (Platform::Object* old = _weapon.Get()) {
        GetEngine().Destroy(*old);
    }
    _weapon = nullptr;
    auto* weapon = dynamic_cast<PlayerWeaponItem*>(obj);
    if (weapon == nullptr) {
        if (obj != nullptr) {
            GetLog().Warning("Test player: item " + obj->Name() + " is not a weapon; none is carried");
        }
        return;
    }
    Platform::Transform* point = weaponPoint.Get();
    if (point == nullptr) {
        GetLog().Warning("Test player " + Name() + " has no weapon point");
        return;
    }
    // The copy is placed at the point's position with no rotation and given the point's object as
    // parent. The reference is kept so that the next selection can destroy it.
    _weapon = weapon->Weapon().Instantiate(
        GetEngine(), point->Position(), Platform::Maths::Identity(), &point->GetObject());
}

void TestPlayer::SpeedUpgradeItemOnONValueChanged(std::int32_t obj)
{
    if (Platform::TextLabel* label = speedText.Get()) {
        label->text = std::to_string(obj);
    }
}

void TestPlayer::BloodSettingsOnONValue(bool obj)
{
    _useBlood = obj;
}

void TestPlayer::Update()
{
    const Platform::Input& input = GetEngine().GetInput();
    Platform::Transform& self = GetTransform();
    // The two keys are tested separately, so pressing both in one frame damages first and then
    // heals.
    if (input.GetKeyDown("Space")) {
        Damage(
            DamageData(KeyAmount, self, self.Position(), ::Framewright::GamePlay::DamageRate::None, false));
    }
    if (input.GetKeyDown("X")) {
        Heal(HealData(KeyAmount, self, self.Position()));
    }
}

bool TestPlayer::Damage(DamageData data)
{
    // A true result from the base returns at once, so the log line is written only when the base
    // returns false.
    if (Health::Damage(data)) {
        return true;
    }
    GetLog().Info("gameHardness is " + std::to_string(_hardness) + " and got Damage "
        + (_useBlood ? "with Blood." : "with no Blood"));
    return false;
}

void TestPlayer::Die()
{
    // The base runs first, so whatever it logs or sends out comes before this line.
    Health::Die();
    GetLog().Info("Die");
}

// ---- Test2 ----------------------------------------------------------------------

Test2::Test2()
{
    // Registered in the constructor, so the handler is in place before any Start or Update runs.
    RegisterMessage<DamageData>(::Framewright::GamePlay::Health::ObjectDieMessage,
        [this](const DamageData& data) { OnObjectDie(data); });
}

void Test2::OnObjectDie(DamageData data)
{
    GetLog().Info("Die form test 2 " + std::to_string(data.DamageAmount()));
}

} // namespace Framewright::Framewright::Scripts
