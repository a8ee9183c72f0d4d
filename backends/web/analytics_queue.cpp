#include "backends/web/analytics_queue.h"

#include <nlohmann/json.hpp>

namespace Ornel::Backends::Web {

bool AnalyticsQueue::Send(const Platform::AnalyticsEvent& event)
{
    const nlohmann::ordered_json record = {{"status", event.status}, {"progression", event.progression},
        {"score", event.score}, {"time", event.time}};
    const std::string line = record.dump();
    if (_print) {
        _print("analytics " + line);
    }
    if (_capacity == 0 || !_store.Available()) {
        return false;
    }
    nlohmann::ordered_json queue = nlohmann::ordered_json::array();
    std::string stored;
    if (_store.Get(_key, stored)) {
        nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(stored, nullptr, false);
        if (parsed.is_array()) {
            queue = std::move(parsed);
        }
    }
    queue.push_back(record);
    if (queue.size() > _capacity) {
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(queue.size() - _capacity));
    }
    return _store.Set(_key, queue.dump());
}

} // namespace Ornel::Backends::Web
