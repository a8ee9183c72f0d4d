#include "economy/upgrade.h"

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace Framewright::UpgradeSystem {

const char* ToString(UpgradeItemType type)
{
    switch (type) {
    case UpgradeItemType::Speed:
        return "Speed";
    case UpgradeItemType::Health:
        return "Health";
    }
    return "Unknown";
}

// ---- UpgradeItem --------------------------------------------------------------

std::int32_t UpgradeItem::Clamped(std::int64_t amount) const
{
    // Bounds the designer crossed still give one answer: the upper bound wins.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(std::max<std::int64_t>(amount, minAmount), maxAmount));
}

void UpgradeItem::Reset(Platform::Preferences& prefs)
{
    _prefs = &prefs;
    const char* key = ToString(itemType);
    _currentAmount = prefs.HasKey(key) ? prefs.GetInt(key) : Clamped(startAmount);
}

void UpgradeItem::Upgrade()
{
    _currentAmount = Clamped(static_cast<std::int64_t>(_currentAmount) + upgradeAmount);
    // An item never reset is bound to no store: the amount is not kept.
    if (_prefs != nullptr) {
        _prefs->SetInt(ToString(itemType), _currentAmount);
    }
    ONValueChanged.Raise(_currentAmount);
}

// ---- UpgradeSystem ------------------------------------------------------------

void UpgradeSystem::Awake()
{
    for (const auto& item : items) {
        if (item == nullptr) {
            continue;
        }
        const UpgradeItemType type = item->ItemType();
        if (_dictionary.count(type) != 0) {
            // Designer data holds two items of one type: keep the first.
            GetLog().Warning(
                std::string("Upgrade ") + ToString(type) + " is listed twice; the first one is used");
            continue;
        }
        _dictionary.emplace(type, item.get());
        item->Reset(GetEngine().Prefs());
    }
}

UpgradeItem* UpgradeSystem::GetUpgradeItem(UpgradeItemType upgradeItemType) const
{
    const auto it = _dictionary.find(upgradeItemType);
    return it != _dictionary.end() ? it->second : nullptr;
}

} // namespace Framewright::UpgradeSystem
