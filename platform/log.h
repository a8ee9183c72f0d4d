#pragma once
// The engine log: plain information and warning lines. Each engine has its
// own; sinks receive each line as it is written, and a capture collects them
// for tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"

namespace Platform {

class Engine;

enum class LogLevel : int { Info, Warning };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    // Writing
    void Info(std::string_view text);
    void Warning(std::string_view text);

    // A sink hears every line until its connection ends; sinks run in the
    // order added and may add or end sinks. Ending one after its log is
    // gone does nothing.
    [[nodiscard]] Connection AddSink(Sink sink);

private:
    void Write(LogLevel level, std::string_view text);

    Event<const LogLine&> _lines;
};

// Collects every line of one log while both are alive.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    explicit LogCapture(Engine& engine);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
    Connection _sink;
};

} // namespace Platform
