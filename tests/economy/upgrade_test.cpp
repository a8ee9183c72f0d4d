/*
 * Checks upgrades bought with coins, from the stored amount through the purchase to the colour of
 * the button's label. A click on the button spends coins, raises the item's amount by a step up to
 * its bound, stores it and announces it; without enough coins it shows an alert. The label listens
 * to the coin wallet and not to the item: red when the coins do not cover a step, white when they
 * do. Each fixture test calls Launch itself before using the pointers it fills in.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/upgrade.h"
#include "economy/upgrade_ui.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "support/flow_rig.h"
#include "support/popups.h"

using namespace Framewright::UpgradeSystem;
using Testing::FlowRig;
using Testing::StoredValues;

namespace {

const Platform::Colour kRed = Platform::Colour::Red();
const Platform::Colour kWhite = Platform::Colour::White();

// A game manager with a speed upgrade (shaped by the test) and one upgrade
// button for it on a canvas, past its first frame.
struct Upgrades : ::testing::Test {
    Testing::Popups popups;
    std::vector<std::int32_t> raised; // ONValueChanged of the speed item
    std::unique_ptr<FlowRig> rig;
    Platform::LogCapture& Log() const { return rig->log; }
    // These three pointers lead to objects owned by the rig, so each Launch makes the earlier ones
    // invalid and replaces them.
    UpgradeSystem* system = nullptr;
    UpgradeUI* button = nullptr;
    Platform::TextLabel* label = nullptr;

    // The optional shape function changes the speed item before the rig finishes building, in time
    // for the start amount and bounds to be used when the item loads.
    void Launch(const StoredValues& stored, const std::function<void(UpgradeItem&)>& shape = {})
    {
        rig.reset();
        rig = std::make_unique<FlowRig>(stored, [&](Testing::Managers& m) {
            auto& upgrades = m.root->AddComponent<UpgradeSystem>();
            auto speed = std::make_unique<UpgradeItem>(UpgradeItemType::Speed);
            if (shape) {
                shape(*speed);
            }
            upgrades.items.push_back(std::move(speed));
            m.manager->upgradeSystem = &upgrades;
            system = &upgrades;
            popups = Testing::AddPopups(m.root->GetEngine());
        });
        raised.clear();
        // Attached once the stored amount has been loaded, so raised holds purchases only.
        Speed().ONValueChanged.Subscribe([this](std::int32_t v) { raised.push_back(v); });

        Platform::Engine& engine = *rig->engine;
        engine.BeginBuild();
        Platform::Object& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<Platform::Canvas>();
        Platform::Object& object = engine.CreateObject("SpeedButton", &canvas);
        auto& rect = object.AddComponent<Platform::RectTransform>();
        rect.sizeDelta = {300.f, 120.f};
        object.AddComponent<Platform::Image>();
        button = &object.AddComponent<UpgradeUI>();
        // The type and the label are set between BeginBuild and EndBuild, and the Step that
        // follows is the button's first frame with everything in place.
        button->upgradeItemType = UpgradeItemType::Speed;
        Platform::Object& text = engine.CreateObject("Label", &object);
        label = &text.AddComponent<Platform::TextLabel>();
        label->text = "Speed +";
        label->color = {0.f, 0.f, 1.f, 1.f}; // neither colour the button sets
        button->text = label;
        engine.EndBuild();
        rig->Step();
    }

    UpgradeItem& Speed() const { return *system->GetUpgradeItem(UpgradeItemType::Speed); }
    std::int32_t Coins() const { return rig->m.coins->CurrentValue(); }
    // Calls the click handler directly, without going through pointer input. That route is covered
    // by the test that taps on the screen.
    void Tap() { button->OnPointerClick({}); }
};

TEST_F(Upgrades, AFirstPurchasePaysTheStepStoresItAndTurnsTheLabelRed)
{
    // Five coins are exactly the price of one step, and a step adds 10: the amount goes from 20 to
    // 30 and the purse to 0. The empty purse then turns the label red.
    Launch({{"WalletCoins", 5}});
    EXPECT_EQ(Speed().CurrentAmount(), 20);
    EXPECT_FALSE(rig->Prefs().HasKey("Speed")); // loading stores nothing
    EXPECT_EQ(label->color, kWhite);
    EXPECT_EQ(label->text, "Speed +"); // the words are the designer's

    Tap();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(rig->Prefs().GetInt("WalletCoins", -1), 0);
    EXPECT_EQ(Speed().CurrentAmount(), 30);
    EXPECT_EQ(rig->Prefs().GetInt("Speed", -1), 30);
    EXPECT_EQ(raised, std::vector<std::int32_t> {30});
    EXPECT_EQ(label->color, kRed);
    EXPECT_TRUE(popups.Alerts().empty());

    // The stored values are copied into a temporary before Launch drops the old rig, so the new
    // run starts from what the first one saved.
    Launch(StoredValues(rig->Prefs().Values().begin(), rig->Prefs().Values().end()));
    EXPECT_EQ(Speed().CurrentAmount(), 30);
}

TEST_F(Upgrades, ShortCoinsShowNoMoneyAndChangeNothing)
{
    struct Case {
        std::int32_t coins;
        std::int32_t amountAfter;
        std::vector<std::string> alerts;
    };
    // The two cases sit on either side of the price: 4 coins fail and 5 are enough.
    for (const Case& c : {Case {4, 20, {"No Money "}}, Case {5, 30, {}}}) {
        SCOPED_TRACE(c.coins);
        Launch({{"WalletCoins", c.coins}});
        Tap();
        EXPECT_EQ(Speed().CurrentAmount(), c.amountAfter);
        // Turns the amount gained back into the coins spent: a step of 10 costs 5, so (30 - 20) /
        // 2 = 5 and 5 - 5 = 0. Without a purchase the difference is 0 and the 4 coins remain.
        EXPECT_EQ(Coins(), c.coins - (c.amountAfter - 20) / 2);
        EXPECT_EQ(popups.Alerts(), c.alerts);
        // The key appears only with a purchase, so it is there exactly when no alert was shown.
        EXPECT_EQ(rig->Prefs().HasKey("Speed"), c.alerts.empty());
    }
}

TEST_F(Upgrades, TheLastStepStopsAtTheBoundAndLaterTapsAreIgnoredSilently)
{
    // One step from 95 would give 105, which is cut to the bound of 100, while the coins still
    // drop by the whole price: 20 - 5 = 15.
    Launch({{"WalletCoins", 20}, {"Speed", 95}});
    Tap();
    EXPECT_EQ(Speed().CurrentAmount(), 100);
    EXPECT_EQ(Coins(), 15); // the full price for a part step
    EXPECT_FALSE(Speed().CanUpgrade());
    Tap();
    Tap();
    EXPECT_EQ(Speed().CurrentAmount(), 100);
    EXPECT_EQ(Coins(), 15);
    EXPECT_TRUE(popups.Alerts().empty());
    EXPECT_EQ(raised, std::vector<std::int32_t> {100});
    // The colour follows only the coins, whatever the bound says.
    EXPECT_EQ(label->color, kWhite);
    // 15 - 12 = 3 is below the price of 5, so the label turns red even though no further step
    // could be bought anyway.
    rig->m.coins->Remove(12);
    EXPECT_EQ(label->color, kRed);
}

TEST_F(Upgrades, StoredAmountsAreTakenAsStoredAndClampedOnlyByAPurchase)
{
    struct Case {
        std::int32_t stored;
        std::int32_t afterTap;
    };
    // 150 is over the bound and 100 is on it, so neither can be upgraded and neither is changed. 3
    // is under the lower bound of 10 but is loaded as it stands, and a step then gives 3 + 10 =
    // 13.
    for (const Case& c : {Case {150, 150}, Case {3, 13}, Case {100, 100}}) {
        SCOPED_TRACE(c.stored);
        Launch({{"WalletCoins", 20}, {"Speed", c.stored}});
        EXPECT_EQ(Speed().CurrentAmount(), c.stored);
        Tap();
        EXPECT_EQ(Speed().CurrentAmount(), c.afterTap);
        // An unchanged amount has to mean that nothing was paid; otherwise one step costs 5 of the
        // 20 coins.
        EXPECT_EQ(Coins(), c.afterTap == c.stored ? 20 : 15);
    }
}

TEST_F(Upgrades, StartAmountIsClampedIntoTheBoundsWhenNothingIsStored)
{
    // The start amount is used because nothing is stored, and it is held between the bounds: 500
    // comes down to the maximum of 60, and in the second launch 1 goes up to the minimum of 10.
    Launch({}, [](UpgradeItem& item) {
        item.startAmount = 500;
        item.maxAmount = 60;
    });
    EXPECT_EQ(Speed().CurrentAmount(), 60);
    Launch({}, [](UpgradeItem& item) { item.startAmount = 1; });
    EXPECT_EQ(Speed().CurrentAmount(), 10);
}

TEST_F(Upgrades, TheLabelFollowsEveryCoinChangeAndCatchesUpAfterAHide)
{
    Launch({{"WalletCoins", 6}});
    EXPECT_EQ(label->color, kWhite);
    rig->m.coins->Remove(2);
    EXPECT_EQ(label->color, kRed);
    // 4 + 1 = 5 is exactly the price, and that is enough for white.
    rig->m.coins->Add(1);
    EXPECT_EQ(label->color, kWhite);

    button->GetObject().SetActive(false);
    // The purse falls from 5 to 0 while the button is hidden, so the white label is now out of
    // date.
    rig->m.coins->Remove(5);
    EXPECT_EQ(label->color, kWhite); // hidden: not following
    // Showing the button has to refresh the colour by itself, since no coin change follows to
    // trigger it. The later Add shows that it listens again.
    button->GetObject().SetActive(true);
    EXPECT_EQ(label->color, kRed);
    rig->m.coins->Add(10);
    EXPECT_EQ(label->color, kWhite);
}

TEST_F(Upgrades, ATapOnScreenBuysAStep)
{
    Launch({{"WalletCoins", 20}});
    const Platform::Vec2 centre = Platform::Ui::Centre(*button->GetComponent<Platform::RectTransform>());
    rig->engine->GetInput().PushPointer(Platform::PointerAction::Kind::Down, centre);
    // Press and release are queued at the same point before a single Step, which makes them a
    // click on the button.
    rig->engine->GetInput().PushPointer(Platform::PointerAction::Kind::Up, centre);
    rig->Step();
    EXPECT_EQ(Speed().CurrentAmount(), 30);
    EXPECT_EQ(Coins(), 15);
}

TEST_F(Upgrades, AButtonWithoutItsItemDoesNothing)
{
    Launch({{"WalletCoins", 20}});
    button->GetObject().SetActive(false);
    Platform::Engine& engine = *rig->engine;
    Platform::Object& object = engine.CreateObject("HealthButton");
    auto& orphan = object.AddComponent<UpgradeUI>();
    orphan.upgradeItemType = UpgradeItemType::Health;
    rig->Step();
    // Twenty coins would pay for a step, so an unchanged purse shows that the tap bought nothing.
    orphan.OnPointerClick({});
    EXPECT_EQ(Coins(), 20);
    EXPECT_TRUE(Log().Contains("Upgrade button HealthButton has no upgrade item Health"));
    EXPECT_EQ(system->GetUpgradeItem(UpgradeItemType::Health), nullptr);
}

TEST(UpgradeSystemData, ASecondItemOfATypeIsReportedAndTheFirstKept)
{
    UpgradeSystem* system = nullptr;
    UpgradeItem* first = nullptr;
    FlowRig rig({}, [&](Testing::Managers& m) {
        auto& upgrades = m.root->AddComponent<UpgradeSystem>();
        // Both items have the same type, so only their addresses tell them apart; that is why the
        // test keeps a pointer to the first and compares it with the lookup.
        upgrades.items.push_back(std::make_unique<UpgradeItem>(UpgradeItemType::Health));
        upgrades.items.push_back(std::make_unique<UpgradeItem>(UpgradeItemType::Health));
        first = upgrades.items[0].get();
        system = &upgrades;
    });
    EXPECT_EQ(system->GetUpgradeItem(UpgradeItemType::Health), first);
    EXPECT_TRUE(rig.log.Contains("Upgrade Health is listed twice; the first one is used"));
}

} // namespace
