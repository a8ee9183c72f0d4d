#pragma once
// Scripted input: one action per line, "FRAME down X Y", "FRAME move X Y",
// "FRAME up X Y", "FRAME cancel X Y" (the system took the touch; screen
// pixels), "FRAME tap NAME" (the centre of that UI object), "FRAME key NAME"
// (a press), "FRAME keydown NAME" and "FRAME keyup NAME" (held in between).
// Blank lines and lines starting with # are skipped.

#include <string>
#include <string_view>
#include <vector>

namespace Ornel::Backends {

struct ScriptAction {
    enum class Kind : int { Down, Move, Up, Cancel, Tap, Key, KeyDown, KeyUp };
    int frame = 0;
    Kind kind = Kind::Down;
    float x = 0.f;
    float y = 0.f;
    std::string name;
    int line = 0;
};

// False with "LINE: problem" for the first malformed line.
bool ParseInputScript(std::string_view text, std::vector<ScriptAction>& actions, std::string& error);

} // namespace Ornel::Backends
