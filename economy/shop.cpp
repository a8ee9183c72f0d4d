/*
 * Lets a player pick an open item or pay for a locked one, and records both outcomes in the
 * preferences. Items hold no purchase state, shops hold the selection, and the shops manager binds
 * each registered shop to the store and to the game manager when it awakes. A selection attempt
 * goes from checks to an optional wallet payment, then stores the index and raises the event.
 * Shops refuse selections until they have been reset.
 */
#include "economy/shop.h"

#include <algorithm>

#include "flow/game_manager.h"
#include "platform/log.h"

namespace Framewright::Shop {

const char* ToString(ShopType type)
{
    // The name is part of both the selection key and each item's key, so changing it orphans saved
    // purchases.
    switch (type) {
    case ShopType::PlayerSkin:
        return "PlayerSkin";
    case ShopType::PlayerWeapon:
        return "PlayerWeapon";
    }
    return "Unknown";
}

const char* ToString(BaseShopItem::ItemBuyOption option)
{
    switch (option) {
    case BaseShopItem::ItemBuyOption::None:
        return "None";
    case BaseShopItem::ItemBuyOption::Ads:
        return "Ads";
    case BaseShopItem::ItemBuyOption::Wallet:
        return "Wallet";
    }
    return "Unknown";
}

// ---- BaseShopItem -------------------------------------------------------------

std::string BaseShopItem::GetItemFullName() const
{
    return std::string(ToString(GetShopType())) + _name;
}

bool BaseShopItem::IsOpen(const Platform::Preferences& prefs) const
{
    return isFree || prefs.GetInt(GetItemFullName(), 0) == 1;
}

void BaseShopItem::Open(Platform::Preferences& prefs) const
{
    prefs.SetInt(GetItemFullName(), 1);
}

void BaseShopItem::Close(Platform::Preferences& prefs) const
{
    prefs.SetInt(GetItemFullName(), 0);
}

// ---- BaseShop -----------------------------------------------------------------

std::string BaseShop::SelectedItemKey() const
{
    return std::string("Current_") + ToString(shopType);
}

int BaseShop::IndexOf(const BaseShopItem* item) const
{
    // Compares addresses, not names: an equal-looking item from another list is not found.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void BaseShop::Reset(Platform::Preferences& prefs, Platform::Log& log, Core::BaseGameManager* manager)
{
    _prefs = &prefs;
    _log = &log;
    _manager = manager;
    if (items.empty()) {
        log.Warning(std::string("Shop ") + ToString(shopType) + " has no items");
        _selectedItem = nullptr;
        return;
    }
    const std::int32_t stored = prefs.GetInt(SelectedItemKey(), 0);
    // The list is not empty here, so last is at least 0. With 3 items, a stored 7 selects index 2
    // and a stored -4 selects index 0.
    const std::int32_t last = static_cast<std::int32_t>(items.size()) - 1;
    _selectedItem = items[static_cast<std::size_t>(std::clamp(stored, 0, last))].get();
}

bool BaseShop::SelectItem(BaseShopItem* itemToSelect)
{
    if (itemToSelect == nullptr || itemToSelect == _selectedItem) {
        return false;
    }
    // An item from elsewhere has no index to store; selecting it would lose the selection.
    if (IndexOf(itemToSelect) < 0) {
        Warn("Item " + itemToSelect->Name() + " is not offered by shop " + ToString(shopType));
        return false;
    }
    if (_prefs == nullptr) {
        // Never reset: not bound to a game, so there is no log to tell either.
        return false;
    }

    if (itemToSelect->IsOpen(*_prefs)) {
        _selectedItem = itemToSelect;
    } else if (itemToSelect->buyOption == BaseShopItem::ItemBuyOption::Wallet) {
        // After a purchase BuyWithWallet has already moved the selection; after a short purse it
        // also returns true, but the old item is still selected and its index is stored again.
        if (!BuyWithWallet(*itemToSelect)) {
            return false;
        }
    }
    // None and Ads have no purchase here: the selection stays.

    _prefs->SetInt(SelectedItemKey(), IndexOf(_selectedItem));
    // Raised after the write, so listeners find the stored index matching the item.
    ONSelectedItemChanged.Raise(_selectedItem);
    return true;
}

void BaseShop::Warn(const std::string& text) const
{
    if (_log != nullptr) {
        _log->Warning(text);
    }
}

// False when the item's currency has no wallet.
bool BaseShop::BuyWithWallet(BaseShopItem& item)
{
    Core::BaseGameManager* manager = _manager.Get();
    Core::BaseWallet* wallet = manager != nullptr ? manager->GetWallet(item.walletType) : nullptr;
    if (wallet == nullptr) {
        return false;
    }
    // A balance equal to the cost is enough. With 15 coins and a cost of 20 the question is asked;
    // a yes adds 20, and the item must be selected again to buy it.
    if (wallet->CurrentValue() < item.cost) {
        // The answer comes later; the selection does not wait for it.
        const Platform::Ref<Core::BaseWallet> target = wallet;
        // The callback holds Refs and checks them when the answer comes, as the wallet or the
        // manager may be gone by then.
        const Platform::Ref<Core::BaseGameManager> asker = _manager;
        manager->Ask(std::string("Do you want to have extra 20? ") + Core::ToString(item.walletType), "YES",
            "NO.", [target, asker](bool answer) {
                if (answer) {
                    if (Core::BaseWallet* w = target.Get()) {
                        w->Add(ExtraMoney);
                    }
                } else if (Core::BaseGameManager* m = asker.Get()) {
                    m->Alert("No Money");
                }
            });
        return true;
    }
    wallet->Remove(item.cost);
    _selectedItem = &item;
    // _prefs is set here, since SelectItem returns earlier without it.
    item.Open(*_prefs);
    return true;
}

// ---- ShopsManager -------------------------------------------------------------

void ShopsManager::Awake()
{
    // The manager beside (or above) the shops pays for them.
    auto* manager = GetObject().GetComponentInParent<Core::BaseGameManager>(true);
    for (const auto& shop : shops) {
        if (shop == nullptr) {
            continue;
        }
        const ShopType type = shop->ShopType();
        if (_shops.count(type) != 0) {
            // Designer data holds two shops of one type: keep the first.
            GetLog().Warning(
                std::string("Shop ") + ToString(type) + " is listed twice; the first one is used");
            continue;
        }
        _shops.emplace(type, shop.get());
        // Only a registered shop is reset; a skipped duplicate is left unbound by this loop.
        shop->Reset(GetEngine().Prefs(), GetLog(), manager);
    }
}

BaseShop* ShopsManager::GetShop(ShopType shopType) const
{
    const auto it = _shops.find(shopType);
    return it != _shops.end() ? it->second : nullptr;
}

} // namespace Framewright::Shop
