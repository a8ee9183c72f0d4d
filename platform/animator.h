#pragma once
// Animation controller: float parameters (optionally damped), triggers by
// name, and designer-made states with lengths, follow-on states and
// animation events.
//
// Each frame (scaled time unless unscaledTime):
//  1. a set trigger takes the first transition, in list order, that leaves
//     the current state (or any state) on it; the trigger is consumed;
//  2. the state's clock advances, and every event whose time it passes sends
//     its message to the animator's object (Object::SendMessage), once per
//     entry into the state, in time order;
//  3. a state with a length that has run out enters `next`, carrying the
//     time left over.
// A set trigger stays set until a transition consumes it (or ResetTrigger).
// Parameters live in a small vector; a steady frame allocates nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_id.h"
#include "platform/object.h"

namespace Platform {

// A call placed on an animation's timeline.
struct AnimationEvent {
    float time = 0.f; // seconds from the state's entry
    std::string message; // sent with Object::SendMessage
};

struct AnimatorState {
    std::string name;
    float length = 0.f; // seconds; 0 stays until a trigger leaves it
    std::string next; // entered when length runs out; empty stays; its own name loops
    std::vector<AnimationEvent> events;
};

struct AnimatorTransition {
    std::string from; // state name; "" or "*" is any state
    std::string trigger;
    std::string to;
};

class Animator final : public Component {
public:
    // Designer data
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState; // entered at the first frame; empty: the first state
    bool unscaledTime = false; // run on real time (menus while paused)

    // Float parameters, by name or by the name's number (NameId): a
    // component that sets one every frame finds the number once.
    void SetFloat(std::string_view name, float value);
    void SetFloat(NameId name, float value);
    // Moves the parameter towards value by a critically damped step over
    // deltaTime, reaching it in about dampTime seconds.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetFloat(NameId name, float value, float dampTime, float deltaTime);
    // 0 for a parameter never set.
    float GetFloat(std::string_view name) const { return GetFloat(NameId(name)); }
    float GetFloat(NameId name) const;
    bool HasFloat(std::string_view name) const;

    // Triggers
    void SetTrigger(std::string_view name) { SetTrigger(NameId(name)); }
    void SetTrigger(NameId name);
    void ResetTrigger(std::string_view name) { ResetTrigger(NameId(name)); }
    void ResetTrigger(NameId name);
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(NameId(name)); }
    bool IsTriggerSet(NameId name) const;

    // States
    // The current state's name; empty when there are no states.
    const std::string& CurrentState() const;
    bool IsInState(std::string_view name) const { return CurrentState() == name; }
    // Seconds since the current state was entered.
    float StateTime() const { return _stateTime; }
    // The current state's designed length; 0 when it stays until left.
    float CurrentStateLength() const;
    // Enters the named state at once (unknown names are ignored with a warning).
    void Play(std::string_view state);
    // Counts how many times states were entered (for tests and debugging).
    int StateEntries() const { return _entries; }

    // Hooks
    // The frame description learns of animators as they come and go, and
    // are switched on and off.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    struct FloatParam {
        NameId id; // a per-frame lookup compares numbers
        std::string name; // when set by name
        float value = 0.f;
        float velocity = 0.f;
    };
    struct TriggerParam {
        NameId id;
        bool set = false;
    };

    FloatParam& Float(NameId id, std::string_view name);
    int FindState(std::string_view name) const;
    void EnsureState();
    void Enter(int state, float carry);
    bool TakeTransition();
    void Advance();

    std::vector<FloatParam> _floats;
    std::vector<TriggerParam> _triggers;
    int _state = -1;
    float _stateTime = 0.f;
    std::vector<char> _fired; // per event of the current state: sent this entry
    std::size_t _firedCount = 0;
    int _setTriggers = 0;
    int _entries = 0;
};

} // namespace Platform
