#pragma once
// Preferences kept under one key of a key-value store (the browser's
// localStorage). Every write replaces the value at once and synchronously,
// so a closing tab cannot cut a change short. An unreadable value is copied
// to the first free "<key>.unreadable-N" before the game starts from the
// defaults; when even that copy is refused, writes are refused too, so the
// bad value is never overwritten.

#include <string>

#include "backends/web/key_value_store.h"
#include "platform/devices.h"

namespace Ornel::Backends::Web {

class WebStorage : public Platform::IStorage {
public:
    WebStorage(KeyValueStore& store, std::string key)
        : _store(store)
        , _key(std::move(key))
    {
    }

    bool Read(std::string& text) override;
    bool Write(std::string_view text) override;
    std::string SetAside() override;
    std::string Describe() const override { return "localStorage \"" + _key + "\""; }
    bool Refused() const override { return !_store.Available(); }

private:
    KeyValueStore& _store;
    std::string _key;
    bool _holdingBadValue = false;
};

} // namespace Ornel::Backends::Web
