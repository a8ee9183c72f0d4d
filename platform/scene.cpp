/*
 * Keeps a table of scene builders and the scenes built from them, and applies load requests once
 * per frame. LoadScene and LoadSceneAsync check the name or index and queue a request; Step counts
 * the asynchronous ones down and hands those that are due to Apply, which builds the scene. They
 * share the request queue and the pointers to the active scene and the one being built, which
 * TargetScene reads to decide where new objects go. The persistent scene is held apart from the
 * list, so a single load leaves it alone.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace Platform {

int SceneManager::Register(std::string name, SceneBuilder builder)
{
    _definitions.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(_definitions.size()) - 1;
}

// Exact, case-sensitive match; when a name was registered twice, the first registration wins.
int SceneManager::IndexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < _definitions.size(); ++i) {
        if (_definitions[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The static string gives a bad index something to refer to. A reference into the table lasts only
// until the next Register, which may move the entries.
const std::string& SceneManager::NameOf(int buildIndex) const
{
    static const std::string none;
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        return none;
    }
    return _definitions[static_cast<std::size_t>(buildIndex)].name;
}

bool SceneManager::Warn(std::string_view what) const
{
    _engine.GetLog().Warning("Scene " + std::string(what)
        + " cannot be loaded: it is not in the build. The current scene keeps running");
    return false;
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    const int index = IndexOf(name);
    if (index < 0) {
        return Warn("\"" + std::string(name) + "\"");
    }
    return LoadScene(index, mode);
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode)
{
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        return Warn("with build index " + std::to_string(buildIndex));
    }
    // Only queued here, with no operation and no countdown, so the next Step applies it. Requests
    // due together are applied in the order they were made.
    _requests.push_back({buildIndex, mode, nullptr, 0});
    return true;
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode)
{
    const int index = IndexOf(name);
    if (index < 0) {
        Warn("\"" + std::string(name) + "\"");
        return nullptr;
    }
    return LoadSceneAsync(index, mode);
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode)
{
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Warn("with build index " + std::to_string(buildIndex));
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    _requests.push_back({buildIndex, mode, operation, std::max(1, asyncLoadFrames)});
    return operation;
}

Scene* SceneManager::FindLoaded(std::string_view name) const
{
    for (const auto& scene : _scenes) {
        if (scene->Name() == name) {
            return scene.get();
        }
    }
    return nullptr;
}

Scene* SceneManager::TargetScene() const
{
    if (_building != nullptr) {
        return _building;
    }
    if (_active != nullptr) {
        return _active;
    }
    // Objects made before any load go to an untitled scene.
    auto* self = const_cast<SceneManager*>(this);
    self->_scenes.push_back(std::make_unique<Scene>("", -1, self->_nextHandle++));
    self->_active = self->_scenes.back().get();
    self->_active->_loaded = true;
    return self->_active;
}

Scene& SceneManager::PersistentScene()
{
    // Made on first use. Handle 0 cannot clash, since the other scenes count up from 1.
    if (_persistent == nullptr) {
        _persistentOwner = std::make_unique<Scene>("DontDestroyOnLoad", -1, 0);
        _persistentOwner->_loaded = true;
        _persistent = _persistentOwner.get();
    }
    return *_persistent;
}

void SceneManager::Step()
{
    // Loads asked for while applying these start next frame.
    const std::size_t count = _requests.size();
    std::vector<Request> ready;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Request& r = _requests[i];
        bool apply = true;
        if (r.operation != nullptr) {
            r.framesLeft -= 1;
            const int total = std::max(1, asyncLoadFrames);
            // With asyncLoadFrames at 4 the steps give 0.225, 0.45, 0.675 and 0.9; Apply then sets
            // 1 in the same Step as the last.
            r.operation->_progress
                = 0.9f * static_cast<float>(total - std::max(0, r.framesLeft)) / static_cast<float>(total);
            apply = r.framesLeft <= 0;
        }
        if (apply) {
            ready.push_back(std::move(r));
        } else {
            if (kept != i) {
                _requests[kept] = std::move(r);
            }
            ++kept;
        }
    }
    // Requests added beyond count stay queued after the kept ones.
    for (std::size_t i = count; i < _requests.size(); ++i) {
        _requests[kept++] = std::move(_requests[i]);
    }
    _requests.resize(kept);
    // Applied only once the queue has settled, because a builder or event handler may call
    // LoadScene and grow _requests.
    for (const Request& r : ready) {
        Apply(r);
    }
}

void SceneManager::Apply(const Request& request)
{
    const auto& definition = _definitions[static_cast<std::size_t>(request.buildIndex)];
    if (request.mode == LoadSceneMode::Single) {
        // Every open scene goes; the surviving scene stays.
        auto old = std::move(_scenes);
        _scenes.clear();
        _active = nullptr;
        for (auto it = old.rbegin(); it != old.rend(); ++it) {
            _engine.DestroySceneObjects(**it);
        }
    }
    _scenes.push_back(std::make_unique<Scene>(definition.name, request.buildIndex, _nextHandle++));
    Scene* scene = _scenes.back().get();
    if (request.mode == LoadSceneMode::Single || _active == nullptr) {
        _active = scene;
    }
    // Raised before _building is set: objects a handler makes now go to the active scene, which
    // for a single load is already this one.
    sceneBuilding.Raise(*scene, request.mode);
    Scene* previous = _building;
    _building = scene;
    _engine.BeginBuild();
    definition.builder(_engine);
    _engine.EndBuild();
    // The old value is put back only after EndBuild, so objects made during it still belong to
    // this scene.
    _building = previous;
    scene->_loaded = true;
    if (request.operation != nullptr) {
        request.operation->_progress = 1.f;
        request.operation->_done = true;
    }
    sceneLoaded.Raise(*scene, request.mode);
}

} // namespace Platform
