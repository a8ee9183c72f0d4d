#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/room.h"

namespace Platform {

void Collider::OnEnable()
{
    GetEngine().Triggers().Add(this);
}
void Collider::OnDisable()
{
    GetEngine().Triggers().Remove(this);
}

Vec3 SphereCollider::WorldCenter() const
{
    return GetTransform().TransformPoint(center);
}

float SphereCollider::WorldRadius() const
{
    const Vec3 s = glm::abs(GetTransform().LossyScale());
    return radius * std::max(s.x, std::max(s.y, s.z));
}

void SphereCollider::Bounds(Vec3& min, Vec3& max) const
{
    const Vec3 c = WorldCenter();
    const float r = WorldRadius();
    min = c - Vec3(r);
    max = c + Vec3(r);
}

void BoxCollider::Bounds(Vec3& min, Vec3& max) const
{
    const Transform& t = GetTransform();
    const Vec3 half = size * 0.5f;
    min = Vec3(1e30f);
    max = Vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner {
            (i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        const Vec3 w = t.TransformPoint(center + corner);
        min = glm::min(min, w);
        max = glm::max(max, w);
    }
}

void TriggerSystem::Add(Collider* collider)
{
    if (collider->_serial == 0) {
        collider->_serial = _nextSerial++;
    }
    if (collider->_slot < 0) {
        collider->_slot = static_cast<std::int32_t>(_colliders.size());
        PushWithRoom(_colliders, collider);
        Room(_forget, _colliders.capacity()); // each may leave before the next step
    }
}

void TriggerSystem::Remove(Collider* collider)
{
    if (collider->_slot >= 0) {
        Collider* last = _colliders.back();
        _colliders[static_cast<std::size_t>(collider->_slot)] = last;
        last->_slot = collider->_slot;
        _colliders.pop_back();
        collider->_slot = -1;
    }
    // Leaving forgets the overlap: entering again reports again. Forgotten
    // at the next step in one pass, so a level's teardown stays linear.
    PushWithRoom(_forget, collider->_serial);
}

void TriggerSystem::ForgetRemoved()
{
    if (_forget.empty()) {
        return;
    }
    std::sort(_forget.begin(), _forget.end());
    const auto forgotten
        = [this](std::uint64_t serial) { return std::binary_search(_forget.begin(), _forget.end(), serial); };
    std::erase_if(
        _previous, [&](std::uint64_t key) { return forgotten(key >> 32) || forgotten(key & 0xffffffffULL); });
    _forget.clear();
}

TriggerSystem::Pose TriggerSystem::PoseOf(const Collider& collider)
{
    // One walk up the hierarchy for each of position, rotation and scale.
    const Transform& t = collider.GetTransform();
    Pose pose;
    pose.position = t.Position();
    const Quat rotation = t.Rotation();
    pose.scale = t.LossyScale();
    if (collider.GetShape() == Collider::Shape::Sphere) {
        const auto* sphere = static_cast<const SphereCollider*>(&collider);
        const Vec3 s = glm::abs(pose.scale);
        pose.sphere = true;
        pose.centre = pose.position + rotation * (pose.scale * sphere->center);
        pose.radius = sphere->radius * std::max(s.x, std::max(s.y, s.z));
        pose.min = pose.centre - Vec3(pose.radius);
        pose.max = pose.centre + Vec3(pose.radius);
        return pose;
    }
    const auto& box = static_cast<const BoxCollider&>(collider);
    pose.sphere = false;
    pose.inverseRotation = glm::inverse(rotation);
    pose.localCentre = box.center;
    pose.half = box.size * 0.5f;
    pose.min = Vec3(1e30f);
    pose.max = Vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner {(i & 1) ? pose.half.x : -pose.half.x, (i & 2) ? pose.half.y : -pose.half.y,
            (i & 4) ? pose.half.z : -pose.half.z};
        const Vec3 w = pose.position + rotation * (pose.scale * (box.center + corner));
        pose.min = glm::min(pose.min, w);
        pose.max = glm::max(pose.max, w);
    }
    return pose;
}

namespace {

bool SphereBox(const TriggerSystem::Pose& s, const TriggerSystem::Pose& b)
{
    // Sphere centre in the box's frame, scale included.
    auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1e-12f; };
    const Vec3 rotated = b.inverseRotation * (s.centre - b.position);
    const Vec3 local
        = Vec3(rotated.x / safe(b.scale.x), rotated.y / safe(b.scale.y), rotated.z / safe(b.scale.z))
        - b.localCentre;
    const Vec3 closest = glm::clamp(local, -b.half, b.half);
    const Vec3 d = (local - closest) * glm::abs(b.scale);
    return glm::dot(d, d) <= s.radius * s.radius;
}

} // namespace

