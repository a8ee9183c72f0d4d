#pragma once
// Analytics in the browser: each progression event is printed to the
// console and appended to a queue kept under one key of the page's
// key-value store, for a later upload. The queue is bounded: past the
// capacity the oldest events go first. A queue that cannot be read starts
// afresh.

#include <functional>
#include <string>
#include <string_view>

#include "backends/web/key_value_store.h"
#include "platform/devices.h"

namespace Ornel::Backends::Web {

class AnalyticsQueue : public Platform::IAnalyticsTransport {
public:
    using Print = std::function<void(std::string_view line)>;

    AnalyticsQueue(KeyValueStore& store, std::string key, std::size_t capacity, Print print)
        : _store(store)
        , _key(std::move(key))
        , _capacity(capacity)
        , _print(std::move(print))
    {
    }

    // False when the event could not be queued (it is still printed).
    bool Send(const Platform::AnalyticsEvent& event) override;

private:
    KeyValueStore& _store;
    std::string _key;
    std::size_t _capacity;
    Print _print;
};

} // namespace Ornel::Backends::Web
