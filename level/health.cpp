/*
 * Keeps a clamped health value and an alive flag, and reports both through events. Damage and Heal
 * store their record, then go through SetHealth, which clamps and announces; only Damage goes on
 * to Die.
 */
#include "level/health.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/maths.h"

namespace Framewright::GamePlay {

const char* ToString(DamageRate rate)
{
    switch (rate) {
    case DamageRate::None:
        return "None";
    case DamageRate::Good:
        return "Good";
    case DamageRate::Bad:
        return "Bad";
    }
    return "Unknown";
}

void Health::Awake()
{
    _isAlive = true;
    SetHealth(initHealth);
}

void Health::SetIsAlive(bool value)
{
    _isAlive = value;
    ONIsAlive.Raise(value);
}

void Health::SetHealth(std::int32_t newHealth)
{
    // A negative maximum from the designer still leaves a health of 0, never below.
    const std::int32_t upper = std::max<std::int32_t>(maxHealth, 0);
    _currentHealth = std::clamp(newHealth, 0, upper);
    ONHealthChanged.Raise(_currentHealth);
}

bool Health::Damage(DamageData data)
{
    if (!_isAlive) {
        return true;
    }
    _lastDamageData = data;
    // The 64-bit difference cannot overflow, even for a huge negative amount. Health 30 with
    // damage 50 gives -20, which SetHealth clamps to 0.
    SetHealth(
        Platform::Maths::SaturateInt32(static_cast<std::int64_t>(_currentHealth) - data.DamageAmount()));
    if (_currentHealth != 0) {
        return false;
    }
    Die();
    return true;
}

void Health::Die()
{
    static constexpr Platform::NameId kDie {ObjectDieMessage};
    // The flag drops before the message goes out, so a handler that deals damage again returns
    // early instead of starting a second death.
    SetIsAlive(false);
    GetObject().SendMessage(kDie, _lastDamageData);
}

void Health::Heal(HealData data)
{
    if (!_isAlive) {
        if (!canRevive) {
            return;
        }
        Revive();
    }
    _lastHealData = data;
    SetHealth(Platform::Maths::SaturateInt32(static_cast<std::int64_t>(_currentHealth) + data.HealAmount()));
}

void Health::Revive()
{
    GetLog().Info("Revive");
    SetIsAlive(true);
}

} // namespace Framewright::GamePlay
