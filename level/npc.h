#pragma once
// A computer contestant: weaves up the track towards a chain of random
// destinations a few units ahead, runs in move phases and stops at the
// alarm. At each alarm a few, chosen by chance, keep running and are caught;
// a guard spares the last one. A contestant that crosses the line rolls.
//
// The counts the rule reads are its level manager's (CrowdCounters), so
// each level scene starts them from zero.

#include <cstdint>

#include "level/character.h"
#include "level/level_manager.h"

namespace Ornel::Core {

class Npc final : public Character {
public:
    // Designer data
    Platform::Vec2 speedRandom {8.f, 10.f}; // world units per second (min, max): drawn at the first frame
    float roadWidth = 6.f; // world units: destinations have x in [-roadWidth, roadWidth]
    float goalDistance = 6.f; // world units: each destination lies this far ahead in z

    // Chance that a contestant keeps running at an alarm, while places are left.
    static constexpr float RunOnChance = 0.3f;

    Platform::Vec3 Destination() const { return State().destination; }

    bool CheckForDie() const override { return true; }
    bool CheckTrigger() const override { return _checkTrigger; }
    std::int32_t PlayerNumber() const override { return _playerNumber; }
    void SetNumber(std::int32_t number) override { Character::SetNumber(number); }

    // Engine hooks
    // Joins the crowd above, if any, which then runs its per-frame step.
    void OnEnable() override;
    void OnDisable() override;
    // Counts itself, draws its speed and its first destination.
    void Start() override;
    // Smooths a second time, heads for the destination, turns while running.
    void Update() override;
    // The per-frame step with k = 1 - e^(-dt * acceleration) worked out.
    void Step(float k);

    void ReachGoal(bool reachGoal) override;
    // Decides whether to stop or run on into the watcher's gaze.
    void OnAlarm() override;
    void Die(bool shoot = true) override;
    // A move phase starts everyone running.
    void OnEnemyMove(bool isMoving) override;

protected:
    void SetCheckTrigger(bool value) override { _checkTrigger = value; }
    void SetPlayerNumber(std::int32_t value) override { _playerNumber = value; }

private:
    void GenerateNewDestination();
    // The level's counts; none without a level manager.
    CrowdCounters* Counters() const;

    std::int32_t _playerNumber = 0;
    bool _checkTrigger = true;
};

} // namespace Ornel::Core
