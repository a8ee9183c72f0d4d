#pragma once
// Fixtures for the game flow: a hand-built game manager object with every
// manager it holds (FlowRig), and the real game booted from its content
// scenes (GameBoot). Both run on memory prefs and recording devices, and
// let a test watch what was stored and played, in order.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_manager.h"
#include "content/scenes.h"
#include "economy/score_manager.h"
#include "economy/settings.h"
#include "economy/wallet.h"
#include "flow/game_manager.h"
#include "flow/level_system.h"
#include "flow/scene_loader.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "screens/app_info.h"

namespace Testing {

constexpr float kFrame = 1.f / 60.f;

using StoredValues = std::map<std::string, int>;

// Memory storage that tells who listens about every write.
class WatchedStorage : public Platform::MemoryStorage {
public:
    std::function<void(const std::map<std::string, std::int32_t, std::less<>>&)> onWrite;

    explicit WatchedStorage(const StoredValues& stored)
    {
        if (!stored.empty()) {
            std::map<std::string, std::int32_t, std::less<>> values(stored.begin(), stored.end());
            text = Platform::Preferences::Serialize(values);
            present = true;
        }
    }
    bool Write(std::string_view data) override
    {
        const bool ok = MemoryStorage::Write(data);
        if (ok && onWrite) {
            std::map<std::string, std::int32_t, std::less<>> values;
            std::string problem;
            Platform::Preferences::Parse(data, values, problem);
            onWrite(values);
        }
        return ok;
    }
};

// Audio device that tells who listens about every event.
class WatchedAudio : public Platform::RecordingAudioDevice {
public:
    std::function<void(const Platform::AudioEvent&)> onSubmit;
    void Submit(const Platform::AudioEvent& event) override
    {
        RecordingAudioDevice::Submit(event);
        if (onSubmit) {
            onSubmit(event);
        }
    }
    // Clips played as one-shots, in order.
    std::vector<std::string> OneShots() const
    {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e.kind == Platform::AudioEvent::Kind::PlayOneShot) {
                out.push_back(e.clip);
            }
        }
        return out;
    }
};

// A game manager whose protected steps a test may call.
class OpenGameManager : public Framewright::Core::GameManager {
public:
    using BaseGameManager::EndGame;
    using BaseGameManager::Reset;
    Framewright::Core::GameState CopiedState() const { return currentGameState; }
};

// A scene transition like the game's: covers on "Trigger", sends
// "LoadTime" after coverSeconds, uncovers on "Loaded".
inline Platform::Animator& AddTransitionAnimator(Platform::Object& object, float coverSeconds = 0.1f)
{
    auto& animator = object.AddComponent<Platform::Animator>();
    animator.states = {
        {"Idle", 0.f, "", {}},
        {"Cover", 0.f, "", {{coverSeconds, "LoadTime"}}},
        {"Uncover", coverSeconds, "Idle", {}},
    };
    animator.transitions = {{"Idle", "Trigger", "Cover"}, {"Cover", "Loaded", "Uncover"}};
    return animator;
}

// The managers of one hand-built game manager object.
struct Managers {
    Platform::Object* root = nullptr;
    OpenGameManager* manager = nullptr;
    Framewright::Core::LevelSystem* levels = nullptr;
    Framewright::Core::ScoreManager* score = nullptr;
    Framewright::Core::CoinsWallet* coins = nullptr;
    Framewright::Core::Wallet* wallets = nullptr;
    Framewright::Core::SettingsManager* settings = nullptr;
    Framewright::Core::SoundManager* sound = nullptr;
    Framewright::Core::AppInfo* appInfo = nullptr;
    Framewright::Core::SceneLoader* loader = nullptr;
    Platform::Image* bar = nullptr;
};

