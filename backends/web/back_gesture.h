#pragma once
// The phone's back gesture on the page. It steps back through the game's
// screens as their own buttons do, and leaves the page only from the start
// screen:
//  - a question waiting for its answer is answered no;
//  - otherwise the topmost screen shown takes it: the in-level screen
//    pauses, the pause screen continues, the win screen goes on to the next
//    level, the lose screen tries again, the settings and the shop close,
//    each through its own button (one still waiting out its delay does
//    nothing, as a tap would do nothing); a screen without such a button
//    (the tutorial) is closed;
//  - on the start screen, or with no screen shown, it is not taken.
// Plain C++ over the engine, so it is tested natively; the page keeps the
// history entries that bring the gesture here.

#include "platform/engine.h"

namespace Ornel::Backends::Web {

// Whether a back gesture now would be taken by the game.
bool WouldTakeBack(Platform::Engine& engine);
// Takes the back gesture; false when it is not taken and the page should
// leave.
bool TakeBack(Platform::Engine& engine);

} // namespace Ornel::Backends::Web
