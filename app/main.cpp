// The ornel program: the game in a window, or headless with --headless.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "backends/common/options.h"
#include "backends/headless/runner.h"
#if ORNEL_DESKTOP
#include "backends/desktop/desktop_front_end.h"
#endif

int main(int argc, char** argv)
{
    // Past a file-size limit a write then fails like one to a full disk,
    // which every writer handles, instead of the signal ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    using namespace Ornel::Backends;
    const std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        std::fprintf(stderr, "ornel: %s\n%s", error.c_str(), Usage());
        return 2;
    }
    if (options.help) {
        if (std::fputs(Usage(), stdout) == EOF || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "ornel: cannot write to standard output: %s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    }
#if ORNEL_DESKTOP
    if (!options.headless) {
        return Desktop::RunDesktop(options);
    }
#endif
    return RunHeadless(options);
}
