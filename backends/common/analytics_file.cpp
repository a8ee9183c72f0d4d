#include "backends/common/analytics_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace Ornel::Backends {
namespace {

std::string MakeRunId()
{
    std::uint64_t bits = 0;
    if (::getentropy(&bits, sizeof bits) != 0) {
        // No random source: the clock and the process still tell runs apart.
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        bits = static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull
            + static_cast<std::uint64_t>(now.tv_nsec);
        bits ^= static_cast<std::uint64_t>(::getpid()) << 40;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// Where the whole lines of the file end: just past its last newline, 0 when
// it has none; -1 when it cannot be read.
off_t EndOfWholeLines(int fd, off_t size)
{
    char buffer[4096];
    off_t at = size;
    while (at > 0) {
        const off_t from
            = at > static_cast<off_t>(sizeof buffer) ? at - static_cast<off_t>(sizeof buffer) : 0;
        const auto want = static_cast<std::size_t>(at - from);
        if (::pread(fd, buffer, want, from) != static_cast<ssize_t>(want)) {
            return -1;
        }
        for (std::size_t i = want; i-- > 0;) {
            if (buffer[i] == '\n') {
                return from + static_cast<off_t>(i) + 1;
            }
        }
        at = from;
    }
    return 0;
}

} // namespace

AnalyticsFile::AnalyticsFile(std::string path, std::uint64_t maxBytes)
    : _path(std::move(path))
    , _maxBytes(maxBytes)
    , _run(MakeRunId())
{
}

AnalyticsFile::~AnalyticsFile()
{
    if (_fd >= 0) {
        ::close(_fd);
    }
}

std::string AnalyticsFile::BesidePrefs(const std::string& prefsPath)
{
    const auto slash = prefsPath.find_last_of('/');
    if (slash == std::string::npos) {
        return "analytics.jsonl";
    }
    return prefsPath.substr(0, slash + 1) + "analytics.jsonl";
}

void AnalyticsFile::WarnOnce(const std::string& problem)
{
    if (_warned) {
        return;
    }
    _warned = true;
    if (_log != nullptr) {
        _log->Warning("Analytics cannot write " + _path + ": " + problem + "; events are not kept");
    }
}

bool AnalyticsFile::OpenFile()
{
    struct stat st { };
    if (::stat(_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        WarnOnce("not a regular file");
        return false;
    }
    // Without blocking all the same: a FIFO put there since must not stop
    // the game. Read too, to see how the last line ends.
    const int fd = ::open(_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        WarnOnce(std::strerror(errno));
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        WarnOnce("not a regular file");
        return false;
    }
    // A line torn by a crash or a full disk is no event: it is dropped, so
    // the file holds whole lines only.
    if (st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') {
            const off_t whole = EndOfWholeLines(fd, st.st_size);
            if (whole < 0 || ::ftruncate(fd, whole) != 0) {
                const int error = errno;
                ::close(fd);
                WarnOnce(std::strerror(error));
                return false;
            }
        }
    }
    _fd = fd;
    return true;
}

bool AnalyticsFile::Rotate(std::uint64_t lineBytes)
{
    struct stat mine { };
    struct stat named { };
    if (::fstat(_fd, &mine) != 0) {
        return true;
    }
    // A game sharing the file may have begun a new one: follow it.
    if (::stat(_path.c_str(), &named) != 0 || named.st_dev != mine.st_dev || named.st_ino != mine.st_ino) {
        ::close(_fd);
        _fd = -1;
        if (!OpenFile() || ::fstat(_fd, &mine) != 0) {
            return false;
        }
    }
    if (mine.st_size == 0 || static_cast<std::uint64_t>(mine.st_size) + lineBytes <= _maxBytes) {
        return true;
    }
    const std::string previous = _path + ".1";
    if (::rename(_path.c_str(), previous.c_str()) != 0) {
        // Nothing is lost: the events go on into this file, past the bound.
        if (!_warnedRotate && _log != nullptr) {
            _log->Warning("Analytics cannot move " + _path + " to " + previous + ": " + std::strerror(errno)
                + "; the file grows past " + std::to_string(_maxBytes / 1024) + " KB");
        }
        _warnedRotate = true;
        return true;
    }
    ::close(_fd);
    _fd = -1;
    return OpenFile();
}

bool AnalyticsFile::Send(const Platform::AnalyticsEvent& event)
{
    // Opened on the first event, so a run that reports nothing leaves no file.
    if (_fd < 0 && (_warned || !OpenFile())) {
        return false;
    }
    nlohmann::ordered_json line;
    line["id"] = event.id;
    line["run"] = _run;
    line["status"] = event.status;
    line["progression"] = event.progression;
    line["score"] = event.score;
    // Rounded so the text does not depend on how a float prints.
    line["time"] = std::round(static_cast<double>(event.time) * 10000.0) / 10000.0;
    // A name that is not valid text is written with replacement characters, not refused.
    const std::string text
        = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (!Rotate(text.size())) {
        return false;
    }
    struct stat st { };
    const bool sized = ::fstat(_fd, &st) == 0;
    const ssize_t n = ::write(_fd, text.data(), text.size());
    if (n == static_cast<ssize_t>(text.size())) {
        return true;
    }
    const int error = n < 0 ? errno : ENOSPC;
    // Part of a line is taken back, so the file holds whole lines only.
    if (n > 0 && sized && ::ftruncate(_fd, st.st_size) != 0) {
        (void)::write(_fd, "\n", 1);
    }
    WarnOnce(std::strerror(error));
    return false;
}

} // namespace Ornel::Backends
