/*
 * Turns the text after --replay into a Record, and writes the start line that lets a window's
 * recording be turned back into one. LoadReplay picks the form: an argument holding the fragment
 * key is decoded directly, and anything else is read as a file and told apart by its content.
 * Addresses and bare records go to Replay::Decode, while recordings go through FromRecording,
 * which rebuilds settings, store, frame times and actions from JSON and script lines.
 * RecordingStartLine and FromRecording share one set of JSON keys, so a key changed in one must
 * change in the other.
 */
#include "backends/headless/replay_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "backends/replay/build_identity.h"
#include "backends/replay/input_script.h"

namespace Ornel::Backends {
namespace {

using Replay::DecodeResult;
using Replay::Record;

constexpr const char* kRecordingHead = "# ornel input recording";
constexpr const char* kStartLine = "# start ";
constexpr std::size_t kMaxRecordingBytes = 16 * 1024 * 1024;
constexpr int kDemoFrames = 600; // what a script with no quit plays at least, as a headless run does

std::string Unplayable(const std::string& why)
{
    return "This replay cannot be played: " + why + ".";
}

std::string Hex(std::uint32_t v)
{
    // Eight digits and the terminator fit in 16 bytes; 255 gives 000000ff.
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(v));
    return text;
}

// The record after "#r=", up to the next parameter.
std::string_view Fragment(std::string_view address)
{
    // Callers have already found the key, so the search cannot fail here. The result is a view
    // into address and must not outlive it.
    const auto at = address.find(kReplayFragment);
    std::string_view code = address.substr(at + std::strlen(kReplayFragment));
    // Other parameters or a line end may follow the record: "x#r=AB&y=1" gives "AB".
    const auto end = code.find_first_of("&# \r\n");
    return end == std::string_view::npos ? code : code.substr(0, end);
}

// False when the key is absent, the number is not an integer (1.0 is refused) or it lies outside
// min to max, both included; out is then left as it was.
bool Int(const nlohmann::json& j, const char* key, long long min, long long max, long long& out)
{
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) {
        return false;
    }
    const long long v = it->get<long long>();
    if (v < min || v > max) {
        return false;
    }
    out = v;
    return true;
}

// A window's recording: the settings on its start line, then the script.
DecodeResult FromRecording(const std::string& text, Record& record, std::string& message)
{
    // The leading newline makes the match begin a line, so a "# start " in the middle of another
    // line is not taken.
    const auto at = text.find(std::string("\n") + kStartLine);
    if (at == std::string::npos) {
        message = Unplayable("this recording does not say how its game began (it was made by an older build: "
                             "replay it with the command on its first line)");
        return DecodeResult::Damaged;
    }
    const auto from = at + 1 + std::strlen(kStartLine);
    const auto eol = text.find('\n', from);
    // With exceptions off, bad JSON comes back as a discarded value, which the is_object test
    // below turns into a message.
    const nlohmann::json start = nlohmann::json::parse(
        text.substr(from, eol == std::string::npos ? std::string::npos : eol - from), nullptr, false);
    long long seed = 0;
    long long width = 0;
    long long height = 0;
    long long crowd = 0;
    long long rules = 0;
    const auto screen = start.is_object() ? start.find("screen") : start.end();
    // The order matters: indexing a const object by a missing key is undefined, so contains comes
    // before each lookup, and screen is compared with end before it is dereferenced.
    if (!start.is_object() || !start.contains("version") || !start["version"].is_string()
        || !Int(start, "rules", 0, 0xFFFFFFFFll, rules)
        || !Int(start, "seed", 0, std::numeric_limits<long long>::max(), seed)
        || !Int(start, "crowd", -1, 100000, crowd) || screen == start.end() || !screen->is_object()
        || !Int(*screen, "width", 1, 16384, width) || !Int(*screen, "height", 1, 16384, height)
        || !start.contains("store") || !start["store"].is_object()) {
        message = Unplayable("it is damaged (its start line is unreadable)");
        return DecodeResult::Damaged;
    }
    const std::string version = start["version"].get<std::string>();
    // Both the version and the rules hash must match this build exactly.
    if (version != Replay::kBuildVersion || static_cast<std::uint32_t>(rules) != Replay::kRulesHash) {
        message = Unplayable("it was recorded by another build of the game (version " + version + ", rules "
            + Hex(static_cast<std::uint32_t>(rules)) + "; this is version " + Replay::kBuildVersion
            + ", rules " + Hex(Replay::kRulesHash) + ")");
        return DecodeResult::OtherBuild;
    }
    if (start.contains("scene") && start["scene"].is_string() && !start["scene"].get<std::string>().empty()) {
        message = Unplayable("it began in the scene " + start["scene"].get<std::string>()
            + "; replay it with the command on its first line");
        return DecodeResult::Damaged;
    }
    Record r;
    r.version = version;
    r.rules = static_cast<std::uint32_t>(rules);
    r.seed = static_cast<std::uint64_t>(seed);
    r.width = static_cast<int>(width);
    r.height = static_cast<int>(height);
    r.crowd = static_cast<int>(crowd);
    for (const auto& [key, value] : start["store"].items()) {
        // The range is tested in 64 bits before narrowing, so 2147483648 is refused rather than
        // wrapped.
        if (!value.is_number_integer() || value.get<long long>() < std::numeric_limits<std::int32_t>::min()
            || value.get<long long>() > std::numeric_limits<std::int32_t>::max()) {
            message = Unplayable("it is damaged (its starting store is unreadable)");
            return DecodeResult::Damaged;
        }
        r.store[key] = static_cast<std::int32_t>(value.get<long long>());
    }

    std::vector<ScriptAction> script;
    std::string error;
    // The parser gets the whole text, head and start lines included, and relies on lines starting
    // with # being skipped.
    if (!ParseInputScript(text, script, error)) {
        message = Unplayable("it is damaged (" + error + ")");
        return DecodeResult::Damaged;
    }
    // It ends where the window's game ended, or as a headless run of it would.
    int frames = script.empty() ? kDemoFrames : std::max(kDemoFrames, script.back().frame);
    for (const ScriptAction& a : script) {
        if (a.kind == ScriptAction::Kind::Quit) {
            // The quit comes before its frame runs, so a quit at frame 301 leaves 300 frames, even
            // below the demo length. The first quit in the script decides.
            frames = a.frame - 1;
            break;
        }
    }
    // A quit at frame 0 gives -1, which would become a huge size in the cast below.
    frames = std::max(frames, 0);
    r.deltas.assign(static_cast<std::size_t>(frames), 1.f / 60.f);
    for (ScriptAction& a : script) {
        // Dropping what lies past the end also keeps the index into deltas below its size.
        if (a.frame > frames || a.kind == ScriptAction::Kind::Quit) {
            continue;
        }
        if (a.kind == ScriptAction::Kind::Time) {
            // Frame numbers start at 1 and deltas at 0, so a time for frame 0 has no slot and is
            // dropped.
            if (a.frame >= 1) {
                r.deltas[static_cast<std::size_t>(a.frame - 1)] = a.x;
            }
            continue;
        }
        r.actions.push_back(std::move(a));
    }
    // The caller's record is written only here, so a refused recording leaves it untouched.
    record = std::move(r);
    return DecodeResult::Ok;
}

} // namespace

