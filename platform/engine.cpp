#include "platform/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"
#include "platform/room.h"

namespace Platform {
namespace {

// Live engines by number. A handle carries only its engine's number, so it
// can outlive the engine; looking the number up here tells it the engine is
// gone without owning anything. Numbers are never reused, so a later engine
// in the same table entry does not answer for an earlier one.
constexpr std::uint32_t kMaxLiveEngines = 64;
struct LiveEngine {
    std::uint32_t number = 0;
    const Engine* engine = nullptr;
};
LiveEngine liveEngines[kMaxLiveEngines];
std::uint32_t lastEngineNumber = 0;

std::uint32_t TakeEngineNumber(const Engine& engine)
{
    for (std::uint32_t tries = 0; tries < kMaxLiveEngines; ++tries) {
        if (++lastEngineNumber == 0) {
            ++lastEngineNumber; // 0 names no engine
        }
        LiveEngine& entry = liveEngines[lastEngineNumber % kMaxLiveEngines];
        if (entry.engine == nullptr) {
            entry = {lastEngineNumber, &engine};
            return lastEngineNumber;
        }
    }
    // A programming error, not bad input: engines are few and short-lived.
    std::fprintf(stderr, "More than %u engines alive at once\n", kMaxLiveEngines);
    std::abort();
}

void ReleaseEngineNumber(std::uint32_t number)
{
    LiveEngine& entry = liveEngines[number % kMaxLiveEngines];
    if (entry.number == number) {
        entry = {};
    }
}

} // namespace

ObjectId Engine::SlotTable::Take(std::uint32_t engine)
{
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(objects.size());
        objects.push_back(nullptr);
        generations.push_back(1);
    }
    return {index, generations[index], engine};
}

void Engine::SlotTable::Release(ObjectId id)
{
    objects[id.index] = nullptr;
    ++generations[id.index];
    free.push_back(id.index);
}

bool Detail::IsAlive(ObjectId id)
{
    const LiveEngine& entry = liveEngines[id.engine % kMaxLiveEngines];
    return entry.engine != nullptr && entry.number == id.engine && entry.engine->IsAlive(id);
}

Engine::Engine(Devices devices, std::uint64_t seed)
    : _number(TakeEngineNumber(*this))
    , _devices(devices)
    , _random(seed)
    , _scenes(*this)
    , _drawables(seed)
    , _mixer(*this, seed)
{
    if (_devices.log) {
        _deviceLog = _log.AddSink(_devices.log);
    }
    // The first objects destroyed in play find room.
    _pendingDestroy.reserve(64);
    _destroyRound.reserve(64);
    if (_devices.storage == nullptr) {
        _devices.storage = &_defaultStorage;
    }
    if (_devices.audio == nullptr) {
        _devices.audio = &_defaultAudio;
    }
    if (_devices.haptics == nullptr) {
        _devices.haptics = &_defaultHaptics;
    }
    if (_devices.web == nullptr) {
        _devices.web = &_defaultWeb;
    }
    if (_devices.analytics == nullptr) {
        _devices.analytics = &_defaultAnalytics;
    }
    _tweens.SetClock(&_time);
    _tweens.SetLog(&_log);
    _prefs.Open(_devices.storage, &_log);
    _analytics.SetTransport(&_devices.analytics);
    _analytics.SetLog(&_log);
}

Engine::~Engine()
{
    // Scenes go in reverse load order and the surviving scene last, so
    // scene objects can still reach the managers while they unsubscribe.
    _buildDepth = 0;
    _pendingDestroy.clear();
    const auto& scenes = _scenes.LoadedScenes();
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        DestroySceneObjects(**it);
    }
    DestroySceneObjects(_scenes.PersistentScene());
    for (auto& slot : _owned) {
        if (slot) {
            _slots.Release(slot->Id());
        }
    }
    _owned.clear();
    ReleaseEngineNumber(_number);
}

// ---- frame ---------------------------------------------------------------

