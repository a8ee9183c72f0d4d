#pragma once
// Every figure of a level: the player's runner, the contestants and the
// watcher. The base holds what they share: running and stopping with a turn
// of the body, the smoothed speed that drives the animation, the
// caught-moving check, reaching the goal, dying and picking up bills. The
// visual side is a CharacterBody on a child object.
//
// A character goes: waiting (game not on) -> in the race -> out of the race,
// either finished (ReachGoal) or dead (Die). Out of the race it refuses
// SetMoving, picks nothing up and can no longer be caught.

#include <cstdint>
#include <functional>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/feedback.h"
#include "platform/function.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace Ornel::Core {

class LevelManager;
class CharacterBody;
class Contestants;

// What a runner changes every frame. A character keeps its own; a
// contestant in a crowd (Contestants) keeps it in the crowd's array, which
// one pass goes through.
struct RunnerState {
    float speedMultiplier = 1.f; // 0..1
    Platform::Vec3 destination {0.f}; // contestants: the point headed for
    bool isMoving = false;
    bool isEnemyMoving = false;
    bool isGameOn = false;
    bool hasReachedGoal = false;
    bool isAlive = true;
    bool isRotating = false;
    bool wasShot = false;
    std::uint32_t turnSerial = 0; // the latest turn; only its end clears isRotating
};

class Character : public Platform::Component {
public:
    // Animation parameters and tags the scenes carry.
    static constexpr const char* ASpeed = "Speed";
    static constexpr const char* ADie = "Die";
    static constexpr const char* ARoll = "Roll";
    static constexpr const char* TagBill = "Bill";

    // Designer data
    float speed = 10.f; // world units per second at speed factor 1 (subclasses use it)
    float acceleration = 5.f; // per second: rate at which the speed factor approaches its target
    Platform::Vec2 turnDelay {0.25f, 0.5f}; // seconds (x least, y greatest): length of a turn
    Platform::Ref<CharacterBody> characterBody; // the figure's body, on a child object
    Platform::Ref<Platform::Animator> animator; // gets "Speed" and "Die"
    Platform::Ref<Platform::ParticleSystem>
        billCollectParticleSystem; // where a bill is taken or the character dies
    Platform::Ref<Platform::FeedbackPlayer> reachGoalFeedbacks; // optional
    Platform::Ref<Platform::FeedbackPlayer> collectBillFeedbacks; // optional
    Platform::Ref<Platform::FeedbackPlayer> dieFeedbacks; // optional, played by the death animation

    // State
    float SpeedMultiplier() const { return _state->speedMultiplier; } // 0..1
    bool IsMoving() const { return _state->isMoving; } // runs, or wants to
    bool IsEnemyMoving() const { return _state->isEnemyMoving; } // the watcher's back is turned
    bool IsGameOn() const { return _state->isGameOn; }
    bool HasReachedGoal() const { return _state->hasReachedGoal; } // finished or dead
    bool IsAlive() const { return _state->isAlive; }
    bool IsRotating() const { return _state->isRotating; } // a turn started by SetMoving is running
    // The character died and the watcher was asked to shoot it.
    bool WasShot() const { return _state->wasShot; }
    LevelManager* GetLevelManager() const;

    // Whether the caught-moving check applies to this character.
    virtual bool CheckForDie() const = 0;
    // Whether this character picks up bills.
    virtual bool CheckTrigger() const = 0;
    // The number shown above the figure.
    virtual std::int32_t PlayerNumber() const = 0;

    // Sets the number and shows it on the body (0 shows none).
    virtual void SetNumber(std::int32_t number);
    // Starts (true) or stops running with a turn of the body; callBack, if
    // given, runs when the turn completes. Refused when dead or finished.
    virtual void SetMoving(bool isMoving, Platform::Function<void()> callBack = nullptr);

    // Engine hooks
    // Takes the nearest level manager above.
    void Awake() override;
    // Takes the level manager instance, replacing the one found above.
    void Start() override;
    // Speed smoothing, "Speed", and the caught-moving check.
    void Update() override;
    // Stops the body's turn without its completion.
    void OnDisable() override;
    // Picks up a "Bill" that enters while in the race.
    void OnTriggerEnter(Platform::Collider& other) override;

