// The first scene (build index 0): the game manager with every manager it
// holds, the scene loader's transition, and the splash screen.

#include "analytics/analytics_manager.h"
#include "audio/sound_manager.h"
#include "content/scenes.h"
#include "content/shop_assets.h"
#include "content/ui_style.h"
#include "economy/score_manager.h"
#include "economy/settings.h"
#include "economy/wallet.h"
#include "flow/game_constants.h"
#include "flow/game_manager.h"
#include "flow/level_system.h"
#include "flow/scene_loader.h"
#include "flow/scene_transition_view.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/synth.h"
#include "platform/ui.h"
#include "screens/app_info.h"
#include "screens/splash_screen.h"

namespace Ornel::Content {
namespace {

using namespace Framewright::Core;

constexpr float kCoverSeconds = 0.35f; // transition fade in, seconds
constexpr float kUncoverSeconds = 0.35f; // transition fade out, seconds

using Style::Stretch;

// The cover that hides scene changes, with its loading bar. The animator
// covers on "Trigger", sends "LoadTime" once covered, and uncovers on
// "Loaded".
SceneLoader& BuildTransition(Platform::Engine& engine, Platform::Object& parent)
{
    Platform::Object& transition = engine.CreateObject("SceneTransition", &parent);
    auto& canvas = transition.AddComponent<Platform::Canvas>();
    canvas.screenMatchMode = Platform::ScreenMatchMode::ShorterSide;
    canvas.sortOrder = 100; // above every screen
    auto& group = transition.AddComponent<Platform::AlphaGroup>();
    group.alpha = 0.f;
    group.blocksRaycasts = false;
    transition.AddComponent<Platform::Image>().color = Style::kNavy;
    Stretch(transition);

    auto& animator = transition.AddComponent<Platform::Animator>();
    animator.unscaledTime = true; // a change of scene also runs while time is frozen
    animator.states = {
        {"Idle", 0.f, "", {}},
        {"Cover", 0.f, "", {{kCoverSeconds, "LoadTime"}}}, // stays covered until "Loaded"
        {"Uncover", kUncoverSeconds, "Idle", {}},
    };
    animator.transitions = {
        {"Idle", GameConstants::ATrigger, "Cover"},
        {"Cover", GameConstants::ALoaded, "Uncover"},
    };
    animator.defaultState = "Idle";
    auto& view = transition.AddComponent<SceneTransitionView>();
    view.coverSeconds = kCoverSeconds;
    view.uncoverSeconds = kUncoverSeconds;

    // The game's name over the loading bar.
    Platform::Object& title = engine.CreateObject("LoadingTitle", &transition);
    Style::Place(title, {0.5f, 0.5f}, {1000.f, 520.f}, {0.f, 60.f});
    title.AddComponent<Platform::ShrinkToFit>();
    Style::Icon(engine, title, "Runner", "directions_run", {0.5f, 1.f}, 170.f, {0.f, -85.f}, Style::kPrimary);
    Style::SceneText(
        engine, title, "Name", "Ornel", Style::kHeroSize, {0.5f, 0.5f}, {1000.f, 260.f}, {0.f, 10.f});
    Platform::Object& barBack = Style::Panel(engine, title, "LoadingBarBack", {0.5f, 0.f}, {640.f, 44.f},
        {0.f, 70.f}, {1.f, 1.f, 1.f, 0.16f}, 22.f);
    Platform::Object& bar = engine.CreateObject("LoadingBar", &barBack);
    Style::Stretch(bar).sizeDelta = {-12.f, -12.f};
    auto& fill = Style::Fill(bar, Style::kPrimary, 16.f);
    fill.fillMethod = Platform::FillMethod::Horizontal;

    auto& loader = transition.AddComponent<SceneLoader>();
    loader.fillImage = &fill;
    return loader;
}

void BuildSounds(Platform::Engine& engine, Platform::Object& parent, SoundManager& sound)
{
    Platform::Object& sfx = engine.CreateObject("SfxSource", &parent);
    sound.sfxAudioSource = &sfx.AddComponent<Platform::AudioSource>();
    Platform::Object& ambient = engine.CreateObject("AmbientSource", &parent);
    auto& ambientSource = ambient.AddComponent<Platform::AudioSource>();
    ambientSource.SetVolume(0.4f);
    sound.ambientAudioSource = &ambientSource;
    sound.ambientClip = Platform::Synth::Clip(engine.GetLog(), "ambient/track");

    // One entry per effect; clips are named after their type so that what
    // the audio device hears says which effect it was. Each clip is made in
    // code and knows its own length.
    struct Entry {
        SfxType type;
        float volume; // one-shot volume scale
        bool randomPitch;
    };
    const Entry entries[] = {
        {SfxType::Click, 0.8f, true},
        {SfxType::Win, 1.f, false},
        {SfxType::Lose, 1.f, false},
        {SfxType::StartGame, 1.f, false},
        {SfxType::Coin, 0.7f, true},
        {SfxType::Score, 0.6f, true},
        {SfxType::TakeHostage, 1.f, true},
        {SfxType::TakeKey, 1.f, true},
        {SfxType::OpenDoor, 1.f, true},
    };
    for (const Entry& e : entries) {
        SfxSound entry;
        entry.type = e.type;
        entry.clip = Platform::Synth::Clip(engine.GetLog(), std::string("sfx/") + ToString(e.type));
        entry.volume = e.volume;
        entry.pitchOffset = 0.25f;
        entry.randomPitch = e.randomPitch;
        sound.sfxSounds.push_back(entry);
    }
}

} // namespace

void BuildGameManager(Platform::Engine& engine)
{
    Platform::Object& root = engine.CreateObject("GameManager");

    // Managers wake in the order added, before the game manager, which
    // resets them when it wakes. The sound manager comes after it: first
    // frames run in the same order, and the stored haptic choice applies
    // before the sound binds its settings.
    auto& levels = root.AddComponent<LevelSystem>();
    levels.maxLevels = 5;
    levels.startLevelsAt = 1;
    levels.levelName = "Level ";
    levels.loopLevels = true;
    levels.useContinuesLevels = true;
    auto& score = root.AddComponent<ScoreManager>();
    score.useSound = true;
    auto& coins = root.AddComponent<CoinsWallet>();
    coins.defaultValue = 20;
    coins.sprite = "coin";
    coins.useSound = true;
    auto& wallets = root.AddComponent<Wallet>();
    auto& settings = root.AddComponent<SettingsManager>();
    auto& appInfo = root.AddComponent<AppInfo>();
    appInfo.appName = "Ornel";

    auto& manager = root.AddComponent<GameManager>();
    auto& sound = root.AddComponent<SoundManager>();
    manager.sceneLoader = &BuildTransition(engine, root);
    manager.scoreManager = &score;
    manager.coinsWallet = &coins;
    manager.settingsManager = &settings;
    manager.soundManager = &sound;
    manager.appInfo = &appInfo;
    manager.wallet = &wallets;
    manager.levelSystem = &levels;
    // The shops and the upgrades (content/shop_assets.cpp), and the analytics
    // bridge, which lives as long as the game manager.
    AddShopsAndUpgrades(root, manager);
    root.AddComponent<Ornel::Core::AnalyticsManager>();

    BuildSounds(engine, root, sound);
}

namespace {

void BuildSplash(Platform::Engine& engine)
{
    Platform::Object& splash = engine.CreateObject("Splash");
    splash.AddComponent<Platform::Canvas>().screenMatchMode = Platform::ScreenMatchMode::ShorterSide;
    Stretch(splash);
    splash.AddComponent<Platform::Image>().color = Style::kNavy;
    auto& screen = splash.AddComponent<Framewright::UI::SplashScreen>();
    screen.openCurrentLevel = true;
    screen.toLevelName = "Game";
    screen.frameRate = 60;
    // The name where the loading screen shows it, so the two follow on unbroken.
    Platform::Object& title = engine.CreateObject("Title", &splash);
    Style::Place(title, {0.5f, 0.5f}, {1000.f, 520.f}, {0.f, 60.f});
    title.AddComponent<Platform::ShrinkToFit>();
    Style::SceneText(
        engine, title, "Name", "Ornel", Style::kHeroSize, {0.5f, 0.5f}, {1000.f, 260.f}, {0.f, 10.f});
}

} // namespace

void BuildBootScene(Platform::Engine& engine)
{
    BuildGameManager(engine);
    BuildSplash(engine);
}

} // namespace Ornel::Content
