#include "backends/common/analytics_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace Ornel::Backends {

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
    // A line torn by a crash or a full disk is ended, so the next event
    // starts a line of its own.
    if (st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n' && ::write(fd, "\n", 1) != 1) {
            ::close(fd);
            WarnOnce(std::strerror(errno));
            return false;
        }
    }
    _fd = fd;
    return true;
}

bool AnalyticsFile::Send(const Platform::AnalyticsEvent& event)
{
    // Opened on the first event, so a run that reports nothing leaves no file.
    if (_fd < 0 && (_warned || !OpenFile())) {
        return false;
    }
    nlohmann::ordered_json line;
    line["id"] = event.id;
    line["status"] = event.status;
    line["progression"] = event.progression;
    line["score"] = event.score;
    // Rounded so the text does not depend on how a float prints.
    line["time"] = std::round(static_cast<double>(event.time) * 10000.0) / 10000.0;
    // A name that is not valid text is written with replacement characters, not refused.
    const std::string text
        = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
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
