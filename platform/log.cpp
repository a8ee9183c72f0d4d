#include "platform/log.h"

#include <algorithm>
#include <utility>

#include "platform/engine.h"

namespace Platform {

void Log::Write(LogLevel level, std::string_view text)
{
    if (_sinks.empty()) {
        return;
    }
    const LogLine line {level, std::string(text)};
    // Copy so that a sink may add or remove sinks.
    const auto sinks = _sinks;
    for (const auto& entry : sinks) {
        entry.sink(line);
    }
}

void Log::Info(std::string_view text)
{
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text)
{
    Write(LogLevel::Warning, text);
}

int Log::AddSink(Sink sink)
{
    const int id = _nextSinkId++;
    _sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id)
{
    std::erase_if(_sinks, [id](const SinkEntry& e) { return e.id == id; });
}

LogCapture::LogCapture(Log& log)
    : _log(log)
    , _sink(log.AddSink([this](const LogLine& line) { _lines.push_back(line); }))
{
}

LogCapture::LogCapture(Engine& engine)
    : LogCapture(engine.GetLog())
{
}

LogCapture::~LogCapture()
{
    _log.RemoveSink(_sink);
}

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

int LogCapture::Count(std::string_view text) const
{
    return static_cast<int>(
        std::count_if(_lines.begin(), _lines.end(), [text](const LogLine& l) { return l.text == text; }));
}

} // namespace Platform
