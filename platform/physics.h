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

// A trigger volume's world shape, worked out when it is filed.
struct TriggerPose {
    bool sphere = true;
    Vec3 min {0.f}, max {0.f}; // world bounds
    Vec3 centre {0.f}; // sphere: world centre
    float radius = 0.f; // sphere: world radius
    Vec3 position {0.f}; // box: its object's world pose
    Quat inverseRotation {1.f, 0.f, 0.f, 0.f};
    Vec3 scale {1.f};
    Vec3 localCentre {0.f}, half {0.5f}; // box: in its object's space
};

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

    // The shape (centre, size, radius) and the layers are read when the
    // collider is enabled and whenever its object moves; one changed on a
    // collider that stands still takes effect after Refresh.
    void Refresh();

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
    // Filed in the grid: its pose, the cells it spans and its entries there.
    TriggerPose _pose;
    std::uint64_t _group = 0; // layer bit, then report mask
    std::int64_t _x0 = 0, _x1 = -1, _z0 = 0, _z1 = -1;
    std::uint32_t _firstMember = 0xFFFFFFFFu;
    std::uint32_t _movedStep = 0; // the step that last refiled it
    PoseLink _moved {this};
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

// Colliders stay filed in a grid of cells over x and z, grouped in each
// cell by layer and mask, so whole groups that ignore each other (runner
// and runner) are never paired one by one. A step refiles only what moved
// (or was enabled or refreshed) and tests only its pairs: a resting pickup,
// a pane or a finish line costs nothing until something comes near it.
class TriggerSystem {
public:
    // World units across a cell; a change refiles every collider at the next step.
    float cellSize = 4.f;

    void Add(Collider* collider);
    void Remove(Collider* collider);
    // Files the collider again at the next step.
    void Refresh(Collider* collider);
    // Finds new overlaps and calls OnTriggerEnter on both sides.
    void Step();
    int ColliderCount() const { return static_cast<int>(_colliders.size()); }
    // Pairs whose shapes the last step compared (each pair once): those of
    // colliders that moved.
    int PairsTested() const { return _pairsTested; }

    static bool Overlap(const Collider& a, const Collider& b);

    using Pose = TriggerPose;
    static Pose PoseOf(const Collider& collider);
    static bool Overlap(const Pose& a, const Pose& b);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // A collider's place in one cell: in the list of its cell and group.
    struct Member {
        Collider* collider = nullptr;
        std::uint32_t list = kNone;
        std::uint32_t prev = kNone, next = kNone; // in the list
        std::uint32_t nextOfCollider = kNone;
    };
    // The colliders of one group in one cell.
    struct List {
        std::uint64_t cell = 0;
        std::uint64_t group = 0;
        std::uint32_t first = kNone; // member
        std::uint32_t nextInCell = kNone;
        std::uint32_t prevInCell = kNone;
    };
    // Cells by key (open addressing, linear probing), to their first list.
    struct CellSlot {
        std::uint64_t cell = 0;
        std::uint32_t firstList = kNone; // kNone: the slot is free
    };
    struct Pair {
        std::uint64_t key; // serials, lower first
        Collider* a; // the lower serial
        Collider* b;
    };

    void ForgetRemoved();
    void File(Collider& collider);
    void Unfile(Collider& collider);
    void Join(Collider& collider, std::uint64_t cell);
    std::uint32_t* FindCell(std::uint64_t cell);
    std::uint32_t& InsertCell(std::uint64_t cell);
    void EraseCell(std::uint64_t cell);
    void GrowTable();
    void FindPairs(Collider& moved);
    void Enter(const Pair& p);
    static void Notify(Collider& self, Collider& other);

    Engine* _engine = nullptr;
    PoseQueue _queue; // colliders that moved, or were enabled or refreshed
    std::vector<Collider*> _colliders;
    std::vector<Collider*> _movedNow; // refiled this step
    std::vector<Member> _members;
    std::vector<std::uint32_t> _freeMembers;
    std::vector<List> _lists;
    std::vector<std::uint32_t> _freeLists;
    std::vector<CellSlot> _table;
    std::size_t _cells = 0;
    float _filedCellSize = 0.f;
    std::uint32_t _step = 0;
    std::vector<std::uint64_t> _forget; // serials removed since the last step
    std::vector<Pair> _pairs; // candidates of this step
    std::vector<Pair> _current; // overlapping pairs with a moved side
    std::vector<Pair> _previous; // every pair overlapping after the last step, by key
    std::vector<Pair> _merged;
    std::vector<std::pair<Collider*, Collider*>> _entered;
    int _pairsTested = 0;
    std::uint32_t _nextSerial = 1;

    friend class Collider;
};

} // namespace Platform
