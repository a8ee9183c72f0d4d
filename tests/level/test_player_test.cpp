/*
 * Drives the sample player with key presses and with changes to shops, speed upgrade and settings,
 * then compares what it wears, carries, shows and logs. The SamplePlayer fixture builds managers
 * and player in Launch, which SetUp calls and a test calls again to start from other stored
 * values; its raw pointers belong to the rig of the latest Launch. Press queues keys and runs the
 * frame that handles them, and since Launch empties the log at its end, a test can compare the
 * whole log. SampleScene instead loads the shipped scene, alone and from a running game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/settings.h"
#include "economy/shop.h"
#include "economy/upgrade.h"
#include "level/test_player.h"
#include "platform/log.h"
#include "platform/template.h"
#include "support/flow_rig.h"

using namespace Framewright::Shop;
using Framewright::Core::SettingsValueType;
using Framewright::Framewright::Scripts::Test2;
using Framewright::Framewright::Scripts::TestPlayer;
using Framewright::UpgradeSystem::UpgradeItem;
using Framewright::UpgradeSystem::UpgradeItemType;
using Framewright::UpgradeSystem::UpgradeSystem;
using Testing::FlowRig;

namespace {

const std::string kBloodLine = "gameHardness is 2 and got Damage with Blood.";

std::shared_ptr<PlayerSkinShopItem> Skin(const char* name, Platform::Colour colour)
{
    auto skin = std::make_shared<PlayerSkinShopItem>(name);
    skin->isFree = true;
    skin->skinColor = colour;
    return skin;
}

// Copies of a weapon are named after it.
std::shared_ptr<PlayerWeaponItem> Weapon(const char* name)
{
    auto weapon = std::make_shared<PlayerWeaponItem>(name);
    weapon->isFree = true;
    // The template builds nothing into the copy: its name is all that the tests read.
    weapon->weapon = Platform::Template(name, [](Platform::Object&) {});
    return weapon;
}

// The sample player in a level of its own, with the game manager's
// shops, speed upgrade and settings, past its first frame.
struct SamplePlayer : ::testing::Test {
    // The items belong to the fixture and are shared with the shops, so pointers such as red.get()
    // stay valid across a new Launch.
    std::shared_ptr<PlayerSkinShopItem> white = Skin("White", Platform::Colour::White());
    std::shared_ptr<PlayerSkinShopItem> red = Skin("Red", {0.9f, 0.1f, 0.1f, 1.f});
    std::shared_ptr<PlayerWeaponItem> bat = Weapon("Bat");
    std::shared_ptr<PlayerWeaponItem> axe = Weapon("Axe");
    std::unique_ptr<FlowRig> rig;
    // The log is part of the current rig; a reference kept from before a Launch would dangle, so
    // tests ask for it anew.
    Platform::LogCapture& Log() const { return rig->log; }
    ShopsManager* shops = nullptr;
    UpgradeSystem* upgrades = nullptr;
    TestPlayer* player = nullptr;
    Platform::SpriteRenderer* sprite = nullptr;
    Platform::Transform* weaponPoint = nullptr;
    Platform::TextLabel* speedText = nullptr;

    void SetUp() override { Launch(); }

    void Launch(const Testing::StoredValues& stored = {}, bool canRevive = false, bool withTest2 = true)
    {
        // The old rig has to go first: make_unique alone would build the new one while the old
        // still lives, and both would share the one GameManager::Instance.
        rig.reset();
        rig = std::make_unique<FlowRig>(stored, [this](Testing::Managers& m) {
            auto& shopList = m.root->AddComponent<ShopsManager>();
            shopList.shops.push_back(std::make_unique<BaseShop>(
                ShopType::PlayerSkin, std::vector<std::shared_ptr<BaseShopItem>> {white, red}));
            // The weapon list also offers a skin, which no weapon shop should.
            shopList.shops.push_back(std::make_unique<BaseShop>(
                ShopType::PlayerWeapon, std::vector<std::shared_ptr<BaseShopItem>> {bat, axe, red}));
            auto& upgradeList = m.root->AddComponent<UpgradeSystem>();
            upgradeList.items.push_back(std::make_unique<UpgradeItem>(UpgradeItemType::Speed));
            m.manager->shopsManager = &shopList;
            m.manager->upgradeSystem = &upgradeList;
            shops = &shopList;
            upgrades = &upgradeList;
        });
        Platform::Engine& engine = *rig->engine;
        engine.BeginBuild();
        Platform::Object& root = engine.CreateObject("TestPlayer");
        root.GetTransform().SetPosition({2.f, 0.f, 5.f});
        Platform::Object& picture = engine.CreateObject("Sprite", &root);
        sprite = &picture.AddComponent<Platform::SpriteRenderer>();
        Platform::Object& point = engine.CreateObject("WeaponPoint", &root);
        point.GetTransform().SetLocalPosition({0.5f, 1.f, 0.f});
        weaponPoint = &point.GetTransform();
        Platform::Object& label = engine.CreateObject("SpeedText", &root);
        speedText = &label.AddComponent<Platform::TextLabel>();
        // The references below are assigned after AddComponent but before EndBuild and the first
        // Step, so they are in place when the player's first frame runs.
        player = &root.AddComponent<TestPlayer>();
        player->canRevive = canRevive;
        player->sp = sprite;
        player->weaponPoint = weaponPoint;
        player->speedText = speedText;
        if (withTest2) {
            root.AddComponent<Test2>();
        }
        engine.EndBuild();
        // The first frame settles the stored selections; the log is emptied after it, so that only
        // what a test's own actions add is left to compare.
        rig->Step();
        Log().Clear();
    }

    // Queues all the keys for one frame, so keys given together count as pressed together;
    // separate calls give separate frames.
    void Press(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys) {
            rig->engine->GetInput().PushKey(key);
        }
        rig->Step();
    }
    BaseShop& Skins() const { return *shops->GetShop(ShopType::PlayerSkin); }
    BaseShop& Weapons() const { return *shops->GetShop(ShopType::PlayerWeapon); }
    // Copies the names in child order, so the list stays valid when the weapon point's children
    // change.
    std::vector<std::string> Carried() const
    {
        std::vector<std::string> names;
        for (const Platform::Object* child : weaponPoint->GetObject().Children()) {
            names.push_back(child->Name());
        }
        return names;
    }
    Framewright::Core::SettingsManager& Settings() const { return *rig->m.settings; }
};

TEST_F(SamplePlayer, WearsTheSelectedSkinCarriesTheWeaponAndShowsTheSpeed)
{
    // The stored selections are places in the shop lists, counted from 0: 1 is red among white and
    // red, and axe among bat, axe and red.
    Launch({{"Current_PlayerSkin", 1}, {"Current_PlayerWeapon", 1}, {"Speed", 40}});
    EXPECT_EQ(sprite->Color(), red->SkinColor());
    ASSERT_EQ(Carried(), std::vector<std::string> {"Axe"});
    const Platform::Transform& copy = weaponPoint->GetObject().Children()[0]->GetTransform();
    // The copy stands at the point's place in the world: the root's (2, 0, 5) plus (0.5, 1, 0), so
    // (2.5, 1, 5).
    EXPECT_EQ(copy.Position(), weaponPoint->Position());
    EXPECT_EQ(copy.Rotation(), Platform::Maths::Identity());
    EXPECT_EQ(speedText->text, "40");
}

TEST_F(SamplePlayer, FollowsTheShopsAndTheSpeedUpgrade)
{
    ASSERT_EQ(Carried(), std::vector<std::string> {"Bat"});
    Skins().SelectItem(red.get());
    // Colour and speed are checked with no frame in between, so they must change within the call
    // itself; a weapon change is given a frame.
    EXPECT_EQ(sprite->Color(), red->SkinColor());

    Weapons().SelectItem(axe.get());
    rig->Step();
    EXPECT_EQ(Carried(), std::vector<std::string> {"Axe"});
    Weapons().SelectItem(bat.get());
    rig->Step();
    EXPECT_EQ(Carried(), std::vector<std::string> {"Bat"});

    upgrades->GetUpgradeItem(UpgradeItemType::Speed)->Upgrade();
    EXPECT_EQ(speedText->text, "30");
}

TEST_F(SamplePlayer, ASelectionOfTheWrongKindDropsTheWeaponWithAWarning)
{
    // The shop accepts red because it is on its list; it is the player that finds it is no weapon.
    // The bat carried so far goes as well, leaving nothing.
    Weapons().SelectItem(red.get());
    rig->Step();
    EXPECT_TRUE(Carried().empty());
    EXPECT_TRUE(Log().Contains("Test player: item Red is not a weapon; none is carried"));
}

TEST_F(SamplePlayer, SpaceDamagesWithTheHardnessAndBloodLine)
{
    Press({"Space"});
    EXPECT_EQ(player->CurrentHealth(), 90);
    EXPECT_EQ(Log().Texts(), std::vector<std::string> {kBloodLine});
    EXPECT_EQ(player->LastDamageData().DamagedFrom.Get(), &player->GetTransform());
    EXPECT_EQ(player->LastDamageData().DamagePoint, Platform::Vec3(2.f, 0.f, 5.f));
}

TEST_F(SamplePlayer, FollowsTheBloodSettingButReadsTheHardnessOnce)
{
    Settings().GetSettingsBoolValue(SettingsValueType::Blood)->SetValue(false);
    Settings().GetSettingsIntValue(SettingsValueType::Hardness)->SetValue(5);
    // Both settings changed while the player lives, yet the line still says 2 where 5 is set: the
    // hardness was kept from the start.
    Press({"Space"});
    EXPECT_EQ(Log().Texts(), std::vector<std::string> {"gameHardness is 2 and got Damage with no Blood"});

    // A player made anew reads the stored values.
    Launch({{"SettingsValueHardness", 5}, {"SettingsValueBlood", 0}});
    Press({"Space"});
    EXPECT_EQ(Log().Texts(), std::vector<std::string> {"gameHardness is 5 and got Damage with no Blood"});
}

TEST_F(SamplePlayer, TheTenthPressKillsAndLaterPressesDoNothing)
{
    for (int i = 0; i < 11; ++i) {
        Press({"Space"});
    }
    // At ten points a press, nine presses take 100 down to 10; the tenth kills and logs the two
    // death lines in place of the damage line. The line of Test2 comes before the player's own,
    // and the eleventh press adds nothing.
    std::vector<std::string> expected(9, kBloodLine);
    expected.push_back("Die form test 2 10");
    expected.push_back("Die");
    EXPECT_EQ(Log().Texts(), expected);
    EXPECT_FALSE(player->IsAlive());
}

TEST_F(SamplePlayer, WithoutTest2TheDeathIsStillLogged)
{
    Launch({}, false, false);
    player->SetHealth(10);
    Press({"Space"});
    EXPECT_EQ(Log().Texts(), std::vector<std::string> {"Die"});
}

TEST_F(SamplePlayer, XHealsAfterTheDamageOfTheSameFrame)
{
    // X is pushed before Space, so the result shows the player's own order of handling, not the
    // order of the keys.
    Press({"X", "Space"});
    EXPECT_EQ(player->CurrentHealth(), 100); // healed from 90; healing first would leave 90
    EXPECT_EQ(Log().Texts(), std::vector<std::string> {kBloodLine});
}

TEST_F(SamplePlayer, XOnTheDeadDoesNothingUnlessRevivalIsAllowed)
{
    struct Case {
        bool canRevive;
        int health;
        std::vector<std::string> log;
    };
    for (const Case& c : {Case {false, 0, {}}, Case {true, 10, {"Revive"}}}) {
        SCOPED_TRACE(c.canRevive);
        Launch({}, c.canRevive);
        player->SetHealth(10);
        Press({"Space"});
        // Drops the lines of the death, so the case's log holds only what X adds. One heal from 0
        // gives the revived player its 10.
        Log().Clear();
        Press({"X"});
        EXPECT_EQ(player->CurrentHealth(), c.health);
        EXPECT_EQ(player->IsAlive(), c.canRevive);
        EXPECT_EQ(Log().Texts(), c.log);
    }
}

TEST_F(SamplePlayer, StopsFollowingWhileHiddenAndCatchesUpWhenShown)
{
    player->SetEnabled(false);
    Skins().SelectItem(red.get());
    upgrades->GetUpgradeItem(UpgradeItemType::Speed)->Upgrade();
    EXPECT_EQ(sprite->Color(), white->SkinColor());
    EXPECT_EQ(speedText->text, "20");
    // Enabling must bring colour and speed up to date within the call, as both are checked before
    // the next frame.
    player->SetEnabled(true);
    EXPECT_EQ(sprite->Color(), red->SkinColor());
    EXPECT_EQ(speedText->text, "30");
    rig->Step();
    // One entry, not two: showing the player again must not add a second copy of the bat.
    EXPECT_EQ(Carried(), std::vector<std::string> {"Bat"});
}

TEST_F(SamplePlayer, WithoutAGameManagerItOnlyWarns)
{
    // Takes down the rig that SetUp built, so its game manager is gone before the lonely player is
    // made.
    rig.reset();
    Platform::Engine engine;
    Platform::Object& o = engine.CreateObject("Lonely");
    auto& lonely = o.AddComponent<TestPlayer>();
    Platform::LogCapture log(engine);
    engine.Frame(1.f / 60.f);
    EXPECT_TRUE(log.Contains("Test player Lonely has no game manager"));
    engine.GetInput().PushKey("Space");
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(lonely.CurrentHealth(), 90);
}

} // namespace

namespace {

// The sample scene as the game ships it.
struct SampleScene : ::testing::Test {
    std::unique_ptr<Testing::GameBoot> game;

    static TestPlayer* Player(Platform::Engine& engine) { return engine.FindObjectOfType<TestPlayer>(); }
    // Dereferences the player it finds, so a scene that holds one has to be loaded before the
    // call.
    static std::vector<std::string> Carried(Platform::Engine& engine)
    {
        std::vector<std::string> names;
        for (const Platform::Object* child : Player(engine)->weaponPoint->GetObject().Children()) {
            names.push_back(child->Name());
        }
        return names;
    }
};

TEST_F(SampleScene, OpenedOnItsOwnItBringsTheManagersItReads)
{
    Platform::Engine engine;
    Platform::LogCapture log(engine);
    Ornel::Content::RegisterScenes(engine);
    engine.Scenes().LoadScene("Sample"); // in place of the first scene
    for (int i = 0; i < 3; ++i) {
        engine.Frame(Testing::kFrame);
    }
    ASSERT_NE(Framewright::Core::GameManager::Instance, nullptr);
    ASSERT_NE(Player(engine), nullptr);
    EXPECT_EQ(Player(engine)->sp->Color(), Platform::Colour::White());
    EXPECT_EQ(Carried(engine), std::vector<std::string> {"WeaponBat"});
    EXPECT_EQ(Player(engine)->speedText->text, "20");
    EXPECT_EQ(engine.FindObjectsOfType<Framewright::Core::GameManager>().size(), 1u);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
}

TEST_F(SampleScene, OpenedFromTheGameItUsesTheRunningManagers)
{
    game = std::make_unique<Testing::GameBoot>(Testing::StoredValues {{"PlayerWeaponAxe", 1}});
    game->Step(2);
    BaseShop* weapons = game->Manager().ShopsManager()->GetShop(ShopType::PlayerWeapon);
    ASSERT_TRUE(weapons->SelectItem(weapons->Items()[2].get()));
    game->engine->Scenes().LoadScene("Sample");
    game->Step(3);
    // The axe was chosen in the game's shop before the scene changed. A scene with managers of its
    // own would show the bat, as it does when opened alone.
    EXPECT_EQ(Carried(*game->engine), std::vector<std::string> {"WeaponAxe"});
    EXPECT_EQ(game->engine->FindObjectsOfType<Framewright::Core::GameManager>().size(), 1u);
    EXPECT_EQ(&game->Manager(), Framewright::Core::GameManager::Instance);
}

} // namespace
