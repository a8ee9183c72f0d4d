/*
 * Assembles a small scene in code: one object carrying the managers, a camera, and a player with
 * three children. The managers sit on a single root and are joined by pointers set on GameManager;
 * the player's component is joined to its children in the same way. The manager object is built
 * first, so it exists before the player that reads it.
 */
#include "content/sample_scene.h"

#include "content/shop_assets.h"
#include "economy/settings.h"
#include "economy/wallet.h"
#include "flow/game_manager.h"
#include "flow/level_system.h"
#include "level/test_player.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace Ornel::Content {
namespace {

using namespace Framewright::Core;

// The managers the sample player reads: wallets (for the shops), settings,
// shops and upgrades. No menus: there are none in this scene.
void BuildSampleGameManager(Platform::Engine& engine)
{
    Platform::Object& root = engine.CreateObject("GameManager");
    auto& levels = root.AddComponent<LevelSystem>();
    auto& coins = root.AddComponent<CoinsWallet>();
    // The default of 20 coins equals the price of the Red skin and falls short of the Sword at 30.
    coins.defaultValue = 20;
    auto& wallets = root.AddComponent<Wallet>();
    auto& settings = root.AddComponent<SettingsManager>();
    auto& manager = root.AddComponent<GameManager>();
    manager.loadMenuOnAwake = false;
    manager.coinsWallet = &coins;
    manager.wallet = &wallets;
    manager.settingsManager = &settings;
    manager.levelSystem = &levels;
    AddShopsAndUpgrades(root, manager);
}

void BuildSamplePlayer(Platform::Engine& engine)
{
    using Framewright::Framewright::Scripts::Test2;
    using Framewright::Framewright::Scripts::TestPlayer;

    Platform::Object& player = engine.CreateObject("TestPlayer");
    player.GetTransform().SetPosition({0.f, 0.f, 0.f});

    Platform::Object& sprite = engine.CreateObject("Sprite", &player);
    auto& picture = sprite.AddComponent<Platform::SpriteRenderer>();
    picture.sprite = "sample/player";

    Platform::Object& weaponPoint = engine.CreateObject("WeaponPoint", &player);
    weaponPoint.GetTransform().SetLocalPosition({0.45f, 0.5f, 0.f}); // in the player's right hand

    Platform::Object& speed = engine.CreateObject("SpeedText", &player);
    speed.GetTransform().SetLocalPosition({0.f, 1.4f, 0.f}); // above the head
    auto& label = speed.AddComponent<Platform::TextLabel>();
    label.inWorld = true;
    label.fontSize = 0.3f; // world units

    // The children are made before this component so that their parts can be wired into it here.
    auto& test = player.AddComponent<TestPlayer>();
    test.maxHealth = 100;
    test.initHealth = 100;
    test.canRevive = false;
    test.sp = &picture;
    test.weaponPoint = &weaponPoint.GetTransform();
    test.speedText = &label;
    player.AddComponent<Test2>();
}

void BuildCamera(Platform::Engine& engine)
{
    Platform::Object& camera = engine.CreateObject("Camera");
    // The player stands at the origin, five units further along +z; a height of 1 lies between its
    // weapon point at 0.5 and its label at 1.4.
    camera.GetTransform().SetPosition({0.f, 1.f, -5.f});
    camera.AddComponent<Platform::Camera>();
}

} // namespace

void BuildSampleScene(Platform::Engine& engine)
{
    BuildSampleGameManager(engine);
    BuildCamera(engine);
    BuildSamplePlayer(engine);
}

} // namespace Ornel::Content