bool TriggerSystem::Overlap(const Pose& a, const Pose& b)
{
    if (a.sphere && b.sphere) {
        const Vec3 d = a.centre - b.centre;
        const float r = a.radius + b.radius;
        return glm::dot(d, d) <= r * r;
    }
    if (a.sphere) {
        return SphereBox(a, b);
    }
    if (b.sphere) {
        return SphereBox(b, a);
    }
    // Two boxes: their world bounds.
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y
        && a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool TriggerSystem::Overlap(const Collider& a, const Collider& b)
{
    return Overlap(PoseOf(a), PoseOf(b));
}

void TriggerSystem::Bucket(std::uint64_t cell, std::uint32_t collider)
{
    const std::size_t mask = _table.size() - 1;
    std::size_t i = static_cast<std::size_t>((cell * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (_table[i].stamp == _stamp && _table[i].cell != cell) {
        i = (i + 1) & mask;
    }
    CellSlot& slot = _table[i];
    const auto entry = static_cast<std::uint32_t>(_entries.size());
    if (slot.stamp != _stamp) {
        slot = {cell, _stamp, kNoEntry};
        PushWithRoom(_occupied, static_cast<std::uint32_t>(i));
    }
    PushWithRoom(_entries, CellEntry {collider, slot.first});
    slot.first = entry;
}

void TriggerSystem::Step()
{
    ForgetRemoved();
    // Bucket every collider into the grid cells its bounds touch.
    _entries.clear();
    _occupied.clear();
    if (_table.size() < _colliders.size() * 4 + 16) {
        std::size_t size = 64;
        while (size < _colliders.size() * 4 + 16) {
            size *= 2;
        }
        _table.assign(size, CellSlot {});
        _stamp = 0;
    }
    if (++_stamp == 0) { // wrapped: every slot reads as empty again
        std::fill(_table.begin(), _table.end(), CellSlot {});
        _stamp = 1;
    }
    const float inv = 1.f / cellSize;
    Room(_poses, _colliders.capacity());
    _poses.resize(_colliders.size());
    for (std::uint32_t i = 0; i < _colliders.size(); ++i) {
        _poses[i] = PoseOf(*_colliders[i]);
        const Vec3 min = _poses[i].min;
        const Vec3 max = _poses[i].max;
        const auto x0 = static_cast<std::int64_t>(std::floor(min.x * inv));
        const auto x1 = static_cast<std::int64_t>(std::floor(max.x * inv));
        const auto z0 = static_cast<std::int64_t>(std::floor(min.z * inv));
        const auto z1 = static_cast<std::int64_t>(std::floor(max.z * inv));
        // Huge volumes span few cells along x, z is the track: cap the span.
        for (std::int64_t z = z0; z <= z1 && z <= z0 + 256; ++z) {
            for (std::int64_t x = x0; x <= x1 && x <= x0 + 256; ++x) {
                const std::uint64_t key = (static_cast<std::uint64_t>(z + (1 << 30)) << 32)
                    | static_cast<std::uint64_t>(x + (1 << 30));
                Bucket(key, i);
            }
        }
    }

    _pairs.clear();
    // Pairs come and go with the crowd: room for a few per collider.
    Room(_pairs, 2 * _colliders.capacity());
    Room(_current, 2 * _colliders.capacity());
    Room(_previous, 2 * _colliders.capacity());
    Room(_entered, _colliders.capacity());
    Room(_members, _colliders.capacity());
    for (const std::uint32_t slot : _occupied) {
        _members.clear();
        for (std::uint32_t e = _table[slot].first; e != kNoEntry; e = _entries[e].next) {
            const Collider* c = _colliders[_entries[e].collider];
            PushWithRoom(_members,
                Member {
                    (static_cast<std::uint64_t>(c->LayerBit()) << 32) | c->reportMask, _entries[e].collider});
        }
        if (_members.size() > 2) {
            std::sort(_members.begin(), _members.end(),
                [](const Member& a, const Member& b) { return a.group < b.group; });
        }
        // Runs of one group; a pair of runs is looked at only when one side
        // reacts to the other.
        for (std::size_t first = 0; first < _members.size();) {
            std::size_t end = first + 1;
            while (end < _members.size() && _members[end].group == _members[first].group) {
                ++end;
            }
            for (std::size_t other = first; other < _members.size();) {
                std::size_t otherEnd = other + 1;
                while (otherEnd < _members.size() && _members[otherEnd].group == _members[other].group) {
                    ++otherEnd;
                }
                const auto layerOf = [](std::uint64_t g) { return static_cast<std::uint32_t>(g >> 32); };
                const auto maskOf = [](std::uint64_t g) { return static_cast<std::uint32_t>(g); };
                const std::uint64_t ga = _members[first].group;
                const std::uint64_t gb = _members[other].group;
                if ((maskOf(ga) & layerOf(gb)) != 0 || (maskOf(gb) & layerOf(ga)) != 0) {
                    for (std::size_t i = first; i < end; ++i) {
                        for (std::size_t j = other == first ? i + 1 : other; j < otherEnd; ++j) {
                            const std::uint32_t ia = _members[i].collider;
                            const std::uint32_t ib = _members[j].collider;
                            const Collider* a = _colliders[ia];
                            const Collider* b = _colliders[ib];
                            if (&a->GetObject() == &b->GetObject() || (!a->isTrigger && !b->isTrigger)) {
                                continue;
                            }
                            const std::uint64_t lo = std::min(a->_serial, b->_serial);
                            const std::uint64_t hi = std::max(a->_serial, b->_serial);
                            // The earlier-registered collider hears of the entry first.
                            PushWithRoom(_pairs, Pair {(lo << 32) | hi, std::min(ia, ib), std::max(ia, ib)});
                        }
                    }
                }
                other = otherEnd;
            }
            first = end;
        }
    }
    std::sort(_pairs.begin(), _pairs.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
    _pairs.erase(std::unique(_pairs.begin(), _pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.key == b.key; }),
        _pairs.end());

    // Keep the pairs that really overlap; those new since last frame entered.
    _entered.clear();
    _current.clear();
    for (const Pair& p : _pairs) {
        Collider* a = _colliders[p.a];
        Collider* b = _colliders[p.b];
        if (!Overlap(_poses[p.a], _poses[p.b])) {
            continue;
        }
        PushWithRoom(_current, p.key);
        if (!std::binary_search(_previous.begin(), _previous.end(), p.key)) {
            PushWithRoom(_entered, std::pair<Collider*, Collider*> {a, b});
        }
    }
    _previous.swap(_current);

    // Colliders stay allocated until the end of the frame, so pointers hold;
    // one switched off by an earlier entry no longer reports.
    for (const auto& [a, b] : _entered) {
        if (a->IsActiveAndEnabled() && b->IsActiveAndEnabled()) {
            Notify(*a, *b);
        }
        if (a->IsActiveAndEnabled() && b->IsActiveAndEnabled()) {
            Notify(*b, *a);
        }
    }
}

void TriggerSystem::Notify(Collider& self, Collider& other)
{
    Object& object = self.GetObject();
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (c.IsActiveAndEnabled() && (c.Hooks() & HookTrigger) != 0) {
            c.OnTriggerEnter(other);
        }
    }
}

} // namespace Platform
