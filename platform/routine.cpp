#include "platform/routine.h"

#include <algorithm>
#include <utility>

namespace Platform {

std::uint64_t RoutineScheduler::Start(Component* owner, RoutineStep step, int frame)
{
    const std::uint64_t id = ++_lastId;
    Entry entry {id, owner, std::move(step), Wait::NextFrame(), frame, true};
    entry.wait = entry.step();
    if (entry.wait.kind != Wait::Kind::Done) {
        _entries.push_back(std::move(entry));
    }
    return id;
}

void RoutineScheduler::Stop(std::uint64_t id)
{
    for (auto& e : _entries) {
        if (e.id == id) {
            e.alive = false;
        }
    }
}

void RoutineScheduler::StopAll(const Component* owner)
{
    for (auto& e : _entries) {
        if (e.owner == owner) {
            e.alive = false;
        }
    }
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const
{
    return std::any_of(
        _entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id && e.alive; });
}

int RoutineScheduler::Count() const
{
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.alive; }));
}

void RoutineScheduler::Advance(Entry& entry, int frame)
{
    // A step may start routines, which may reallocate the vector: keep the
    // step function local while it runs.
    RoutineStep step = std::move(entry.step);
    const std::uint64_t id = entry.id;
    Wait next = step();
    for (auto& e : _entries) {
        if (e.id == id) {
            e.step = std::move(step);
            e.wait = next;
            e.startedFrame = frame;
            if (next.kind == Wait::Kind::Done) {
                e.alive = false;
            }
            break;
        }
    }
}

void RoutineScheduler::Step(float scaledDelta, float realDelta, int frame)
{
    ++_stepping;
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = _entries[i];
        if (!e.alive || e.startedFrame == frame) {
            // Waits begun this frame start counting next frame.
            continue;
        }
        bool ready = false;
        switch (e.wait.kind) {
        case Wait::Kind::NextFrame:
            ready = true;
            break;
        case Wait::Kind::Seconds:
            e.wait.seconds -= scaledDelta;
            ready = e.wait.seconds <= 0.f;
            break;
        case Wait::Kind::RealSeconds:
            e.wait.seconds -= realDelta;
            ready = e.wait.seconds <= 0.f;
            break;
        case Wait::Kind::Done:
            e.alive = false;
            break;
        }
        if (ready) {
            Advance(_entries[i], frame);
        }
    }
    --_stepping;
    Compact();
}

void RoutineScheduler::Compact()
{
    if (_stepping == 0) {
        std::erase_if(_entries, [](const Entry& e) { return !e.alive; });
    }
}

} // namespace Platform
