/*
 * Reads a text script of timed input, one action per line, and plays it into the engine.
 * ParseInputScript checks the lines, stops at the first bad one and otherwise leaves the actions
 * sorted by frame. FeedScript depends on that order: it moves a cursor through the list and hands
 * over what is due. The caller keeps the list and the cursor between calls. UI names are looked up
 * when a tap falls due, not while parsing.
 */
#include "backends/replay/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/engine.h"
#include "platform/ui.h"

namespace Ornel::Backends {
namespace {

// A word is a number only if all of it was read: the conversion stops at a
// NUL byte inside a word, which must not pass for its end.
bool ReadWhole(const std::string& s, const char* end)
{
    return !s.empty() && end == s.c_str() + s.size();
}

// Accepts 0 to 1000000000, a range that fits an int even where long is wider. errno is cleared
// first because strtol sets it on overflow but does not reset it on success. A failure leaves out
// untouched.
bool ToInt(const std::string& s, int& out)
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (!ReadWhole(s, end) || errno != 0 || v < 0 || v > 1000000000L) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool ToFloat(const std::string& s, float& out)
{
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // strtof also reads words such as "nan" and "inf", which the finite check turns away.
    if (!ReadWhole(s, end) || errno != 0 || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

// The line as a message can show it: control bytes (a NUL would end the
// message) as \xNN.
std::string Printable(const std::string& line)
{
    std::string out;
    for (const char c : line) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
        // bytes without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t') {
            static const char digits[] = "0123456789abcdef";
            // Byte 0x1b, for example, is written as \x1b: the high half gives 1, the low half b.
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// New actions are added to those already in the list, and the sort covers them all. After a
// failure the list still holds the actions of the lines before the bad one, unsorted.
bool ParseInputScript(std::string_view text, std::vector<ScriptAction>& actions, std::string& error)
{
    std::istringstream in {std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline cuts at the newline, so a file with Windows line ends leaves a carriage return,
        // which an error message would show as \x0d.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string w; words >> w;) {
            parts.push_back(w);
        }
        // A # starts a comment only at the first word. In "5 quit # end" it counts as an extra
        // word and the line is refused.
        if (parts.empty() || parts[0][0] == '#') {
            continue;
        }
        auto fail = [&](const std::string& problem) {
            error = "line " + std::to_string(number) + ": " + problem + " in '" + Printable(line) + "'";
            return false;
        };
        ScriptAction action;
        // Kept so that warnings given while the script plays can name the script line.
        action.line = number;
        if (!ToInt(parts[0], action.frame)) {
            return fail("the first word must be a frame number");
        }
        if (parts.size() < 2) {
            return fail("missing action");
        }
        const std::string& verb = parts[1];
        if (verb == "down" || verb == "move" || verb == "up" || verb == "cancel") {
            if (parts.size() != 4 || !ToFloat(parts[2], action.x) || !ToFloat(parts[3], action.y)) {
                return fail("'" + verb + "' takes X and Y in pixels");
            }
            action.kind = verb == "down" ? ScriptAction::Kind::Down
                : verb == "move"         ? ScriptAction::Kind::Move
                : verb == "up"           ? ScriptAction::Kind::Up
                                         : ScriptAction::Kind::Cancel;
        } else if (verb == "tap" || verb == "key" || verb == "keydown" || verb == "keyup") {
            if (parts.size() != 3) {
                return fail("'" + verb + "' takes one name");
            }
            action.kind = verb == "tap" ? ScriptAction::Kind::Tap
                : verb == "key"         ? ScriptAction::Kind::Key
                : verb == "keydown"     ? ScriptAction::Kind::KeyDown
                                        : ScriptAction::Kind::KeyUp;
            action.name = parts[2];
        } else if (verb == "time") {
            // A real delta of the recorded frame; the engine clamps long ones itself.
            if (parts.size() != 3 || !ToFloat(parts[2], action.x) || action.x < 0.f) {
                return fail("'time' takes the frame's seconds, 0 or more");
            }
            // The seconds stay in x, and FeedScript copies them to delta.
            action.kind = ScriptAction::Kind::Time;
        } else if (verb == "focus") {
            if (parts.size() != 3 || (parts[2] != "on" && parts[2] != "off")) {
                return fail("'focus' takes on or off");
            }
            action.kind = ScriptAction::Kind::Focus;
            action.on = parts[2] == "on";
        } else if (verb == "screen") {
            int w = 0;
            int h = 0;
            if (parts.size() != 4 || !ToInt(parts[2], w) || !ToInt(parts[3], h) || w < 1 || h < 1 || w > 16384
                || h > 16384) {
                return fail("'screen' takes a width and a height from 1 to 16384 pixels");
            }
            action.kind = ScriptAction::Kind::Screen;
            // Whole numbers up to 16384 are exact in a float, so FeedScript gets the same size
            // back when it casts to int.
            action.x = static_cast<float>(w);
            action.y = static_cast<float>(h);
        } else if (verb == "insets") {
            // Values are written straight into the action, which is dropped if one of them fails.
            Platform::ScreenInsets& in = action.insets;
            if (parts.size() != 6 || !ToFloat(parts[2], in.left) || !ToFloat(parts[3], in.right)
                || !ToFloat(parts[4], in.top) || !ToFloat(parts[5], in.bottom) || in.left < 0.f
                || in.right < 0.f || in.top < 0.f || in.bottom < 0.f) {
                return fail("'insets' takes the left, right, top and bottom pixels, 0 or more");
            }
            action.kind = ScriptAction::Kind::Insets;
        } else if (verb == "quit") {
            if (parts.size() != 2) {
                return fail("'quit' takes nothing");
            }
            action.kind = ScriptAction::Kind::Quit;
        } else {
            return fail("unknown action '" + verb + "'");
        }
        actions.push_back(std::move(action));
    }
    // Lines may come in any frame order. The sort must be stable so that a down and an up on the
    // same frame stay in the order they were written.
    std::stable_sort(actions.begin(), actions.end(),
        [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    return true;
}

// next must start at 0 and be passed back unchanged on the following call. delta keeps the
// caller's value unless a time action is due; if several are, the last one wins.
void FeedScript(Platform::Engine& engine, const std::vector<ScriptAction>& actions, std::size_t& next,
    long long frame, float& delta)
{
    Platform::Input& input = engine.GetInput();
    // Takes late actions as well as those of this frame: if the first call is for frame 5, actions
    // for frames 3 and 5 both go in.
    while (next < actions.size() && actions[next].frame <= frame) {
        const ScriptAction& a = actions[next++];
        using Kind = ScriptAction::Kind;
        switch (a.kind) {
        case Kind::Down:
            input.PushPointer(Platform::PointerAction::Kind::Down, {a.x, a.y});
            break;
        case Kind::Move:
            input.PushPointer(Platform::PointerAction::Kind::Move, {a.x, a.y});
            break;
        case Kind::Up:
            input.PushPointer(Platform::PointerAction::Kind::Up, {a.x, a.y});
            break;
        case Kind::Cancel:
            input.PushPointer(Platform::PointerAction::Kind::Cancel, {a.x, a.y});
            break;
        case Kind::Key:
            input.PushKey(a.name);
            break;
        case Kind::KeyDown:
            input.PushKeyDown(a.name);
            break;
        case Kind::KeyUp:
            input.PushKeyUp(a.name);
            break;
        // A tap that finds no target, or one that cannot be reached, is logged and skipped, and
        // the script goes on.
        case Kind::Tap: {
            Platform::Object* target = Platform::Ui::FindByName(engine, a.name);
            if (target == nullptr) {
                engine.GetLog().Warning(
                    "Input line " + std::to_string(a.line) + ": no UI object named " + a.name + " to tap");
                break;
            }
            // A script taps only what a finger could: nothing off the screen or covered.
            Platform::Vec2 centre;
            std::string why;
            if (!Platform::Ui::Reachable(engine, *target, centre, why)) {
                engine.GetLog().Warning(
                    "Input line " + std::to_string(a.line) + ": cannot tap " + a.name + ": " + why);
                break;
            }
            // Both halves of the tap go in during the same call, at the point Reachable filled in.
            input.PushPointer(Platform::PointerAction::Kind::Down, centre);
            input.PushPointer(Platform::PointerAction::Kind::Up, centre);
            break;
        }
        case Kind::Time:
            delta = a.x;
            break;
        case Kind::Focus:
            engine.SetFocus(a.on);
            break;
        case Kind::Screen:
            input.SetScreenSize(static_cast<int>(a.x), static_cast<int>(a.y));
            break;
        case Kind::Insets:
            input.SetSafeAreaInsets(a.insets);
            break;
        case Kind::Quit:
            engine.Quit();
            // This leaves the switch, not the loop, so actions written after quit for the same
            // frame are still fed.
            break;
        }
    }
}

} // namespace Ornel::Backends