void Engine::Frame(float realDeltaSeconds)
{
    // 1. time
    const float real = std::clamp(realDeltaSeconds, 0.f, _time.maximumDeltaTime);
    _time.frameCount += 1;
    _time.unscaledDeltaTime = real;
    _time.deltaTime = real * _time.timeScale;
    _time.unscaledTime += real;
    _time.time += _time.deltaTime;
    if (_audioPause == AudioPause::None) {
        _audioTime += real;
    }

    // 2. input
    _input.BeginFrame();
    _ui.NewFrame(); // laid out again if anything moved since the last frame
    _pointers.Step(*this);

    // 3-4. first frames, then every frame
    RunStarts();
    RunUpdates();

    // 5-7. routines, tweens and rigid bodies, triggers
    _routines.Step(_time.deltaTime, _time.unscaledDeltaTime, _time.frameCount);
    _tweens.Step(_time.deltaTime, _time.unscaledDeltaTime);
    _physics.Step(_time.deltaTime);
    _triggers.Step();

    // 8. scene loads
    _scenes.Step();

    // 9. destruction, last
    RunDestroys();
    _ui.NewFrame(); // drawn as the frame left it

    // 10. the frame's changes reach the storage as one rewrite; events the
    // analytics transport refused are offered again
    _prefs.Flush();
    if (_analytics.Waiting() > 0) {
        _analytics.Deliver();
    }
}

void Engine::RunStarts()
{
    _startScratch.swap(_pendingStarts);
    _pendingStarts.clear();
    ++_startRound;
    for (Component* c : _startScratch) {
        if (c == nullptr) {
            continue;
        }
        c->_startQueued = false;
        if (c->_live && !c->_started) {
            c->_started = true;
            c->Start();
        }
    }
    _startScratch.clear();
}

void Engine::RunUpdates()
{
    const std::size_t count = _updates.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _updates[i];
        if (c != nullptr && c->_started) {
            c->Update();
        }
    }
    if (_updatesDirty) {
        std::erase(_updates, nullptr);
        for (std::size_t i = 0; i < _updates.size(); ++i) {
            _updates[i]->_updateSlot = static_cast<int>(i);
        }
        _updatesDirty = false;
    }
}

void Engine::RunDestroys()
{
    // Once a frame, never inside itself: one spare list takes each round,
    // and both keep their room.
    while (!_pendingDestroy.empty()) {
        std::vector<ObjectId>& pending = _destroyRound;
        pending.swap(_pendingDestroy);
        _pendingDestroy.clear();
        for (ObjectId id : pending) {
            if (Object* o = Lookup(id)) {
                DestroyNow(*o);
            }
        }
        pending.clear();
    }
}

// ---- objects -------------------------------------------------------------

Object& Engine::CreateObject(std::string name, Object* parent)
{
    Scene* scene = parent != nullptr ? parent->GetScene() : _scenes.TargetScene();
    const ObjectId id = _slots.Take(_number);
    auto owned = std::make_unique<Object>(*this, scene, std::move(name), id);
    Object& object = *owned;
    _slots.objects[id.index] = &object;
    if (id.index >= _owned.size()) {
        _owned.resize(id.index + 1);
    }
    _owned[id.index] = std::move(owned);
    ++_liveObjects;
    if (parent != nullptr) {
        object._parent = parent;
        if (parent->_children.empty()) {
            parent->_children.reserve(4); // a parent built here mostly gets several
        }
        parent->_children.push_back(&object);
        _ui.MarkStructureDirty();
    } else if (scene != nullptr) {
        scene->_roots.push_back(&object);
    }
    if (_buildDepth > 0) {
        _batch.push_back(id);
    }
    return object;
}

void Engine::Destroy(Object& object)
{
    if (object._destroying) {
        return;
    }
    object._destroying = true;
    PushWithRoom(_pendingDestroy, object.Id());
}

void Engine::DestroyNow(Object& object)
{
    // Collect the subtree first: hooks may change the hierarchy, and may
    // destroy more inside, so each depth has a list of its own.
    if (_destroyDepth == _destroyScratch.size()) {
        _destroyScratch.emplace_back().reserve(64);
    }
    std::vector<ObjectId>& subtree = _destroyScratch[_destroyDepth];
    subtree.clear();
    AppendSubtree(object, subtree);
    ++_destroyDepth;
    DestroySubtree(object, subtree);
    --_destroyDepth;
}

