#pragma once
// Opens web addresses in the system's browser on the desktop: the opener
// program (xdg-open) is started with the address as its one argument, with
// no shell in between, and only http and https addresses are handed over.
//
// What it cannot do: it does not know whether the browser showed the page;
// a refused address or an opener that could not start is logged and
// otherwise ignored, as a tap on a link would be.

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/devices.h"
#include "platform/log.h"

namespace Ornel::Backends {

class DesktopWebOpener : public Platform::IWebOpener {
public:
    // program: the opener started for each address, by name on PATH or by
    // path; log takes what it refuses or fails to open, and must outlive it.
    explicit DesktopWebOpener(Platform::Log& log, std::string program = "xdg-open");
    ~DesktopWebOpener() override;
    DesktopWebOpener(const DesktopWebOpener&) = delete;
    DesktopWebOpener& operator=(const DesktopWebOpener&) = delete;

    void Open(std::string_view url) override;

    // True for an address this opener hands over: http or https, a host,
    // no spaces or control characters, of a sane length. Otherwise why says
    // what is wrong.
    static bool IsOpenable(std::string_view url, std::string& why);

    const std::string& Program() const { return _program; }
    // Openers started so far.
    int Started() const { return _started; }
    // Waits until every opener started has ended.
    void WaitForAll();

private:
    void Reap(bool wait);

    Platform::Log* _log;
    std::string _program;
    std::vector<pid_t> _children; // started and not yet reaped
    int _started = 0;
};

} // namespace Ornel::Backends
