#pragma once
// The engine log: plain information and warning lines. Each engine has its
// own; sinks receive each line as it is written, and a capture collects them
// for tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

    // Sinks run in the order added; a sink may add or remove sinks.
    int AddSink(Sink sink);
    void RemoveSink(int id);

private:
    struct SinkEntry {
        int id;
        Sink sink;
    };
    void Write(LogLevel level, std::string_view text);

    std::vector<SinkEntry> _sinks;
    int _nextSinkId = 1;
};

// Collects every line of one log while alive; the log must outlive it.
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
    Log& _log;
    std::vector<LogLine> _lines;
    int _sink;
};

} // namespace Platform
