#pragma once
// The analytics service as a file: each progression event becomes one JSON
// line (id, run, status, progression name, score, time) appended to a file
// in a single write, so a run that stops early still leaves every event it
// reported and a line is there whole or not at all. The id counts the
// run's events; the run names the run, so the pair is unique across runs.
// Only a regular file is written (a pipe or device would block the game or
// lose the events), and a last line left torn by an earlier run is dropped
// before appending. Past MaxBytes the file becomes "<path>.1", replacing an
// older one, and a new file is begun. A file that cannot be written logs
// one warning; the game goes on.

#include <cstdint>
#include <string>

#include "platform/devices.h"
#include "platform/log.h"

namespace Ornel::Backends {

class AnalyticsFile : public Platform::IAnalyticsTransport {
public:
    // Some 6500 levels of events.
    static constexpr std::uint64_t DefaultMaxBytes = 1024 * 1024;

    explicit AnalyticsFile(std::string path, std::uint64_t maxBytes = DefaultMaxBytes);
    ~AnalyticsFile() override;
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    // "analytics.jsonl" in the folder of the preferences file at prefsPath.
    static std::string BesidePrefs(const std::string& prefsPath);

    // False when the line could not be written.
    bool Send(const Platform::AnalyticsEvent& event) override;

    const std::string& Path() const { return _path; }
    // Sixteen hexadecimal digits from the system's random source, new for
    // each transport; not the game's generator, so a seeded run keeps its
    // trace.
    const std::string& RunId() const { return _run; }
    // Where the warning goes: the engine's log, once there is an engine.
    void SetLog(Platform::Log* log) { _log = log; }

private:
    void WarnOnce(const std::string& problem);
    bool OpenFile();
    // Starts a new file when the line would take this one past the bound.
    bool Rotate(std::uint64_t lineBytes);

    std::string _path;
    std::uint64_t _maxBytes;
    std::string _run;
    int _fd = -1;
    Platform::Log* _log = nullptr;
    bool _warned = false;
    bool _warnedRotate = false;
};

} // namespace Ornel::Backends
