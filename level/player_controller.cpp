/*
 * Turns pointer input into a moving target point and pulls the runner after it. Presses, lifts and
 * drags set the moving flag or start the game; while the game is on, Update advances and steers
 * the target, then smooths the position towards it and turns the body. A change to the position
 * alone is therefore pulled back towards the target. A win blocks a later death, and a death
 * blocks a later win.
 */
#include "level/player_controller.h"

#include <algorithm>
#include <cmath>

#include "flow/game_manager.h"

namespace Ornel::Core {

namespace {
constexpr float kMinSmoothTime = 0.0001f; // seconds
} // namespace

// The spring-damper approximation of a critically damped approach, with the
// clamp that stops it overshooting; no speed limit.
Platform::Vec3 SmoothDamp(const Platform::Vec3& current, const Platform::Vec3& target,
    Platform::Vec3& velocity, float smoothTime, float deltaTime)
{
    // Written as a negation so that NaN also returns here; the velocity is kept for the next call.
    if (!(deltaTime > 0.f)) {
        return current;
    }
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    // This approximates e^-x without calling exp: for x = 1 it gives 1 / 2.715, about 0.368.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Platform::Vec3 change = current - target;
    const Platform::Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Platform::Vec3 output = target + (change + temp) * decay;
    // Past the target: stop on it.
    if (glm::dot(target - current, output - target) > 0.f) {
        output = target;
        velocity = Platform::Vec3(0.f);
    }
    return output;
}

void PlayerController::Awake()
{
    Character::Awake();
    SetPlayerNumber(playerNumber);
    Instance = this;
    if (DragArea* area = dragArea.Get()) {
        Connect(area->OnMouseDown, [this] { OnMouseDown(); });
        Connect(area->OnMouseUp, [this] { OnMouseUp(); });
        Connect(area->OnBeginnDrag, [this] { OnBeginDrag(); });
    }
}

void PlayerController::OnDestroy()
{
    // A newer controller may have taken the slot, and its pointer must survive this one's end.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void PlayerController::OnMouseDown()
{
    if (!IsGameOn() || HasReachedGoal()) {
        return;
    }
    _isMouseDown = true;
    SetMoving(true);
}

void PlayerController::OnMouseUp()
{
    if (!IsGameOn() || HasReachedGoal()) {
        return;
    }
    _isMouseDown = false;
    SetMoving(false);
}

void PlayerController::OnBeginDrag()
{
    if (IsGameOn() || _hasWin) {
        return;
    }
    if (auto* manager = Framewright::Core::GameManager::Instance) {
        manager->StartGame();
    }
    // Asked again because the manager may be absent or the start may not have put the game on.
    if (IsGameOn() && !HasReachedGoal()) {
        _isMouseDown = true;
        SetMoving(true);
    }
    _startOffset = GetTransform().Position().x;
}

void PlayerController::Update()
{
    if (!IsGameOn()) {
        return;
    }
    Character::Update();
    Platform::Transform& transform = GetTransform();
    const Platform::Vec3 p0 = transform.Position();
    const float dt = GetTime().DeltaTime();

    if (_canMoveFwd) {
        _currentOffset += Platform::Maths::Forward * (dt * fwdSpeed * SpeedMultiplier());
    }

    if (_canControl && !HasReachedGoal()) {
        const Platform::Input& input = GetEngine().GetInput();
        if (input.PointerDown()) {
            _startOffset = p0.x;
        } else if (input.PointerHeld()) {
            const float delta = dragArea ? dragArea->MouseDelta().x : 0.f;
            // With the defaults the edge is 10 - 0.5 = 9.5. A press at x 3 and a drag of 0.25 aim
            // at 5.5; from x 8 the same drag gives 10.5, which is clamped to 9.5.
            const float edge = roadWidth - playerWidth * 0.5f;
            // A road narrower than the runner keeps it on the centre line.
            const float lo = std::min(-edge, edge);
            // std::clamp needs its bounds in order, and a negative edge would swap them without
            // this min and max.
            const float hi = std::max(-edge, edge);
            _currentOffset.x = std::clamp(_startOffset + delta * magnitude, lo, hi);
        } else if (input.PointerUp()) {
            _startOffset = 0.f;
        }
    }

    // At smooth 1 a 0.02 s frame gives about 0.0198 s. The result stays below one second however
    // large smooth is.
    const float smoothTime = 1.f - std::exp(-dt * smooth);
    transform.SetPosition(SmoothDamp(p0, _currentOffset, _dampRef, smoothTime, dt));

    if (_canRotate) {
        // One unit forward is added so that a runner already on its target still looks up the
        // road.
        const Platform::Vec3 toward = _currentOffset + Platform::Maths::Forward - p0;
        if (glm::dot(toward, toward) > 1e-12f) {
            const Platform::Quat look = Platform::Maths::LookRotation(glm::normalize(toward));
            transform.SetRotation(Platform::Maths::Slerp(transform.Rotation(), look, dt * rotateSmooth));
        }
    }
}

void PlayerController::Die(bool shoot)
{
    if (_hasWin) {
        return;
    }
    Character::Die(shoot);
    // Update can still run while the game is on, so both flags are needed to hold the target where
    // it is.
    _canMoveFwd = false;
    _canControl = false;
    SetSpeedMultiplier(0.f);
    if (auto* manager = Framewright::Core::GameManager::Instance) {
        manager->LoseGame();
    }
}

void PlayerController::ReachGoal(bool reachGoal)
{
    // One win per level, and none for a runner that already lost.
    if (_hasWin || !IsAlive()) {
        return;
    }
    Character::ReachGoal(reachGoal);
    if (auto* manager = Framewright::Core::GameManager::Instance) {
        manager->WinGame();
    }
    _hasWin = true;
    if (Platform::Animator* a = animator.Get()) {
        a->SetTrigger(ARoll);
    }
}

} // namespace Ornel::Core
