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
    bool screenGiven = false; // --screen was given (the window opens at 540x960 otherwise)
    std::string scene;
    int crowd = -1;
    std::string trace;
    std::string screenshot; // window: save the last frame here as a PNG
    std::string record; // window: write what the player did here as an input script
    std::string replay; // a shared replay's address, or a file with one or a --record recording
    std::string share; // where the record of the level in play goes when the run ends
    bool help = false;
};

// False with a message naming the problem for a usage error.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
const char* Usage();

// Frames the run may last: --frames, else a budget per level asked for,
// else a short demo. In 64 bits: many levels pass the range of an int.
std::int64_t FrameLimit(const Options& options);

} // namespace Ornel::Backends
