#pragma once
// The button that buys one step of an upgrade with coins. Its label turns
// red while the coins cannot pay the next step and white otherwise; the
// designer's words on it stay.

#include <cstdint>

#include "economy/upgrade.h"
#include "platform/engine.h"
#include "platform/pointer.h"
#include "platform/ui.h"

namespace Framewright::Core {
class CoinsWallet;
}

namespace Framewright::UpgradeSystem {

class UpgradeUI : public Platform::Component, public Platform::IPointerClickHandler {
public:
    // Designer data
    UpgradeItemType upgradeItemType = UpgradeItemType::Speed; // the item this button buys
    Platform::Ref<Platform::TextLabel> text; // the label; only its colour is set here

    // Takes the item and the coins wallet from the game manager and follows the coins.
    void Start() override;
    // Follows the coins again after a hide (a disable ends the
    // subscription), with the colour brought up to date.
    void OnEnable() override;

    // A tap: nothing at the upper bound, "No Money " when the coins are
    // short, else pays the step and upgrades.
    void OnPointerClick(const Platform::PointerEventData& data) override;

private:
    void Subscribe();
    void OnCoinsChanged(std::int32_t coins);
    UpgradeItem* Item() const;

    Platform::Ref<::Framewright::UpgradeSystem::UpgradeSystem> _upgradeSystem; // owner of the item
    UpgradeItem* _upgradeItem = nullptr;
    Platform::Ref<::Framewright::Core::CoinsWallet> _coinsWallet;
    bool _started = false;
};

} // namespace Framewright::UpgradeSystem
