#pragma once
// Timed routines: small state objects stepped once per frame by the
// scheduler. A step returns what to wait for before the next step.

#include <cstdint>
#include <functional>
#include <vector>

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

using RoutineStep = std::function<Wait()>;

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
    void Advance(Entry& entry, int frame);
    void Compact();

    std::vector<Entry> _entries;
    std::uint64_t _lastId = 0;
    int _stepping = 0;
};

} // namespace Platform
