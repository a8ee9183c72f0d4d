/*
 * Runs a scene change as a chain: a request records its target and fires a trigger, LoadTime
 * starts the load, and LoadStep polls it once a frame until it can fire the second trigger.
 * Requests share the target fields, so a later one replaces an earlier one that LoadTime has not
 * yet read.
 */
#include "flow/scene_loader.h"

#include <algorithm>

#include "flow/game_constants.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace Framewright::Core {

using Platform::Log;

void SceneLoader::Awake()
{
    _animator = GetComponent<Platform::Animator>();
    RegisterMessage("LoadTime", [this] { LoadTime(); });
}

void SceneLoader::OnEnable()
{
    Connect(GetEngine().Scenes().sceneLoaded,
        [this](Platform::Scene&, Platform::LoadSceneMode) { ONSceneLoaded.Raise(); });
}

std::int32_t SceneLoader::GetActiveSceneIndex() const
{
    return GetEngine().Scenes().ActiveSceneBuildIndex();
}

bool SceneLoader::IsLoading() const
{
    // The id stays set after a load has ended, so the scheduler has to be asked as well; zero
    // means no load was ever started.
    return _loadRoutine != 0 && GetEngine().Routines().IsRunning(_loadRoutine);
}

void SceneLoader::OpenLevel(const std::string& levelName)
{
    _levelNameToLoad = levelName;
    // LoadTime prefers any index from 0 up, so one left by RestartLevel must be cleared for the
    // name to count.
    _levelIndexToLoad = -1;
    FireTrigger(GameConstants::ATrigger);
}

void SceneLoader::RestartLevel()
{
    _levelIndexToLoad = GetActiveSceneIndex();
    FireTrigger(GameConstants::ATrigger);
}

void SceneLoader::LoadTime()
{
    if (IsLoading()) {
        return;
    }
    SetFill(0.f);
    Platform::SceneManager& scenes = GetEngine().Scenes();
    _operation = _levelIndexToLoad >= 0
        ? scenes.LoadSceneAsync(_levelIndexToLoad, Platform::LoadSceneMode::Single)
        : scenes.LoadSceneAsync(_levelNameToLoad, Platform::LoadSceneMode::Single);
    if (_operation == nullptr) {
        // Not in the build (the engine has said so): uncover the scene that
        // keeps running rather than leave the screen covered.
        FireTrigger(GameConstants::ALoaded);
        return;
    }
    _loadRoutine = StartRoutine([this] { return LoadStep(); });
}

Platform::Wait SceneLoader::LoadStep()
{
    if (_operation == nullptr || _operation->IsDone()) {
        _operation.reset();
        FireTrigger(GameConstants::ALoaded);
        return Platform::Wait::Done();
    }
    // Loading proper ends at 0.9, where activation begins: full bar there.
    SetFill(std::clamp(_operation->Progress() / 0.9f, 0.f, 1.f));
    return Platform::Wait::NextFrame();
}

void SceneLoader::SetFill(float amount)
{
    if (auto* image = fillImage.Get()) {
        image->SetFillAmount(amount);
    }
}

void SceneLoader::FireTrigger(const char* name)
{
    if (auto* animator = _animator.Get()) {
        animator->SetTrigger(name);
        return;
    }
    // No transition to wait for: load at once instead of never.
    if (!_warnedNoAnimator) {
        _warnedNoAnimator = true;
        GetLog().Warning(
            "Scene loader on " + GetObject().Name() + " has no transition animator; scenes load at once");
    }
    // Only the covering trigger may load. LoadTime itself fires the other one after a failed load,
    // and would otherwise call itself without end.
    if (std::string_view(name) == GameConstants::ATrigger) {
        LoadTime();
    }
}

} // namespace Framewright::Core
