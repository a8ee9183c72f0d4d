#pragma once
// Analytics events on their way to the transport. Each gets an id and
// waits here until the transport took it, so a transport that is down for
// a while loses nothing, and a crash loses at most the event in flight.
// Past the cap the oldest events are dropped, with one warning.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/devices.h"

namespace Platform {

class Log;

class AnalyticsQueue {
public:
    static constexpr std::size_t DefaultCap = 256;

    // Where the transport is found: read at each delivery, so a device
    // swapped after the start is followed.
    void SetTransport(IAnalyticsTransport* const* transport) { _transport = transport; }
    // Where the warning about dropped events goes.
    void SetLog(Log* log) { _log = log; }
    void SetCap(std::size_t cap) { _cap = cap < 1 ? 1 : cap; }

    // Gives the event the next id, queues it and delivers what it can.
    // Returns the id.
    std::uint64_t Post(AnalyticsEvent event);
    // Hands waiting events to the transport, oldest first, until it refuses one.
    void Deliver();

    std::size_t Waiting() const { return _waiting.size(); }
    std::uint64_t Dropped() const { return _dropped; }

private:
    IAnalyticsTransport* const* _transport = nullptr;
    Log* _log = nullptr;
    std::deque<AnalyticsEvent> _waiting;
    std::size_t _cap = DefaultCap;
    std::uint64_t _nextId = 1;
    std::uint64_t _dropped = 0;
};

} // namespace Platform
