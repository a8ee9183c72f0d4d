#pragma once
// Analytics in the browser: each progression event is printed to the
// console and appended to a queue kept under one key of the page's
// key-value store, for a later upload. The queue is bounded: past the
// capacity the oldest events go first. Stored text that is not a queue
// (too large, too deep, not an array of records) is copied to the first
// free "<key>.unreadable-N" and the queue starts empty, with one warning;
// when it cannot be copied it is left as it is and nothing is queued.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "backends/web/key_value_store.h"
#include "platform/devices.h"

namespace Platform {
class Log;
}

namespace Ornel::Backends::Web {

class AnalyticsQueue : public Platform::IAnalyticsTransport {
public:
    using Print = std::function<void(std::string_view line)>;

    // A queue of 200 records is some 20 KB, two records deep.
    static constexpr std::size_t MaxStoredBytes = 1024 * 1024;
    static constexpr int MaxNesting = 4;

    AnalyticsQueue(KeyValueStore& store, std::string key, std::size_t capacity, Print print)
        : _store(store)
        , _key(std::move(key))
        , _capacity(capacity)
        , _print(std::move(print))
    {
    }

    // Where the warning about an unreadable queue goes.
    void SetLog(Platform::Log* log) { _log = log; }

    // False when the event could not be queued (it is still printed).
    bool Send(const Platform::AnalyticsEvent& event) override;

private:
    // Copies unreadable stored text aside, or holds the queue when it cannot.
    void SetAside(const std::string& text, const std::string& problem);
    void Warn(const std::string& text);

    KeyValueStore& _store;
    std::string _key;
    std::size_t _capacity;
    Print _print;
    Platform::Log* _log = nullptr;
    bool _held = false; // an unreadable value that could not be kept aside
    bool _warned = false;
};

} // namespace Ornel::Backends::Web
