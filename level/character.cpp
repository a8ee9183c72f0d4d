/*
 * Drives a runner through moving, turning, being caught and finishing, while its body shows this
 * with a turn tween, head colour, scan outline and foot dust. Each frame the speed is smoothed and
 * then the catch is tested. Die and ReachGoal(true) both set hasReachedGoal, which blocks later
 * turns, bills and catches. The shared state is used without a null check, so it must be in place
 * before these methods run.
 */
#include "level/character.h"

#include <cmath>
#include <string>

#include "level/contestants.h"
#include "level/level_manager.h"
#include "platform/log.h"
#include "platform/maths.h"
#include "platform/physics.h"
#include "platform/tween.h"

namespace Ornel::Core {

namespace {
constexpr float kSpeedDampSeconds = 0.1f; // the animator's damping of "Speed"
constexpr float kFootDustSpeed = 0.1f; // speed factor above which footsteps raise dust
constexpr Platform::NameId kSpeedId {Character::ASpeed};
} // namespace

LevelManager* Character::GetLevelManager() const
{
    return levelManager.Get();
}

void Character::SetNumber(std::int32_t number)
{
    SetPlayerNumber(number);
    if (CharacterBody* body = characterBody.Get()) {
        body->SetNumber(number);
    }
}

void Character::SetMoving(bool isMoving, Platform::Function<void()> callBack)
{
    if (!_state->isAlive || _state->hasReachedGoal) {
        return;
    }
    // Drawn once per turn and handed to both the rotation and the head colour, so the two take
    // equally long.
    _turnDelay = GetRandom().Range(turnDelay.x, turnDelay.y);
    _state->isMoving = isMoving;
    _state->isRotating = true;
    // If turn 5 starts while turn 4 is running, the end of turn 4 compares its captured 4 with 5
    // and does nothing; only turn 5 clears isRotating.
    const std::uint32_t serial = ++_state->turnSerial;
    CharacterBody* body = characterBody.Get();
    if (body == nullptr) {
        // No body to turn: the turn ends at once.
        if (callBack) {
            callBack();
        }
        _state->isRotating = false;
        return;
    }
    // A turn with a callback skips the crowd, because the callback is run by the completion of the
    // body's tween. When the crowd declines, the tween path below does the work.
    if (_crowd != nullptr && !callBack && _crowd->Turn(*this, isMoving, _turnDelay, serial)) {
        return; // the crowd turns it and colours its head from its own clock
    }
    body->SetHead(isMoving, _turnDelay);
    // The tween may end after the character is gone, so its end goes through a Ref that is checked
    // instead of a bare this.
    Platform::Ref<Character> self(this);
    // An earlier turn ending while a later one runs leaves the flag on.
    const auto endTurn = [self, serial] {
        if (Character* c = self.Get(); c != nullptr && c->_state->turnSerial == serial) {
            c->_state->isRotating = false;
        }
    };
    if (!callBack) {
        // Most turns have no callback: the small capture stays in place.
        body->Turn(isMoving, _turnDelay, endTurn);
        return;
    }
    // The callback runs while isRotating is still set. If it starts another turn, the serial has
    // moved on and endTurn leaves that turn's flag alone.
    body->Turn(isMoving, _turnDelay, [endTurn, callBack = std::move(callBack)] {
        callBack();
        endTurn();
    });
}

void Character::Awake()
{
    levelManager = GetObject().GetComponentInParent<LevelManager>();
}

void Character::Start()
{
    // The level above this runner, else the level of this game.
    LevelManager* level = LevelManager::Instance;
    // A level found among the parents in Awake wins. The global instance is taken only when it
    // belongs to the same engine, so games running side by side do not mix.
    if (!levelManager && level != nullptr && &level->GetEngine() == &GetEngine()) {
        levelManager = level;
    }
}

void Character::SmoothSpeed(float target, bool clampFactor)
{
    const float dt = GetTime().DeltaTime();
    // The exponential makes the smoothing independent of frame rate: two half-length frames cover
    // the same distance as one full frame. With acceleration 5 and a frame of 0.02 seconds, k is
    // about 0.095.
    float k = 1.f - std::exp(-dt * acceleration);
    if (clampFactor) {
        k = Platform::Maths::Clamp01(k);
    }
    SmoothSpeedBy(target, k);
}

void Character::SmoothSpeedBy(float target, float k)
{
    // Covers the fraction k of what is left, so the speed nears the target without passing it
    // while k is between 0 and 1. From 0 towards 1 with k 0.095 it reads 0.095, then about 0.181.
    _state->speedMultiplier += (target - _state->speedMultiplier) * k;
    if (Platform::Animator* a = animator.Get()) {
        a->SetFloat(kSpeedId, _state->speedMultiplier, kSpeedDampSeconds, GetTime().DeltaTime());
    }
}

void Character::Update()
{
    SmoothSpeed(_state->isMoving ? 1.f : 0.f);
    CheckCaught();
}

void Character::CheckCaught()
{
    if (!CheckForDie() || !_state->isGameOn || !_state->isAlive || _state->hasReachedGoal) {
        return;
    }
    // Turning counts as movement, so a runner told to stop can still be caught until its turn has
    // ended. While the enemy itself is moving, nobody is caught.
    if (!(_state->isMoving || _state->isRotating) || _state->isEnemyMoving) {
        return;
    }
    const LevelManager* manager = levelManager.Get();
    if (manager != nullptr && manager->IsFacingTheRightWay()) {
        Die(true);
    }
}

void Character::OnDisable()
{
    if (CharacterBody* body = characterBody.Get()) {
        // Drops the pending turn, whose tween runs on the body's transform. The head's colour
        // tween has the material as its target and is ended by the body's own OnDisable.
        GetEngine().Tweens().Kill(&body->GetTransform());
    }
}

void Character::OnTriggerEnter(Platform::Collider& other)
{
    if (!CheckTrigger() || !_state->isAlive || _state->hasReachedGoal || !other.CompareTag(TagBill)) {
        return;
    }
    Platform::Object& bill = other.GetObject();
    // Read before the bill is switched off, so the particles play where it lay and not at the
    // runner.
    const Platform::Vec3 where = bill.GetTransform().Position();
    bill.SetActive(false);
    if (LevelManager* manager = levelManager.Get()) {
        manager->AddBill(1);
    }
    if (Platform::FeedbackPlayer* feedback = collectBillFeedbacks.Get()) {
        feedback->Play();
    }
    if (Platform::ParticleSystem* particles = billCollectParticleSystem.Get()) {
        particles->GetTransform().SetPosition(where);
        particles->Play();
    }
}

void Character::SetGameOn(bool isGameOn)
{
    _state->isGameOn = isGameOn;
}

void Character::ReachGoal(bool reachGoal)
{
    _state->hasReachedGoal = reachGoal;
    // True stops the runner and false sets it going. Both flags are written before the manager is
    // told, so it sees the settled state.
    _state->isMoving = !reachGoal;
    if (LevelManager* manager = levelManager.Get()) {
        manager->OnCharacterReachGoal(*this);
    }
    if (Platform::FeedbackPlayer* feedback = reachGoalFeedbacks.Get()) {
        feedback->Play();
    }
}

void Character::Die(bool shoot)
{
    if (CharacterBody* body = characterBody.Get()) {
        // Has to happen here: once hasReachedGoal is set, OnEnemyMove returns before it touches
        // the outline.
        body->SetScan(false);
    }
    _state->isMoving = false;
    // A dead runner also counts as finished, which keeps a later enemy move from lighting its
    // outline again.
    _state->hasReachedGoal = true;
    _state->isAlive = false;
    _state->wasShot = shoot;
    GetLog().Info("lose " + GetObject().Name());
    if (LevelManager* manager = levelManager.Get()) {
        manager->CharacterDie(*this, shoot);
    }
    if (Platform::ParticleSystem* particles = billCollectParticleSystem.Get()) {
        particles->GetTransform().SetPosition(GetTransform().Position());
        particles->Play();
    }
}

void Character::OnEnemyMove(bool isMoving)
{
    // Recorded even for a finished runner; only the outline is skipped. The outline is lit while
    // the enemy stands still, the same time in which CheckCaught can catch.
    _state->isEnemyMoving = isMoving;
    if (_state->hasReachedGoal) {
        return;
    }
    if (CharacterBody* body = characterBody.Get()) {
        body->SetScan(!isMoving);
    }
}

// Die does not call this itself, so the visible fall can come at a later moment than the death.
void Character::DoDieAnimation()
{
    if (Platform::Animator* a = animator.Get()) {
        a->SetTrigger(ADie);
    }
    if (CharacterBody* body = characterBody.Get()) {
        if (Platform::ParticleSystem* particles = body->DieParticle()) {
            particles->Play();
        }
    }
    if (Platform::FeedbackPlayer* feedback = dieFeedbacks.Get()) {
        feedback->Play();
    }
}

// CharacterBody

void CharacterBody::SetNumber(std::int32_t number)
{
    if (Platform::TextLabel* label = numberText.Get()) {
        // Zero stands for no number and leaves the label blank.
        label->text = number == 0 ? std::string() : std::to_string(number);
    }
}

void CharacterBody::SetHead(bool value, float duration)
{
    if (!useHead) {
        return;
    }
    if (Character* character = _character.Get(); character != nullptr && character->_crowd != nullptr) {
        character->_crowd->StopFade(*character); // this tween takes over the head
    }
    Platform::MeshRenderer* renderer = head.Get();
    if (renderer == nullptr) {
        return;
    }
    // Ends a colour change still under way, so that two tweens never write the same material.
    GetEngine().Tweens().Kill(&renderer->material);
    Platform::Tweening::Color(*renderer, value ? greenColor : redColor, duration);
}

void CharacterBody::Turn(bool fwd, float duration, Platform::Function<void()> callback)
{
    // The target is a fixed facing and not an angle added to the current one, so a turn that
    // interrupts another still ends exactly forward or back.
    const Platform::Quat end
        = Platform::Maths::LookRotation(fwd ? Platform::Maths::Forward : Platform::Maths::Back);
    Platform::Tween tween = Platform::Tweening::Rotate(GetTransform(), end, duration);
    if (callback) {
        tween.OnComplete(std::move(callback));
    }
}

void CharacterBody::SetScan(bool value)
{
    _isScanning = value;
    if (Platform::Outline* outline = outlinable.Get()) {
        outline->SetEnabled(value);
    }
}

void CharacterBody::Foot(Platform::ParticleSystem* particle) const
{
    const Character* character = _character.Get();
    // The smoothed speed is tested, not isMoving, so a runner that has just stopped raises dust
    // until its speed has sunk to 0.1.
    if (particle != nullptr && character != nullptr && character->SpeedMultiplier() > kFootDustSpeed) {
        particle->Play();
    }
}

void CharacterBody::RightFoot()
{
    Foot(rightFootParticle.Get());
}

void CharacterBody::LeftFoot()
{
    Foot(leftFootParticle.Get());
}

void CharacterBody::Awake()
{
    _character = GetObject().GetComponentInParent<Character>();
    if (Platform::MeshRenderer* renderer = head.Get()) {
        renderer->GetObject().SetActive(useHead);
    }
    SetScan(false);
    RegisterMessage("RightFoot", [this] { RightFoot(); });
    RegisterMessage("LeftFoot", [this] { LeftFoot(); });
}

void CharacterBody::Update()
{
    // The absolute sine keeps the pulse between 0 and 1. It peaks first at about 0.79 seconds and
    // returns to 0 about every 1.57 seconds.
    Pulse(std::fabs(std::sin(2.f * GetTime().GameTime())));
}

void CharacterBody::Pulse(float pulse)
{
    if (!_isScanning) {
        return;
    }
    if (Platform::Outline* outline = outlinable.Get()) {
        outline->SetDilateShift(pulse);
    }
}

void CharacterBody::OnDisable()
{
    if (Platform::MeshRenderer* renderer = head.Get()) {
        GetEngine().Tweens().Kill(&renderer->material);
    }
    // The head is coloured either by the tween ended above or by the crowd's fade, so both have to
    // be stopped.
    if (Character* character = _character.Get(); character != nullptr && character->_crowd != nullptr) {
        character->_crowd->StopFade(*character);
    }
}

} // namespace Ornel::Core
