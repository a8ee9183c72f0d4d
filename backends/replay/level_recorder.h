#pragma once
// Records every level as it is played, in memory. When a level's scene is
// about to be built it takes what a replay needs to pick the game up there:
// the run's settings, the screen, the store, the engine's generators and
// clocks and the game's state. Then, frame by frame, the delta each frame
// is given and the input it takes: pointer and keys as pushed, focus
// changes, screen and safe-area changes. Deltas and input, never the game's
// state: a level of a minute keeps a few kilobytes. Only the level in play
// is kept, and it stops growing at the record's limits.

#include <cstdint>
#include <vector>

#include "backends/replay/record.h"
#include "platform/engine.h"

namespace Ornel::Backends::Replay {

class LevelRecorder {
public:
    // What the run was made with, beyond what the engine knows.
    struct Settings {
        std::uint64_t seed = 1;
        int crowd = -1;
        bool shareButton = false;
    };

    // Listens to the engine from now on. The first scene load it sees (the
    // boot scene, or the one a run starts from) starts no level.
    LevelRecorder(Platform::Engine& engine, const Settings& settings);
    LevelRecorder(const LevelRecorder&) = delete;
    LevelRecorder& operator=(const LevelRecorder&) = delete;

    // Right before each frame runs, with the delta it is given: takes the
    // input pushed for it.
    void BeforeFrame(float delta);

    // A level is being recorded.
    bool HasLevel() const { return _record.level.has_value(); }
    // Frames of the level recorded so far.
    int Frames() const { return _record.Frames(); }
    // The level reached the record's limits: later frames are not kept.
    bool Full() const { return _full; }
    // The level's frame in which the pointer last went down, 0 for none: a
    // record taken for a tap ends before the tap's gesture began.
    int LastPress() const { return _lastPress; }

    // The level's record of its first frames (all of them for -1).
    Record Take(int frames = -1) const;
    // The level's record up to the gesture that is asking for it (a tap on
    // Watch or Share): a replay of it never taps the button again.
    Record TakeForRequest() const { return Take(_lastPress > 0 ? _lastPress - 1 : -1); }

private:
    void Begin(Platform::Scene& scene);

    Platform::Engine& _engine;
    Settings _settings;
    Record _record;
    std::vector<bool> _focus; // changes since the last frame
    Platform::Connection _building;
    Platform::Connection _focusSet;
    bool _firstSeen = false;
    bool _full = false;
    int _lastPress = 0;
    int _width = 0;
    int _height = 0;
    Platform::ScreenInsets _insets;
};

} // namespace Ornel::Backends::Replay
