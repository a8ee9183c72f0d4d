#pragma once
// Shops: lists of designer-made items of one kind (skins, weapons). A shop
// remembers its selected item and lets the player select an open item or
// buy a locked one with the coins of a wallet. Whether an item is open and
// which item each shop selects live in the preferences store:
//   "Current_" + shop type name      index of the selected item
//   shop type name + item asset name  1 open (bought), 0 closed
// The shops manager, on the game manager's object, hands the shops out by type.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/wallet.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/maths.h"
#include "platform/template.h"

namespace Framewright::Core {
class BaseGameManager;
} // namespace Framewright::Core

namespace Framewright::Shop {

enum class ShopType : std::int32_t {
    PlayerSkin = 0,
    PlayerWeapon = 1,
};

const char* ToString(ShopType type);

// A designer-made data asset offered by a shop. Assets are shared (held by
// std::shared_ptr) and carry no state of their own: openness is in the store.
class BaseShopItem {
public:
    enum class ItemBuyOption : std::int32_t {
        None = 0,
        Ads = 1,
        Wallet = 2,
    };

    explicit BaseShopItem(std::string assetName)
        : _name(std::move(assetName))
    {
    }
    virtual ~BaseShopItem() = default;
    BaseShopItem(const BaseShopItem&) = delete;
    BaseShopItem& operator=(const BaseShopItem&) = delete;

    // Designer data
    std::string itemImage; // picture shown in the shop screen
    std::int32_t cost = 20; // price in the wallet's currency
    bool isFree = false; // open without buying
    ItemBuyOption buyOption = ItemBuyOption::Wallet; // how a locked item is obtained
    ::Framewright::Core::WalletType walletType
        = ::Framewright::Core::WalletType::Coins; // currency of the price

    virtual ShopType GetShopType() const = 0;

    // The asset's name, given by the designer; identifies the item in the store.
    const std::string& Name() const { return _name; }
    // Shop type name followed by the asset name (PlayerSkinRed): the stored key.
    std::string GetItemFullName() const;

    // Free, or stored as bought.
    bool IsOpen(const Platform::Preferences& prefs) const;
    // Stores the item as bought.
    void Open(Platform::Preferences& prefs) const;
    // Stores the item as locked; a free item stays open.
    void Close(Platform::Preferences& prefs) const;

    const std::string& ItemImage() const { return itemImage; }
    std::int32_t Cost() const { return cost; }
    bool IsFree() const { return isFree; }
    ItemBuyOption BuyOption() const { return buyOption; }
    ::Framewright::Core::WalletType WalletType() const { return walletType; }

private:
    std::string _name;
};

const char* ToString(BaseShopItem::ItemBuyOption option);

class PlayerSkinShopItem : public BaseShopItem {
public:
    using BaseShopItem::BaseShopItem;

    // Designer data
    Platform::Colour skinColor = Platform::Colour::White(); // the player's tint

    ShopType GetShopType() const override { return ShopType::PlayerSkin; }
    Platform::Colour SkinColor() const { return skinColor; }
};

class PlayerWeaponItem : public BaseShopItem {
public:
    using BaseShopItem::BaseShopItem;

    // Designer data
    Platform::Template weapon; // the copy the player carries

    ShopType GetShopType() const override { return ShopType::PlayerWeapon; }
    const Platform::Template& Weapon() const { return weapon; }
};

// One shop: its items in display order and the selected one.
class BaseShop {
public:
    BaseShop() = default;
    BaseShop(::Framewright::Shop::ShopType type, std::vector<std::shared_ptr<BaseShopItem>> offered)
        : shopType(type)
        , items(std::move(offered))
    {
    }
    BaseShop(const BaseShop&) = delete;
    BaseShop& operator=(const BaseShop&) = delete;

    // Designer data
    ::Framewright::Shop::ShopType shopType
        = ::Framewright::Shop::ShopType::PlayerSkin; // kind of items offered
    std::vector<std::shared_ptr<BaseShopItem>> items; // display order; the first is the starting item

    ::Framewright::Shop::ShopType ShopType() const { return shopType; }
    const std::vector<std::shared_ptr<BaseShopItem>>& Items() const { return items; }
    // None only while the shop has no items (or before Reset).
    BaseShopItem* SelectedItem() const { return _selectedItem; }
    // "Current_" followed by the shop type's name.
    std::string SelectedItemKey() const;

    // Binds the shop to the store, its log and the manager whose wallets pay
    // and whose popups ask (none: nothing can be bought), and loads the
    // selection from the store, clamped into the list; selects the item
    // whether open or not, raises nothing.
    void Reset(Platform::Preferences& prefs, Platform::Log& log, Core::BaseGameManager* manager);

    // Selects an open item, or buys a locked one with its wallet. False,
    // with nothing changed, for the selected item itself, an item of
    // another shop, or a currency without a wallet. Otherwise stores the
    // selection's index, raises ONSelectedItemChanged (also when the
    // selection stayed) and returns true. A short purse asks whether the
    // player wants extra money; the purchase is not retried.
    bool SelectItem(BaseShopItem* itemToSelect);

    // Raised with SelectedItem after every selection attempt that passed the first checks.
    Platform::Event<BaseShopItem*> ONSelectedItemChanged;

protected:
    void SetSelectedItem(BaseShopItem* item) { _selectedItem = item; }
    // Position of the item in the list; -1 when it is not offered here.
    int IndexOf(const BaseShopItem* item) const;

private:
    // The coins granted by a yes to the short-purse question.
    static constexpr std::int32_t ExtraMoney = 20;

    bool BuyWithWallet(BaseShopItem& item);
    void Warn(const std::string& text) const;

    Platform::Preferences* _prefs = nullptr;
    Platform::Log* _log = nullptr;
    Platform::Ref<Core::BaseGameManager> _manager;
    BaseShopItem* _selectedItem = nullptr;
};

// The registry of the shops by type; each shop is reset when it is created.
class ShopsManager : public Platform::Component {
public:
    // Designer data
    std::vector<std::unique_ptr<BaseShop>> shops; // one per type

    // Registers every shop under its type, in order, and resets it.
    void Awake() override;

    // None for a type without a shop.
    BaseShop* GetShop(ShopType shopType) const;

private:
    std::map<ShopType, BaseShop*> _shops;
};

} // namespace Framewright::Shop
