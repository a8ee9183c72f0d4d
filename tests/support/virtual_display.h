#pragma once
// A virtual X display server (Xvfb) for window tests: started on a free
// display number, stopped with the test. Mesa draws into it in software.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() { Stop(); }

    // Starts Xvfb; false with the reason when it cannot be started here.
    bool Start(std::string& problem)
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            problem = "no pipe for Xvfb";
            return false;
        }
        _pid = ::fork();
        if (_pid < 0) {
            problem = "cannot fork for Xvfb";
            return false;
        }
        if (_pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // Quiet: the server's start-up chatter is not the test's output.
            std::freopen("/dev/null", "w", stderr);
            std::freopen("/dev/null", "w", stdout);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it takes connections.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            problem = "Xvfb could not be started (is the xvfb package installed?)";
            Stop();
            return false;
        }
        _name = ":" + number;
        return true;
    }

    void Stop()
    {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            int status = 0;
            while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) { }
            _pid = -1;
        }
    }

    // ":N"
    const std::string& Name() const { return _name; }

private:
    pid_t _pid = -1;
    std::string _name;
};

} // namespace Testing
