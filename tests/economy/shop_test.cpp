/*
 * Exercises the skin and weapon shops through SelectItem, the single entry for choosing and for
 * buying. An open item is selected, a locked one is paid from its wallet if it can be, and a short
 * purse leads to a question popup. The selection is stored as a list index and each item's lock
 * under its own key, so a relaunch on the same preferences restores both. The fixture keeps the
 * items and replaces the rig on each launch; the last two tests build their own setting, one with
 * faulty shop lists and one with the booted game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/shop_assets.h"
#include "economy/shop.h"
#include "platform/log.h"
#include "support/flow_rig.h"
#include "support/popups.h"

using namespace Framewright::Shop;
using Framewright::Core::WalletType;
using Testing::FlowRig;
using Testing::StoredValues;
using ItemBuyOption = BaseShopItem::ItemBuyOption;

namespace {

// The defaults give a locked skin paid for in coins. The name matters beyond display, as it is
// part of the preference key that holds the lock.
std::shared_ptr<PlayerSkinShopItem> Skin(const char* name, std::int32_t cost, bool isFree = false,
    ItemBuyOption option = ItemBuyOption::Wallet, WalletType currency = WalletType::Coins)
{
    auto skin = std::make_shared<PlayerSkinShopItem>(name);
    skin->cost = cost;
    skin->isFree = isFree;
    skin->buyOption = option;
    skin->walletType = currency;
    return skin;
}

std::shared_ptr<PlayerWeaponItem> Weapon(const char* name)
{
    auto weapon = std::make_shared<PlayerWeaponItem>(name);
    weapon->isFree = true;
    return weapon;
}

// A game manager with a skin shop of six items (one of each kind of lock)
// and a weapon shop of three; the assets outlive every launch, as data
// assets outlive the application.
struct Shops : ::testing::Test {
    Testing::Popups popups;
    // The order in the skin shop is White 0, Red 1, Blue 2, Ads 3, None 4, Energy 5, and the
    // stored selections in the tests are these indices. Items are shared with each new shop, but
    // whether one is open is looked up in the preferences passed to it, so a relaunch on other
    // values locks it again.
    std::shared_ptr<PlayerSkinShopItem> white = Skin("White", 0, true);
    std::shared_ptr<PlayerSkinShopItem> red = Skin("Red", 20);
    std::shared_ptr<PlayerSkinShopItem> blue = Skin("Blue", 20);
    std::shared_ptr<PlayerSkinShopItem> ads = Skin("Ads", 20, false, ItemBuyOption::Ads);
    std::shared_ptr<PlayerSkinShopItem> none = Skin("None", 20, false, ItemBuyOption::None);
    std::shared_ptr<PlayerSkinShopItem> energy
        = Skin("Energy", 20, false, ItemBuyOption::Wallet, WalletType::Energy);
    std::vector<std::shared_ptr<BaseShopItem>> weapons {Weapon("Bat"), Weapon("Sword"), Weapon("Axe")};
    std::vector<std::string> raised; // names the skin shop announced, in order
    std::unique_ptr<FlowRig> rig;
    Platform::LogCapture& Log() const { return rig->log; }
    // Points to a component owned by the rig, so it is valid only until the next Launch, which
    // sets it anew.
    ShopsManager* shops = nullptr;

    void Launch(const StoredValues& stored = {})
    {
        rig.reset(); // the old run ends before the next one starts
        // The callback adds the shops while the rig is being built, because the stored selection
        // is already loaded when the constructor returns. Shops added later would miss that.
        rig = std::make_unique<FlowRig>(stored, [this](Testing::Managers& m) {
            auto& manager = m.root->AddComponent<ShopsManager>();
            manager.shops.push_back(std::make_unique<BaseShop>(ShopType::PlayerSkin,
                std::vector<std::shared_ptr<BaseShopItem>> {white, red, blue, ads, none, energy}));
            manager.shops.push_back(std::make_unique<BaseShop>(ShopType::PlayerWeapon, weapons));
            m.manager->shopsManager = &manager;
            shops = &manager;
            popups = Testing::AddPopups(m.root->GetEngine());
        });
        raised.clear();
        // Subscribing after the launch keeps the loading of the selection out of raised.
        Skins().ONSelectedItemChanged.Subscribe(
            [this](BaseShopItem* item) { raised.push_back(item != nullptr ? item->Name() : "(none)"); });
    }
    // The application quits and starts again on what it stored.
    void Restart()
    {
        const auto& values = rig->Prefs().Values();
        // The reference points into the old rig, which Launch destroys first. The StoredValues
        // built here is a copy that lives until the call ends.
        Launch(StoredValues(values.begin(), values.end()));
    }

    // Starts each test with nothing stored, which gives a purse of 20 coins and the first item
    // selected. Tests that need other values call Launch again.
    void SetUp() override { Launch(); }

    BaseShop& Skins() const { return *shops->GetShop(ShopType::PlayerSkin); }
    Platform::Preferences& Prefs() const { return rig->Prefs(); }
    std::int32_t Coins() const { return rig->m.coins->CurrentValue(); }
};

TEST_F(Shops, AreHandedOutByTypeWithTheFirstItemSelectedOnAFirstLaunch)
{
    EXPECT_EQ(Skins().SelectedItem(), white.get());
    EXPECT_EQ(Skins().SelectedItemKey(), "Current_PlayerSkin");
    EXPECT_EQ(shops->GetShop(ShopType::PlayerWeapon)->SelectedItemKey(), "Current_PlayerWeapon");
    EXPECT_EQ(shops->GetShop(ShopType::PlayerWeapon)->SelectedItem(), weapons[0].get());
    // The lock key is the shop type followed by the item's name: "PlayerSkin" + "Red".
    EXPECT_EQ(red->GetItemFullName(), "PlayerSkinRed");
    EXPECT_EQ(weapons[2]->GetItemFullName(), "PlayerWeaponAxe");
    // Loading the selection stores nothing.
    EXPECT_FALSE(Prefs().HasKey("Current_PlayerSkin"));
}

TEST_F(Shops, TappingTheSelectedItemStoresAndRaisesNothing)
{
    EXPECT_FALSE(Skins().SelectItem(white.get()));
    EXPECT_FALSE(Prefs().HasKey("Current_PlayerSkin"));
    EXPECT_TRUE(raised.empty());
}

TEST_F(Shops, AnOpenItemIsSelectedStoredAndAnnouncedOnce)
{
    blue->Open(Prefs());
    EXPECT_TRUE(Skins().SelectItem(blue.get()));
    EXPECT_EQ(Skins().SelectedItem(), blue.get());
    // Blue is third in the list, so index 2 is stored. The fallback -1 would show a missing key,
    // which a fallback of 0 would pass off as White.
    EXPECT_EQ(Prefs().GetInt("Current_PlayerSkin", -1), 2);
    EXPECT_EQ(raised, std::vector<std::string> {"Blue"});
    EXPECT_EQ(Coins(), 20); // nothing paid for an open item
    EXPECT_EQ(popups.Pending(), nullptr);
}

TEST_F(Shops, BuyingWithExactCoinsOpensAndSelectsForGood)
{
    ASSERT_EQ(Coins(), 20);
    // The price of 20 equals the purse, and having exactly enough is sufficient: 20 - 20 = 0.
    EXPECT_TRUE(Skins().SelectItem(red.get()));
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Prefs().GetInt("WalletCoins", -1), 0);
    EXPECT_EQ(Prefs().GetInt("PlayerSkinRed", -1), 1);
    // The same number has two meanings here: under the item's key 1 means open, while under the
    // selection key 1 is Red's place in the list.
    EXPECT_EQ(Prefs().GetInt("Current_PlayerSkin", -1), 1);
    EXPECT_EQ(raised, std::vector<std::string> {"Red"});
    EXPECT_EQ(popups.Pending(), nullptr);

    Restart();
    EXPECT_EQ(Skins().SelectedItem(), red.get());
    EXPECT_TRUE(red->IsOpen(Prefs()));
    EXPECT_EQ(Coins(), 0);
    // Going back to the free item and then to the bought one costs nothing.
    EXPECT_TRUE(Skins().SelectItem(white.get()));
    // The stored lock is already open, so this is a plain selection; a second charge could not be
    // met from the empty purse.
    EXPECT_TRUE(Skins().SelectItem(red.get()));
    EXPECT_EQ(Coins(), 0);
}

TEST_F(Shops, AShortPurseAsksForExtraMoneyAndKeepsTheSelection)
{
    struct Case {
        bool answer;
        // Yes grants the item's full price, 19 + 20 = 39, and not just the one missing coin. No
        // leaves the 19 and shows an alert.
        std::int32_t coinsAfter;
        std::vector<std::string> alerts;
    };
    for (const Case& c : {Case {true, 39, {}}, Case {false, 19, {"No Money"}}}) {
        SCOPED_TRACE(c.answer ? "yes" : "no");
        Launch({{"WalletCoins", 19}, {"Current_PlayerSkin", -3}}); // read as the first item

        // True means that the tap was handled, not that the item was bought: 19 coins do not cover
        // 20.
        EXPECT_TRUE(Skins().SelectItem(red.get()));
        ASSERT_NE(popups.Pending(), nullptr);
        const auto& q = *popups.Pending();
        EXPECT_EQ(q.MainText(), "Do you want to have extra 20? Coins");
        EXPECT_EQ(q.ConformText(), "YES");
        EXPECT_EQ(q.DenyText(), "NO.");
        // The call does not wait for the answer: the old selection is stored and announced again.
        EXPECT_EQ(Skins().SelectedItem(), white.get());
        // The out-of-range -3 was read as index 0, and the tap now writes that corrected index
        // back.
        EXPECT_EQ(Prefs().GetInt("Current_PlayerSkin", -1), 0);
        EXPECT_EQ(raised, std::vector<std::string> {"White"});

        popups.ask->Answer(c.answer);
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(Prefs().GetInt("WalletCoins", -1), c.coinsAfter);
        EXPECT_EQ(popups.Alerts(), c.alerts);
        // The purchase is not retried after the grant.
        EXPECT_FALSE(red->IsOpen(Prefs()));
        // The player has to tap again to buy, although 39 coins would now cover the price.
        EXPECT_EQ(Skins().SelectedItem(), white.get());
    }
}

TEST_F(Shops, LockedItemsWithoutAWalletPurchaseLeaveTheSelectionButStillAnnounceIt)
{
    for (const auto& item : {ads, none}) {
        SCOPED_TRACE(item->Name());
        // Starting on Energy, which neither tapped item is, shows that the old selection is kept.
        // Index 9 lies past the end and is brought down to 5, the last place.
        Launch({{"Current_PlayerSkin", 9}}); // read as the last item
        // The tap counts as handled, so the unchanged selection is stored again, turning 9 into 5,
        // and announced. No coins move, although 20 would cover the price.
        EXPECT_TRUE(Skins().SelectItem(item.get()));
        EXPECT_EQ(Skins().SelectedItem(), energy.get());
        EXPECT_EQ(Prefs().GetInt("Current_PlayerSkin"), 5);
        EXPECT_EQ(raised, std::vector<std::string> {"Energy"});
        EXPECT_FALSE(item->IsOpen(Prefs()));
        EXPECT_EQ(Coins(), 20);
        EXPECT_EQ(popups.Pending(), nullptr);
    }
}

TEST_F(Shops, ACurrencyWithoutAWalletRefusesTheTap)
{
    // Unlike a short purse or an item without a wallet purchase, this gives false and leaves
    // early: nothing is stored, announced or asked.
    EXPECT_FALSE(Skins().SelectItem(energy.get()));
    EXPECT_EQ(Skins().SelectedItem(), white.get());
    EXPECT_FALSE(Prefs().HasKey("Current_PlayerSkin"));
    EXPECT_FALSE(Prefs().HasKey("PlayerSkinEnergy"));
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(popups.Pending(), nullptr);
}

TEST_F(Shops, AStoredSelectionIsBroughtIntoTheList)
{
    struct Case {
        std::int32_t stored;
        int expected;
    };
    // With three weapons the valid indices are 0 to 2, so 7 becomes 2, -2 becomes 0 and 1 stays.
    for (const Case& c : {Case {7, 2}, Case {-2, 0}, Case {1, 1}}) {
        SCOPED_TRACE(c.stored);
        Launch({{"Current_PlayerWeapon", c.stored}});
        EXPECT_EQ(shops->GetShop(ShopType::PlayerWeapon)->SelectedItem(), weapons[c.expected].get());
        // The stored value is kept until a selection replaces it.
        EXPECT_EQ(Prefs().GetInt("Current_PlayerWeapon"), c.stored);
    }
}

TEST_F(Shops, ALockedStoredSelectionIsStillSelected)
{
    // Loading a selection checks the range of the index but not the lock, so index 2 selects Blue
    // although it was never bought.
    Launch({{"Current_PlayerSkin", 2}});
    EXPECT_EQ(Skins().SelectedItem(), blue.get());
    EXPECT_FALSE(blue->IsOpen(Prefs()));
}

TEST_F(Shops, ClosingLocksABoughtItemButNeverAFreeOne)
{
    ASSERT_TRUE(Skins().SelectItem(red.get()));
    red->Close(Prefs());
    // Closing cannot lock a free item, since being free keeps it open whatever is stored for it.
    white->Close(Prefs());
    EXPECT_FALSE(red->IsOpen(Prefs()));
    EXPECT_EQ(Prefs().GetInt("PlayerSkinRed", -1), 0);
    EXPECT_TRUE(white->IsOpen(Prefs()));
    // Closing touches the lock alone; the shop keeps its selection even when that item is now
    // locked.
    EXPECT_EQ(Skins().SelectedItem(), red.get());
}

TEST_F(Shops, OnlyAStoredOneOpensAnItem)
{
    // The lock test is for exactly 1, not for any value other than zero.
    Prefs().SetInt("PlayerSkinBlue", 2);
    EXPECT_FALSE(blue->IsOpen(Prefs()));
    Prefs().SetInt("PlayerSkinBlue", 1);
    EXPECT_TRUE(blue->IsOpen(Prefs()));
}

TEST_F(Shops, AnItemOfAnotherShopOrNoItemIsRefused)
{
    // Sword is free and therefore open, so the refusal comes from its not being in this shop's
    // list. The null item below is refused in the same quiet way, with a false result.
    EXPECT_FALSE(Skins().SelectItem(weapons[1].get()));
    EXPECT_FALSE(Skins().SelectItem(nullptr));
    EXPECT_EQ(Skins().SelectedItem(), white.get());
    EXPECT_FALSE(Prefs().HasKey("Current_PlayerSkin"));
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(Log().Contains("Item Sword is not offered by shop PlayerSkin"));
}

TEST(ShopsData, AnEmptyShopOrASecondShopOfATypeIsReportedNotFatal)
{
    // Filled in by the callback below and owned by the rig, which stays alive to the end of the
    // test.
    ShopsManager* shops = nullptr;
    std::shared_ptr<BaseShopItem> bat = Weapon("Bat");
    FlowRig rig({}, [&](Testing::Managers& m) {
        auto& manager = m.root->AddComponent<ShopsManager>();
        manager.shops.push_back(
            std::make_unique<BaseShop>(ShopType::PlayerSkin, std::vector<std::shared_ptr<BaseShopItem>> {}));
        manager.shops.push_back(std::make_unique<BaseShop>(
            ShopType::PlayerWeapon, std::vector<std::shared_ptr<BaseShopItem>> {bat}));
        // The second weapon shop is empty on purpose: if it replaced the first, the selected
        // weapon would be null and not Bat.
        manager.shops.push_back(std::make_unique<BaseShop>(
            ShopType::PlayerWeapon, std::vector<std::shared_ptr<BaseShopItem>> {}));
        shops = &manager;
    });
    EXPECT_EQ(shops->GetShop(ShopType::PlayerSkin)->SelectedItem(), nullptr);
    EXPECT_EQ(shops->GetShop(ShopType::PlayerWeapon)->SelectedItem(), bat.get());
    EXPECT_TRUE(rig.log.Contains("Shop PlayerSkin has no items"));
    EXPECT_TRUE(rig.log.Contains("Shop PlayerWeapon is listed twice; the first one is used"));
}

TEST(ShopsData, TheGameHoldsBothShopsWithTheirStartingItemsOpen)
{
    Testing::GameBoot game;
    // The game's own start-up creates the shops, so the test steps it before asking the manager
    // for them.
    game.Step(2);
    ShopsManager* shops = game.Manager().ShopsManager();
    ASSERT_NE(shops, nullptr);
    BaseShop* skins = shops->GetShop(ShopType::PlayerSkin);
    BaseShop* weapons = shops->GetShop(ShopType::PlayerWeapon);
    ASSERT_NE(skins, nullptr);
    ASSERT_NE(weapons, nullptr);
    // The sizes are asserted because the checks below read element 0 and loop over the items; an
    // empty list would let the loops pass without checking anything.
    ASSERT_GE(skins->Items().size(), 4u);
    ASSERT_GE(weapons->Items().size(), 3u);
    EXPECT_TRUE(skins->Items()[0]->IsOpen(game.engine->Prefs()));
    EXPECT_EQ(skins->SelectedItem(), skins->Items()[0].get());
    for (const auto& item : weapons->Items()) {
        // The shop hands out base items, so the cast is what shows that each entry really is a
        // weapon item before its weapon is asked for.
        auto* weapon = dynamic_cast<PlayerWeaponItem*>(item.get());
        ASSERT_NE(weapon, nullptr);
        EXPECT_TRUE(static_cast<bool>(weapon->Weapon())) << weapon->Name();
    }
    for (const auto& item : skins->Items()) {
        EXPECT_NE(dynamic_cast<PlayerSkinShopItem*>(item.get()), nullptr) << item->Name();
    }
}

} // namespace
