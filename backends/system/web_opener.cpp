#include "backends/system/web_opener.h"

#include <cerrno>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "backends/common/web_address.h"
#include "platform/log.h"

extern char** environ;

namespace Ornel::Backends {

DesktopWebOpener::DesktopWebOpener(Platform::Log& log, std::string program)
    : _log(&log)
    , _program(std::move(program))
{
}

DesktopWebOpener::~DesktopWebOpener()
{
    // Quitting does not wait for a browser; what has ended is reaped.
    Reap(false);
}

bool DesktopWebOpener::IsOpenable(std::string_view url, std::string& why)
{
    return IsOpenableAddress(url, why);
}

void DesktopWebOpener::Open(std::string_view url)
{
    Reap(false);
    std::string why;
    if (!IsOpenable(url, why)) {
        _log->Warning("Not opening " + PrintableAddress(url) + ": " + why);
        return;
    }
    std::string address(url);
    char* argv[] = {_program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // The game ignores SIGXFSZ; the opener and the browser it starts get
    // the default back.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // posix_spawnp: the address reaches the opener as one argument, never a shell.
    const int error = posix_spawnp(&pid, _program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        _log->Warning(
            "Could not open " + PrintableAddress(url) + " with " + _program + ": " + std::strerror(error));
        return;
    }
    ++_started;
    _children.push_back(pid);
}

void DesktopWebOpener::WaitForAll()
{
    Reap(true);
}

void DesktopWebOpener::Reap(bool wait)
{
    for (std::size_t i = 0; i < _children.size();) {
        int status = 0;
        pid_t done = 0;
        do {
            done = waitpid(_children[i], &status, wait ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0) {
            ++i; // still running
            continue;
        }
        // Ended, or not ours to wait for any more.
        _children[i] = _children.back();
        _children.pop_back();
    }
}

} // namespace Ornel::Backends
