/*
 * Passes each log line to the subscribed sinks as an event, and offers a capture that is itself
 * such a sink. The log stores nothing, so lines written before a sink is added are lost to it.
 */
#include "platform/log.h"

#include <algorithm>
#include <utility>

#include "platform/engine.h"

namespace Platform {

void Log::Write(LogLevel level, std::string_view text)
{
    // Saves building the string when nobody listens.
    if (!_lines.HasSubscribers()) {
        return;
    }
    _lines.Raise(LogLine {level, std::string(text)});
}

void Log::Info(std::string_view text)
{
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text)
{
    Write(LogLevel::Warning, text);
}

Connection Log::AddSink(Sink sink)
{
    return _lines.Connect(std::move(sink));
}

// The sink holds this object's address, which is why a capture cannot be copied.
LogCapture::LogCapture(Log& log)
    : _sink(log.AddSink([this](const LogLine& line) { _lines.push_back(line); }))
{
}

LogCapture::LogCapture(Engine& engine)
    : LogCapture(engine.GetLog())
{
}

LogCapture::~LogCapture() = default;

std::vector<std::string> LogCapture::Texts() const
{
    std::vector<std::string> texts;
    texts.reserve(_lines.size());
    for (const auto& line : _lines) {
        texts.push_back(line.text);
    }
    return texts;
}

bool LogCapture::Contains(std::string_view text) const
{
    return Count(text) > 0;
}

// Matches whole lines, not parts of them, and so does Contains.
int LogCapture::Count(std::string_view text) const
{
    return static_cast<int>(
        std::count_if(_lines.begin(), _lines.end(), [text](const LogLine& l) { return l.text == text; }));
}

} // namespace Platform
