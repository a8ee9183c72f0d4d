#pragma once
// Particle systems as the game sees them: play, stop, emit, placed by their
// transform. The renderer draws them; the counters let the headless run and
// the tests see what was asked.

#include <cstdint>

#include "platform/object.h"

namespace Platform {

class ParticleSystem : public Component {
public:
    // Designer data
    float duration = 1.f; // seconds a Play lasts (scaled time); 0: until Stop
    bool loop = false; // keeps playing past duration until Stop
    bool playOnAwake = false; // Play() whenever enabled
    bool destroyWhenDone = false; // destroys the object once a Play's duration has run out
    int burst = 10; // particles emitted by each Play

    // Starts (or restarts) the effect where the transform is now.
    void Play();
    // Stops emitting.
    void Stop();
    // Emits count particles at once, playing or not.
    void Emit(int count);
    // From Play until Stop or until duration has run out.
    bool IsPlaying() const;

    int PlayCount() const { return _plays; }
    int EmittedCount() const { return _emitted; }
    // World position of the last Play or Emit.
    Vec3 LastPosition() const { return _lastPosition; }

    void OnEnable() override;

private:
    float Now() const;

    int _plays = 0;
    int _emitted = 0;
    bool _playing = false;
    float _startedAt = 0.f;
    std::uint64_t _destroyRoutine = 0;
    Vec3 _lastPosition {0.f};
};

} // namespace Platform
