#pragma once
// Trigger volumes: spheres and boxes. Each frame the engine finds the
// overlapping pairs through a uniform grid (no all-pairs test) and tells
// both objects once per entry.

#include <cstdint>
#include <vector>

#include "platform/object.h"

namespace Platform {

class Collider : public Component {
public:
    // Triggers report entries; a pair reports when at least one is a trigger.
    bool isTrigger = true;
    Vec3 center {0.f};

    void OnEnable() override;
    void OnDisable() override;

    bool CompareTag(std::string_view tag) const { return GetObject().CompareTag(tag); }

    // World-space bounds, for the grid.
    virtual void Bounds(Vec3& min, Vec3& max) const = 0;

private:
    friend class TriggerSystem;
    std::uint32_t _serial = 0;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Vec3 WorldCenter() const;
    float WorldRadius() const;
    void Bounds(Vec3& min, Vec3& max) const override;
};

class BoxCollider : public Collider {
public:
    Vec3 size {1.f};
    void Bounds(Vec3& min, Vec3& max) const override;
};

class TriggerSystem {
public:
    float cellSize = 4.f;

    void Add(Collider* collider);
    void Remove(Collider* collider);
    // Finds new overlaps and calls OnTriggerEnter on both sides.
    void Step();
    int ColliderCount() const { return static_cast<int>(_colliders.size()); }

    static bool Overlap(const Collider& a, const Collider& b);

    // A collider's world shape, worked out once per step.
    struct Pose {
        bool sphere = true;
        Vec3 min {0.f}, max {0.f}; // world bounds
        Vec3 centre {0.f}; // sphere: world centre
        float radius = 0.f; // sphere: world radius
        Vec3 position {0.f}; // box: its object's world pose
        Quat inverseRotation {1.f, 0.f, 0.f, 0.f};
        Vec3 scale {1.f};
        Vec3 localCentre {0.f}, half {0.5f}; // box: in its object's space
    };
    static Pose PoseOf(const Collider& collider);
    static bool Overlap(const Pose& a, const Pose& b);

private:
    struct CellEntry {
        std::uint64_t cell;
        std::uint32_t collider;
    };
    struct Pair {
        std::uint64_t key;
        std::uint32_t a, b;
    };
    static void Notify(Collider& self, Collider& other);

    std::vector<Collider*> _colliders;
    std::vector<Pose> _poses; // parallel to _colliders during a step
    std::vector<CellEntry> _cells;
    std::vector<Pair> _pairs;
    std::vector<std::uint64_t> _previous; // sorted keys overlapping last frame
    std::vector<std::uint64_t> _current;
    std::vector<std::pair<Collider*, Collider*>> _entered;
    std::uint32_t _nextSerial = 1;
};

} // namespace Platform
