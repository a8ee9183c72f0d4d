#pragma once
// Trigger volumes: spheres and boxes. Each frame the engine finds the
// overlapping pairs through a uniform grid (no all-pairs test) and tells
// both objects once per entry.
//
// Layers keep pairs nobody listens to out of the grid: a pair is tested only
// when one side's reportMask holds the other's layer. By default every
// collider is on layer 0 and hears every layer.

#include <cstdint>
#include <vector>

#include "platform/object.h"

namespace Platform {

class Collider : public Component {
public:
    enum class Shape : std::uint8_t { Sphere, Box };

    // Triggers report entries; a pair reports when at least one is a trigger.
    bool isTrigger = true;
    Vec3 center {0.f};
    int layer = 0; // 0 to 31
    std::uint32_t reportMask = ~0u; // layers whose entries this collider's object reacts to

    Shape GetShape() const { return _shape; }

    void OnEnable() override;
    void OnDisable() override;

    bool CompareTag(std::string_view tag) const { return GetObject().CompareTag(tag); }

    // World-space bounds, for the grid.
    virtual void Bounds(Vec3& min, Vec3& max) const = 0;

protected:
    explicit Collider(Shape shape)
        : _shape(shape)
    {
    }

private:
    friend class TriggerSystem;
    std::uint32_t LayerBit() const { return 1u << (static_cast<std::uint32_t>(layer) & 31u); }

    Shape _shape;
    std::uint32_t _serial = 0;
    std::int32_t _slot = -1; // index in the trigger system's list while registered
};

class SphereCollider final : public Collider {
public:
    SphereCollider()
        : Collider(Shape::Sphere)
    {
    }
    float radius = 0.5f;
    Vec3 WorldCenter() const;
    float WorldRadius() const;
    void Bounds(Vec3& min, Vec3& max) const override;
};

class BoxCollider final : public Collider {
public:
    BoxCollider()
        : Collider(Shape::Box)
    {
    }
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
    // Pairs whose shapes the last step compared (each pair once).
    int PairsTested() const { return static_cast<int>(_pairs.size()); }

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
    static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
    struct CellEntry {
        std::uint32_t collider;
        std::uint32_t next; // the next entry of the same cell
    };
    // Open-addressed cell table, emptied each step by a new stamp.
    struct CellSlot {
        std::uint64_t cell = 0;
        std::uint32_t stamp = 0;
        std::uint32_t first = 0; // entry list of the cell
    };
    void Bucket(std::uint64_t cell, std::uint32_t collider);
    void ForgetRemoved();
    struct Pair {
        std::uint64_t key;
        std::uint32_t a, b;
    };
    static void Notify(Collider& self, Collider& other);

    std::vector<Collider*> _colliders;
    std::vector<Pose> _poses; // parallel to _colliders during a step
    std::vector<CellEntry> _entries;
    std::vector<CellSlot> _table;
    std::vector<std::uint32_t> _occupied; // table slots used this step
    std::uint32_t _stamp = 0;
    std::vector<std::uint64_t> _forget; // serials removed since the last step
    std::vector<Pair> _pairs;
    std::vector<std::uint64_t> _previous; // sorted keys overlapping last frame
    std::vector<std::uint64_t> _current;
    std::vector<std::pair<Collider*, Collider*>> _entered;
    // One cell's colliders grouped by layer and mask, so that whole groups
    // that ignore each other (runner and runner) are never paired one by one.
    struct Member {
        std::uint64_t group = 0; // layer bit, then report mask
        std::uint32_t collider = 0;
    };
    std::vector<Member> _members;
    std::uint32_t _nextSerial = 1;
};

} // namespace Platform
