/*
 * Runs a state machine with timed events, triggers and smoothed float parameters. Each Update
 * makes sure a state is entered, takes at most one triggered transition, then adds the frame time
 * and lets Advance send due events and walk through finished states. Enter begins every state: it
 * resets the clock and event flags and counts the entry, which is how Advance notices that a
 * message handler changed the state. The count of set triggers must match the slots, since Update
 * skips the transitions while it is zero.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace Platform {

namespace {

const std::string kNoState;

// Critically damped approach of value to target (the spring-damper
// approximation with the overshoot clamp); velocity carries between calls.
float SmoothDamp(float value, float target, float& velocity, float smoothTime, float dt)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = value - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // No overshoot past the target.
    if ((target - value > 0.f) == (result > target)) {
        result = target;
        velocity = dt > 0.f ? (result - target) / dt : 0.f;
    }
    return result;
}

bool AnyState(const std::string& name)
{
    return name.empty() || name == "*";
}

} // namespace

// ---- parameters ------------------------------------------------------------

Animator::FloatParam& Animator::Float(NameId id, std::string_view name)
{
    for (auto& p : _floats) {
        if (p.id == id) {
            return p;
        }
    }
    // A parameter is created at zero on first use, so setting an unknown one is not an error.
    _floats.push_back({id, std::string(name), 0.f, 0.f});
    return _floats.back();
}

void Animator::SetFloat(NameId name, float value)
{
    FloatParam& p = Float(name, {});
    p.value = value;
    p.velocity = 0.f;
}

void Animator::SetFloat(NameId name, float value, float dampTime, float deltaTime)
{
    FloatParam& p = Float(name, {});
    // Tested before the pause check, so an undamped value is applied even when the frame time is
    // zero.
    if (dampTime <= 0.f) {
        p.value = value;
        p.velocity = 0.f;
        return;
    }
    if (deltaTime <= 0.f) {
        return; // paused: stays where it is
    }
    p.value = SmoothDamp(p.value, value, p.velocity, dampTime, deltaTime);
}

void Animator::SetFloat(std::string_view name, float value)
{
    // This call stores the name with the slot if it is new; the overload by id then finds that
    // slot and would otherwise have created it unnamed.
    Float(NameId(name), name);
    SetFloat(NameId(name), value);
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime)
{
    Float(NameId(name), name);
    SetFloat(NameId(name), value, dampTime, deltaTime);
}

float Animator::GetFloat(NameId name) const
{
    for (const auto& p : _floats) {
        if (p.id == name) {
            return p.value;
        }
    }
    return 0.f;
}

bool Animator::HasFloat(std::string_view name) const
{
    const NameId id(name);
    return std::any_of(_floats.begin(), _floats.end(), [id](const FloatParam& p) { return p.id == id; });
}

void Animator::SetTrigger(NameId name)
{
    for (auto& t : _triggers) {
        if (t.id == name) {
            // Setting a trigger twice counts once, which keeps the counter equal to the number of
            // set slots.
            if (!t.set) {
                t.set = true;
                ++_setTriggers;
            }
            return;
        }
    }
    _triggers.push_back({name, true});
    ++_setTriggers;
}

void Animator::ResetTrigger(NameId name)
{
    for (auto& t : _triggers) {
        if (t.id == name && t.set) {
            t.set = false;
            --_setTriggers;
        }
    }
}

bool Animator::IsTriggerSet(NameId name) const
{
    return std::any_of(
        _triggers.begin(), _triggers.end(), [name](const TriggerParam& t) { return t.set && t.id == name; });
}

// ---- states ----------------------------------------------------------------

const std::string& Animator::CurrentState() const
{
    if (_state >= 0 && static_cast<std::size_t>(_state) < states.size()) {
        return states[static_cast<std::size_t>(_state)].name;
    }
    if (_state < 0) {
        // Not started yet: the state it will start in.
        const int first = FindState(defaultState);
        if (first >= 0) {
            return states[static_cast<std::size_t>(first)].name;
        }
        if (!states.empty()) {
            return states.front().name;
        }
    }
    return kNoState;
}

float Animator::CurrentStateLength() const
{
    const int state = _state >= 0 ? _state : FindState(defaultState);
    if (state >= 0 && static_cast<std::size_t>(state) < states.size()) {
        return states[static_cast<std::size_t>(state)].length;
    }
    return 0.f;
}

int Animator::FindState(std::string_view name) const
{
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Animator::EnsureState()
{
    // An index left beyond a shortened state list also fails this test, and the start state is
    // entered anew.
    if (_state >= 0 && static_cast<std::size_t>(_state) < states.size()) {
        return;
    }
    if (states.empty()) {
        _state = -1;
        return;
    }
    int first = FindState(defaultState);
    if (first < 0) {
        // An empty default quietly means the first state; a name that is not found warns and then
        // uses the first state too.
        if (!defaultState.empty()) {
            GetLog().Warning("Animator on " + Name() + " has no state " + defaultState);
        }
        first = 0;
    }
    Enter(first, 0.f);
}

void Animator::Enter(int state, float carry)
{
    _state = state;
    // The carry is time already spent in the new state, left over from the one that just ended.
    _stateTime = carry;
    // Fresh flags let all the state's events be sent again on each entry.
    _fired.assign(states[static_cast<std::size_t>(state)].events.size(), 0);
    _firedCount = 0;
    // Entering the same state again leaves the index unchanged, so only this counter shows it.
    ++_entries;
}

void Animator::Play(std::string_view state)
{
    const int index = FindState(state);
    if (index < 0) {
        GetLog().Warning("Animator on " + Name() + " has no state " + std::string(state));
        return;
    }
    Enter(index, 0.f);
}

bool Animator::TakeTransition()
{
    const std::string& current = states[static_cast<std::size_t>(_state)].name;
    // List order is priority: the first transition that fits the current state, has its trigger
    // set and names an existing target wins.
    for (const auto& tr : transitions) {
        if (!AnyState(tr.from) && tr.from != current) {
            continue;
        }
        const NameId trigger(tr.trigger);
        for (auto& t : _triggers) {
            if (!t.set || t.id != trigger) {
                continue;
            }
            const int to = FindState(tr.to);
            if (to < 0) {
                break; // a transition to nowhere does not consume the trigger
            }
            t.set = false;
            --_setTriggers;
            Enter(to, 0.f);
            return true;
        }
    }
    return false;
}

void Animator::Advance()
{
    // Bounded: a chain of very short states cannot spin forever.
    for (int hops = 0; hops < 16; ++hops) {
        const int state = _state;
        const auto& s = states[static_cast<std::size_t>(state)];
        const bool timed = s.length > 0.f;
        // In a state of length 1 at time 1.2 the limit is 1, so an event at 1.0 is sent and one at
        // 1.1 is not.
        const float limit = timed ? std::min(_stateTime, s.length) : _stateTime;
        // Taken before any message goes out, because a handler may destroy this object.
        const ObjectId self = GetObject().Id();
        const int entries = _entries;
        const std::size_t count = std::min(s.events.size(), _fired.size());
        while (_firedCount < count) {
            // The earliest due event not yet sent; designer order breaks ties.
            std::size_t due = count;
            // Events listed at 0.5, 0.2 and 0.5 with a limit of 0.6 are sent as second, first,
            // third.
            for (std::size_t i = 0; i < count; ++i) {
                if (_fired[i] == 0 && s.events[i].time <= limit
                    && (due == count || s.events[i].time < s.events[due].time)) {
                    due = i;
                }
            }
            if (due == count) {
                break;
            }
            // Marked before sending, so a handler that calls back into the animator finds it
            // already done.
            _fired[due] = 1;
            ++_firedCount;
            GetObject().SendMessage(s.events[due].message);
            // The liveness test must come first: if the object is gone, reading the members after
            // it would touch freed memory.
            if (!Detail::IsAlive(self) || _state != state || _entries != entries) {
                return; // a handler moved the animator on
            }
        }
        // An untimed state, or a finished one with no successor, is held until a trigger or Play
        // moves it on.
        if (!timed || _stateTime < s.length || s.next.empty()) {
            return;
        }
        const int next = FindState(s.next);
        if (next < 0) {
            return;
        }
        // A state of length 0.5 at time 0.7 hands on 0.2, and the next pass sends the events due
        // by then.
        Enter(next, _stateTime - s.length);
    }
}

// ---- hooks -----------------------------------------------------------------

void Animator::Awake()
{
    GetEngine().GetDrawables().HierarchyChanged();
}

void Animator::OnEnable()
{
    GetEngine().GetDrawables().FiguresChanged();
}

void Animator::OnDisable()
{
    GetEngine().GetDrawables().FiguresChanged();
}

void Animator::OnDestroy()
{
    GetEngine().GetDrawables().HierarchyChanged();
}

void Animator::Start()
{
    // Every trigger the transitions name gets its slot now, so setting one
    // in play (a death, a finish) allocates nothing.
    for (const AnimatorTransition& t : transitions) {
        const NameId id(t.trigger);
        const bool known = std::any_of(
            _triggers.begin(), _triggers.end(), [id](const TriggerParam& p) { return p.id == id; });
        // Slots are created unset and leave the counter alone; a transition without a trigger name
        // needs none.
        if (!known && !t.trigger.empty()) {
            _triggers.push_back({id, false});
        }
    }
    EnsureState();
}

void Animator::Update()
{
    // Repeated each frame because the state list may have been changed since the last one.
    EnsureState();
    if (_state < 0) {
        return;
    }
    // Triggers go before the clock, so this frame's time counts for the new state. A trigger set
    // by an event handler below waits for the next Update.
    if (_setTriggers > 0) {
        TakeTransition();
    }
    const Time& time = GetTime();
    // Unscaled time lets an animator keep playing while the scaled clock is slowed or stopped.
    const float dt = unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    _stateTime += dt;
    Advance();
}

} // namespace Platform
