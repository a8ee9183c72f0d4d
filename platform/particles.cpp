/*
 * Spawns bursts of particles and moves them on the CPU, in a list that keeps the oldest first.
 * Enabling registers the system with the engine's drawables and may start play, which stamps the
 * start time and emits the burst. Emitting appends particles and reports the system to the
 * drawables; simulating then ages, moves and drops them. Disabling unregisters it and discards
 * what is left.
 */
#include "platform/particles.h"

#include <algorithm>

#include <cmath>

#include "platform/engine.h"

namespace Platform {

float ParticleSystem::Now() const
{
    return GetTime().time;
}

void ParticleSystem::Play()
{
    ++_plays;
    _playing = true;
    _startedAt = Now();
    Emit(burst);
    _lastPosition = GetTransform().Position();
    if (destroyWhenDone && !loop && GetObject().ActiveInHierarchy()) {
        // A replay replaces the pending destroy, so the wait counts from the latest Play.
        if (_destroyRoutine != 0) {
            StopRoutine(_destroyRoutine);
        }
        bool waited = false;
        const float wait = duration > 0.f ? duration : 0.f;
        _destroyRoutine = StartRoutine([this, waited, wait]() mutable {
            if (!waited) {
                waited = true;
                return Wait::Seconds(wait);
            }
            GetEngine().Destroy(GetObject());
            return Wait::Done();
        });
    }
}

void ParticleSystem::Stop()
{
    // Particles already in flight live out their lifetime.
    _playing = false;
}

void ParticleSystem::Emit(int count)
{
    if (count <= 0) {
        return;
    }
    // Counts what was asked for, even when no particle is made below.
    _emitted += count;
    const Transform& t = GetTransform();
    _lastPosition = t.Position();
    Drawables& drawables = GetEngine().GetDrawables();
    // Only a live system is stepped, so only it keeps particles.
    if (!drawables.SimulateParticles() || !IsActiveAndEnabled() || lifetime <= 0.f) {
        return;
    }
    Random& random = drawables.PresentationRandom();
    const Quat rotation = t.Rotation();
    // Half-angle of the cone: a spread of 90 gives cosMax 0, a hemisphere.
    const float maxAngle = glm::radians(std::clamp(spread, 0.f, 180.f));
    const float cosMax = std::cos(maxAngle);
    const int room = maxParticles - static_cast<int>(_particles.size());
    for (int i = 0; i < count && i < room; ++i) {
        // Uniform over the spherical cap around up.
        const float cosAngle = Maths::Lerp(1.f, cosMax, random.Value());
        // Rounding could push the difference below zero, and the root would be NaN.
        const float sinAngle = std::sqrt(std::max(0.f, 1.f - cosAngle * cosAngle));
        const float turn = random.Range(0.f, 2.f * glm::pi<float>());
        const Vec3 local(sinAngle * std::cos(turn), cosAngle, sinAngle * std::sin(turn));
        _particles.push_back({_lastPosition, rotation * local * speed, 0.f});
    }
    if (!_particles.empty()) {
        drawables.StartedEmitting(*this);
    }
}

bool ParticleSystem::IsPlaying() const
{
    if (!_playing) {
        return false;
    }
    // Without a positive duration, only Stop ends play.
    if (loop || duration <= 0.f) {
        return true;
    }
    return Now() - _startedAt < duration;
}

Colour ParticleSystem::ColorAt(float age) const
{
    return Maths::Lerp(colorStart, colorEnd, lifetime > 0.f ? Maths::Clamp01(age / lifetime) : 1.f);
}

void ParticleSystem::Simulate(float deltaSeconds)
{
    if (deltaSeconds <= 0.f) {
        return;
    }
    // Stable compaction: the oldest stay first and nothing is allocated.
    std::size_t kept = 0;
    for (Particle& p : _particles) {
        p.age += deltaSeconds;
        if (p.age >= lifetime) {
            continue;
        }
        // Velocity changes before position: from rest, gravity 10 and a step of 0.1 give velocity
        // -1 and a drop of 0.1 at once.
        p.velocity.y -= gravity * deltaSeconds;
        p.position += p.velocity * deltaSeconds;
        _particles[kept++] = p;
    }
    _particles.resize(kept);
}

void ParticleSystem::OnEnable()
{
    GetEngine().GetDrawables().Add(*this);
    ReserveBursts();
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::Start()
{
    // Designer values set after the system was enabled count from here.
    ReserveBursts();
}

void ParticleSystem::ReserveBursts()
{
    if (GetEngine().GetDrawables().SimulateParticles()) {
        // Burst 20 with maxParticles 100 reserves 100, not 160; the inner max keeps the clamp's
        // upper bound from falling below its lower one.
        const int room = std::clamp(burst * 8, 0, std::max(maxParticles, 0));
        _particles.reserve(static_cast<std::size_t>(room));
    }
}

void ParticleSystem::OnDisable()
{
    GetEngine().GetDrawables().Remove(*this);
    _particles.clear();
}

} // namespace Platform
