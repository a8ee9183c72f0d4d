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

// ---- what the frame description hears ---------------------------------------

void Drawables::Add(MeshRenderer& m)
{
    _meshes.Add(&m);
    if (_meshesAdded.size() > 2 * _meshes.Size() + 64) {
        // Nobody describes this engine: forget the changes, describe it whole.
        ForgetMeshChanges();
    }
    m._moved.Link(m.GetTransform(), _meshPoses);
    // Room for each listed one to come, go or change before the next
    // description, sized by what the list has held.
    Room(_meshesAdded, _meshes.Capacity());
    Room(_meshesGone, _meshes.Capacity());
    Room(_meshesChanged, _meshes.Capacity());
    m._addedSlot = static_cast<std::uint32_t>(_meshesAdded.size());
    PushWithRoom(_meshesAdded, &m);
}

void Drawables::ForgetMeshChanges()
{
    for (MeshRenderer* mesh : _meshesAdded) {
        if (mesh != nullptr) {
            mesh->_addedSlot = kNone;
        }
    }
    for (MeshRenderer* mesh : _meshesChanged) {
        if (mesh != nullptr) {
            mesh->_changedSlot = kNone;
        }
    }
    _meshesAdded.clear();
    _meshesChanged.clear();
    _meshesGone.clear();
    _redescribe = true;
}

void Drawables::Remove(MeshRenderer& m)
{
    _meshes.Remove(&m);
    m._moved.Unlink();
    if (m._addedSlot != kNone) {
        _meshesAdded[m._addedSlot] = nullptr;
        m._addedSlot = kNone;
    }
    if (m._changedSlot != kNone) {
        _meshesChanged[m._changedSlot] = nullptr;
        m._changedSlot = kNone;
    }
    if (m._frameHandle != kNone) {
        if (!_redescribe) {
            PushWithRoom(_meshesGone, m._frameHandle);
        }
        m._frameHandle = kNone;
    }
}

void Drawables::MeshChanged(MeshRenderer& m)
{
    if (m._frameHandle != kNone && m._changedSlot == kNone) {
        m._changedSlot = static_cast<std::uint32_t>(_meshesChanged.size());
        PushWithRoom(_meshesChanged, &m);
    }
}

void Drawables::SetVisible(MeshRenderer& m, bool visible)
{
    if (!_meshes.Contains(&m)) {
        return;
    }
    if (!visible && m._frameHandle != kNone) {
        // Leaves the description as if it had gone.
        PushWithRoom(_meshesGone, m._frameHandle);
        m._frameHandle = kNone;
        if (m._changedSlot != kNone) {
            _meshesChanged[m._changedSlot] = nullptr;
            m._changedSlot = kNone;
        }
    } else if (visible && m._addedSlot == kNone) {
        _redescribe = true; // back in its place among the others
    }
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
