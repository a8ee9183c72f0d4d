#pragma once
// Timed routines: small state objects stepped once per frame by the
// scheduler. A step returns what to wait for before the next step.

#include <cstdint>
#include <vector>

#include "platform/function.h"
#include "platform/pointer_map.h"

namespace Platform {

class Component;

struct Wait {
    enum class Kind { NextFrame, Seconds, RealSeconds, Done };
    Kind kind = Kind::NextFrame;
    float seconds = 0.f;

    static Wait NextFrame() { return {Kind::NextFrame, 0.f}; }
    // Scaled seconds: frozen while the time scale is 0.
    static Wait Seconds(float s) { return {Kind::Seconds, s}; }
    static Wait RealSeconds(float s) { return {Kind::RealSeconds, s}; }
    static Wait Done() { return {Kind::Done, 0.f}; }
};

using RoutineStep = Function<Wait()>;

class RoutineScheduler {
public:
    // Runs the first step at once, as a started routine does.
    std::uint64_t Start(Component* owner, RoutineStep step, int frame);
    void Stop(std::uint64_t id);
    void StopAll(const Component* owner);
    // Resumes every routine whose wait is over.
    void Step(float scaledDelta, float realDelta, int frame);
    bool IsRunning(std::uint64_t id) const;
    int Count() const;

private:
    struct Entry {
        std::uint64_t id;
        Component* owner;
        RoutineStep step;
        Wait wait;
        int startedFrame;
        bool alive;
    };
    void Advance(std::size_t index, int frame);
    void Compact();
    Entry* FindLive(std::uint64_t id);
    void Ended(const Entry& entry);

    // Ids rise in the order entries are appended and compaction keeps the
    // order, so an id is found by binary search; a count of live routines
    // per owner lets disabling a component with none skip the scan.
    std::vector<Entry> _entries;
    PointerMap<int> _liveByOwner;
    std::uint64_t _lastId = 0;
    int _stepping = 0;
};

} // namespace Platform
