#pragma once
// Wallets: an amount of one currency, kept in the store under "Wallet"
// followed by the currency's name, and announced on every change. The
// registry hands out the wallets on its own object by currency.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/event.h"

namespace Framewright::Core {

class SoundManager;

enum class WalletType : std::int32_t {
    Coins = 0,
    Energy = 1,
};

const char* ToString(WalletType type);

class BaseWallet : public Platform::Component {
public:
    // Prefix of the stored key.
    static constexpr const char* Key = "Wallet";

    // Designer data
    std::int32_t defaultValue = 20; // the amount when nothing is stored
    std::string sprite; // the currency's icon, for screens

    // Loads the amount when created.
    void Awake() override;

    // Amount from the store, or defaultValue; raises ONValue.
    virtual void Reset();
    // Stores the amount.
    virtual void Save();
    // No floor: callers check HasValue first. Both stop at the 32-bit
    // limits instead of wrapping.
    virtual void Remove(std::int32_t amount);
    virtual void Add(std::int32_t amount);
    virtual WalletType GetWalletType() const = 0;

    bool HasValue(std::int32_t amount) const { return _currentValue >= amount; }
    std::int32_t CurrentValue() const { return _currentValue; }
    // "Wallet" followed by the currency's name.
    std::string StoredKey() const;

    // Raised with the new amount on every change and every reset, before it is stored.
    Platform::Event<std::int32_t> ONValue;

protected:
    void SetCurrentValue(std::int32_t value) { _currentValue = value; }

private:
    std::int32_t _currentValue = 0;
};

class CoinsWallet : public BaseWallet {
public:
    // Designer data
    bool useSound = true; // play the Coin effect on every addition

    CoinsWallet() { defaultValue = 20; }

    // Takes the sound manager through the game manager.
    void Start() override;

    void Add(std::int32_t amount) override;
    WalletType GetWalletType() const override { return WalletType::Coins; }

private:
    Platform::Ref<SoundManager> _soundManager;
};

// The registry of the wallets on its own object, by currency.
class Wallet : public Platform::Component {
public:
    // Filled when created with every wallet on this object, in component order.
    std::vector<Platform::Ref<BaseWallet>> wallets;

    void Awake() override;

    // None when no wallet holds that currency.
    BaseWallet* GetWallet(WalletType walletType) const;

private:
    std::map<WalletType, Platform::Ref<BaseWallet>> _walletsDictionary;
};

} // namespace Framewright::Core
