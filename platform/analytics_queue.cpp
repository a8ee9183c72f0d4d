/*
 * Holds events in order between posting and sending, and removes one only when the transport
 * accepts it.
 */
#include "platform/analytics_queue.h"

#include <string>

#include "platform/log.h"

namespace Platform {

std::uint64_t AnalyticsQueue::Post(AnalyticsEvent event)
{
    event.id = _nextId++;
    // Copied now, because the event is moved away and may already be delivered by the return.
    const std::uint64_t id = event.id;
    _waiting.push_back(std::move(event));
    while (_waiting.size() > _cap) {
        if (_dropped == 0 && _log != nullptr) {
            _log->Warning("Analytics queue is full (" + std::to_string(_cap)
                + " events the service has not taken); dropping the oldest");
        }
        // With a cap of 256, the 257th waiting event pushes out the one at the front.
        _waiting.pop_front();
        ++_dropped;
    }
    Deliver();
    return id;
}

void AnalyticsQueue::Deliver()
{
    IAnalyticsTransport* transport = _transport != nullptr ? *_transport : nullptr;
    if (transport == nullptr) {
        return;
    }
    while (!_waiting.empty() && transport->Send(_waiting.front())) {
        _waiting.pop_front();
    }
}

} // namespace Platform
