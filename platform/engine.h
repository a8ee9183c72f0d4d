#pragma once
// The engine: owns objects, scenes, time, randomness, routines, tweens,
// triggers, input and the device facilities, and runs one frame at a time.
//
// Frame(realDelta), in this fixed order:
//   1. time: real and scaled delta, game clock
//   2. input: this frame's pointer and key input, pointer events to the UI
//   3. Start of every component enabled since the last frame
//   4. Update of every live component that has one (a snapshot: what is
//      enabled during the walk starts next frame)
//   5. timed routines
//   6. tweens, then rigid bodies (whole fixed steps of scaled time)
//   7. trigger entries
//   8. scene loads asked for this frame (single loads destroy the old scenes)
//   9. deferred destruction
//  10. the preferences changed during the frame are written, last

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics_queue.h"
#include "platform/audio.h"
#include "platform/devices.h"
#include "platform/drawables.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/pointer.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/rigidbody.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace Platform {

// Devices the engine talks to; any left empty gets its headless recorder.
struct Devices {
    IStorage* storage = nullptr;
    IAudioDevice* audio = nullptr;
    IHaptics* haptics = nullptr;
    IWebOpener* web = nullptr;
    IAnalyticsTransport* analytics = nullptr;
    // Receives every log line from the engine's first one on (the console,
    // a trace); more sinks may be added to the engine's log later.
    Log::Sink log = nullptr;
};

