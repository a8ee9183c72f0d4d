#pragma once
// A store of text values by key, the shape of the browser's localStorage.
// The page's implementation calls into it; tests use a map.

#include <string>
#include <string_view>

namespace Ornel::Backends::Web {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // False when the store cannot be used at all (private mode, switched off).
    virtual bool Available() const = 0;
    // False when the key holds nothing.
    virtual bool Get(std::string_view key, std::string& value) const = 0;
    // False when the value was not kept (quota, refused).
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual void Remove(std::string_view key) = 0;
};

// Copies an unreadable value to the first free "<key>.unreadable-N" and
// removes it from key; the name it went to, or empty when the store
// refused the copy (the value is then left where it is).
std::string KeepAsideUnreadable(KeyValueStore& store, const std::string& key, std::string_view value);

} // namespace Ornel::Backends::Web
