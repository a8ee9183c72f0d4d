#include "backends/system/web_opener.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/log.h"

extern char** environ;

namespace Ornel::Backends {
namespace {

constexpr std::size_t kMaxUrl = 2048;

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The address as it may appear in a log line: no line breaks or control
// characters, and not endless.
std::string Printable(std::string_view url)
{
    std::string out;
    for (char c : url.substr(0, 200)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (url.size() > 200) {
        out += "...";
    }
    return out;
}

} // namespace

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
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        why = "only http and https addresses open";
        return false;
    }
    if (url.size() > kMaxUrl) {
        why = "the address is longer than " + std::to_string(kMaxUrl) + " characters";
        return false;
    }
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            why = "the address holds a space or a control character";
            return false;
        }
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
        why = "the address names no host";
        return false;
    }
    return true;
}

void DesktopWebOpener::Open(std::string_view url)
{
    Reap(false);
    std::string why;
    if (!IsOpenable(url, why)) {
        _log->Warning("Not opening " + Printable(url) + ": " + why);
        return;
    }
    std::string address(url);
    char* argv[] = {_program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp: the address reaches the opener as one argument, never a shell.
    const int error = posix_spawnp(&pid, _program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        _log->Warning("Could not open " + Printable(url) + " with " + _program + ": " + std::strerror(error));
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
