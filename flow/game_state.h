#pragma once
// Where the game is, and what just happened to it. The game manager is the
// only writer of the state and the only sender of actions.

#include <cstdint>

namespace Framewright::Core {

enum class GameState : std::int32_t {
    InMenu = 0, // no level is being played: before the first start, after a restart
    InGame = 1, // a level is being played
    Lose = 2,
    Win = 3,
    Pause = 4,
};

enum class GameAction : std::int32_t {
    Start = 0,
    End = 1, // first within every lose, win and restart
    Lose = 2,
    Win = 3,
    Restart = 4,
    Pause = 5,
    PauseContinue = 6,
};

const char* ToString(GameState state);
const char* ToString(GameAction action);

} // namespace Framewright::Core
