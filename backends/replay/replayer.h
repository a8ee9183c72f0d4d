#pragma once
// Plays a record again in a session made for it (the record's seed, screen
// and crowd, and MakeStore's scratch store, so the player's progress,
// wallet and settings are never touched), frame by frame: each recorded
// delta and the input that frame took.
//
// A record that starts in a level first plays the boot alone, at a fixed
// step and without input, until the level's scene is about to be built.
// There it puts back what the recorded game held (the store, the random
// generators of the game, the drawing and the sound, the clocks, the audio source numbers, the time scale,
// focus and the game's state) and plays on from the record's first frame, so the level runs exactly as it was
// played.

#include <memory>
#include <string>

#include "backends/replay/record.h"
#include "content/scenes.h"
#include "platform/devices.h"
#include "platform/engine.h"

namespace Ornel::Backends::Replay {

class Replayer {
public:
    enum class Phase : int {
        Boot, // the boot, up to the level's scene
        Playing, // the record's frames
        Done, // played through
        Failed, // the game went another way than the record; see Problem
    };

    explicit Replayer(Record record);
    // One record played many times (a viewer seeking back) is shared.
    explicit Replayer(std::shared_ptr<const Record> record);
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    // The replay's own preferences: the record's starting store, in memory.
    std::unique_ptr<Platform::MemoryStorage> MakeStore() const;
    Content::ContentOptions Content() const;

    // Listens to the session's engine; call before its first frame.
    void Attach(Platform::Engine& engine);

    // Before each frame: gives it its delta and pushes its input. False once
    // the record is played through or the replay failed: that frame must
    // not run.
    bool BeforeFrame(float& delta);

    Phase GetPhase() const { return _phase; }
    // Recorded frames played so far (0 during the boot) and in all.
    int Frame() const { return _frame; }
    int Frames() const { return _record->Frames(); }
    const std::string& Problem() const { return _problem; }
    const Record& GetRecord() const { return *_record; }

    // The fixed step of the boot, and how long it may take to reach the level.
    static constexpr float BootStep = 1.f / 60.f;
    static constexpr int MaxBootFrames = 1200;

private:
    void Fail(std::string problem);
    void AfterBoot();
    void TakeOver(Platform::Scene& scene);

    std::shared_ptr<const Record> _record;
    Platform::Engine* _engine = nullptr;
    Platform::Connection _building;
    Platform::Connection _loaded;
    Phase _phase;
    bool _bootSeen = false;
    int _bootFrames = 0;
    int _frame = 0;
    std::size_t _next = 0;
    std::string _problem;
};

} // namespace Ornel::Backends::Replay
