#pragma once
// Upgrades: player stats (speed, health) raised step by step with coins.
// Each item keeps its amount in the store under its type's name alone
// ("Speed", "Health"); the upgrade system, on the game manager's object,
// hands the items out by type. The button that buys a step is UpgradeUI.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/event.h"

namespace Framewright::UpgradeSystem {

enum class UpgradeItemType : std::int32_t {
    Speed = 0,
    Health = 1,
};

const char* ToString(UpgradeItemType type);

// One upgradeable stat. Upgrade adds a step and stores it; it takes no
// coins, the caller pays first.
class UpgradeItem {
public:
    UpgradeItem() = default;
    explicit UpgradeItem(UpgradeItemType type)
        : itemType(type)
    {
    }
    UpgradeItem(const UpgradeItem&) = delete;
    UpgradeItem& operator=(const UpgradeItem&) = delete;

    // Designer data
    UpgradeItemType itemType = UpgradeItemType::Speed; // the stat
    std::int32_t startAmount = 20; // amount before any purchase
    std::int32_t minAmount = 10; // lower bound of a bought amount
    std::int32_t maxAmount = 100; // upper bound of a bought amount
    std::int32_t upgradeAmount = 10; // step added by one purchase
    std::int32_t costPerUpgrade = 5; // coins per step

    UpgradeItemType ItemType() const { return itemType; }
    std::int32_t StartAmount() const { return startAmount; }
    std::int32_t MINAmount() const { return minAmount; }
    std::int32_t MAXAmount() const { return maxAmount; }
    std::int32_t UpgradeAmount() const { return upgradeAmount; }
    std::int32_t CostPerUpgrade() const { return costPerUpgrade; }
    std::int32_t CurrentAmount() const { return _currentAmount; }

    // Binds the item to the store and loads the amount: a stored value as
    // stored, else startAmount clamped into the bounds.
    void Reset(Platform::Preferences& prefs);
    // While the amount is below its upper bound.
    bool CanUpgrade() const { return _currentAmount < maxAmount; }
    // One step, clamped into the bounds; stores it, then raises ONValueChanged.
    void Upgrade();

    // Raised with the new amount after every purchase.
    Platform::Event<std::int32_t> ONValueChanged;

private:
    std::int32_t Clamped(std::int64_t amount) const;

    Platform::Preferences* _prefs = nullptr;
    std::int32_t _currentAmount = 0;
};

// The registry of the upgrade items by type; each is reset when created.
class UpgradeSystem : public Platform::Component {
public:
    // Designer data
    std::vector<std::unique_ptr<UpgradeItem>> items; // one per type

    // Registers every item under its type, in order, and resets it.
    void Awake() override;

    // None for a type without an item.
    UpgradeItem* GetUpgradeItem(UpgradeItemType upgradeItemType) const;

private:
    std::map<UpgradeItemType, UpgradeItem*> _dictionary;
};

} // namespace Framewright::UpgradeSystem
