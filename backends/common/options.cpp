/*
 * Reads the argument list into an Options struct in one pass from left to right, then checks the
 * combinations that no option can judge alone. Values go through small local readers that move the
 * shared loop index on, and numbers and sizes end in one strict, range-checked parser. The first
 * problem stops the parse with a message; what was stored before it stays in the struct, so the
 * options count only after a true result. The frame budget is worked out later from the finished
 * struct.
 */
#include "backends/common/options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace Ornel::Backends {
namespace {

// The whole text must be one decimal number between min and max, both included; out is untouched
// otherwise. strtoll skips leading white space and takes a sign, so "+5" passes, while "5x" and "5
// " fail because end stops short of the terminator.
bool ParseInt(const std::string& text, long long min, long long max, long long& out)
{
    // strtoll turns an empty text into 0 with end already at the terminator, so it would pass for
    // a real zero.
    if (text.empty()) {
        return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old error would fail
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

// Splits at the first x: "1080x1920" gives 1080 and 1920, "1080x" fails on its empty half and
// "10x20x30" on the "x30" left over. Both halves are parsed before either is stored, so a refused
// size changes nothing.
bool ParseSize(const std::string& text, int& width, int& height)
{
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    long long w = 0;
    long long h = 0;
    if (!ParseInt(text.substr(0, x), 1, 16384, w) || !ParseInt(text.substr(x + 1), 1, 16384, h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

const char* Usage()
{
    return "usage: ornel [--headless] [--seed N] [--fps N] [--frames N] [--levels N] [--prefs PATH]\n"
           "             [--bot none|careful|reckless] [--input PATH] [--screen WxH] [--scene NAME]\n"
           "             [--crowd N] [--trace PATH|-]\n"
           "       ornel [--screenshot PATH --frames N] [--record PATH] [same options]   (in a window)\n"
           "       ornel [--headless] --replay PATH-OR-ADDRESS [--trace PATH|-]   (watch a run again)\n"
           "       ornel ... --share PATH   (write the last level's record as a shareable code)\n";
}

std::int64_t FrameLimit(const Options& options)
{
    constexpr std::int64_t framesPerLevel = 200000;
    // Zero counts as given and makes a limit of no frames; only a negative value means the option
    // was left out.
    if (options.frames >= 0) {
        return options.frames;
    }
    // The 64-bit constant makes the product 64-bit too: 100000 levels give 20000000000 frames.
    // With neither option the 600 frames are ten seconds at the default 60 fps.
    return options.levels > 0 ? framesPerLevel * options.levels : 600;
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i onto the value, so the loop's own step then passes both. The next argument is
        // taken whatever it looks like: "--scene --headless" names a scene "--headless". arg still
        // refers to the option itself, which keeps later messages right.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // An empty path would quietly mean "none".
        auto path = [&](std::string& out) {
            if (!value(out)) {
                return false;
            }
            if (out.empty()) {
                error = "option " + arg + " needs a path, not an empty one";
                return false;
            }
            return true;
        };
        auto number = [&](long long min, long long max, long long& out) {
            std::string text;
            if (!value(text)) {
                return false;
            }
            if (!ParseInt(text, min, max, out)) {
                error = "option " + arg + " takes a whole number from " + std::to_string(min) + " to "
                    + std::to_string(max) + ", not '" + text + "'";
                return false;
            }
            return true;
        };
        long long n = 0;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option further along still ends in an error.
            options.help = true;
        } else if (arg == "--seed") {
            if (!number(0, std::numeric_limits<long long>::max(), n)) {
                return false;
            }
            // The range starts at 0 and stops at the signed maximum, so the cast keeps the value.
            options.seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--fps") {
            if (!number(1, 1000, n)) {
                return false;
            }
            options.fps = static_cast<int>(n);
        } else if (arg == "--frames") {
            if (!number(0, std::numeric_limits<int>::max(), n)) {
                return false;
            }
            options.frames = static_cast<int>(n);
        } else if (arg == "--levels") {
            if (!number(1, 100000, n)) {
                return false;
            }
            options.levels = static_cast<int>(n);
        } else if (arg == "--crowd") {
            if (!number(0, 100000, n)) {
                return false;
            }
            options.crowd = static_cast<int>(n);
        } else if (arg == "--prefs") {
            if (!path(options.prefs)) {
                return false;
            }
        } else if (arg == "--bot") {
            if (!value(options.bot)) {
                return false;
            }
            if (options.bot != "none" && options.bot != "careful" && options.bot != "reckless") {
                error = "unknown bot '" + options.bot + "' (none, careful or reckless)";
                return false;
            }
        } else if (arg == "--input") {
            if (!path(options.input)) {
                return false;
            }
        } else if (arg == "--screen") {
            std::string text;
            if (!value(text)) {
                return false;
            }
            if (!ParseSize(text, options.width, options.height)) {
                error = "option --screen takes WIDTHxHEIGHT in pixels, not '" + text + "'";
                return false;
            }
            // Width and height have defaults, so they cannot tell by themselves whether a size was
            // asked for.
            options.screenGiven = true;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) {
                return false;
            }
        } else if (arg == "--record") {
            if (!value(options.record)) {
                return false;
            }
        } else if (arg == "--replay") {
            if (!path(options.replay)) {
                return false;
            }
        } else if (arg == "--share") {
            if (!path(options.share)) {
                return false;
            }
        } else if (arg == "--scene") {
            if (!value(options.scene)) {
                return false;
            }
        } else if (arg == "--trace") {
            if (!path(options.trace)) {
                return false;
            }
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // The combinations wait until the whole list is read, so the order of the options does not
    // matter.
    if (options.headless && !options.screenshot.empty()) {
        error = "--screenshot draws in a window; leave out --headless";
        return false;
    }
    if (options.headless && !options.record.empty()) {
        error = "--record records a game played in the window; leave out --headless";
        return false;
    }
    // Each test compares with the option's default, so "--bot none" passes and "--crowd 0"
    // clashes. The first clash found is the one named.
    if (!options.replay.empty()) {
        // A replay is the record's own game, on a scratch store.
        const char* clash = !options.input.empty()    ? "--input"
            : options.bot != "none"                   ? "--bot"
            : !options.prefs.empty()                  ? "--prefs"
            : !options.scene.empty()                  ? "--scene"
            : options.crowd >= 0                      ? "--crowd"
            : options.screenGiven && options.headless ? "--screen" // a window's own size is its choice
            : !options.record.empty()                 ? "--record"
            : !options.share.empty()                  ? "--share"
                                                      : nullptr;
        if (clash != nullptr) {
            error = std::string("--replay plays the record's own game on a store of its own; leave out ")
                + clash;
            return false;
        }
    }
    if (!options.screenshot.empty() && options.frames < 1) {
        error = "--screenshot needs --frames N (1 or more): the frame to save";
        return false;
    }
    return true;
}

} // namespace Ornel::Backends
