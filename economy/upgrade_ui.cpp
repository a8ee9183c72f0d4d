/*
 * Sells one upgrade step per tap and colours the button's label by what the coins can pay. Start
 * takes the item and the wallet, then subscribes; from there coin changes recolour the label. A
 * tap checks the upper bound, then the coins, then pays and upgrades, and the payment itself comes
 * back as a coin change.
 */
#include "economy/upgrade_ui.h"

#include <string>

#include "economy/wallet.h"
#include "flow/game_manager.h"
#include "platform/log.h"

namespace Framewright::UpgradeSystem {

using Platform::Log;

void UpgradeUI::Start()
{
    _started = true;
    Core::GameManager* manager = Core::GameManager::Instance;
    if (manager == nullptr) {
        GetLog().Warning("Upgrade button " + Name() + " has no game manager");
        return;
    }
    if (::Framewright::UpgradeSystem::UpgradeSystem* system = manager->UpgradeSystem()) {
        _upgradeSystem = system;
        _upgradeItem = system->GetUpgradeItem(upgradeItemType);
    }
    // A missing item is only reported: the subscription still goes ahead, while taps and colour
    // changes return early.
    if (_upgradeItem == nullptr) {
        GetLog().Warning(
            std::string("Upgrade button ") + Name() + " has no upgrade item " + ToString(upgradeItemType));
    }
    _coinsWallet = manager->CoinsWallet();
    Subscribe();
}

void UpgradeUI::OnEnable()
{
    // The first enable comes before Start, which subscribes itself.
    if (_started) {
        Subscribe();
    }
}

void UpgradeUI::Subscribe()
{
    Core::CoinsWallet* coins = _coinsWallet.Get();
    if (coins == nullptr) {
        return;
    }
    Connect(coins->ONValue, [this](std::int32_t value) { OnCoinsChanged(value); });
    // Colours the label for the amount already held, without waiting for the next change.
    OnCoinsChanged(coins->CurrentValue());
}

UpgradeItem* UpgradeUI::Item() const
{
    // The item lives in the upgrade system; gone with it.
    return _upgradeSystem.Get() != nullptr ? _upgradeItem : nullptr;
}

void UpgradeUI::OnCoinsChanged(std::int32_t coins)
{
    UpgradeItem* item = Item();
    Platform::TextLabel* label = text.Get();
    if (item == nullptr || label == nullptr) {
        return;
    }
    // At a cost of 5, 4 coins give red and 5 give white.
    label->color = coins < item->CostPerUpgrade() ? Platform::Colour::Red() : Platform::Colour::White();
}

void UpgradeUI::OnPointerClick(const Platform::PointerEventData& data)
{
    (void)data;
    UpgradeItem* item = Item();
    Core::CoinsWallet* coins = _coinsWallet.Get();
    if (item == nullptr || coins == nullptr) {
        return;
    }
    if (item->CurrentAmount() >= item->MAXAmount()) {
        return;
    }
    if (!coins->HasValue(item->CostPerUpgrade())) {
        if (Core::GameManager::Instance != nullptr) {
            Core::GameManager::Instance->Alert("No Money ");
        }
        return;
    }
    // Remove has no floor, so the check above must come first. With 7 coins and a cost of 5 it
    // leaves 2, and the label turns red before the item is upgraded.
    coins->Remove(item->CostPerUpgrade());
    item->Upgrade();
}

} // namespace Framewright::UpgradeSystem
