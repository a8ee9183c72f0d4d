#pragma once
// The player's runner, steered by touch through a drag area: a held finger
// runs, a lifted one stops (the body turns to face back), sideways drags
// steer across the road. The first drag of a level starts the game; being
// caught loses it, crossing the finish line wins it.
//
// The runner follows a target point: the target advances along world +z
// with the smoothed speed factor and moves sideways with the drag; the
// runner's position follows it by critically damped smoothing.

#include <cstdint>

#include "level/character.h"
#include "level/drag_area.h"

namespace Ornel::Core {

// Critically damped approach of current to target over roughly smoothTime
// seconds, with velocity kept between calls; never overshoots the target.
Platform::Vec3 SmoothDamp(const Platform::Vec3& current, const Platform::Vec3& target,
    Platform::Vec3& velocity, float smoothTime, float deltaTime);

class PlayerController : public Character {
public:
    // The player controller created last; none once it is gone.
    inline static PlayerController* Instance = nullptr;

    // Designer data
    std::int32_t playerNumber = 10; // shown on the body
    float fwdSpeed = 10.f; // world units per second at speed factor 1
    float magnitude = 10.f; // world units sideways per unit of normalised drag (one drag-area width)
    float roadWidth = 10.f; // world units: half the road, from the centre line
    float playerWidth = 1.f; // world units
    float smooth = 1.f; // per second: sets the position smoothing time
    float rotateSmooth = 10.f; // per second: turning towards the direction of travel
    Platform::Ref<DragArea> dragArea; // required

    // State
    bool CanMoveFwd() const { return _canMoveFwd; }
    void SetCanMoveFwd(bool value) { _canMoveFwd = value; }
    bool CanControl() const { return _canControl; }
    void SetCanControl(bool value) { _canControl = value; }
    bool IsMouseDown() const { return _isMouseDown; }
    bool CanRotate() const { return _canRotate; }
    void SetCanRotate(bool value) { _canRotate = value; }
    bool HasWon() const { return _hasWin; }
    // The point the runner is pulled towards.
    Platform::Vec3 Target() const { return _currentOffset; }

    bool CheckForDie() const override { return true; }
    bool CheckTrigger() const override { return _checkTrigger; }
    std::int32_t PlayerNumber() const override { return _playerNumber; }

    // Engine hooks
    // Becomes the instance and listens to the drag area until the first
    // disable, for good.
    void Awake() override;
    // Nothing until the game is on; then forward advance, steering,
    // smoothing and turning.
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Platform::Collider& other) override { Character::OnTriggerEnter(other); }

    // A won runner cannot die; a death loses the game.
    void Die(bool shoot = true) override;
    // Wins the game once; a dead runner crossing the line wins nothing.
    void ReachGoal(bool reachGoal) override;
    void OnEnemyMove(bool isMoving) override { Character::OnEnemyMove(isMoving); }

    // Drag area notifications
    void OnMouseDown();
    void OnMouseUp();
    // The first drag of a level starts the game and sets the runner running.
    void OnBeginDrag();

protected:
    void SetCheckTrigger(bool value) override { _checkTrigger = value; }
    void SetPlayerNumber(std::int32_t value) override { _playerNumber = value; }

private:
    float _startOffset = 0.f; // world x of the runner when the current press began
    Platform::Vec3 _currentOffset {0.f}; // the target
    Platform::Vec3 _dampRef {0.f}; // the smoothing's velocity
    std::int32_t _playerNumber = 0;
    bool _canMoveFwd = true;
    bool _canControl = true;
    bool _isMouseDown = false;
    bool _canRotate = true;
    bool _hasWin = false;
    bool _checkTrigger = true;
};

} // namespace Ornel::Core
