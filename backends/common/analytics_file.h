#pragma once
// The analytics service as a file: each progression event becomes one JSON
// line (status, progression name, score, time) appended to a file and
// flushed at once, so a run that stops early still leaves every event it
// reported. A file that cannot be written logs one warning; the game goes on.

#include <cstdio>
#include <string>

#include "platform/devices.h"
#include "platform/log.h"

namespace Ornel::Backends {

class AnalyticsFile : public Platform::IAnalyticsTransport {
public:
    explicit AnalyticsFile(std::string path)
        : _path(std::move(path))
    {
    }
    ~AnalyticsFile() override;
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    // "analytics.jsonl" in the folder of the preferences file at prefsPath.
    static std::string BesidePrefs(const std::string& prefsPath);

    // False when the line could not be written.
    bool Send(const Platform::AnalyticsEvent& event) override;

    const std::string& Path() const { return _path; }
    // Where the warning goes: the engine's log, once there is an engine.
    void SetLog(Platform::Log* log) { _log = log; }

private:
    void WarnOnce(const std::string& problem);

    std::string _path;
    std::FILE* _file = nullptr;
    Platform::Log* _log = nullptr;
    bool _warned = false;
};

} // namespace Ornel::Backends
