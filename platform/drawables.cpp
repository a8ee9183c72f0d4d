#include "platform/drawables.h"

#include "platform/particles.h"
#include "platform/render.h"

namespace Platform {

namespace {
// Keeps the presentation sequence apart from the game's for the same seed.
constexpr std::uint64_t kPresentationStream = 0x9e3779b97f4a7c15ull;
} // namespace

Drawables::Drawables(std::uint64_t seed)
    : _random(seed ^ kPresentationStream)
{
    _shakes.reserve(RenderSettings::kMaxShakes);
}

void Drawables::Step(float scaledDelta, float realDelta, RenderSettings& settings)
{
    if (_simulateParticles) {
        // Index loop, holes skipped: nothing a system does while it steps
        // may pull the list from under the walk.
        const auto& systems = _emitting.Items();
        for (std::size_t i = 0; i < systems.size(); ++i) {
            if (ParticleSystem* system = systems[i]) {
                system->Simulate(scaledDelta);
                if (system->Particles().empty()) {
                    _emitting.Remove(system); // leaves a hole; the walk goes on
                }
            }
        }
    }

    for (const ShakeRequest& request : settings.shakes) {
        if (_shakes.size() >= RenderSettings::kMaxShakes) {
            _shakes.erase(_shakes.begin());
        }
        _shakes.push_back({request.intensity, request.duration, 0.f});
    }
    settings.shakes.clear();

    std::size_t kept = 0;
    float strength = 0.f;
    for (RunningShake& shake : _shakes) {
        shake.elapsed += realDelta > 0.f ? realDelta : 0.f;
        if (!(shake.elapsed < shake.duration)) {
            continue;
        }
        // Linear decay to nothing at the shake's end.
        strength += shake.intensity * (1.f - shake.elapsed / shake.duration);
        _shakes[kept++] = shake;
    }
    _shakes.resize(kept);
    if (strength > 0.f) {
        const float turn = _random.Range(0.f, 2.f * glm::pi<float>());
        _shakeOffset = Vec3(std::cos(turn), std::sin(turn), 0.f) * strength;
    } else {
        _shakeOffset = Vec3(0.f);
    }
}

} // namespace Platform
