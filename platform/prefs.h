#pragma once
// The preferences store: 32-bit integers by string key. Changes are kept in
// memory and reach the storage together in one atomic rewrite when the
// engine flushes (at the end of each frame, on quit and on focus loss), so
// what is stored is always a state the game was in between two frames.
// Stored data that cannot be read is kept aside and the store starts
// empty, so callers see their defaults; when it cannot be kept aside the
// store runs from memory and writes nothing, so the data is not lost.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Platform {

class IStorage;
class Log;

class Preferences {
public:
    // Stored text past these is refused before parsing: a real store is a
    // few hundred bytes of one flat object.
    static constexpr std::size_t MaxStoredBytes = 1024 * 1024;
    static constexpr int MaxNesting = 32;

    Preferences() = default;
    explicit Preferences(IStorage* storage, Log* log = nullptr) { Open(storage, log); }
    // Unsaved changes are written on the way out; the storage must outlive it.
    ~Preferences() { Flush(); }
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Reads the storage; none keeps values in memory only. Problems are
    // reported to log, when there is one.
    void Open(IStorage* storage, Log* log = nullptr);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changes since the last flush as one rewrite; nothing to do
    // when there are none. A failed write warns once, keeps the values in
    // memory and leaves them unsaved, so the next flush tries again.
    void Flush();
    bool Dirty() const { return _dirty; }
    // True when unreadable stored data could not be kept aside: nothing is
    // written over it.
    bool WritesHeld() const { return _holdWrites; }

    const std::map<std::string, std::int32_t, std::less<>>& Values() const { return _values; }

    // True while changes are not reaching the storage: it refuses to keep
    // anything, its last write failed, or it holds data that could not be
    // kept aside. The start screen tells the player.
    bool StorageRefused() const;

    // Parses stored text; false for anything but an object of 32-bit
    // integers (too large, too deep, or followed by anything but white
    // space included). Never throws.
    static bool Parse(
        std::string_view text, std::map<std::string, std::int32_t, std::less<>>& out, std::string& problem);
    static std::string Serialize(const std::map<std::string, std::int32_t, std::less<>>& values);

private:
    void Changed() { _dirty = true; }
    void Warn(const std::string& text) const;

    IStorage* _storage = nullptr;
    Log* _log = nullptr;
    std::map<std::string, std::int32_t, std::less<>> _values;
    bool _dirty = false;
    bool _holdWrites = false;
    bool _warnedWrite = false;
};

} // namespace Platform