class Engine {
public:
    explicit Engine(Devices devices = {}, std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one frame; see the order above.
    void Frame(float realDeltaSeconds);

    // Services
    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    // 0 stands time still, which also holds the game's sounds.
    void SetTimeScale(float scale);
    Random& GetRandom() { return _random; }
    SceneManager& Scenes() { return _scenes; }
    RoutineScheduler& Routines() { return _routines; }
    TweenSystem& Tweens() { return _tweens; }
    TriggerSystem& Triggers() { return _triggers; }
    PhysicsSystem& Physics() { return _physics; }
    Input& GetInput() { return _input; }
    PointerSystem& Pointers() { return _pointers; }
    Preferences& Prefs() { return _prefs; }
    // Analytics events wait here until the transport took them.
    AnalyticsQueue& Analytics() { return _analytics; }
    Devices& GetDevices() { return _devices; }
    Log& GetLog() { return _log; }
    // Numbers audio sources in the order they are added, from 1.
    std::uint32_t TakeAudioSourceId() { return ++_lastAudioSource; }
    // The last number given; a replay moves it on to where the recorded game
    // was, so its sources carry the same numbers (it never goes back).
    std::uint32_t LastAudioSourceId() const { return _lastAudioSource; }
    void SkipAudioSourceIds(std::uint32_t last) { _lastAudioSource = std::max(_lastAudioSource, last); }
    // Fog, sky and camera shakes: one set for the whole game.
    RenderSettings& GetRenderSettings() { return _renderSettings; }
    // What there is to draw, and the particles and shakes that move it.
    Drawables& GetDrawables() { return _drawables; }
    const Drawables& GetDrawables() const { return _drawables; }
    // The font and the cached UI layout.
    UiSystem& GetUi() { return _ui; }
    // Poses: a round ends each time a system takes the poses that changed
    // (PoseQueue), so a transform knows whether it has told its listeners.
    std::uint32_t PoseRound() const { return _poseRound; }
    void EndPoseRound() { ++_poseRound; }

    // Objects
    // A new object in the scene being built (else the active scene), or
    // under parent. Components added to it wake at once, unless a batch is
    // being built.
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Destroys the object and its children at the end of the frame.
    void Destroy(Object& object);
    void Destroy(Object* object)
    {
        if (object != nullptr) {
            Destroy(*object);
        }
    }
    // Moves a root object to the scene that survives every load.
    void DontDestroyOnLoad(Object& object);
    // First object of that name in hierarchy order, active ones only.
    Object* Find(std::string_view name) const;
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    int ObjectCount() const { return _liveObjects; }

    // Batches: objects built between Begin and End wake together at End,
    // parents before children.
    void BeginBuild();
    void EndBuild();

    // Application
    // Tells focus changes to components; without focus all sound holds.
    void SetFocus(bool hasFocus);
    bool HasFocus() const { return _hasFocus; }
    // Raised by every SetFocus, after the components heard it (a recording
    // of play takes each change, also one between two frames).
    Event<bool> focusSet;
    // How much sound is held: time standing still, focus lost.
    AudioPause GetAudioPause() const { return _audioPause; }
    // Real seconds during which the game's sounds were not held: the clock
    // a source's clip plays by.
    float AudioTime() const { return _audioTime; }
    void Quit();
    bool QuitRequested() const { return _quitRequested; }
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    void OpenURL(std::string_view url);
    // The device's plain vibration, whatever the haptics switch says.
    void Vibrate();
    // The haptics library's global switch; haptic feedbacks obey it.
    bool HapticsEnabled() const { return _hapticsEnabled; }
    void SetHapticsEnabled(bool on) { _hapticsEnabled = on; }
    // The sound groups' mute switches (the settings' effects switch).
    AudioMixer& Mixer() { return _mixer; }
    const AudioMixer& Mixer() const { return _mixer; }

    // Engine side, used by objects and components.
    void OnComponentAttached(Component& component);
    void RefreshComponent(Component& component);
    // Lists or unlists a live component's Update after SetDriven.
    void RefreshUpdating(Component& component);
    void RefreshHierarchy(Object& object);
    // This engine's number, which its objects' ids carry.
    std::uint32_t Number() const { return _number; }
    // Only ids of this engine's objects answer.
    bool IsAlive(ObjectId id) const { return Lookup(id) != nullptr; }
    Object* Lookup(ObjectId id) const { return id.engine == _number ? _slots.Get(id) : nullptr; }
    // Destroys every object of the scene at once (scene unload).
    void DestroySceneObjects(Scene& scene);

private:
    // Objects by slot; a slot's generation grows each time it is freed.
    struct SlotTable {
        std::vector<Object*> objects;
        std::vector<std::uint32_t> generations;
        std::vector<std::uint32_t> free;

        ObjectId Take(std::uint32_t engine);
        void Release(ObjectId id);
        Object* Get(ObjectId id) const
        {
            return id.index < objects.size() && generations[id.index] == id.generation ? objects[id.index]
                                                                                       : nullptr;
        }
    };

    void UpdateAudioPause();
    void RunStarts();
    void RunUpdates();
    void RunDestroys();
    void DestroyNow(Object& object);
    void DestroySubtree(Object& object, const std::vector<ObjectId>& subtree);
    void WakeBatch();
    void RefreshObjects(const std::vector<ObjectId>& ids);
    void AppendSubtree(Object& root, std::vector<ObjectId>& out);
    void ForEachLive(std::uint32_t hook, const std::function<void(Component&)>& f);

    std::uint32_t _number; // first: the slot table and the services may use it
    SlotTable _slots;
    Log _log; // before the services: they may warn while they start
    Connection _deviceLog;
    Devices _devices;
    MemoryStorage _defaultStorage;
    RecordingAudioDevice _defaultAudio;
    RecordingHaptics _defaultHaptics;
    RecordingWebOpener _defaultWeb;
    RecordingAnalytics _defaultAnalytics;

    Time _time;
    Random _random;
    SceneManager _scenes;
    RoutineScheduler _routines;
    TweenSystem _tweens;
    TriggerSystem _triggers;
    PhysicsSystem _physics;
    Input _input;
    PointerSystem _pointers;
    Preferences _prefs;
    AnalyticsQueue _analytics;
    RenderSettings _renderSettings;
    // Before the objects, so they can still unlist themselves at teardown.
    Drawables _drawables;
    UiSystem _ui;
    AudioMixer _mixer;

    std::vector<std::unique_ptr<Object>> _owned; // by slot index
    int _liveObjects = 0;
    std::vector<Component*> _updates;
    std::vector<Component*> _pendingStarts;
    std::vector<Component*> _startScratch;
    std::uint32_t _startRound = 0; // a queued Start of an earlier round sits in _startScratch
    std::vector<ObjectId> _pendingDestroy;
    std::vector<ObjectId> _batch;
    std::vector<Object*> _walkStack; // AppendSubtree's
    std::deque<std::vector<ObjectId>> _refreshScratch; // a snapshot per RefreshHierarchy depth
    std::size_t _refreshDepth = 0;
    std::deque<std::vector<ObjectId>> _destroyScratch; // a subtree per DestroyNow depth, kept for reuse
    std::size_t _destroyDepth = 0;
    std::vector<ObjectId> _destroyRound; // RunDestroys' current round
    std::deque<std::vector<ObjectId>> _wakeScratch; // a woken batch per WakeBatch depth
    std::size_t _wakeDepth = 0;
    int _buildDepth = 0;
    bool _updatesDirty = false;
    bool _quitRequested = false;
    bool _hapticsEnabled = true;
    bool _hasFocus = true;
    AudioPause _audioPause = AudioPause::None;
    float _audioTime = 0.f;
    int _targetFrameRate = -1;
    std::uint32_t _lastAudioSource = 0;
    std::uint32_t _poseRound = 1; // a new transform (round 0) has told nobody

    friend class Object;
    friend class SceneManager;
    template <typename T> void Collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
};

template <typename T> void Engine::Collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const
{
    auto visit = [&](const Scene& scene) {
        for (Object* root : scene.Roots()) {
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
            if (firstOnly && !out.empty()) {
                return true;
            }
        }
        return false;
    };
    for (const auto& scene : _scenes.LoadedScenes()) {
        if (visit(*scene)) {
            return;
        }
    }
    if (_scenes._persistent != nullptr) {
        visit(*_scenes._persistent);
    }
}

template <typename T> T* Engine::FindObjectOfType(bool includeInactive) const
{
    std::vector<T*> out;
    Collect(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T> std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> out;
    Collect(out, includeInactive, false);
    return out;
}

} // namespace Platform
