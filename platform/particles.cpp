#include "platform/particles.h"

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
    _lastPosition = GetTransform().Position();
    if (burst > 0) {
        _emitted += burst;
    }
    if (destroyWhenDone && !loop && GetObject().ActiveInHierarchy()) {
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
    _playing = false;
}

void ParticleSystem::Emit(int count)
{
    if (count <= 0) {
        return;
    }
    _emitted += count;
    _lastPosition = GetTransform().Position();
}

bool ParticleSystem::IsPlaying() const
{
    if (!_playing) {
        return false;
    }
    if (loop || duration <= 0.f) {
        return true;
    }
    return Now() - _startedAt < duration;
}

void ParticleSystem::OnEnable()
{
    if (playOnAwake) {
        Play();
    }
}

} // namespace Platform
