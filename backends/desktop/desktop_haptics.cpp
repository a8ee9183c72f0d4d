/*
 * Counts each vibration request and prints a notice to standard error for the first one.
 */
#include "backends/desktop/desktop_haptics.h"

#include <cstdio>

namespace Ornel::Backends::Desktop {

void DesktopHaptics::Vibrate()
{
    if (_vibrations++ == 0) {
        std::fputs("ornel: vibration asked; the desktop has no vibration motor, so none is felt\n", stderr);
    }
}

} // namespace Ornel::Backends::Desktop
