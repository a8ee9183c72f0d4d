/*
 * Builds the cells of a shop screen and keeps their marks in step with the shop's selection. Start
 * looks the shop up through the game manager, connects to its selection event and binds each cell
 * it makes to the screen, the shop and one item. A tap goes from the cell to the shop; the mark
 * moves when the shop's event comes back through the screen, which refreshes the cells. Cells
 * check the shop through the screen before a refresh or a tap follows the raw pointers they keep.
 */
#include "economy/shop_ui.h"

#include "flow/game_manager.h"
#include "platform/log.h"

namespace Framewright::Shop {

using Platform::Log;

// ---- ShopItemUI ------------------------------------------------------------

BaseShop* ShopItemUI::Shop() const
{
    // The kept pointer counts only while the screen still reports the same shop. A lost screen or
    // manager gives none here, and the pointer is compared without being followed.
    const ShopUI* screen = _shopUI.Get();
    return screen != nullptr && screen->Shop() == _baseShop ? _baseShop : nullptr;
}

BaseShopItem* ShopItemUI::ShopItem() const
{
    return Shop() != nullptr ? _shopItem : nullptr;
}

void ShopItemUI::SetUpItem(ShopUI* shopUI, BaseShop* baseShop, BaseShopItem* item)
{
    _shopUI = shopUI;
    _baseShop = baseShop;
    _shopItem = item;
    if (Platform::Image* picture = image.Get(); picture != nullptr && item != nullptr) {
        picture->sprite = item->ItemImage();
    }
    Refresh();
}

void ShopItemUI::Refresh()
{
    BaseShop* shop = Shop();
    BaseShopItem* item = ShopItem();
    if (Platform::Object* mark = selectIndicator.Get()) {
        // Without the item check, a cell bound to no item would match a shop with nothing selected
        // and show the mark.
        mark->SetActive(shop != nullptr && item != nullptr && shop->SelectedItem() == item);
    }
}

void ShopItemUI::OnPointerClick(const Platform::PointerEventData&)
{
    if (BaseShop* shop = Shop()) {
        shop->SelectItem(_shopItem);
    }
}

// ---- ShopUI ------------------------------------------------------------------

BaseShop* ShopUI::Shop() const
{
    // The shops live in their manager, on the game manager's object.
    return _shopsManager.Get() != nullptr ? _shop : nullptr;
}

void ShopUI::Start()
{
    // Set before the early returns, so a Start that found no shop still counts as done; OnEnable
    // then depends on its own Shop() check.
    _built = true;
    Core::GameManager* manager = Core::GameManager::Instance;
    ShopsManager* shops = manager != nullptr ? manager->ShopsManager() : nullptr;
    _shopsManager = shops;
    _shop = shops != nullptr ? shops->GetShop(shopType) : nullptr;
    if (_shop == nullptr) {
        GetLog().Warning(std::string("Shop screen ") + Name() + " has no shop " + ToString(shopType));
        return;
    }
    Follow();
    Platform::Object* parent = container.Get();
    if (!shopItemUI || parent == nullptr) {
        GetLog().Warning("Shop screen " + Name() + " has no cell template or no container");
        return;
    }
    for (const auto& item : _shop->Items()) {
        ShopItemUI* cell
            = shopItemUI.Instantiate(GetEngine(), Platform::Vec3(0.f), Platform::Maths::Identity(), parent);
        if (cell == nullptr) {
            continue;
        }
        cell->SetUpItem(this, _shop, item.get());
        _slots.emplace_back(cell);
        if (item.get() == _shop->SelectedItem()) {
            _selectedShopItemUI = cell;
        }
    }
}

void ShopUI::OnEnable()
{
    // The first enable comes before Start, which builds and follows.
    if (_built && Shop() != nullptr) {
        Follow();
        Refresh();
    }
}

void ShopUI::Follow()
{
    // Ends at the next disable; OnEnable follows again.
    Connect(_shop->ONSelectedItemChanged, [this](BaseShopItem* item) { OnSelectedItemChanged(item); });
}

void ShopUI::OnSelectedItemChanged(BaseShopItem*)
{
    if (ShopItemUI* remembered = _selectedShopItemUI.Get()) {
        remembered->Refresh();
    }
    Refresh();
}

void ShopUI::Refresh()
{
    for (const auto& slot : _slots) {
        if (ShopItemUI* cell = slot.Get()) {
            cell->Refresh();
        }
    }
}

} // namespace Framewright::Shop
