#pragma once
// Scenes registered by name and build index, loaded single or additive,
// at once (at the end of the frame) or asynchronously over frames.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"

namespace Platform {

class Engine;
class Object;

enum class LoadSceneMode : int { Single, Additive };

class Scene {
public:
    Scene(std::string name, int buildIndex, int handle)
        : _name(std::move(name))
        , _buildIndex(buildIndex)
        , _handle(handle)
    {
    }
    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    int Handle() const { return _handle; }
    bool IsLoaded() const { return _loaded; }
    const std::vector<Object*>& Roots() const { return _roots; }

private:
    friend class Engine;
    friend class SceneManager;
    friend class Object;
    std::string _name;
    int _buildIndex;
    int _handle;
    bool _loaded = false;
    std::vector<Object*> _roots;
};

// Progress of an asynchronous load: 0 to 0.9 while loading, 1 once done.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }

private:
    friend class SceneManager;
    float _progress = 0.f;
    bool _done = false;
    bool _cancelled = false;
};

using SceneBuilder = std::function<void(Engine&)>;

class SceneManager {
    friend class Engine;

public:
    explicit SceneManager(Engine& engine)
        : _engine(engine)
    {
    }

    // Registers a scene; its build index is its order of registration.
    int Register(std::string name, SceneBuilder builder);
    int SceneCount() const { return static_cast<int>(_definitions.size()); }
    bool Exists(std::string_view name) const { return IndexOf(name) >= 0; }
    int IndexOf(std::string_view name) const;
    const std::string& NameOf(int buildIndex) const;

    // Loads at the end of the current frame. False, with a warning, when
    // no such scene is registered.
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over several frames; none, with a warning, for an unknown scene.
    std::shared_ptr<const AsyncOperation> LoadSceneAsync(
        std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<const AsyncOperation> LoadSceneAsync(
        int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

    Scene* ActiveScene() const { return _active; }
    int ActiveSceneBuildIndex() const { return _active != nullptr ? _active->BuildIndex() : -1; }
    const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return _scenes; }
    Scene* FindLoaded(std::string_view name) const;
    // The scene that survives every load.
    Scene& PersistentScene();
    // Where new objects go: the scene being built, else the active one.
    Scene* TargetScene() const;

    // Raised after a scene has been built and woken.
    Event<Scene&, LoadSceneMode> sceneLoaded;
    // Raised just before a scene is built, once a single load has destroyed
    // the old scenes: where a recording of the scene's play begins.
    Event<Scene&, LoadSceneMode> sceneBuilding;

    // Frames an asynchronous load takes before it is done.
    int asyncLoadFrames = 4;

    // Engine side: advances loads; called once per frame.
    void Step();
    bool HasPendingLoads() const { return !_requests.empty(); }

private:
    struct Definition {
        std::string name;
        SceneBuilder builder;
    };
    struct Request {
        int buildIndex;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation; // none for an immediate load
        int framesLeft;
    };

    bool Warn(std::string_view what) const;
    void Apply(const Request& request);

    Engine& _engine;
    std::vector<Definition> _definitions;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistentOwner;
    Scene* _persistent = nullptr;
    Scene* _active = nullptr;
    Scene* _building = nullptr;
    std::vector<Request> _requests;
    int _nextHandle = 1;
};

} // namespace Platform
