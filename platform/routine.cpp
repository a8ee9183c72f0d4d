/*
 * Runs routines as step functions that are called again each time the wait they last returned is
 * over. Start makes the first call at once and stores the routine only if it has more to do; Step
 * then counts down the waits and resumes what is due through Advance. Stopping only marks an entry
 * dead, and Compact erases the dead at the end of a pass. A count of live routines per owner is
 * kept alongside.
 */
#include "platform/routine.h"

#include <algorithm>
#include <utility>

namespace Platform {

std::uint64_t RoutineScheduler::Start(Component* owner, RoutineStep step, int frame)
{
    Entry entry {0, owner, std::move(step), Wait::NextFrame(), frame, true};
    entry.wait = entry.step();
    // Numbered after the first step, which may start routines of its own.
    const std::uint64_t id = ++_lastId;
    entry.id = id;
    if (entry.wait.kind != Wait::Kind::Done) {
        ++_liveByOwner[owner];
        // Ids are given out just before appending, so the list stays sorted by id, which
        // FindLive's binary search needs.
        _entries.push_back(std::move(entry));
    }
    return id;
}

RoutineScheduler::Entry* RoutineScheduler::FindLive(std::uint64_t id)
{
    const auto it = std::lower_bound(
        _entries.begin(), _entries.end(), id, [](const Entry& e, std::uint64_t key) { return e.id < key; });
    return it != _entries.end() && it->id == id && it->alive ? &*it : nullptr;
}

void RoutineScheduler::Ended(const Entry& entry)
{
    // The last live routine takes its owner's key with it, so StopAll can skip the scan for an
    // owner without one.
    if (int* live = _liveByOwner.Find(entry.owner); live != nullptr && --*live <= 0) {
        _liveByOwner.Erase(entry.owner);
    }
}

void RoutineScheduler::Stop(std::uint64_t id)
{
    if (Entry* e = FindLive(id)) {
        // Erasing here would shift the entries under a Step in progress, as a routine may call
        // this.
        e->alive = false;
        Ended(*e);
    }
}

void RoutineScheduler::StopAll(const Component* owner)
{
    if (_liveByOwner.Find(owner) == nullptr) {
        return;
    }
    for (auto& e : _entries) {
        if (e.owner == owner) {
            e.alive = false;
        }
    }
    _liveByOwner.Erase(owner);
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const
{
    return const_cast<RoutineScheduler*>(this)->FindLive(id) != nullptr;
}

int RoutineScheduler::Count() const
{
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.alive; }));
}

void RoutineScheduler::Advance(std::size_t index, int frame)
{
    // A step may start routines, which may reallocate the vector: keep the
    // step function local while it runs. New entries go to the end, so the
    // index still names this one afterwards.
    RoutineStep step = std::move(_entries[index].step);
    const Wait next = step();
    Entry& e = _entries[index];
    e.step = std::move(step);
    e.wait = next;
    e.startedFrame = frame;
    // A routine stopped during its own step has already been counted out, so it must not reach
    // Ended twice.
    if (next.kind == Wait::Kind::Done && e.alive) {
        e.alive = false;
        Ended(e);
    }
}

void RoutineScheduler::Step(float scaledDelta, float realDelta, int frame)
{
    ++_stepping;
    // Routines started during the pass land beyond this count and wait for a later one.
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
            // With steps of 0.02, a wait of 0.05 goes to 0.03, 0.01, then below zero, and resumes
            // on the third.
            e.wait.seconds -= scaledDelta;
            ready = e.wait.seconds <= 0.f;
            break;
        case Wait::Kind::RealSeconds:
            e.wait.seconds -= realDelta;
            ready = e.wait.seconds <= 0.f;
            break;
        case Wait::Kind::Done:
            e.alive = false;
            Ended(e);
            break;
        }
        if (ready) {
            Advance(i, frame);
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
