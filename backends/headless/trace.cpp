#include "backends/headless/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine.h"

namespace Ornel::Backends {

Trace::~Trace()
{
    Close();
}

bool Trace::Close(std::string& error)
{
    if (_file != nullptr) {
        if (std::fflush(_file) != 0 && _error == 0) {
            _error = errno != 0 ? errno : EIO;
        }
        if (_owned && std::fclose(_file) != 0 && _error == 0) {
            _error = errno != 0 ? errno : EIO;
        }
    }
    _file = nullptr;
    _owned = false;
    if (_error != 0) {
        error = "cannot write the trace to " + _path + ": " + std::strerror(_error);
        return false;
    }
    return true;
}

bool Trace::Open(const std::string& path, std::string& error)
{
    if (path.empty()) {
        return true;
    }
    _path = path == "-" ? "standard output" : path;
    _error = 0;
    if (path == "-") {
        _file = stdout;
        _owned = false;
        return true;
    }
    // Only a regular file: a FIFO with no reader would hold the game at the
    // open for ever, a device would take the trace nowhere. The open does
    // not block and empties the file only once it is known to be one.
    const std::string refused = "cannot write the trace to " + path + ": not a regular file";
    struct stat st { };
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = refused;
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write the trace to " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = refused;
        return false;
    }
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        error = "cannot write the trace to " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    _file = ::fdopen(fd, "w");
    if (_file == nullptr) {
        error = "cannot write the trace to " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    _owned = true;
    return true;
}

void Trace::Record(std::string_view type, const nlohmann::ordered_json& fields)
{
    if (_file == nullptr) {
        return;
    }
    nlohmann::ordered_json record;
    record["frame"] = _engine != nullptr ? _engine->GetTime().frameCount : 0;
    // Rounded so the text does not depend on how a float prints.
    const double time = _engine != nullptr ? _engine->GetTime().time : 0.0;
    record["time"] = std::round(time * 10000.0) / 10000.0;
    record["type"] = type;
    for (const auto& [key, value] : fields.items()) {
        record[key] = value;
    }
    const std::string line = record.dump() + "\n";
    if (std::fwrite(line.data(), 1, line.size(), _file) != line.size() && _error == 0) {
        _error = errno != 0 ? errno : EIO;
    }
}

} // namespace Ornel::Backends
