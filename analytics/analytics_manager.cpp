#include "analytics/analytics_manager.h"

#include "flow/game_manager.h"
#include "platform/log.h"

namespace Ornel::Core {

using Framewright::Core::GameAction;
using Framewright::Core::GameManager;

void AnalyticsManager::Start()
{
    _started = true;
    if (GameManager::Instance == nullptr) {
        GetLog().Warning("Analytics has no game manager: nothing is reported");
        return;
    }
    _gameManager = GameManager::Instance;
    Subscribe();
}

void AnalyticsManager::OnEnable()
{
    // The first enable comes before Start, which subscribes itself.
    if (_started) {
        Subscribe();
    }
}

void AnalyticsManager::Subscribe()
{
    GameManager* manager = _gameManager.Get();
    if (manager == nullptr) {
        return;
    }
    Connect(manager->ONGameAction, [this](GameAction action) { OnGameAction(action); });
}

void AnalyticsManager::OnGameAction(GameAction action)
{
    switch (action) {
    case GameAction::Start:
        Report(StatusStart);
        break;
    case GameAction::Lose:
        Report(StatusFail);
        break;
    case GameAction::Win:
        Report(StatusComplete);
        break;
    case GameAction::End:
    case GameAction::Restart:
    case GameAction::Pause:
    case GameAction::PauseContinue:
        break;
    }
}

void AnalyticsManager::Report(const char* status)
{
    GameManager* manager = _gameManager.Get();
    const Framewright::Core::LevelSystem* levels = manager != nullptr ? manager->LevelSystem() : nullptr;
    if (levels == nullptr) {
        GetLog().Warning(std::string("Analytics has no level system: ") + status + " is not reported");
        return;
    }
    Platform::AnalyticsEvent event;
    event.status = status;
    // The level scene being played: the stored index may name a scene the
    // build lacks, which the game manager replaces with the first level.
    const Platform::Scene* active = GetEngine().Scenes().ActiveScene();
    const bool inLevel = active != nullptr && active->Name().rfind(levels->levelName, 0) == 0;
    event.progression = inLevel ? active->Name() : levels->CurrentLevelName();
    event.score = 0;
    event.time = GetTime().GameTime();
    // Queued until the service takes it; a failing transport reports itself.
    GetEngine().Analytics().Post(std::move(event));
}

} // namespace Ornel::Core
