#pragma once
// Writes what the player did as an input script (backends/replay/
// input_script.h) that a headless run replays to the same trace: each
// frame's real time, the pointer and keys the engine took, focus changes,
// screen sizes and the closing of the window.

#include <cstdio>
#include <string>

#include "platform/input.h"

namespace Ornel::Backends::Desktop {

class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts the script with a comment saying how to replay it, then the
    // start line (how the game began, for --replay); false with a message.
    bool Open(const std::string& path, const std::string& replayHint, const std::string& startLine,
        std::string& error);
    bool IsOpen() const { return _file != nullptr; }

    void Time(int frame, float seconds);
    void Focus(int frame, bool on);
    void Screen(int frame, int width, int height);
    void Quit(int frame);
    // The pointer actions and keys pushed for that frame, in order.
    void Input(int frame, const Platform::Input& input);

    // Flushes and closes; false when something could not be written.
    bool Close(std::string& error);

private:
    std::FILE* _file = nullptr;
    std::string _path;
    bool _failed = false;
};

} // namespace Ornel::Backends::Desktop
