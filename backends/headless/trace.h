#pragma once
// The event trace: one JSON object per line, each with the frame number
// and the game time, so that two runs can be compared byte for byte.

#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {
class Engine;
}

namespace Ornel::Backends {

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // "-" writes to standard output; empty records nothing.
    bool Open(const std::string& path, std::string& error);
    void SetEngine(const Platform::Engine* engine) { _engine = engine; }
    bool Enabled() const { return _file != nullptr; }
    // Ends the trace; later records are dropped. False, with the reason,
    // when any of it could not be written (a full disk).
    bool Close(std::string& error);
    void Close()
    {
        std::string ignored;
        Close(ignored);
    }

    // Writes {"frame":..,"time":..,"type":type, ...fields}.
    void Record(
        std::string_view type, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

private:
    std::FILE* _file = nullptr;
    bool _owned = false;
    std::string _path;
    int _error = 0; // the first write error, 0 when none
    const Platform::Engine* _engine = nullptr;
};

} // namespace Ornel::Backends
