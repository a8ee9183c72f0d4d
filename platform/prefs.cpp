/*
 * Holds integer settings in a map and trades them with the storage as one flat JSON object. Open
 * loads the map through Parse and sets the flags that later decide whether Flush may write.
 * Setting and deleting touch the map alone and mark it dirty when something really changed; Flush
 * then rewrites the whole object through Serialize. The dirty mark is cleared by a successful
 * write or a new Open, so a failed write is tried again at the next flush.
 */
#include "platform/prefs.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/devices.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace Platform {

bool Preferences::Parse(
    std::string_view text, std::map<std::string, std::int32_t, std::less<>>& out, std::string& problem)
{
    problem = JsonTextProblem(text, MaxStoredBytes, MaxNesting);
    if (!problem.empty()) {
        return false;
    }
    // With exceptions switched off, bad text comes back as a discarded value instead of a throw.
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        problem = "not valid JSON";
        return false;
    }
    if (!json.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    // Filled apart from out, so a bad entry halfway through leaves the caller's map untouched.
    std::map<std::string, std::int32_t, std::less<>> values;
    for (const auto& [key, value] : json.items()) {
        // A number written as 1.0 counts as floating point and is refused, as are booleans and
        // strings.
        if (!value.is_number_integer()) {
            problem = "value of \"" + key + "\" is not an integer";
            return false;
        }
        const auto wide = value.get<std::int64_t>();
        // Unsigned values are compared in their own type first, because a huge one wraps when read
        // as int64: 18446744073709551615 gives -1 in wide and would pass the signed check below.
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>()
                > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            problem = "value of \"" + key + "\" is out of range";
            return false;
        }
        if (wide < std::numeric_limits<std::int32_t>::min()
            || wide > std::numeric_limits<std::int32_t>::max()) {
            problem = "value of \"" + key + "\" is out of range";
            return false;
        }
        values[key] = static_cast<std::int32_t>(wide);
    }
    out = std::move(values);
    return true;
}

std::string Preferences::Serialize(const std::map<std::string, std::int32_t, std::less<>>& values)
{
    // Made an object explicitly: a default json value is null, so an empty map would be written as
    // text that Parse refuses.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        json[key] = value;
    }
    // Keys come from the game, but a key that is not valid text must not throw.
    return json.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void Preferences::Open(IStorage* storage, Log* log)
{
    _storage = storage;
    _log = log;
    // Unsaved changes from an earlier Open are dropped here, not flushed.
    _values.clear();
    _dirty = false;
    _holdWrites = false;
    _warnedWrite = false;
    if (storage == nullptr) {
        return;
    }
    std::string text;
    if (!storage->Read(text)) {
        return;
    }
    std::string problem;
    if (!Parse(text, _values, problem)) {
        _values.clear();
        const std::string aside = storage->SetAside();
        if (aside.empty()) {
            // Writing now would destroy the only copy of what was there.
            _holdWrites = true;
            Warn("Preferences in " + storage->Describe() + " could not be read (" + problem
                + ") and could not be moved aside; started from the defaults and will not write to it");
            return;
        }
        Warn("Preferences in " + storage->Describe() + " could not be read (" + problem + "); kept them as "
            + aside + " and started from the defaults");
    }
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    const auto it = _values.find(key);
    return it != _values.end() ? it->second : defaultValue;
}

void Preferences::SetInt(std::string_view key, std::int32_t value)
{
    const auto it = _values.find(key);
    // An equal value leaves the store clean and costs no write. An absent key is stored even when
    // the value is 0, so HasKey finds it afterwards.
    if (it != _values.end() && it->second == value) {
        return;
    }
    _values.insert_or_assign(std::string(key), value);
    Changed();
}

bool Preferences::StorageRefused() const
{
    return _storage != nullptr && (_storage->Refused() || _warnedWrite || _holdWrites);
}

bool Preferences::HasKey(std::string_view key) const
{
    return _values.find(key) != _values.end();
}

void Preferences::DeleteKey(std::string_view key)
{
    const auto it = _values.find(key);
    if (it != _values.end()) {
        _values.erase(it);
        Changed();
    }
}

void Preferences::DeleteAll()
{
    if (!_values.empty()) {
        _values.clear();
        Changed();
    }
}

void Preferences::Warn(const std::string& text) const
{
    if (_log != nullptr) {
        _log->Warning(text);
    }
}

void Preferences::Flush()
{
    // Without storage, or while writes are held, the dirty mark stays set and Dirty() goes on
    // reporting unsaved changes.
    if (!_dirty || _storage == nullptr || _holdWrites) {
        return;
    }
    if (!_storage->Write(Serialize(_values))) {
        // Still unsaved: every later flush tries again, so the changes reach
        // the storage once it has room; the warning is given once.
        if (!_warnedWrite) {
            Warn("Preferences could not be written to " + _storage->Describe()
                + "; changes are kept in memory only");
            _warnedWrite = true;
        }
        return;
    }
    _dirty = false;
    // Re-arms the warning for a later failure, and ends the failed state that StorageRefused reads
    // from this flag.
    _warnedWrite = false;
}

} // namespace Platform
