/*
 * Writes one text line per event, each beginning with its frame number. A failed write does not
 * stop the recording: it sets a flag that stays set, and Close reports it together with the result
 * of fclose. Before a successful Open, and after Close, the writing methods do nothing.
 */
#include "backends/desktop/recorder.h"

namespace Ornel::Backends::Desktop {

Recorder::~Recorder()
{
    // A destructor cannot report failure, so a caller that needs the result must call Close
    // itself.
    std::string ignored;
    Close(ignored);
}

bool Recorder::Open(
    const std::string& path, const std::string& replayHint, const std::string& startLine, std::string& error)
{
    _file = std::fopen(path.c_str(), "w");
    if (_file == nullptr) {
        error = "cannot write the recording " + path;
        return false;
    }
    _path = path;
    // Assigned, not or-ed, so a recorder opened again forgets an earlier failure.
    _failed = std::fprintf(
                  _file, "# ornel input recording; replay: %s\n%s\n", replayHint.c_str(), startLine.c_str())
        < 0;
    return true;
}

// Nine significant digits bring every float back exactly.
void Recorder::Time(int frame, float seconds)
{
    if (_file != nullptr) {
        _failed |= std::fprintf(_file, "%d time %.9g\n", frame, static_cast<double>(seconds)) < 0;
    }
}

void Recorder::Focus(int frame, bool on)
{
    if (_file != nullptr) {
        _failed |= std::fprintf(_file, "%d focus %s\n", frame, on ? "on" : "off") < 0;
    }
}

void Recorder::Screen(int frame, int width, int height)
{
    if (_file != nullptr) {
        _failed |= std::fprintf(_file, "%d screen %d %d\n", frame, width, height) < 0;
    }
}

void Recorder::Quit(int frame)
{
    if (_file != nullptr) {
        _failed |= std::fprintf(_file, "%d quit\n", frame) < 0;
    }
}

void Recorder::Input(int frame, const Platform::Input& input)
{
    if (_file == nullptr) {
        return;
    }
    // Indexed by the numeric value of a.kind, so the order must match that enum.
    static const char* verbs[] = {"down", "move", "up", "cancel"};
    for (const Platform::PointerAction& a : input.QueuedPointers()) {
        _failed |= std::fprintf(_file, "%d %s %.9g %.9g\n", frame, verbs[static_cast<int>(a.kind)],
                       static_cast<double>(a.position.x), static_cast<double>(a.position.y))
            < 0;
    }
    for (const Platform::Input::KeyEvent& key : input.QueuedKeys()) {
        _failed
            |= std::fprintf(_file, "%d %s %s\n", frame, key.down ? "keydown" : "keyup", key.name.c_str()) < 0;
    }
}

bool Recorder::Close(std::string& error)
{
    if (_file == nullptr) {
        return true;
    }
    // fclose flushes what is still buffered, so a full disk may show up only here.
    const bool closed = std::fclose(_file) == 0;
    // Cleared whatever the outcome, so a second Close, such as the destructor's, returns true.
    _file = nullptr;
    if (_failed || !closed) {
        error = "the recording " + _path + " could not be written completely";
        return false;
    }
    return true;
}

} // namespace Ornel::Backends::Desktop