// Builds the game manager object as the first scene holds it; configure
// runs on the managers before they wake.
inline Managers BuildManagers(Platform::Engine& engine, const std::function<void(Managers&)>& configure = {})
{
    using namespace Framewright::Core;
    Managers m;
    Platform::Object& root = engine.CreateObject("GameManager");
    m.root = &root;
    m.levels = &root.AddComponent<LevelSystem>();
    m.score = &root.AddComponent<ScoreManager>();
    m.coins = &root.AddComponent<CoinsWallet>();
    m.wallets = &root.AddComponent<Wallet>();
    m.settings = &root.AddComponent<SettingsManager>();
    m.appInfo = &root.AddComponent<AppInfo>();
    m.manager = &root.AddComponent<OpenGameManager>();
    // As in the first scene: the haptic setting applies before the sound binds.
    m.sound = &root.AddComponent<SoundManager>();

    Platform::Object& transition = engine.CreateObject("Transition", &root);
    AddTransitionAnimator(transition);
    Platform::Object& bar = engine.CreateObject("Bar", &transition);
    m.bar = &bar.AddComponent<Platform::Image>();
    m.loader = &transition.AddComponent<SceneLoader>();
    m.loader->fillImage = m.bar;

    Platform::Object& sfx = engine.CreateObject("Sfx", &root);
    m.sound->sfxAudioSource = &sfx.AddComponent<Platform::AudioSource>();
    Platform::Object& ambient = engine.CreateObject("Ambient", &root);
    m.sound->ambientAudioSource = &ambient.AddComponent<Platform::AudioSource>();
    m.sound->ambientClip = Platform::MakeClip("ambient", 30.f);
    for (SfxType type : {SfxType::Win, SfxType::Lose, SfxType::Coin, SfxType::Score}) {
        SfxSound entry;
        entry.type = type;
        entry.clip = Platform::MakeClip(std::string("sfx/") + ToString(type), 0.5f);
        m.sound->sfxSounds.push_back(entry);
    }

    BaseGameManager& manager = *m.manager;
    manager.sceneLoader = m.loader;
    manager.scoreManager = m.score;
    manager.coinsWallet = m.coins;
    manager.settingsManager = m.settings;
    manager.soundManager = m.sound;
    manager.appInfo = m.appInfo;
    manager.wallet = m.wallets;
    manager.levelSystem = m.levels;
    if (configure) {
        configure(m);
    }
    return m;
}

// An engine whose first scene holds a hand-built game manager and nothing
// else; "Level 1" to "Level 3" are empty, "Menu" too. After construction
// every component has had its first frame.
struct FlowRig {
    WatchedStorage storage;
    WatchedAudio audio;
    Platform::RecordingWebOpener web;
    Platform::RecordingHaptics haptics;
    std::unique_ptr<Platform::Engine> engine;
    Platform::LogCapture log; // every line from the first frame on
    Managers m;

    explicit FlowRig(const StoredValues& stored = {}, std::function<void(Managers&)> configure = {})
        : storage(stored)
        , engine(std::make_unique<Platform::Engine>(
              Platform::Devices {.storage = &storage, .audio = &audio, .haptics = &haptics, .web = &web}))
        , log(*engine)
    {
        Platform::SceneManager& scenes = engine->Scenes();
        scenes.Register("Boot", [this, configure](Platform::Engine& e) { m = BuildManagers(e, configure); });
        for (const char* name : {"Level 1", "Level 2", "Level 3", "Menu"}) {
            scenes.Register(name, [](Platform::Engine&) {});
        }
        scenes.LoadScene(0);
        Step(2);
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            engine->Frame(kFrame);
        }
    }
    Platform::Preferences& Prefs() { return engine->Prefs(); }
    std::string ActiveScene() const
    {
        const Platform::Scene* scene = engine->Scenes().ActiveScene();
        return scene != nullptr ? scene->Name() : std::string();
    }
};

// The real game: the content's scenes, the first one loaded, on memory
// prefs holding stored.
struct GameBoot {
    WatchedStorage storage;
    WatchedAudio audio;
    Platform::RecordingWebOpener web;
    Platform::RecordingHaptics haptics;
    std::unique_ptr<Platform::Engine> engine;
    Platform::LogCapture log; // every line from the first frame on
    std::vector<std::string> loads; // scene names in load order

    explicit GameBoot(const StoredValues& stored = {}, const Ornel::Content::ContentOptions& content = {})
        : storage(stored)
        , engine(std::make_unique<Platform::Engine>(
              Platform::Devices {.storage = &storage, .audio = &audio, .haptics = &haptics, .web = &web}))
        , log(*engine)
    {
        Ornel::Content::RegisterScenes(*engine, content);
        engine->Scenes().sceneLoaded.Subscribe(
            [this](Platform::Scene& scene, Platform::LoadSceneMode) { loads.push_back(scene.Name()); });
        engine->Scenes().LoadScene(0);
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            engine->Frame(kFrame);
        }
    }
    // Steps until the transition is idle again after a scene change.
    bool StepUntilSettled(int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            auto* gm = Framewright::Core::GameManager::Instance;
            if (gm == nullptr || gm->SceneLoader() == nullptr) {
                continue;
            }
            auto* animator = gm->SceneLoader()->GetComponent<Platform::Animator>();
            if (!engine->Scenes().HasPendingLoads() && !gm->SceneLoader()->IsLoading() && animator != nullptr
                && animator->IsInState("Idle") && !animator->IsTriggerSet("Trigger")
                && ActiveScene() != "Splash" && !ActiveScene().empty()) {
                return true;
            }
        }
        return false;
    }
    std::string ActiveScene() const
    {
        const Platform::Scene* scene = engine->Scenes().ActiveScene();
        return scene != nullptr ? scene->Name() : std::string();
    }
    Framewright::Core::GameManager& Manager() const { return *Framewright::Core::GameManager::Instance; }
};

} // namespace Testing
