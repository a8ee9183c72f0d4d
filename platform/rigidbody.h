#pragma once
// A small rigid-body physics for loose things that fall and pile up (the
// bills in a jar): spheres under gravity that bounce off and rest on solid
// boxes and on one another.
//
//  - Fixed steps of scaled time: the same frames give the same motion on
//    every machine, and nothing moves while time stands still.
//  - Bodies are stepped in the order they were enabled; contacts are found
//    once a step through a grid of sorted cells, never all pairs, and the
//    contact passes of that step go over what was found.
//  - A body that has barely moved for a while sleeps: it costs nothing and
//    holds still under the ones resting on it, until a fast body hits it.
//  - Once its lists have grown, a step allocates nothing.
//
// What it cannot do: bodies are spheres and do not spin from their
// contacts; solid shapes are boxes that physics never moves.

#include <cstdint>
#include <vector>

#include "platform/maths.h"
#include "platform/object.h"

namespace Platform {

// Solid, unmoving geometry: a floor, a wall, a jar's side.
class StaticBox final : public Component {
public:
    Vec3 center {0.f}; // in the object's space
    Vec3 size {1.f}; // full extents in the object's space (scaled with it)

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    std::int32_t _slot = -1;
};

// A falling sphere centred on its object.
class Rigidbody final : public Component {
public:
    float radius = 0.1f; // world units
    float mass = 1.f; // kilograms; only ratios matter
    float bounciness = 0.2f; // 0 (dead) to 1 (keeps its speed)
    float friction = 0.4f; // 0 (ice) to 1: share of sliding speed lost at a contact per step
    float drag = 0.1f; // per second: share of speed the air takes
    bool useGravity = true;

    Vec3 Velocity() const { return _velocity; }
    void SetVelocity(const Vec3& v);
    bool IsSleeping() const { return _sleeping; }
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    Vec3 _velocity {0.f};
    Vec3 _position {0.f}; // world, during a step
    float _still = 0.f; // seconds spent slow
    bool _sleeping = false;
    bool _moved = false;
    std::int32_t _slot = -1;
};

class PhysicsSystem {
public:
    // Tuning
    Vec3 gravity {0.f, -9.81f, 0.f}; // world units per second squared
    float fixedStep = 1.f / 120.f; // seconds of one step
    int maxStepsPerFrame = 8; // a long frame drops the rest, so a stall is not a burst
    int iterations = 4; // contact passes per step
    float sleepSpeed = 0.08f; // world units per second below which a body counts as still
    float sleepDelay = 0.4f; // seconds still before a body sleeps
    float wakeSpeed = 0.5f; // a sleeper hit faster than this wakes up

    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(StaticBox* box);
    void Remove(StaticBox* box);

    // Advances by scaled seconds, in whole fixed steps.
    void Step(float deltaTime);

    int BodyCount() const { return static_cast<int>(_bodies.size()); }
    int AwakeCount() const;
    // Fixed steps run so far.
    std::uint64_t Steps() const { return _steps; }

private:
    struct BoxPose {
        Vec3 position {0.f};
        glm::mat3 toWorld {1.f}; // rotation; its transpose takes world to box space
        Vec3 half {0.5f};
        Vec3 low {0.f}, high {0.f}; // world bounds, for a cheap miss
    };
    // Bodies (by index) close enough to touch within a step.
    struct Pair {
        std::uint32_t a = 0, b = 0;
    };
    struct NearBox {
        std::uint32_t body = 0, box = 0;
    };
    struct CellEntry {
        std::uint64_t cell = 0;
        std::uint32_t body = 0;
        float size = 0.f; // the cell size cell was found with
    };

    template <typename T> static void EraseKeepingOrder(std::vector<T*>& list, T* item);
    void RunStep(float dt);
    void RoomForContacts();
    void FindContacts();
    void CollideStatic(Rigidbody& body, const BoxPose& box);
    void Collide(Rigidbody& a, Rigidbody& b);
    void SortCells();
    std::uint64_t CellOf(const Vec3& p) const;

    std::vector<Rigidbody*> _bodies;
    std::vector<StaticBox*> _boxes;
    std::vector<BoxPose> _boxPoses;
    std::vector<CellEntry> _cells;
    std::vector<Pair> _pairs;
    std::vector<NearBox> _nearBoxes;
    float _cellSize = 0.5f;
    float _accumulator = 0.f;
    std::uint64_t _steps = 0;
};

} // namespace Platform
