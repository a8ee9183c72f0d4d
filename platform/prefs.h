#pragma once
// The preferences store: 32-bit integers by string key. Every change is
// written through at once; stored data that cannot be read is kept aside
// and the store starts empty, so callers see their defaults.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Platform {

class IStorage;
class Log;

class Preferences {
public:
    Preferences() = default;
    explicit Preferences(IStorage* storage, Log* log = nullptr) { Open(storage, log); }

    // Reads the storage; none keeps values in memory only. Problems are
    // reported to log, when there is one.
    void Open(IStorage* storage, Log* log = nullptr);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::map<std::string, std::int32_t, std::less<>>& Values() const { return _values; }

    // True while changes are not reaching the storage: it refuses to keep
    // anything, or its last write failed. The start screen tells the player.
    bool StorageRefused() const;

    // Parses stored text; false for anything but an object of 32-bit integers.
    static bool Parse(
        std::string_view text, std::map<std::string, std::int32_t, std::less<>>& out, std::string& problem);
    static std::string Serialize(const std::map<std::string, std::int32_t, std::less<>>& values);

private:
    void Flush();
    void Warn(const std::string& text) const;

    IStorage* _storage = nullptr;
    Log* _log = nullptr;
    std::map<std::string, std::int32_t, std::less<>> _values;
    bool _warnedWrite = false;
};

} // namespace Platform
