#pragma once
// Reports the course of each level to the analytics service: a start, a
// failure or a completion, each under the level's name with a score of 0.
// The service sits behind the engine's analytics transport.

#include "flow/game_state.h"
#include "platform/engine.h"

namespace Framewright::Core {
class GameManager;
}

namespace Ornel::Core {

class AnalyticsManager : public Platform::Component {
public:
    // Progression statuses as the service names them.
    static constexpr const char* StatusStart = "start";
    static constexpr const char* StatusFail = "fail";
    static constexpr const char* StatusComplete = "complete";

    // Follows the game manager's game actions.
    void Start() override;
    // Follows them again after a hide (a disable ends the subscription).
    void OnEnable() override;

private:
    void Subscribe();
    void OnGameAction(::Framewright::Core::GameAction action);
    void Report(const char* status);

    Platform::Ref<::Framewright::Core::GameManager> _gameManager;
    bool _started = false;
};

} // namespace Ornel::Core
