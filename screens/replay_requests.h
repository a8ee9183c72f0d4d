#pragma once
// What the win and lose screens ask of whoever can show a level again or
// send it to a friend: the window and the page listen and do it; elsewhere
// (a headless run, a replay being watched) nobody does and the buttons are
// quiet. The game itself keeps nothing for it: every level is recorded by
// the front end as it is played.

#include "platform/engine.h"
#include "platform/event.h"

namespace Framewright::UI {

class ReplayRequests final : public Platform::Component {
public:
    // The level just played, from its start, again.
    void Watch() { ONWatch.Raise(); }
    // The level just played, as an address a friend can open.
    void Share() { ONShare.Raise(); }

    Platform::Event<> ONWatch;
    Platform::Event<> ONShare;
};

} // namespace Framewright::UI
