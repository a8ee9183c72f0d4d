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
#include "platform/object.h"
#include "platform/pointer_map.h"
#include "platform/random.h"
#include "platform/room.h"

namespace Platform {

class Camera;
class MeshRenderer;
class SpriteRenderer;
class Outline;
class PostProcessVolume;
class WorldBend;
class ParticleSystem;
class Canvas;
class Object;
class TextLabel;
struct RenderSettings;
struct FrameDescription;
struct FrameDescriber;
class Engine;

// Live components in the order they were enabled. Removing one is O(1): it
// leaves a hole that the next read closes in one pass, so tearing down a
// level with thousands of drawables stays linear and the order holds.
template <typename T> class LiveList {
public:
    void Add(T* item)
    {
        if (_holes * 2 > _items.size()) {
            Compact(); // read rarely: the holes must not pile up
        }
        _index[item] = static_cast<std::uint32_t>(_items.size());
        PushWithRoom(_items, item);
    }
    void Remove(T* item)
    {
        if (const std::uint32_t* at = _index.Find(item)) {
            _items[*at] = nullptr;
            _index.Erase(item);
            ++_holes;
        }
    }
    bool Contains(const T* item) const { return _index.Find(item) != nullptr; }
    std::size_t Size() const { return _index.Size(); }
    std::size_t Capacity() const { return _items.capacity(); }
    const std::vector<T*>& Items() const
    {
        if (_holes != 0) {
            Compact();
        }
        return _items;
    }

private:
    void Compact() const
    {
        std::size_t kept = 0;
        for (T* item : _items) {
            if (item != nullptr) {
                _index[item] = static_cast<std::uint32_t>(kept);
                _items[kept++] = item;
            }
        }
        _items.resize(kept);
        _holes = 0;
    }

    mutable std::vector<T*> _items;
    mutable PointerMap<std::uint32_t> _index;
    mutable std::size_t _holes = 0;
};

class Drawables {
public:
    explicit Drawables(std::uint64_t seed);

    // Live lists, in the order enabled (outlines: every one, in the order made).
    const std::vector<Camera*>& Cameras() const { return _cameras.Items(); }
    const std::vector<MeshRenderer*>& Meshes() const { return _meshes.Items(); }
    const std::vector<SpriteRenderer*>& Sprites() const { return _sprites.Items(); }
    const std::vector<Outline*>& Outlines() const { return _outlines.Items(); }
    const std::vector<PostProcessVolume*>& Volumes() const { return _volumes.Items(); }
    const std::vector<WorldBend*>& Benders() const { return _benders.Items(); }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return _particleSystems.Items(); }
    const std::vector<Canvas*>& Canvases() const { return _canvases.Items(); }
    const std::vector<TextLabel*>& Labels() const { return _labels.Items(); }

    // Listing, by the components themselves (enable / disable).
    void Add(Camera& c) { _cameras.Add(&c); }
    void Remove(Camera& c) { _cameras.Remove(&c); }
    void Add(MeshRenderer& m);
    void Remove(MeshRenderer& m);
    void Add(SpriteRenderer& s) { _sprites.Add(&s); }
    void Remove(SpriteRenderer& s) { _sprites.Remove(&s); }
    void Add(Outline& o)
    {
        _outlines.Add(&o);
        _redescribe = true;
    }
    void Remove(Outline& o)
    {
        _outlines.Remove(&o);
        _redescribe = true;
    }
    void Add(PostProcessVolume& v) { _volumes.Add(&v); }
    void Remove(PostProcessVolume& v) { _volumes.Remove(&v); }
    void Add(WorldBend& b) { _benders.Add(&b); }
    void Remove(WorldBend& b) { _benders.Remove(&b); }
    void Add(ParticleSystem& p) { _particleSystems.Add(&p); }
    void Remove(ParticleSystem& p)
    {
        _particleSystems.Remove(&p);
        _emitting.Remove(&p);
    }
    // Systems with live particles, in the order they began to have some: only
    // these are stepped and described, so thousands of idle systems cost nothing.
    const std::vector<ParticleSystem*>& EmittingSystems() const { return _emitting.Items(); }
    void StartedEmitting(ParticleSystem& p)
    {
        if (!_emitting.Contains(&p)) {
            _emitting.Add(&p);
        }
    }
    void Add(Canvas& c) { _canvases.Add(&c); }
    void Remove(Canvas& c) { _canvases.Remove(&c); }
    void Add(TextLabel& l) { _labels.Add(&l); }
    void Remove(TextLabel& l) { _labels.Remove(&l); }

    // Objects carrying live alpha groups, with how many.
    void AddAlphaGroup(const Object& o) { ++_alphaGroups[&o]; }
    void RemoveAlphaGroup(const Object& o)
    {
        if (int* n = _alphaGroups.Find(&o); n != nullptr && --*n <= 0) {
            _alphaGroups.Erase(&o);
        }
    }
    bool HasAlphaGroup(const Object& o) const
    {
        return _alphaGroups.Size() != 0 && _alphaGroups.Find(&o) != nullptr;
    }

    // What the frame description hears between two frames, so that it is
    // updated from what changed: a renderer's look (material, bounds,
    // visibility), outlines or animators switched on or off, and changes of
    // the hierarchy (which outline and figure a mesh belongs to), after
    // which it is described whole again.
    void MeshChanged(MeshRenderer& m);
    void SetVisible(MeshRenderer& m, bool visible);
    void OutlinesChanged() { _outlinesChanged = true; }
    void FiguresChanged() { _figuresChanged = true; }
    void HierarchyChanged() { _redescribe = true; }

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
    friend struct FrameDescriber;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    void ForgetMeshChanges();

    struct RunningShake {
        float intensity = 0.f;
        float duration = 0.f;
        float elapsed = 0.f;
    };

    LiveList<Camera> _cameras;
    LiveList<MeshRenderer> _meshes;
    LiveList<SpriteRenderer> _sprites;
    LiveList<Outline> _outlines;
    LiveList<PostProcessVolume> _volumes;
    LiveList<WorldBend> _benders;
    LiveList<ParticleSystem> _particleSystems;
    LiveList<ParticleSystem> _emitting;
    PointerMap<int> _alphaGroups;
    LiveList<Canvas> _canvases;
    LiveList<TextLabel> _labels;
    std::vector<Canvas*> _canvasScratch;

    // The description kept up to date from here: the engine's count of
    // descriptions, which it carries; and what changed since it was made.
    std::uint64_t _describes = 0;
    PoseQueue _meshPoses;
    std::vector<MeshRenderer*> _meshesAdded; // listed since, in order; none for one that left again
    std::vector<MeshRenderer*> _meshesChanged; // their look changed
    std::vector<std::uint32_t> _meshesGone; // handles of described ones that left or were hidden
    bool _redescribe = true;
    bool _outlinesChanged = true;
    bool _figuresChanged = true;

    Random _random;
    bool _simulateParticles = true;
    std::vector<RunningShake> _shakes;
    Vec3 _shakeOffset {0.f};
};

} // namespace Platform
