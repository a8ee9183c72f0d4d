#pragma once
// Particle systems: play, stop, emit, placed by their transform. Emitted
// particles live in world space: they fly from where they were emitted,
// fall with gravity, fade from colorStart to colorEnd and die after their
// lifetime, all on scaled time (a pause freezes them). A hidden or disabled
// system loses its particles.
//
// Directions, speeds and the like come from the engine's presentation
// generator, never the game's, so the game plays the same whether particles
// are simulated or not. The counters let the headless run and the tests see
// what was asked.

#include <cstdint>
#include <vector>

#include "platform/maths.h"
#include "platform/object.h"

namespace Platform {

class ParticleSystem final : public Component {
public:
    // One live particle.
    struct Particle {
        Vec3 position {0.f}; // world
        Vec3 velocity {0.f}; // world units per second
        float age = 0.f; // seconds
    };

    // Designer data
    float duration = 1.f; // seconds a Play lasts (scaled time); 0: until Stop
    bool loop = false; // keeps playing past duration until Stop
    bool playOnAwake = false; // Play() whenever enabled
    bool destroyWhenDone = false; // destroys the object once a Play's duration has run out
    int burst = 10; // particles emitted by each Play
    float lifetime = 0.6f; // seconds each particle lives; typical 0.3 to 2
    float speed = 2.f; // world units per second at emission
    float size = 0.15f; // world units across
    Colour colorStart = Colour::White();
    Colour colorEnd {1.f, 1.f, 1.f, 0.f}; // reached at the end of a particle's life
    float gravity = 4.f; // world units per second squared, downwards
    float spread = 60.f; // degrees from the transform's up; 180 throws everywhere
    int maxParticles = 200; // live at once; further emissions are dropped

    // Starts (or restarts) the effect where the transform is now.
    void Play();
    // Stops emitting; live particles run out their lives.
    void Stop();
    // Emits count particles at once, playing or not.
    void Emit(int count);
    // From Play until Stop or until duration has run out.
    bool IsPlaying() const;

    int PlayCount() const { return _plays; }
    int EmittedCount() const { return _emitted; }
    // World position of the last Play or Emit.
    Vec3 LastPosition() const { return _lastPosition; }

    // Live particles, oldest first.
    const std::vector<Particle>& Particles() const { return _particles; }
    // Colour and size of a particle of that age.
    Colour ColorAt(float age) const;
    // Moves, ages and ends the live particles.
    void Simulate(float deltaSeconds);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    float Now() const;
    // Room for several bursts up front (a quick run of plays keeps that
    // many alive), so emissions in play (a footstep, a bill taken, the
    // goal's confetti for each finisher) allocate nothing.
    void ReserveBursts();

    int _plays = 0;
    int _emitted = 0;
    bool _playing = false;
    float _startedAt = 0.f;
    std::uint64_t _destroyRoutine = 0;
    Vec3 _lastPosition {0.f};
    std::vector<Particle> _particles;
};

} // namespace Platform
