#pragma once
// Haptics on the desktop: there is no motor to drive. A vibration is a
// no-op, said once on standard error (not in the game's log, so a game
// played in the window traces the same as its headless replay).

#include "platform/devices.h"

namespace Ornel::Backends::Desktop {

class DesktopHaptics : public Platform::IHaptics {
public:
    void Vibrate() override;
    int Vibrations() const { return _vibrations; }

private:
    int _vibrations = 0;
};

} // namespace Ornel::Backends::Desktop
