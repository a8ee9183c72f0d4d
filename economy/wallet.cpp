/*
 * Holds currency amounts, loads and stores them, and looks wallets up by currency. Add and Remove
 * work the same way: compute in 64 bits, limit to 32, raise ONValue, then store. The coin wallet
 * plays its sound after that, and the registry collects the wallets found on its own object.
 */
#include "economy/wallet.h"

#include "audio/sound_manager.h"
#include "flow/game_manager.h"
#include "platform/log.h"
#include "platform/maths.h"

namespace Framewright::Core {

const char* ToString(WalletType type)
{
    switch (type) {
    case WalletType::Coins:
        return "Coins";
    case WalletType::Energy:
        return "Energy";
    }
    return "Unknown";
}

// ---- BaseWallet -------------------------------------------------------------

void BaseWallet::Awake()
{
    Reset();
}

std::string BaseWallet::StoredKey() const
{
    return std::string(Key) + ToString(GetWalletType());
}

void BaseWallet::Reset()
{
    _currentValue = GetEngine().Prefs().GetInt(StoredKey(), defaultValue);
    ONValue.Raise(_currentValue);
}

void BaseWallet::Save()
{
    GetEngine().Prefs().SetInt(StoredKey(), _currentValue);
}

void BaseWallet::Remove(std::int32_t amount)
{
    // The subtraction runs in 64 bits so that it cannot overflow before the limit is applied. A
    // result below zero is kept: 3 minus 5 stores -2.
    _currentValue = Platform::Maths::SaturateInt32(std::int64_t {_currentValue} - amount);
    ONValue.Raise(_currentValue);
    Save();
}

void BaseWallet::Add(std::int32_t amount)
{
    // 2147483640 plus 20 is 2147483660 in 64 bits and is kept as 2147483647.
    _currentValue = Platform::Maths::SaturateInt32(std::int64_t {_currentValue} + amount);
    ONValue.Raise(_currentValue);
    Save();
}

// ---- CoinsWallet ------------------------------------------------------------

void CoinsWallet::Start()
{
    // With useSound off here no sound manager is taken, so additions stay silent even if it is
    // switched on later.
    if (!useSound) {
        return;
    }
    if (GameManager::Instance != nullptr) {
        _soundManager = GameManager::Instance->SoundManager();
    }
}

void CoinsWallet::Add(std::int32_t amount)
{
    BaseWallet::Add(amount);
    if (useSound) {
        if (auto* sound = _soundManager.Get()) {
            sound->PlaySfx(SfxType::Coin);
        }
    }
}

// ---- Wallet -----------------------------------------------------------------

void Wallet::Awake()
{
    wallets.clear();
    for (BaseWallet* found : GetObject().GetComponents<BaseWallet>()) {
        wallets.emplace_back(found);
        const WalletType type = found->GetWalletType();
        if (_walletsDictionary.count(type) != 0) {
            // Designer data holds two wallets of one currency: keep the first.
            GetLog().Warning(std::string("Wallet ") + ToString(type) + " is held twice on "
                + GetObject().Name() + "; the first one is used");
            // The duplicate stays in the wallets list, but GetWallet does not return it.
            continue;
        }
        _walletsDictionary.emplace(type, found);
    }
}

BaseWallet* Wallet::GetWallet(WalletType walletType) const
{
    const auto it = _walletsDictionary.find(walletType);
    return it != _walletsDictionary.end() ? it->second.Get() : nullptr;
}

} // namespace Framewright::Core
