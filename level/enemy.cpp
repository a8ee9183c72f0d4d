/*
 * Turns the watcher at each phase change, carries it along the track and plays out its shots.
 * SetMoving starts a timed turn and records whether the watcher runs; Update uses that each frame
 * to ease the speed and step the position, and redraws the indicator from the level manager's
 * timer. Shoot launches a projectile copy and does not wait for it, so the victim falls later, in
 * the callback that ends the flight.
 */
#include "level/enemy.h"

#include "level/level_manager.h"
#include "platform/tween.h"

namespace Ornel::Core {

namespace {
const Platform::Vec3 kLandingLift {0.f, 1.f, 0.f}; // world units above the runner's feet
} // namespace

// Projectile

void Projectile::Shoot(Character& character)
{
    const Platform::Vec3 landing = character.GetTransform().Position() + kLandingLift;
    Platform::Ref<Character> target(character);
    Platform::Ref<Projectile> self(this);
    // The flight may outlast either object, so the callback holds handles and looks both up on
    // landing. The projectile is tested first because the impact effect needs its position.
    Platform::Tweening::Move(GetTransform(), landing, FlightSeconds).OnComplete([target, self] {
        Projectile* p = self.Get();
        if (p == nullptr) {
            return;
        }
        if (Character* c = target.Get()) {
            c->DoDieAnimation();
        }
        const Platform::Vec3 at = p->GetTransform().Position();
        p->dieParticle.Instantiate(p->GetEngine(), at, Platform::Maths::Identity());
        p->_landed = true;
        p->GetObject().SetActive(false);
    });
}

// Enemy

void Enemy::SetMoving(bool isMoving, Platform::Function<void()> callBack)
{
    // One drawn delay times both the body's turn and the head's, so they end together.
    const float d = GetRandom().Range(turnDelay.x, turnDelay.y);
    _turnDelay = d;
    if (!HasReachedGoal()) {
        SetIsMoving(isMoving);
    }
    const Platform::Quat end
        = Platform::Maths::LookRotation(isMoving ? Platform::Maths::Forward : Platform::Maths::Back);
    Platform::Tween turn = Platform::Tweening::Rotate(GetTransform(), end, d);
    if (callBack) {
        turn.OnComplete(std::move(callBack));
    }
    if (CharacterBody* body = characterBody.Get()) {
        body->SetHead(isMoving, d);
    }
}

void Enemy::Update()
{
    Character::Update();
    UpdateUI();
    SmoothSpeed(HasReachedGoal() ? 0.f : (IsMoving() ? 1.f : 0.f), true);
    const float dt = GetTime().DeltaTime();
    Platform::Transform& transform = GetTransform();
    // Steps along world forward, not the way the watcher faces, so a turn does not bend its path.
    // Speed 5 with multiplier 1 over 0.02 s gives 0.1 units.
    transform.SetPosition(transform.Position() + Platform::Maths::Forward * (speed * SpeedMultiplier() * dt));
}

void Enemy::UpdateUI()
{
    Platform::Image* image = filImage.Get();
    const LevelManager* manager = levelManager.Get();
    if (image == nullptr || manager == nullptr) {
        return;
    }
    // Before the first phase there is no length: the indicator stays full.
    const float duration = manager->CurrentDuration();
    // With 1 s gone of a 4 s phase, 0.75 is left, and the colour lies three quarters of the way
    // from danger to normal.
    const float left = duration > 0.f ? 1.f - manager->CurrentTimer() / duration : 1.f;
    image->SetFillAmount(left);
    image->color = Platform::Maths::Lerp(
        manager->SliderDangerColor(), manager->SliderNormalColor(), image->FillAmount());
}

void Enemy::Shoot(Character& character)
{
    if (Platform::ParticleSystem* flash = muzzleFlash.Get()) {
        flash->Play();
    }
    const Platform::Transform* from = firePoint.Get();
    if (from == nullptr) {
        from = &GetTransform();
    }
    if (!projectile) {
        // Only the shot is missing: what it hits still falls.
        if (!_warnedNoProjectile) {
            _warnedNoProjectile = true;
            GetLog().Warning("Enemy " + Name() + " has no projectile template; its shots are not seen");
        }
        character.DoDieAnimation();
    } else if (Projectile* shot = projectile.Instantiate(GetEngine(), from->Position(), from->Rotation())) {
        shot->Shoot(character);
    }
    if (Platform::FeedbackPlayer* feedback = shootFeedbacks.Get()) {
        feedback->Play();
    }
}

} // namespace Ornel::Core
