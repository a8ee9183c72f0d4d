/*
 * Entries sit in a public map and two public flags decide whether calls succeed, so a test can
 * seed, refuse and inspect storage between any two calls of the code that uses it.
 */
#pragma once
// A key-value store in memory that can refuse like a browser's: off
// entirely (private mode) or full (quota).

#include <map>
#include <string>

#include "backends/web/key_value_store.h"

namespace OrnelTest {

class FakeStore : public Ornel::Backends::Web::KeyValueStore {
public:
    // The transparent comparator lets find take a string_view without building a string first.
    std::map<std::string, std::string, std::less<>> items;
    bool available = true;
    bool full = false;

    bool Available() const override { return available; }
    // A full store still reads, and on false the caller's value is left untouched.
    bool Get(std::string_view key, std::string& value) const override
    {
        const auto it = items.find(key);
        if (!available || it == items.end()) {
            return false;
        }
        value = it->second;
        return true;
    }
    bool Set(std::string_view key, std::string_view value) override
    {
        if (!available || full) {
            return false;
        }
        items.insert_or_assign(std::string(key), std::string(value));
        return true;
    }
    // Ignores both flags, and a missing key is no error.
    void Remove(std::string_view key) override
    {
        const auto it = items.find(key);
        if (it != items.end()) {
            items.erase(it);
        }
    }
};

} // namespace OrnelTest
