/*
 * Moves each runner's per-frame state into one array and steps the whole crowd from a single
 * Update. Joining copies the runner's own state into the array and points the runner at that copy;
 * leaving copies it back, so whatever moves the array must repoint the runners afterwards. Turns
 * and head fades refer by index to shared clocks counted by users. Each pass closes up holes if
 * there are many, advances the clocks, then steps every runner, its body, its animation, and its
 * turns and fade in that order.
 */
#include "level/contestants.h"

#include <algorithm>
#include <cmath>

#include "level/npc.h"
#include "platform/animator.h"
#include "platform/maths.h"
#include "platform/render.h"
#include "platform/tween.h"

namespace Ornel::Core {

// ---- membership -------------------------------------------------------------

void Contestants::OnEnable()
{
    // Inactive runners are passed over, and so are those already in a crowd, since a second Join
    // would give one runner two slots.
    for (Npc* npc : GetObject().GetComponentsInChildren<Npc>()) {
        if (npc->IsActiveAndEnabled() && npc->_crowd == nullptr) {
            Join(*npc);
        }
    }
}

void Contestants::OnDisable()
{
    // Leave blanks the slot without erasing it, so the loop stays valid. The clocks are cleared
    // last because Leave still releases them by index.
    for (Member& m : _members) {
        if (m.npc != nullptr) {
            Leave(*m.npc);
        }
    }
    _members.clear();
    _holes = 0;
    _clocks.clear();
}

// Runners hold a raw pointer into the array, so this has to follow every move of the elements,
// from the first one that moved; otherwise a runner would read and write another's state or freed
// memory.
void Contestants::Reseat(std::size_t from)
{
    for (std::size_t i = from; i < _members.size(); ++i) {
        if (Npc* npc = _members[i].npc) {
            npc->_state = &_members[i].state;
            npc->_crowdSlot = i;
        }
    }
}

void Contestants::Join(Npc& npc)
{
    // Must be read before emplace_back: afterwards nothing tells whether the array was reallocated
    // and the other runners' pointers went stale.
    const bool grows = _members.size() == _members.capacity();
    Member& m = _members.emplace_back();
    // From here until Leave the array's copy is the live one and _ownState is out of date.
    m.state = npc._ownState;
    m.npc = &npc;
    npc._crowd = this;
    if (grows) {
        Reseat(0); // the array moved
    } else {
        Reseat(_members.size() - 1);
    }
    npc.SetDriven(true);
    if (CharacterBody* body = npc.characterBody.Get()) {
        body->SetDriven(true);
    }
    if (Platform::Animator* animator = npc.animator.Get()) {
        animator->SetDriven(true);
    }
}

void Contestants::Leave(Npc& npc)
{
    Member& m = _members[npc._crowdSlot];
    for (int t = 0; t < m.turnCount; ++t) {
        Release(m.turns[t].clock);
    }
    if (m.fade.clock >= 0) {
        Release(m.fade.clock);
    }
    // The state is saved before the pointer turns back to _ownState and before the slot is blanked
    // below, or the runner would lose its flags and speed.
    npc._ownState = m.state;
    npc._state = &npc._ownState;
    npc._crowd = nullptr;
    // A blank member has no npc, no turns and fade clock -1, so the pass skips it. The array keeps
    // its length, so a runner leaving in mid-pass shifts nobody's index.
    m = Member {};
    ++_holes;
    npc.SetDriven(false);
    if (CharacterBody* body = npc.characterBody.Get()) {
        body->SetDriven(false);
    }
    if (Platform::Animator* animator = npc.animator.Get()) {
        animator->SetDriven(false);
    }
}

// Slides the live members down over the holes, keeping their order: A, hole, B, C becomes A, B, C,
// with B going from slot 2 to 1 and C from 3 to 2.
void Contestants::Compact()
{
    std::size_t to = 0;
    for (std::size_t from = 0; from < _members.size(); ++from) {
        if (_members[from].npc != nullptr) {
            if (to != from) {
                _members[to] = _members[from];
            }
            ++to;
        }
    }
    _members.resize(to);
    _holes = 0;
    Reseat(0);
}

Contestants::Member* Contestants::MemberOf(const Character& character)
{
    return character._crowd == this ? &_members[character._crowdSlot] : nullptr;
}

// ---- clocks -------------------------------------------------------------------

int Contestants::ClockFor(int frame)
{
    // Everything begun in one frame shares a clock: thirty runners turning and fading in frame 100
    // use one clock with 60 users. Failing a match, a clock without users is recycled before the
    // list grows.
    for (std::size_t i = 0; i < _clocks.size(); ++i) {
        if (_clocks[i].users > 0 && _clocks[i].bornFrame == frame) {
            ++_clocks[i].users;
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < _clocks.size(); ++i) {
        if (_clocks[i].users == 0) {
            _clocks[i] = {frame, 0.f, 1};
            return static_cast<int>(i);
        }
    }
    _clocks.push_back({frame, 0.f, 1});
    return static_cast<int>(_clocks.size()) - 1;
}

void Contestants::Release(int clock)
{
    // The entry stays in place at zero users, because turns and fades know their clocks by index.
    --_clocks[static_cast<std::size_t>(clock)].users;
}

// ---- turns and colours ----------------------------------------------------------

bool Contestants::Turn(Character& character, bool isMoving, float duration, std::uint32_t serial)
{
    Member* m = MemberOf(character);
    CharacterBody* body = character.characterBody.Get();
    // All refusals come before anything is changed, so after false the caller can hand the whole
    // turn to the tweens. A fifth turn while four are running is refused too.
    if (m == nullptr || body == nullptr || m->turnCount == kMaxTurns) {
        return false;
    }
    Platform::TweenSystem& tweens = GetEngine().Tweens();
    Platform::Transform& bodyTransform = body->GetTransform();
    if (tweens.CountOf(&bodyTransform) > 0) {
        return false; // a tween turns it: the next turn must come after that one
    }
    const int frame = GetTime().frameCount;
    // The head: a colour still fading stops where it is, and the new one
    // starts from there at the next frame.
    if (body->useHead) {
        if (Platform::MeshRenderer* head = body->head.Get()) {
            // A tween still colouring the head would write the same material as the new fade, so
            // it is ended first.
            tweens.Kill(&head->material);
            if (m->fade.clock >= 0) {
                Release(m->fade.clock);
            }
            m->fade = {ClockFor(frame), duration > 0.f ? duration : 0.f, Platform::Colour {},
                isMoving ? body->greenColor : body->redColor, false};
        }
    }
    // The body: a turn still running is not stopped first.
    BodyTurn& turn = m->turns[m->turnCount++];
    turn = {ClockFor(frame), duration > 0.f ? duration : 0.f, Platform::Quat {},
        Platform::Maths::LookRotation(isMoving ? Platform::Maths::Forward : Platform::Maths::Back), serial,
        false};
    return true;
}

void Contestants::StopTurns(const Character& character)
{
    if (Member* m = MemberOf(character)) {
        for (int t = 0; t < m->turnCount; ++t) {
            Release(m->turns[t].clock);
        }
        // The turns are dropped without touching isRotating; only a turn that runs to its end
        // clears it, in StepTurns.
        m->turnCount = 0;
    }
}

void Contestants::StopFade(const Character& character)
{
    if (Member* m = MemberOf(character); m != nullptr && m->fade.clock >= 0) {
        Release(m->fade.clock);
        m->fade.clock = -1;
    }
}

namespace {

// A tween's progress after elapsed seconds of duration: done, or eased.
bool Progress(float elapsed, float duration, float& eased)
{
    // A duration of zero completes at once, which also keeps it out of the division below. When
    // done, eased is not written, so callers set the end value themselves.
    if (duration <= 0.f || (elapsed >= duration && std::floor(elapsed / duration) >= 1.f)) {
        return true;
    }
    eased = Platform::Evaluate(Platform::Ease::Unset, elapsed / duration);
    return false;
}

} // namespace

void Contestants::StepTurns(Member& m, int frame)
{
    Npc& npc = *m.npc;
    CharacterBody* body = npc.characterBody.Get();
    if (body == nullptr) {
        StopTurns(npc); // its object is gone: never touched again
        return;
    }
    Platform::Transform& t = body->GetTransform();
    // In the order begun: a later turn reads its start after the earlier
    // one moved the body, and sets the body last.
    int kept = 0;
    for (int i = 0; i < m.turnCount; ++i) {
        // Worked on as a copy and written back at index kept, which closes gaps: if the first of
        // two turns ends, the second moves from 1 to 0 and turnCount becomes 1.
        BodyTurn turn = m.turns[i];
        const Clock& clock = _clocks[static_cast<std::size_t>(turn.clock)];
        if (clock.bornFrame != frame) {
            if (!turn.started) {
                turn.start = t.Rotation();
                turn.started = true;
            }
            float eased = 0.f;
            if (Progress(clock.elapsed, turn.duration, eased)) {
                t.SetRotation(glm::normalize(turn.end));
                Release(turn.clock);
                // An earlier turn ending while a later one runs leaves the flag on.
                if (m.state.turnSerial == turn.serial) {
                    m.state.isRotating = false;
                }
                continue;
            }
            t.SetRotation(glm::normalize(Platform::Maths::SlerpUnclamped(turn.start, turn.end, eased)));
        }
        m.turns[kept++] = turn;
    }
    m.turnCount = kept;
}

void Contestants::StepFade(Member& m, int frame)
{
    Fade& fade = m.fade;
    const Clock& clock = _clocks[static_cast<std::size_t>(fade.clock)];
    // Begun in this frame: nothing is read or written until the next one.
    if (clock.bornFrame == frame) {
        return;
    }
    CharacterBody* body = m.npc->characterBody.Get();
    Platform::MeshRenderer* head = body != nullptr ? body->head.Get() : nullptr;
    if (head == nullptr) {
        StopFade(*m.npc);
        return;
    }
    Platform::Material& material = head->material;
    if (!fade.started) {
        fade.start = material.GetColor(Platform::Material::ColorId);
        fade.started = true;
    }
    float eased = 0.f;
    if (Progress(clock.elapsed, fade.duration, eased)) {
        material.SetColor(fade.end);
        StopFade(*m.npc);
        return;
    }
    const Platform::Colour& a = fade.start;
    const Platform::Colour& b = fade.end;
    material.SetColor({a.r + (b.r - a.r) * eased, a.g + (b.g - a.g) * eased, a.b + (b.b - a.b) * eased,
        a.a + (b.a - a.a) * eased});
}

// ---- the pass -------------------------------------------------------------------

void Contestants::Update()
{
    // Closed up when more than a quarter are holes: of 10 slots, 2 holes stay (8 > 10 fails) and 3
    // do not (12 > 10). It happens before the loop because it changes indices.
    if (_holes * 4 > static_cast<int>(_members.size())) {
        Compact();
    }
    const Platform::Time& time = GetTime();
    const int frame = time.frameCount;
    const float dt = time.DeltaTime();
    // The clocks of turns begun in earlier frames move on, as each of their
    // tweens would at this frame's step.
    for (Clock& clock : _clocks) {
        if (clock.users > 0 && clock.bornFrame != frame) {
            clock.elapsed += dt;
        }
    }
    const float pulse = std::fabs(std::sin(2.f * time.GameTime()));
    float acceleration = 0.f;
    float k = 0.f;
    bool known = false;
    // Index loop and the count at the start: a step may add runners (they
    // start next frame) or grow the array.
    const std::size_t count = _members.size();
    for (std::size_t i = 0; i < count; ++i) {
        Npc* npc = _members[i].npc;
        if (npc == nullptr) {
            continue;
        }
        if (npc->IsActiveAndEnabled() && npc->Started()) {
            // One factor for the whole crowd while its runners share an acceleration.
            if (!known || npc->acceleration != acceleration) {
                acceleration = npc->acceleration;
                // Frame-rate independent approach: with dt 0.02 and acceleration 5, k = 1 -
                // e^-0.1, about 0.095 of the remaining gap. Recomputed when a runner's
                // acceleration differs from the previous one's.
                k = 1.f - std::exp(-dt * acceleration);
                known = true;
            }
            npc->Step(k);
        }
        if (_members[i].npc == nullptr) {
            continue; // it left during its step
        }
        if (CharacterBody* body = npc->characterBody.Get();
            body != nullptr && body->IsActiveAndEnabled() && body->Started()) {
            body->Pulse(pulse);
        }
        if (Platform::Animator* animator = npc->animator.Get();
            animator != nullptr && animator->IsActiveAndEnabled() && animator->Started()) {
            animator->Update();
        }
        // Taken only now, since a reference held across the steps above would dangle if the array
        // grew. The npc is tested again because the runner may have left since the last check.
        Member& m = _members[i];
        if (m.npc != nullptr && m.turnCount > 0) {
            StepTurns(m, frame);
        }
        if (m.npc != nullptr && m.fade.clock >= 0) {
            StepFade(m, frame);
        }
    }
}

} // namespace Ornel::Core
