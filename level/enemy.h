#pragma once
// The watcher at the head of the track, and its shots. In a move phase it
// faces away (world forward) and runs ahead; in a stop phase it faces the
// runners and stands. Its phase indicator shows how much of the phase is
// left. When a runner is caught the level manager has it shoot: a muzzle
// flash and a projectile that lands on the runner 0.12 s later.

#include <cstdint>
#include <functional>

#include "level/character.h"
#include "platform/template.h"

namespace Ornel::Core {

// One shot: flies to where the runner stood when it was fired, then plays
// the runner's death animation and an impact effect, and hides itself.
class Projectile : public Platform::Component {
public:
    static constexpr float FlightSeconds = 0.12f;

    // Designer data
    Platform::Template dieParticle; // impact effect, copied where it lands

    // Fires at the character; called once on each new copy.
    void Shoot(Character& character);
    bool HasLanded() const { return _landed; }

private:
    bool _landed = false;
};

class Enemy : public Character {
public:
    // Designer data
    Platform::TemplateOf<Projectile> projectile; // copied for every shot
    Platform::Ref<Platform::Transform> firePoint; // where shots leave; none: the watcher itself
    Platform::Ref<Platform::ParticleSystem> muzzleFlash; // played at every shot
    Platform::Ref<Platform::Image> filImage; // the phase indicator
    Platform::Colour sliderNormalColor = Platform::Colour::White(); // unused: the level's colours show
    Platform::Colour sliderDangerColor = Platform::Colour::Red(); // unused
    Platform::Ref<Platform::FeedbackPlayer> shootFeedbacks; // optional

    bool CheckForDie() const override { return false; } // never caught
    bool CheckTrigger() const override { return _checkTrigger; }
    std::int32_t PlayerNumber() const override { return _playerNumber; }

    // Turns to face forward (move phase) or back (stop phase) over a drawn
    // turn delay; callBack runs when the turn completes. Once past the
    // finish line it still turns but no longer runs.
    void SetMoving(bool isMoving, Platform::Function<void()> callBack = nullptr) override;
    // The base step, the indicator, a second smoothing, and running ahead.
    void Update() override;
    void ReachGoal(bool reachGoal) override { Character::ReachGoal(reachGoal); }

    // Muzzle flash and a projectile at the character.
    void Shoot(Character& character);

protected:
    void SetCheckTrigger(bool value) override { _checkTrigger = value; }
    void SetPlayerNumber(std::int32_t value) override { _playerNumber = value; }

private:
    void UpdateUI();

    std::int32_t _playerNumber = -1;
    bool _checkTrigger = false;
    bool _warnedNoProjectile = false;
};

} // namespace Ornel::Core