void Engine::DestroySubtree(Object& object, const std::vector<ObjectId>& subtree)
{
    for (ObjectId id : subtree) {
        Lookup(id)->_destroying = true;
    }
    RefreshObjects(subtree);
    for (ObjectId id : subtree) {
        if (Object* o = Lookup(id)) {
            for (std::size_t i = 0; i < o->_components.size(); ++i) {
                Component& c = *o->_components[i];
                if (c._awoken) {
                    c.OnDestroy();
                }
                c.EndConnections();
            }
        }
    }
    if (Object* root = Lookup(object.Id())) {
        if (root->_parent != nullptr) {
            std::erase(root->_parent->_children, root);
            root->_parent = nullptr;
            root->GetTransform().Invalidate(true);
        } else if (root->_scene != nullptr) {
            std::erase(root->_scene->_roots, root);
        }
    }
    for (ObjectId id : subtree) {
        Object* o = Lookup(id);
        if (o == nullptr) {
            continue;
        }
        for (auto& c : o->_components) {
            _routines.StopAll(c.get());
            if (c->_startQueued) {
                std::vector<Component*>& queue
                    = c->_startRound == _startRound ? _pendingStarts : _startScratch;
                queue[static_cast<std::size_t>(c->_startSlot)] = nullptr;
            }
            if (c->_updateSlot >= 0) {
                _updates[static_cast<std::size_t>(c->_updateSlot)] = nullptr;
                _updatesDirty = true;
            }
        }
        _slots.Release(id);
        --_liveObjects;
        _owned[id.index].reset();
    }
    _ui.MarkStructureDirty();
}

void Engine::DestroySceneObjects(Scene& scene)
{
    const auto roots = scene._roots;
    for (Object* root : roots) {
        if (IsAlive(root->Id())) {
            DestroyNow(*root);
        }
    }
}

void Engine::DontDestroyOnLoad(Object& object)
{
    if (object._parent != nullptr) {
        _log.Warning("DontDestroyOnLoad only works for root objects: " + object.Name());
        return;
    }
    Scene& persistent = _scenes.PersistentScene();
    if (object._scene == &persistent) {
        return;
    }
    if (object._scene != nullptr) {
        std::erase(object._scene->_roots, &object);
    }
    object.SetSceneRecursive(&persistent);
    persistent._roots.push_back(&object);
}

Object* Engine::Find(std::string_view name) const
{
    Object* found = nullptr;
    std::function<bool(Object*)> visit = [&](Object* o) {
        if (!o->ActiveInHierarchy()) {
            return false;
        }
        if (o->Name() == name) {
            found = o;
            return true;
        }
        for (Object* child : o->Children()) {
            if (visit(child)) {
                return true;
            }
        }
        return false;
    };
    for (const auto& scene : _scenes.LoadedScenes()) {
        for (Object* root : scene->Roots()) {
            if (visit(root)) {
                return found;
            }
        }
    }
    if (_scenes._persistent != nullptr) {
        for (Object* root : _scenes._persistent->Roots()) {
            if (visit(root)) {
                return found;
            }
        }
    }
    return nullptr;
}

// ---- lifecycle ------------------------------------------------------------

void Engine::BeginBuild()
{
    ++_buildDepth;
}

void Engine::EndBuild()
{
    if (_buildDepth > 0 && --_buildDepth == 0) {
        WakeBatch();
    }
}

void Engine::WakeBatch()
{
    // Creation order puts parents before children. Waking may build more
    // copies inside, so each depth has a list of its own.
    if (_wakeDepth == _wakeScratch.size()) {
        _wakeScratch.emplace_back();
    }
    std::vector<ObjectId>& batch = _wakeScratch[_wakeDepth];
    batch.swap(_batch);
    _batch.clear();
    ++_wakeDepth;
    RefreshObjects(batch);
    --_wakeDepth;
    batch.clear();
}

void Engine::RefreshObjects(const std::vector<ObjectId>& ids)
{
    for (ObjectId id : ids) {
        Object* o = Lookup(id);
        if (o == nullptr) {
            continue;
        }
        // Index loop: a hook may add components.
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            RefreshComponent(*o->_components[i]);
            if (!IsAlive(id)) {
                break;
            }
        }
    }
}

void Engine::AppendSubtree(Object& root, std::vector<ObjectId>& out)
{
    // Pre-order: parents before children, siblings in order. Nothing runs
    // during the walk, so one stack serves every call.
    std::vector<Object*>& stack = _walkStack;
    stack.clear();
    stack.push_back(&root);
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        out.push_back(o->Id());
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) {
            stack.push_back(*it);
        }
    }
}

void Engine::OnComponentAttached(Component& component)
{
    if (_buildDepth > 0) {
        // Woken with its batch, even when its object is older than the batch.
        _batch.push_back(component.GetObject().Id());
        return;
    }
    RefreshComponent(component);
}

void Engine::RefreshHierarchy(Object& object)
{
    if (_buildDepth > 0) {
        // Settled when the batch wakes.
        AppendSubtree(object, _batch);
        return;
    }
    // Walk a snapshot: hooks may reshape the tree, and may refresh again
    // inside, so each depth has a snapshot of its own, kept for reuse.
    if (_refreshDepth == _refreshScratch.size()) {
        _refreshScratch.emplace_back();
    }
    std::vector<ObjectId>& order = _refreshScratch[_refreshDepth];
    order.clear();
    AppendSubtree(object, order);
    ++_refreshDepth;
    RefreshObjects(order);
    --_refreshDepth;
}

