#include "backends/replay/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace Ornel::Backends::Replay {

float FrameClock::Next(double realSeconds)
{
    const double real = std::max(0.0, realSeconds) / Unit;
    _real += real;
    // The usual frame: the mean of the first ones, then slowly learnt; a
    // stall or a burst barely moves it.
    ++_frames;
    const double sample = _frames > 1 ? std::clamp(real, _usual * 0.75, _usual * 1.25) : real;
    _usual += (sample - _usual) / std::min(_frames, 20);
    const double behind = _real - _given; // what this frame should make up
    double units = std::round(_usual);
    if (std::fabs(behind - units) > Slack) {
        units = std::max(0.0, std::round(behind));
    }
    _given += units;
    // The same float every time for the same step: a record keeps it once.
    return static_cast<float>(units) / 960.f;
}

} // namespace Ornel::Backends::Replay
