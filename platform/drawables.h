#pragma once
// The drawables of one engine: the live lists a frame description is made
// from, and the presentation state that moves on its own (particles, camera
// shakes). Each engine owns one (engine.GetDrawables()), so two engines in a
// process share nothing.
//
// Components list themselves while enabled, in the order they were
// enabled. Particles and shakes draw from a generator of their own, seeded
// from the engine's seed: drawing, or not, never moves the game's sequence.

#include <cstdint>
#include <vector>

#include "platform/maths.h"
#include "platform/random.h"

namespace Platform {

class Camera;
class MeshRenderer;
class SpriteRenderer;
class Outline;
class PostProcessVolume;
class WorldBend;
class ParticleSystem;
class Canvas;
class TextLabel;
struct RenderSettings;

class Drawables {
public:
    explicit Drawables(std::uint64_t seed);

    // Live lists, in the order enabled.
    const std::vector<Camera*>& Cameras() const { return _cameras; }
    const std::vector<MeshRenderer*>& Meshes() const { return _meshes; }
    const std::vector<SpriteRenderer*>& Sprites() const { return _sprites; }
    const std::vector<Outline*>& Outlines() const { return _outlines; }
    const std::vector<PostProcessVolume*>& Volumes() const { return _volumes; }
    const std::vector<WorldBend*>& Benders() const { return _benders; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return _particleSystems; }
    const std::vector<Canvas*>& Canvases() const { return _canvases; }
    const std::vector<TextLabel*>& Labels() const { return _labels; }

    // Listing, by the components themselves (enable / disable).
    void Add(Camera& c) { _cameras.push_back(&c); }
    void Remove(Camera& c) { Erase(_cameras, &c); }
    void Add(MeshRenderer& m) { _meshes.push_back(&m); }
    void Remove(MeshRenderer& m) { Erase(_meshes, &m); }
    void Add(SpriteRenderer& s) { _sprites.push_back(&s); }
    void Remove(SpriteRenderer& s) { Erase(_sprites, &s); }
    void Add(Outline& o) { _outlines.push_back(&o); }
    void Remove(Outline& o) { Erase(_outlines, &o); }
    void Add(PostProcessVolume& v) { _volumes.push_back(&v); }
    void Remove(PostProcessVolume& v) { Erase(_volumes, &v); }
    void Add(WorldBend& b) { _benders.push_back(&b); }
    void Remove(WorldBend& b) { Erase(_benders, &b); }
    void Add(ParticleSystem& p) { _particleSystems.push_back(&p); }
    void Remove(ParticleSystem& p) { Erase(_particleSystems, &p); }
    void Add(Canvas& c) { _canvases.push_back(&c); }
    void Remove(Canvas& c) { Erase(_canvases, &c); }
    void Add(TextLabel& l) { _labels.push_back(&l); }
    void Remove(TextLabel& l) { Erase(_labels, &l); }

    // Reused by the UI's walks so a steady frame allocates nothing.
    std::vector<Canvas*>& CanvasScratch() { return _canvasScratch; }

    // Presentation
    // Off: emitting only counts, nothing is simulated (a run that draws
    // nothing). The game plays the same either way.
    bool SimulateParticles() const { return _simulateParticles; }
    void SetSimulateParticles(bool on) { _simulateParticles = on; }
    Random& PresentationRandom() { return _random; }

    // Advances every live particle by the scaled delta and the camera
    // shakes by the real one (a pause does not freeze the camera askew);
    // takes the shakes the feedback players asked for from settings.
    void Step(float scaledDelta, float realDelta, RenderSettings& settings);

    // Sum of the running shakes, camera space, world units.
    Vec3 ShakeOffset() const { return _shakeOffset; }
    std::size_t RunningShakes() const { return _shakes.size(); }

private:
    template <typename T> static void Erase(std::vector<T*>& list, T* item)
    {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    struct RunningShake {
        float intensity = 0.f;
        float duration = 0.f;
        float elapsed = 0.f;
    };

    std::vector<Camera*> _cameras;
    std::vector<MeshRenderer*> _meshes;
    std::vector<SpriteRenderer*> _sprites;
    std::vector<Outline*> _outlines;
    std::vector<PostProcessVolume*> _volumes;
    std::vector<WorldBend*> _benders;
    std::vector<ParticleSystem*> _particleSystems;
    std::vector<Canvas*> _canvases;
    std::vector<TextLabel*> _labels;
    std::vector<Canvas*> _canvasScratch;

    Random _random;
    bool _simulateParticles = true;
    std::vector<RunningShake> _shakes;
    Vec3 _shakeOffset {0.f};
};

} // namespace Platform
