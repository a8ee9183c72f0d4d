#include "backends/web/drawing_resolution.h"

#include <algorithm>
#include <cmath>

namespace Ornel::Backends::Web {

namespace {

constexpr float kLate = 1.f / 45.f; // an average frame longer than this runs late
constexpr float kTimely = 1.f / 55.f; // one shorter keeps time
constexpr float kLateFor = 1.5f; // seconds late before a step down
constexpr float kTimelyFor = 6.f; // seconds in time before a step up
constexpr float kHitch = 0.25f; // a frame this long is a pause (a hidden page), not load

} // namespace

bool DrawingResolution::Frame(float seconds)
{
    if (!(seconds > 0.f) || seconds >= kHitch) {
        return false;
    }
    _average += (seconds - _average) * std::min(seconds * 4.f, 1.f);
    if (_average > kLate) {
        _late += seconds;
        _timely = 0.f;
    } else {
        _late = 0.f;
        _timely = _average < kTimely ? _timely + seconds : 0.f;
    }
    if (_late >= kLateFor && _cap > kLeastPerCssPixel) {
        _cap = std::max(_cap - kStep, kLeastPerCssPixel);
        _late = 0.f;
        _average = kTimely; // judged afresh at the new size
        return true;
    }
    if (_timely >= kTimelyFor && _cap < kMostPerCssPixel) {
        _cap = std::min(_cap + kStep, kMostPerCssPixel);
        _timely = 0.f;
        return true;
    }
    return false;
}

float DrawingResolution::Ratio(double devicePixelRatio) const
{
    const auto device = static_cast<float>(devicePixelRatio);
    if (!(device > 0.f) || !std::isfinite(device)) {
        return 1.f;
    }
    return std::min(device, _cap);
}

} // namespace Ornel::Backends::Web
