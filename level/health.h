#pragma once
// A reusable health component: an integer health between 0 and a maximum,
// reported on every change. Damage that brings it to 0 kills the object,
// and every component on the object then gets the by-name message
// "OnObjectDie" with the killing DamageData; healing revives only when the
// component allows it.

#include <cstdint>

#include "platform/engine.h"
#include "platform/event.h"
#include "platform/maths.h"

namespace Framewright::GamePlay {

// A grade of a hit; carried along, interpreted by nobody here.
enum class DamageRate : std::int32_t {
    None = 0,
    Good = 1,
    Bad = 2,
};

const char* ToString(DamageRate rate);

// One hit, copied by value.
class DamageData {
public:
    DamageData() = default;
    DamageData(std::int32_t damageAmount, Platform::Ref<Platform::Transform> damagedFrom,
        Platform::Vec3 damagePoint,
        ::Framewright::GamePlay::DamageRate damageRate = ::Framewright::GamePlay::DamageRate::None,
        bool isLast = false)
        : DamagedFrom(damagedFrom)
        , DamagePoint(damagePoint)
        , DamageRate(damageRate)
        , IsLast(isLast)
        , _damageAmount(damageAmount)
    {
    }

    // Health to take away.
    std::int32_t DamageAmount() const { return _damageAmount; }

    Platform::Ref<Platform::Transform> DamagedFrom; // who dealt it; none once gone
    Platform::Vec3 DamagePoint {0.f}; // world point of the hit
    ::Framewright::GamePlay::DamageRate DamageRate = ::Framewright::GamePlay::DamageRate::None;
    bool IsLast = false; // marks a final hit

private:
    std::int32_t _damageAmount = 0;
};

// One healing, copied by value.
class HealData {
public:
    HealData() = default;
    HealData(std::int32_t healAmount, Platform::Ref<Platform::Transform> healFrom, Platform::Vec3 healPoint)
        : HealFrom(healFrom)
        , HealPoint(healPoint)
        , _healAmount(healAmount)
    {
    }

    // Health to give.
    std::int32_t HealAmount() const { return _healAmount; }

    Platform::Ref<Platform::Transform> HealFrom; // the source; none once gone
    Platform::Vec3 HealPoint {0.f}; // world point

private:
    std::int32_t _healAmount = 0;
};

class IDamageable {
public:
    virtual ~IDamageable() = default;
    // True when the object is dead after the call.
    virtual bool Damage(DamageData data) = 0;
};

class IHealable {
public:
    virtual ~IHealable() = default;
    virtual void Heal(HealData data) = 0;
};

class Health : public Platform::Component, public IDamageable, public IHealable {
public:
    // The message every component of the object gets when it dies.
    static constexpr const char* ObjectDieMessage = "OnObjectDie";

    // Designer data
    std::int32_t maxHealth = 100; // upper bound of health
    std::int32_t initHealth = 100; // health given when created
    bool canRevive = false; // healing a dead object revives it

    // Alive, with initHealth (clamped); raises ONHealthChanged, not ONIsAlive.
    void Awake() override;

    // Ignored when dead (returns true). Otherwise stores the record, takes
    // the amount, and dies when the health reaches 0.
    bool Damage(DamageData data) override;
    // Ignored when dead unless canRevive; then revives first.
    void Heal(HealData data) final;
    // Sets the health clamped into [0, maxHealth] and raises ONHealthChanged,
    // changed or not. Setting 0 does not kill.
    void SetHealth(std::int32_t newHealth);
    // Logs "Revive" and comes alive; the health stays as it is.
    void Revive();

    bool IsAlive() const { return _isAlive; }
    std::int32_t CurrentHealth() const { return _currentHealth; }
    const DamageData& LastDamageData() const { return _lastDamageData; }
    const HealData& LastHealData() const { return _lastHealData; }

    // Raised with the new value on every write of IsAlive, changed or not.
    Platform::Event<bool> ONIsAlive;
    // Raised with the new health on every SetHealth.
    Platform::Event<std::int32_t> ONHealthChanged;

protected:
    // Not alive any more, then "OnObjectDie" to every component of the object.
    virtual void Die();
    void SetCurrentHealth(std::int32_t value) { _currentHealth = value; }

private:
    void SetIsAlive(bool value);

    bool _isAlive = true;
    std::int32_t _currentHealth = 0;
    DamageData _lastDamageData;
    HealData _lastHealData;
};

} // namespace Framewright::GamePlay
