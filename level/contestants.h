#pragma once
// The contestants of a level as one crowd, on the object that holds them:
// what each changes every frame (its speed factor, destination and flags,
// its body's turn and its head's colour) sits in one array, in the order the
// contestants were enabled, and one pass a frame runs their per-frame steps
// in the order the engine would: each contestant, then its body's outline
// pulse, then its animation. Npc, CharacterBody and Animator stay the API
// the rules are written against; the crowd only takes over their per-frame
// step (they are driven, see Component::SetDriven).
//
// A phase change turns every runner and colours every head: instead of two
// tweens per runner, those turns and colours run on the crowd's own clocks,
// one per frame in which turns began, giving the same eased values frame for
// frame as the tweens they stand for. A turn asked with a callback, or while
// a tween turns the same body, is left to the tweens.
//
// A contestant without a crowd above it updates itself.

#include <cstdint>
#include <vector>

#include "level/character.h"

namespace Ornel::Core {

class Npc;

class Contestants final : public Platform::Component {
public:
    // Contestants in the crowd now.
    int Count() const { return static_cast<int>(_members.size()) - _holes; }

    // Engine hooks
    // Takes in the live contestants below (enabled again after a pause).
    void OnEnable() override;
    // Hands every contestant back to the engine.
    void OnDisable() override;
    // The pass.
    void Update() override;

private:
    friend class Character;
    friend class Npc;
    friend class CharacterBody;

    static constexpr int kMaxTurns = 4;
    struct Clock {
        int bornFrame = 0; // counts from the next frame on, as a tween made in this one
        float elapsed = 0.f; // seconds, summed as each tween of that frame would
        int users = 0;
    };
    struct BodyTurn {
        int clock = 0;
        float duration = 0.f;
        Platform::Quat start {1.f, 0.f, 0.f, 0.f}; // the body's world rotation at the first step
        Platform::Quat end {1.f, 0.f, 0.f, 0.f};
        std::uint32_t serial = 0;
        bool started = false;
    };
    struct Fade {
        int clock = -1; // none: no fade
        float duration = 0.f;
        Platform::Colour start; // the head's colour at the first step
        Platform::Colour end;
        bool started = false;
    };
    struct Member {
        RunnerState state;
        Npc* npc = nullptr; // none: a hole left by one that left
        BodyTurn turns[kMaxTurns];
        int turnCount = 0;
        Fade fade;
    };

    void Join(Npc& npc);
    void Leave(Npc& npc);
    // The body's turn and the head's colour of a SetMoving; false when the
    // tweens must do it.
    bool Turn(Character& character, bool isMoving, float duration, std::uint32_t serial);
    // A disabled character's turns stop without completing, a disabled
    // body's colour where it is.
    void StopTurns(const Character& character);
    void StopFade(const Character& character);

    Member* MemberOf(const Character& character);
    int ClockFor(int frame);
    void Release(int clock);
    void Step(Member& m, int frame);
    void StepTurns(Member& m, int frame);
    void StepFade(Member& m, int frame);
    void Compact();
    void Reseat(std::size_t from);

    std::vector<Member> _members; // in the order enabled
    int _holes = 0;
    std::vector<Clock> _clocks;
};

} // namespace Ornel::Core
