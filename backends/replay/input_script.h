#pragma once
// Scripted input: one action per line, "FRAME down X Y", "FRAME move X Y",
// "FRAME up X Y", "FRAME cancel X Y" (the system took the touch; screen
// pixels), "FRAME tap NAME" (the centre of that UI object), "FRAME key NAME"
// (a press), "FRAME keydown NAME" and "FRAME keyup NAME" (held in between).
// A recorded game adds what the window saw: "FRAME time SECONDS" (that
// frame's real delta, in place of the fixed step), "FRAME focus on|off",
// "FRAME screen W H", "FRAME insets LEFT RIGHT TOP BOTTOM" (the pixels a
// notch or the system's bars cover) and "FRAME quit" (the window was closed).
// Blank lines and lines starting with # are skipped.
//
// The same actions are what a replay record carries, frame by frame.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace Platform {
class Engine;
}

namespace Ornel::Backends {

struct ScriptAction {
    enum class Kind : int {
        Down,
        Move,
        Up,
        Cancel,
        Tap,
        Key,
        KeyDown,
        KeyUp,
        Time,
        Focus,
        Screen,
        Quit,
        Insets,
    };
    int frame = 0;
    Kind kind = Kind::Down;
    float x = 0.f; // pixels; for Time the seconds; for Screen the width
    float y = 0.f; // pixels; for Screen the height
    bool on = false; // for Focus
    std::string name;
    Platform::ScreenInsets insets; // for Insets
    int line = 0;
};

// False with "LINE: problem" for the first malformed line.
bool ParseInputScript(std::string_view text, std::vector<ScriptAction>& actions, std::string& error);

// Hands the engine every action of actions[next...] due by frame, before
// that frame runs, and moves next past them; a recorded frame time replaces
// delta. A tap on a name no UI object has warns in the game's log.
void FeedScript(Platform::Engine& engine, const std::vector<ScriptAction>& actions, std::size_t& next,
    long long frame, float& delta);

} // namespace Ornel::Backends
