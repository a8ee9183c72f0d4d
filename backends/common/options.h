#pragma once
// Command-line options of the ornel program.

#include <cstdint>
#include <string>
#include <vector>

namespace Ornel::Backends {

struct Options {
    bool headless = false;
    std::uint64_t seed = 1;
    int fps = 60;
    int frames = -1; // -1: not given
    int levels = -1;
    std::string prefs;
    std::string bot = "none";
    std::string input;
    int width = 1080;
    int height = 1920;
    std::string scene;
    int crowd = -1;
    std::string trace;
    bool help = false;
};

// False with a message naming the problem for a usage error.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
const char* Usage();

} // namespace Ornel::Backends
