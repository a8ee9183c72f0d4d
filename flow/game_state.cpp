/*
 * Gives states and actions fixed text names, held in string literals, so callers may keep the
 * pointer and must not free it.
 */
#include "flow/game_state.h"

namespace Framewright::Core {

const char* ToString(GameState state)
{
    switch (state) {
    case GameState::InMenu:
        return "InMenu";
    case GameState::InGame:
        return "InGame";
    case GameState::Lose:
        return "Lose";
    case GameState::Win:
        return "Win";
    case GameState::Pause:
        return "Pause";
    }
    // Reached only by a value that is no enumerator, such as a cast integer.
    return "Unknown";
}

const char* ToString(GameAction action)
{
    switch (action) {
    case GameAction::Start:
        return "Start";
    case GameAction::End:
        return "End";
    case GameAction::Lose:
        return "Lose";
    case GameAction::Win:
        return "Win";
    case GameAction::Restart:
        return "Restart";
    case GameAction::Pause:
        return "Pause";
    case GameAction::PauseContinue:
        return "PauseContinue";
    }
    return "Unknown";
}

} // namespace Framewright::Core
