#pragma once
// The shop screen: one tappable cell per item of a shop, built from a cell
// template under a container (whose layout group arranges them), with a
// mark on the selected item's cell. A cell shows its item's picture and the
// mark, nothing else. Tapping a cell asks the shop to select or buy its
// item; the shop's rules decide, and its announcement moves the mark.

#include <string>
#include <vector>

#include "economy/shop.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/pointer.h"
#include "platform/template.h"
#include "platform/ui.h"

namespace Framewright::Shop {

class ShopUI;

// One cell.
class ShopItemUI : public Platform::Component, public Platform::IPointerClickHandler {
public:
    // Designer data
    Platform::Ref<Platform::Image> image; // shows the item's picture
    Platform::Ref<Platform::Object> selectIndicator; // shown only while the item is the selected one

    // The cell's item; none before SetUpItem or once the shop is gone.
    BaseShopItem* ShopItem() const;

    // Binds a new cell: the screen that made it, the shop and the item.
    void SetUpItem(ShopUI* shopUI, BaseShop* baseShop, BaseShopItem* item);
    // Shows the mark exactly while the shop's selected item is this cell's.
    void Refresh();

    // A tap asks the shop to select (or buy) the item; the result is not used.
    void OnPointerClick(const Platform::PointerEventData& data) override;

private:
    BaseShop* Shop() const;

    BaseShopItem* _shopItem = nullptr;
    BaseShop* _baseShop = nullptr;
    Platform::Ref<ShopUI> _shopUI; // the shop lives as long as its manager, which the screen watches
};

// The screen part: builds and refreshes the cells.
class ShopUI : public Platform::Component {
public:
    // Designer data
    ShopType shopType = ShopType::PlayerSkin; // the shop shown
    Platform::TemplateOf<ShopItemUI> shopItemUI; // one cell; its root carries the ShopItemUI
    Platform::Ref<Platform::Object> container; // the cells' parent; its layout group arranges them

    // First frame: finds the shop, follows its selection and builds one
    // cell per item, in list order. Items added later get no cell.
    void Start() override;
    // Shown again: follows the shop again and brings the cells up to date,
    // so a shop menu closed and reopened still moves its mark.
    void OnEnable() override;

    // Brings every cell up to date.
    void Refresh();

    // The shop; none when there is none of shopType or its manager is gone.
    BaseShop* Shop() const;
    const std::vector<Platform::Ref<ShopItemUI>>& Slots() const { return _slots; }

private:
    void Follow();
    void OnSelectedItemChanged(BaseShopItem* item);

    Platform::Ref<ShopsManager> _shopsManager;
    BaseShop* _shop = nullptr;
    std::vector<Platform::Ref<ShopItemUI>> _slots;
    Platform::Ref<ShopItemUI> _selectedShopItemUI; // the selected item's cell when they were built
    bool _built = false;
};

} // namespace Framewright::Shop
