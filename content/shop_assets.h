#pragma once
// The shops' items and the upgradeable stats, as the designer made them,
// and the helper that puts the shops manager and the upgrade system on a
// game manager's object.

#include <memory>

namespace Platform {
class Object;
}
namespace Framewright::Core {
class BaseGameManager;
}
namespace Framewright::Shop {
class BaseShop;
}
namespace Framewright::UpgradeSystem {
class UpgradeItem;
}

namespace Ornel::Content {

// Skins in display order; the first is free and worn from the first launch.
std::unique_ptr<Framewright::Shop::BaseShop> MakeSkinShop();
// Weapons in display order, each with its template; the first is free.
std::unique_ptr<Framewright::Shop::BaseShop> MakeWeaponShop();
std::unique_ptr<Framewright::UpgradeSystem::UpgradeItem> MakeSpeedUpgrade();
std::unique_ptr<Framewright::UpgradeSystem::UpgradeItem> MakeHealthUpgrade();

// Adds the shops manager (skins, weapons) and the upgrade system (speed,
// health) to root and hands them to manager. Call it from a scene builder,
// while root is being built: the managers then wake with their lists filled.
void AddShopsAndUpgrades(Platform::Object& root, Framewright::Core::BaseGameManager& manager);

} // namespace Ornel::Content
