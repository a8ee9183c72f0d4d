/*
 * Checks one coin wallet against the preference store it writes to, and the registry that looks
 * wallets up by currency. FlowRig builds the game managers over chosen stored values; the tests
 * then drive CoinsWallet directly and compare its current value, what ONValue listeners hear and
 * what the store holds. A change is announced first and stored second, so a listener can still
 * read the old amount. The test with two wallets builds its own engine, because it needs both on
 * one object.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/flow_rig.h"

using namespace Framewright::Core;
using Testing::FlowRig;

namespace {

TEST(Wallet, FirstLaunchHoldsTheDefaultAndStoresNothingUntilAChange)
{
    FlowRig rig;
    EXPECT_EQ(rig.m.coins->CurrentValue(), 20);
    EXPECT_EQ(rig.m.coins->StoredKey(), "WalletCoins");
    EXPECT_FALSE(rig.Prefs().HasKey("WalletCoins"));
}

TEST(Wallet, ChangesAreAnnouncedThenStoredAtOnceWithoutAFloor)
{
    FlowRig rig;
    CoinsWallet& coins = *rig.m.coins;
    // Pairs each announced amount with the stored one at that moment. The fallback -1 stands for a
    // missing key, so the first entry also shows that nothing was stored before the first change.
    std::vector<std::string> seen;
    coins.ONValue.Subscribe([&](int v) {
        // Listeners run before the new amount is stored.
        seen.push_back(
            std::to_string(v) + " over stored " + std::to_string(rig.Prefs().GetInt("WalletCoins", -1)));
    });

    coins.Add(5);
    EXPECT_EQ(rig.Prefs().GetInt("WalletCoins"), 25);
    EXPECT_TRUE(coins.HasValue(25));
    EXPECT_FALSE(coins.HasValue(26));
    // Removing more than is held goes through: 25 - 30 leaves -5.
    coins.Remove(30);
    EXPECT_EQ(coins.CurrentValue(), -5);
    EXPECT_EQ(rig.Prefs().GetInt("WalletCoins"), -5);
    EXPECT_EQ(seen, (std::vector<std::string> {"25 over stored -1", "-5 over stored 25"}));
    // Only additions ring.
    EXPECT_EQ(rig.audio.OneShots(), std::vector<std::string> {"sfx/Coin"});
}

struct LimitCase {
    const char* name;
    int stored;
    bool add; // else Remove
    int amount;
    int expected;
};

class WalletLimits : public ::testing::TestWithParam<LimitCase> { };

// Amounts stop at the 32-bit limits instead of wrapping round to the other end.
TEST_P(WalletLimits, AmountsSaturateAndTheStoreAgrees)
{
    const LimitCase& c = GetParam();
    FlowRig rig({{"WalletCoins", c.stored}});
    CoinsWallet& coins = *rig.m.coins;
    int heard = 0;
    coins.ONValue.Subscribe([&](int v) { heard = v; });
    if (c.add) {
        coins.Add(c.amount);
    } else {
        coins.Remove(c.amount);
    }
    EXPECT_EQ(coins.CurrentValue(), c.expected);
    EXPECT_EQ(heard, c.expected);
    EXPECT_EQ(rig.Prefs().GetInt("WalletCoins"), c.expected);
}

// The INT_MIN amounts matter because their negation does not fit an int: 0 - INT_MIN would be
// 2147483648 and is held at INT_MAX. NearTheTopButWithin lands exactly on INT_MAX without any
// clamping.
INSTANTIATE_TEST_SUITE_P(Cases, WalletLimits,
    ::testing::Values(LimitCase {"AddPastTheTop", INT_MAX - 1, true, 5, INT_MAX},
        LimitCase {"AddTheLowestAmount", -1, true, INT_MIN, INT_MIN},
        LimitCase {"RemovePastTheBottom", INT_MIN + 1, false, 5, INT_MIN},
        LimitCase {"RemoveTheLowestAmount", 0, false, INT_MIN, INT_MAX},
        LimitCase {"NearTheTopButWithin", INT_MAX - 5, true, 5, INT_MAX},
        LimitCase {"AnOrdinaryRemoval", 20, false, 30, -10}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(Wallet, ResetReturnsTheAmountLastStored)
{
    FlowRig rig({{"WalletCoins", 42}});
    CoinsWallet& coins = *rig.m.coins;
    EXPECT_EQ(coins.CurrentValue(), 42);
    coins.Add(1);
    int heard = 0;
    // Subscribed after the addition, so the 43 heard can only come from Reset.
    coins.ONValue.Subscribe([&](int v) { heard = v; });
    coins.Reset();
    EXPECT_EQ(heard, 43);
}

TEST(Wallet, TheRegistryHandsOutWalletsByCurrencyAndNoneForOthers)
{
    FlowRig rig;
    EXPECT_EQ(rig.m.wallets->GetWallet(WalletType::Coins), rig.m.coins);
    EXPECT_EQ(rig.m.manager->GetWallet(WalletType::Coins), rig.m.coins);
    EXPECT_EQ(rig.m.manager->GetWallet(WalletType::Energy), nullptr);
    ASSERT_EQ(rig.m.wallets->wallets.size(), 1u);
}

TEST(Wallet, ASecondWalletOfOneCurrencyIsReportedAndTheFirstIsUsed)
{
    Platform::Engine engine;
    Platform::LogCapture log(engine);
    engine.BeginBuild();
    Platform::Object& o = engine.CreateObject("Wallets");
    auto& first = o.AddComponent<CoinsWallet>();
    o.AddComponent<CoinsWallet>();
    auto& registry = o.AddComponent<Wallet>();
    engine.EndBuild();
    // The lookup returns the first wallet, while the second stays in the list and still counts in
    // its size.
    EXPECT_EQ(registry.GetWallet(WalletType::Coins), &first);
    EXPECT_EQ(registry.wallets.size(), 2u);
    EXPECT_EQ(log.Count("Wallet Coins is held twice on Wallets; the first one is used"), 1);
}

TEST(Wallet, AddsSilentlyWhenTheDesignerSaysSo)
{
    FlowRig rig({}, [](Testing::Managers& m) { m.coins->useSound = false; });
    rig.m.coins->Add(3);
    EXPECT_TRUE(rig.audio.OneShots().empty());
}

} // namespace
