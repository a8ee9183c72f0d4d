#pragma once
// The analytics service as a file: each progression event becomes one JSON
// line (id, status, progression name, score, time) appended to a file in a
// single write, so a run that stops early still leaves every event it
// reported and a line is there whole or not at all. Only a regular file is
// written (a pipe or device would block the game or lose the events), and
// a last line left torn by an earlier run is ended before appending. A file
// that cannot be written logs one warning; the game goes on.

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
    bool OpenFile();

    std::string _path;
    int _fd = -1;
    Platform::Log* _log = nullptr;
    bool _warned = false;
};

} // namespace Ornel::Backends