bool ReadTextFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here before the type check
    // could refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot read " + path + ": not a regular file";
        return false;
    }
    // The limit is shown in whole units, rounded down: 16777216 reads as 16 MB and 65536 as 64 kB.
    const std::string tooLarge = "cannot read " + path + ": larger than "
        + (maxBytes >= (1u << 20) ? std::to_string(maxBytes >> 20) + " MB"
                                  : std::to_string(maxBytes >> 10) + " kB");
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = tooLarge;
        return false;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // The message is built before close, which may change errno.
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
        // The file can grow after fstat, so the limit is checked again as data arrives.
        if (data.size() > maxBytes) {
            ::close(fd);
            error = tooLarge;
            return false;
        }
    }
    ::close(fd);
    text = std::move(data);
    return true;
}

DecodeResult LoadReplay(const std::string& pathOrAddress, Record& record, std::string& message)
{
    // The key decides before any file is opened, so a path that itself contains "#r=" is taken as
    // an address.
    if (pathOrAddress.find(kReplayFragment) != std::string::npos) {
        return Replay::Decode(Fragment(pathOrAddress), record, message);
    }
    std::string text;
    std::string error;
    // A recording may be long; a record's text is at most its limit, and a
    // line of address around it.
    if (!ReadTextFile(pathOrAddress, kMaxRecordingBytes, text, error)) {
        message = Unplayable(error);
        return DecodeResult::Damaged;
    }
    // Tested before the fragment search, so a recording that mentions "#r=" somewhere is still
    // read as a recording.
    if (text.rfind(kRecordingHead, 0) == 0) {
        return FromRecording(text, record, message);
    }
    if (text.find(kReplayFragment) != std::string::npos) {
        return Replay::Decode(Fragment(text), record, message);
    }
    std::string_view code(text);
    // Only leading spaces and line breaks are removed; whatever follows the record reaches Decode
    // as it is.
    while (!code.empty() && (code.front() == ' ' || code.front() == '\n' || code.front() == '\r')) {
        code.remove_prefix(1);
    }
    return Replay::Decode(code, record, message);
}

std::string RecordingStartLine(const Replay::Record& settings, const std::string& scene)
{
    nlohmann::ordered_json start;
    start["version"] = settings.version;
    start["rules"] = settings.rules;
    start["seed"] = settings.seed;
    start["screen"] = {{"width", settings.width}, {"height", settings.height}};
    start["crowd"] = settings.crowd;
    start["scene"] = scene;
    // Made an object explicitly: an empty store must be written as {}, since a null would be
    // refused on reading.
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    for (const auto& [key, value] : settings.store) {
        store[key] = value;
    }
    start["store"] = store;
    // An indent of -1 keeps the JSON on one line, as the reader stops at the first newline.
    // Invalid UTF-8 is replaced instead of throwing. No newline is added at the end.
    return std::string(kStartLine)
        + start.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace Ornel::Backends
