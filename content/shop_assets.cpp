/*
 * Turns two constant tables, skins and weapons, into shop items, and builds two upgrades from
 * fixed numbers. Each table row becomes one shared item that is paid for in wallet coins, and a
 * weapon also carries a template that can build its model on demand. AddShopsAndUpgrades is where
 * it all meets: it puts both managers on one object, fills their lists and points the game manager
 * at them.
 */
#include "content/shop_assets.h"

#include <string>
#include <utility>
#include <vector>

#include "economy/shop.h"
#include "economy/upgrade.h"
#include "flow/base_game_manager.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/template.h"

namespace Ornel::Content {
namespace {

using Framewright::Shop::BaseShop;
using Framewright::Shop::BaseShopItem;
using Framewright::Shop::PlayerSkinShopItem;
using Framewright::Shop::PlayerWeaponItem;
using Framewright::Shop::ShopType;
using Framewright::UpgradeSystem::UpgradeItem;
using Framewright::UpgradeSystem::UpgradeItemType;

// One row of the skin table. The name also forms the picture name, so renaming a row changes both
// the stored key and the picture it is found under.
struct SkinAsset {
    const char* name; // asset name: the stored key is "PlayerSkin" + name
    Platform::Colour colour;
    std::int32_t cost; // coins
    bool isFree;
};

// Row order is kept in the shop's item list, so moving a row moves the item on display.
constexpr SkinAsset kSkins[] = {
    {"White", {1.f, 1.f, 1.f, 1.f}, 0, true},
    {"Red", {0.9f, 0.2f, 0.2f, 1.f}, 20, false},
    {"Blue", {0.2f, 0.4f, 0.95f, 1.f}, 40, false},
    {"Green", {0.25f, 0.8f, 0.35f, 1.f}, 60, false},
    {"Gold", {1.f, 0.8f, 0.2f, 1.f}, 100, false},
};

// A weapon's look: one primitive, in the weapon point's space.
struct WeaponAsset {
    const char* name; // asset name: the stored key is "PlayerWeapon" + name
    Platform::PrimitiveKind primitive;
    Platform::Vec3 size; // world units
    Platform::Vec3 offset; // world units from the weapon point
    Platform::Colour colour;
    std::int32_t cost; // coins
    bool isFree;
};

// For the Bat and the Sword the offset is half the height (0.4 for 0.8, 0.5 for 1), so the lower
// end rests on the weapon point. The Axe is a block 0.3 high centred at 0.75, so it spans 0.6 to
// 0.9 above the point.
const WeaponAsset kWeapons[] = {
    {"Bat", Platform::PrimitiveKind::Cylinder, {0.12f, 0.8f, 0.12f}, {0.f, 0.4f, 0.f},
        {0.6f, 0.4f, 0.2f, 1.f}, 0, true},
    {"Sword", Platform::PrimitiveKind::Cube, {0.08f, 1.f, 0.02f}, {0.f, 0.5f, 0.f}, {0.8f, 0.85f, 0.9f, 1.f},
        30, false},
    {"Axe", Platform::PrimitiveKind::Cube, {0.4f, 0.3f, 0.05f}, {0.f, 0.75f, 0.f}, {0.5f, 0.5f, 0.55f, 1.f},
        50, false},
};

Platform::Template WeaponTemplate(const WeaponAsset& asset)
{
    // The row is captured by value, so the template does not depend on the reference passed in.
    return Platform::Template(std::string("Weapon") + asset.name, [asset](Platform::Object& root) {
        // Offset and size go on a child, which leaves the root's own transform free for whoever
        // instantiates the template, such as a caller that leans the weapon.
        Platform::Object& model = root.GetEngine().CreateObject("Model", &root);
        model.GetTransform().SetLocalPosition(asset.offset);
        model.GetTransform().SetLocalScale(asset.size);
        auto& renderer = model.AddComponent<Platform::MeshRenderer>();
        renderer.primitive = asset.primitive;
        renderer.material = Platform::Material(std::string("Weapon") + asset.name, asset.colour);
    });
}

} // namespace

std::unique_ptr<BaseShop> MakeSkinShop()
{
    std::vector<std::shared_ptr<BaseShopItem>> items;
    for (const SkinAsset& asset : kSkins) {
        auto skin = std::make_shared<PlayerSkinShopItem>(asset.name);
        // ShopPictures registers each model under this same string, for example "skins/Red", so
        // the two must agree.
        skin->itemImage = std::string("skins/") + asset.name;
        skin->cost = asset.cost;
        skin->isFree = asset.isFree;
        skin->buyOption = BaseShopItem::ItemBuyOption::Wallet;
        skin->walletType = Framewright::Core::WalletType::Coins;
        skin->skinColor = asset.colour;
        // The pointer is moved into the list as its base type; skin is empty afterwards, so set
        // its fields before this.
        items.push_back(std::move(skin));
    }
    return std::make_unique<BaseShop>(ShopType::PlayerSkin, std::move(items));
}

std::unique_ptr<BaseShop> MakeWeaponShop()
{
    std::vector<std::shared_ptr<BaseShopItem>> items;
    for (const WeaponAsset& asset : kWeapons) {
        auto weapon = std::make_shared<PlayerWeaponItem>(asset.name);
        weapon->itemImage = std::string("weapons/") + asset.name;
        weapon->cost = asset.cost;
        weapon->isFree = asset.isFree;
        weapon->buyOption = BaseShopItem::ItemBuyOption::Wallet;
        weapon->walletType = Framewright::Core::WalletType::Coins;
        weapon->weapon = WeaponTemplate(asset);
        items.push_back(std::move(weapon));
    }
    return std::make_unique<BaseShop>(ShopType::PlayerWeapon, std::move(items));
}

// From 20 to 100 in steps of 10 is 8 steps, 40 coins at 5 each. The minimum lies one step below
// the start.
std::unique_ptr<UpgradeItem> MakeSpeedUpgrade()
{
    auto speed = std::make_unique<UpgradeItem>(UpgradeItemType::Speed);
    speed->startAmount = 20;
    speed->minAmount = 10;
    speed->maxAmount = 100;
    speed->upgradeAmount = 10;
    speed->costPerUpgrade = 5; // coins per step
    return speed;
}

// From 100 to 200 in steps of 20 is 5 steps, 50 coins at 10 each. Here the start is also the
// minimum.
std::unique_ptr<UpgradeItem> MakeHealthUpgrade()
{
    auto health = std::make_unique<UpgradeItem>(UpgradeItemType::Health);
    health->startAmount = 100;
    health->minAmount = 100;
    health->maxAmount = 200;
    health->upgradeAmount = 20;
    health->costPerUpgrade = 10; // coins per step
    return health;
}

void AddShopsAndUpgrades(Platform::Object& root, Framewright::Core::BaseGameManager& manager)
{
    auto& shops = root.AddComponent<Framewright::Shop::ShopsManager>();
    shops.shops.push_back(MakeSkinShop());
    shops.shops.push_back(MakeWeaponShop());
    auto& upgrades = root.AddComponent<Framewright::UpgradeSystem::UpgradeSystem>();
    upgrades.items.push_back(MakeSpeedUpgrade());
    upgrades.items.push_back(MakeHealthUpgrade());
    // These pointers do not own anything: both managers are components of root, so they must not
    // be used after root is gone.
    manager.shopsManager = &shops;
    manager.upgradeSystem = &upgrades;
}

} // namespace Ornel::Content
