/*
 * Prints each analytics event and adds it to a JSON array stored as one string. Send reads that
 * string back, has ReadQueue check it, appends, trims and writes the whole array again, so no copy
 * of the queue stays in memory between events. When the check fails, SetAside either moves the
 * text away or sets _held, which stops queuing for the rest of this object's life.
 */
#include "backends/web/analytics_queue.h"

#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "platform/log.h"

namespace Ornel::Backends::Web {
namespace {

// Checked before parsing: printing a parsed value recurses, so a deeply
// nested one would overflow the stack on every visit.
bool ReadQueue(const std::string& text, nlohmann::ordered_json& queue, std::string& problem)
{
    problem = Platform::JsonTextProblem(text, AnalyticsQueue::MaxStoredBytes, AnalyticsQueue::MaxNesting);
    if (!problem.empty()) {
        return false;
    }
    // The false turns exceptions off: bad text comes back as a discarded value.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        problem = "not valid JSON";
        return false;
    }
    if (!parsed.is_array()) {
        problem = "not a JSON array";
        return false;
    }
    for (const auto& record : parsed) {
        if (!record.is_object()) {
            problem = "holds something that is not an event";
            return false;
        }
    }
    // The caller's queue is touched only once every record has passed.
    queue = std::move(parsed);
    return true;
}

} // namespace

void AnalyticsQueue::Warn(const std::string& text)
{
    if (_warned) {
        return;
    }
    // Set even without a log, so a log attached later does not get the missed warning.
    _warned = true;
    if (_log != nullptr) {
        _log->Warning(text);
    }
}

void AnalyticsQueue::SetAside(const std::string& text, const std::string& problem)
{
    const std::string where
        = "Analytics queue in localStorage \"" + _key + "\" could not be read (" + problem + ")";
    const std::string aside = KeepAsideUnreadable(_store, _key, text);
    if (!aside.empty()) {
        Warn(where + "; kept it as " + aside + " and started an empty queue");
        return;
    }
    // Writing now would destroy the only copy.
    _held = true;
    Warn(where + " and could not be kept aside; events are not queued");
}

bool AnalyticsQueue::Send(const Platform::AnalyticsEvent& event)
{
    const nlohmann::ordered_json record = {{"status", event.status}, {"progression", event.progression},
        {"score", event.score}, {"time", event.time}};
    const std::string line = record.dump();
    if (_print) {
        _print("analytics " + line);
    }
    // Checked after printing, so an event that cannot be queued still shows in the console.
    if (_capacity == 0 || _held || !_store.Available()) {
        return false;
    }
    nlohmann::ordered_json queue = nlohmann::ordered_json::array();
    std::string stored;
    if (_store.Get(_key, stored)) {
        std::string problem;
        if (!ReadQueue(stored, queue, problem)) {
            queue = nlohmann::ordered_json::array();
            SetAside(stored, problem);
            if (_held) {
                return false;
            }
        }
    }
    queue.push_back(record);
    if (queue.size() > _capacity) {
        // Usually drops one, but with a capacity of 200 and 250 records already stored it drops
        // the oldest 51.
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(queue.size() - _capacity));
    }
    return _store.Set(_key, queue.dump());
}

} // namespace Ornel::Backends::Web