void Engine::RefreshComponent(Component& c)
{
    if (_buildDepth > 0) {
        return;
    }
    Object& o = c.GetObject();
    const ObjectId id = o.Id();
    const bool objectActive = o.ActiveInHierarchy() && !o.IsDestroying();
    if (objectActive && !c._awoken) {
        c._awoken = true;
        c.Awake();
        if (!IsAlive(id)) {
            return;
        }
    }
    const bool shouldLive = c._awoken && c._enabled && o.ActiveInHierarchy() && !o.IsDestroying();
    if (shouldLive && !c._live) {
        c._live = true;
        if ((c._hooks & HookUpdate) != 0 && !c._driven && c._updateSlot < 0) {
            c._updateSlot = static_cast<int>(_updates.size());
            _updates.push_back(&c);
        }
        if (!c._started && !c._startQueued) {
            c._startQueued = true;
            c._startSlot = static_cast<int>(_pendingStarts.size());
            c._startRound = _startRound;
            _pendingStarts.push_back(&c);
        }
        c.OnEnable();
    } else if (!shouldLive && c._live) {
        c._live = false;
        if (c._updateSlot >= 0) {
            _updates[static_cast<std::size_t>(c._updateSlot)] = nullptr;
            c._updateSlot = -1;
            _updatesDirty = true;
        }
        if (!o.ActiveInHierarchy() || o.IsDestroying()) {
            // A hidden object's routines end.
            _routines.StopAll(&c);
        }
        c.OnDisable();
        c.EndConnections();
    }
}

void Engine::RefreshUpdating(Component& c)
{
    const bool listed = c._live && (c._hooks & HookUpdate) != 0 && !c._driven;
    if (listed && c._updateSlot < 0) {
        c._updateSlot = static_cast<int>(_updates.size());
        _updates.push_back(&c);
    } else if (!listed && c._updateSlot >= 0) {
        _updates[static_cast<std::size_t>(c._updateSlot)] = nullptr;
        c._updateSlot = -1;
        _updatesDirty = true;
    }
}

// ---- application -----------------------------------------------------------

void Engine::ForEachLive(std::uint32_t hook, const std::function<void(Component&)>& f)
{
    std::vector<ObjectId> ids;
    auto gather = [this, &ids](const Scene& scene) {
        for (Object* root : scene.Roots()) {
            AppendSubtree(*root, ids);
        }
    };
    if (_scenes._persistent != nullptr) {
        gather(*_scenes._persistent);
    }
    for (const auto& scene : _scenes.LoadedScenes()) {
        gather(*scene);
    }
    for (ObjectId id : ids) {
        Object* o = Lookup(id);
        if (o == nullptr) {
            continue;
        }
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            if (c._live && (c._hooks & hook) != 0) {
                f(c);
            }
        }
    }
}

void Engine::SetTimeScale(float scale)
{
    _time.timeScale = scale < 0.f ? 0.f : scale;
    UpdateAudioPause();
}

void Engine::SetFocus(bool hasFocus)
{
    // At once, not at the next frame: a hidden browser page may get none.
    _hasFocus = hasFocus;
    UpdateAudioPause();
    ForEachLive(HookFocus, [hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
    if (!hasFocus) {
        // A phone may end the game any time after it lost focus.
        _prefs.Flush();
    }
    focusSet.Raise(hasFocus);
}

void Engine::UpdateAudioPause()
{
    const AudioPause pause = !_hasFocus ? AudioPause::All
        : _time.timeScale == 0.f        ? AudioPause::Game
                                        : AudioPause::None;
    if (pause == _audioPause) {
        return;
    }
    _audioPause = pause;
    AudioEvent e;
    e.kind = AudioEvent::Kind::Pause;
    e.pause = pause;
    _devices.audio->Submit(e);
}

void Engine::Quit()
{
    if (_quitRequested) {
        return;
    }
    _quitRequested = true;
    ForEachLive(HookQuit, [](Component& c) { c.OnApplicationQuit(); });
    _prefs.Flush();
}

void Engine::OpenURL(std::string_view url)
{
    _devices.web->Open(url);
}
void Engine::Vibrate()
{
    _devices.haptics->Vibrate();
}

} // namespace Platform
