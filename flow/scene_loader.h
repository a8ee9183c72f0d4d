#pragma once
// Changes the playing scene behind a full-screen transition with a loading
// bar. A change is four beats shared with the transition's animation:
//   1. OpenLevel / RestartLevel record the target and fire "Trigger";
//   2. the animation covers the screen and sends "LoadTime" at its end;
//   3. LoadTime loads the target asynchronously, driving the bar;
//   4. once loaded, "Loaded" is fired and the animation uncovers.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/event.h"

namespace Platform {
class Animator;
class Image;
} // namespace Platform

namespace Framewright::Core {

class SceneLoader : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::Image> fillImage; // the loading bar, fill 0 to 1

    void Awake() override;
    // Follows the engine's scene loads while enabled.
    void OnEnable() override;

    // Requests the scene of that name.
    void OpenLevel(const std::string& levelName);
    // Requests the active scene again, by build index.
    void RestartLevel();
    // Sent by the transition once the screen is covered: starts the load.
    void LoadTime();

    // Build index of the engine's active scene.
    std::int32_t GetActiveSceneIndex() const;
    // A load started by LoadTime is running; another LoadTime meanwhile
    // is ignored (a request meanwhile plays once this one has uncovered).
    bool IsLoading() const;

    // Raised for every scene the engine reports loaded while enabled.
    Platform::Event<> ONSceneLoaded;

private:
    void FireTrigger(const char* name);
    void SetFill(float amount);
    Platform::Wait LoadStep();

    std::int32_t _levelIndexToLoad = -1; // build index; -1 loads _levelNameToLoad
    std::string _levelNameToLoad;
    Platform::Ref<Platform::Animator> _animator;
    std::shared_ptr<const Platform::AsyncOperation> _operation;
    std::uint64_t _loadRoutine = 0;
    bool _warnedNoAnimator = false;
};

} // namespace Framewright::Core