    virtual void SetGameOn(bool isGameOn);
    // Out of the race as finished: stops, five bills, the finish feedback.
    virtual void ReachGoal(bool reachGoal);
    // A moment before each stop phase; nothing in the base.
    virtual void OnAlarm() { }
    // Out of the race as dead; reports the death to the level manager,
    // which has the watcher shoot when shoot is true.
    virtual void Die(bool shoot = true);
    // The watcher's phase changed: records it and scans the body while it watches.
    virtual void OnEnemyMove(bool isMoving);

    // The shot landed: "Die", the body's death particle, the death feedback.
    void DoDieAnimation();

protected:
    virtual void SetCheckTrigger(bool value) = 0;
    virtual void SetPlayerNumber(std::int32_t value) = 0;

    void SetSpeedMultiplier(float value) { _state->speedMultiplier = value; }
    void SetIsMoving(bool value) { _state->isMoving = value; }
    void SetIsEnemyMoving(bool value) { _state->isEnemyMoving = value; }
    // One frame of the speed factor's approach to its target. The base's
    // step uses the factor as it is; the subclasses' second step is a lerp
    // whose factor is clamped to [0, 1].
    void SmoothSpeed(float target, bool clampFactor = false);
    // The same with the factor 1 - e^(-dt * acceleration) already worked out.
    void SmoothSpeedBy(float target, float k);
    // The caught-moving check of the per-frame step.
    void CheckCaught();
    // The state that changes every frame, wherever it is kept.
    RunnerState& State() const { return *_state; }
    // The crowd that runs its per-frame step, if any.
    Contestants* Crowd() const { return _crowd; }

    float _turnDelay = 0.f; // seconds: the length drawn for the last turn
    Platform::Ref<LevelManager> levelManager;

private:
    friend class Contestants;
    friend class CharacterBody;
    RunnerState _ownState;
    RunnerState* _state = &_ownState; // in the crowd's array while in one
    Contestants* _crowd = nullptr; // the crowd that updates it, if any
    std::size_t _crowdSlot = 0; // its place in the crowd's array
};

// The figure's visual side: turns, colours the head, shows the number,
// pulses an outline while the watcher scans, plays foot and death dust.
class CharacterBody : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::ParticleSystem> rightFootParticle; // dust of a footstep
    Platform::Ref<Platform::ParticleSystem> leftFootParticle;
    Platform::Ref<Platform::ParticleSystem> dieParticle; // played by the death animation
    Platform::Ref<Platform::TextLabel> numberText; // a label in the world
    Platform::Ref<Platform::Outline> outlinable; // on while the watcher scans
    Platform::Ref<Platform::MeshRenderer> head; // coloured green (moving) or red (standing)
    Platform::Colour redColor = Platform::Colour::Red(); // head while standing
    Platform::Colour greenColor = Platform::Colour::Green(); // head while moving
    bool useHead = true; // the head exists and is coloured

    Platform::ParticleSystem* DieParticle() const { return dieParticle.Get(); }
    bool IsScanning() const { return _isScanning; }

    // The number in decimal; empty for 0.
    void SetNumber(std::int32_t number);
    // Tweens the head to green (true) or red (false) over duration seconds.
    void SetHead(bool value, float duration);
    // Tweens the body's world rotation to face world forward (true) or
    // backward (false); callback, if given, runs when the turn completes.
    void Turn(bool fwd, float duration, Platform::Function<void()> callback = nullptr);
    void SetScan(bool value);
    // Footstep events of the running animation.
    void RightFoot();
    void LeftFoot();
    // The per-frame step: while scanning, the outline's dilate shift
    // becomes pulse (|sin(2t)|, the same for every body in a frame).
    void Pulse(float pulse);

    // Engine hooks
    // Finds its character, shows or hides the head, scan off; registers
    // the footstep messages.
    void Awake() override;
    // Pulses the outline while scanning.
    void Update() override;
    // Stops the head's colour tween.
    void OnDisable() override;

private:
    void Foot(Platform::ParticleSystem* particle) const;

    Platform::Ref<Character> _character;
    bool _isScanning = false;
};

} // namespace Ornel::Core
