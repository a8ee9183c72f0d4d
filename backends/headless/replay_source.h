#pragma once
// What --replay names, turned into a record: a shared address (anything
// holding "#r=" and the record after it), or a file holding such an
// address, a bare record, or a window's --record recording (an input script
// whose "# start" line gives the run's settings and starting store).

#include <string>

#include "backends/replay/record.h"

namespace Ornel::Backends {

// The fragment key a shared address carries its record under.
inline constexpr const char* kReplayFragment = "#r=";

// Ok with the record; otherwise the result and a sentence saying why.
Replay::DecodeResult LoadReplay(
    const std::string& pathOrAddress, Replay::Record& record, std::string& message);

// The "# start" line a window's recording carries after its first line:
// what a replay needs beyond the script (settings' build, seed, screen,
// crowd and store, and the scene the run began in, empty for the boot).
std::string RecordingStartLine(const Replay::Record& settings, const std::string& scene);

// Reads a small regular file whole; false with a message (a directory, a
// device, a pipe or anything past maxBytes is refused).
bool ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);

} // namespace Ornel::Backends
