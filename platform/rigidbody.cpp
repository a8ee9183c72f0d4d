#include "platform/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/room.h"

namespace Platform {

// ---- components ---------------------------------------------------------------

void StaticBox::OnEnable()
{
    GetEngine().Physics().Add(this);
}

void StaticBox::OnDisable()
{
    GetEngine().Physics().Remove(this);
}

void Rigidbody::SetVelocity(const Vec3& v)
{
    _velocity = v;
    WakeUp();
}

void Rigidbody::WakeUp()
{
    _sleeping = false;
    _still = 0.f;
}

void Rigidbody::OnEnable()
{
    GetEngine().Physics().Add(this);
}

void Rigidbody::OnDisable()
{
    GetEngine().Physics().Remove(this);
}

// ---- registration -------------------------------------------------------------

// Removes item keeping the order of the rest (the order bodies step in);
// the stored slots of the ones after it move down by one.
template <typename T> void PhysicsSystem::EraseKeepingOrder(std::vector<T*>& list, T* item)
{
    const std::int32_t slot = item->_slot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= list.size()
        || list[static_cast<std::size_t>(slot)] != item) {
        return;
    }
    list.erase(list.begin() + slot);
    for (std::size_t i = static_cast<std::size_t>(slot); i < list.size(); ++i) {
        list[i]->_slot = static_cast<std::int32_t>(i);
    }
    item->_slot = -1;
}

void PhysicsSystem::Add(Rigidbody* body)
{
    if (body->_slot >= 0) {
        return;
    }
    body->_slot = static_cast<std::int32_t>(_bodies.size());
    PushWithRoom(_bodies, body);
    _cells.clear(); // body numbers changed: the kept cell list starts again
    Room(_cells, _bodies.capacity());
    RoomForContacts();
    body->WakeUp();
}

void PhysicsSystem::Remove(Rigidbody* body)
{
    EraseKeepingOrder(_bodies, body);
    _cells.clear();
}

void PhysicsSystem::Add(StaticBox* box)
{
    if (box->_slot >= 0) {
        return;
    }
    box->_slot = static_cast<std::int32_t>(_boxes.size());
    PushWithRoom(_boxes, box);
    Room(_boxPoses, _boxes.capacity());
    RoomForContacts();
    // Something solid appeared: whatever rests nearby must look again.
    for (Rigidbody* b : _bodies) {
        b->WakeUp();
    }
}

void PhysicsSystem::Remove(StaticBox* box)
{
    EraseKeepingOrder(_boxes, box);
    for (Rigidbody* b : _bodies) {
        b->WakeUp();
    }
}

// A packed pile gives a body a handful of neighbours and one to three
// walls; room for that up front keeps a pile's first tumble from allocating.
void PhysicsSystem::RoomForContacts()
{
    Room(_pairs, 6 * _bodies.capacity());
    Room(_nearBoxes, std::min<std::size_t>(_boxes.size(), 3) * _bodies.capacity());
}

int PhysicsSystem::AwakeCount() const
{
    return static_cast<int>(
        std::count_if(_bodies.begin(), _bodies.end(), [](const Rigidbody* b) { return !b->_sleeping; }));
}

// ---- stepping -----------------------------------------------------------------

namespace {

// Contacts are looked for this far beyond touching (a share of the two
// radii), so what a step's passes push into each other was found before.
constexpr float kContactMargin = 0.5f;

} // namespace

void PhysicsSystem::Step(float deltaTime)
{
    if (_bodies.empty() || fixedStep <= 0.f) {
        _accumulator = 0.f;
        return;
    }
    _accumulator += std::max(0.f, deltaTime);
    int steps = 0;
    if (_accumulator < fixedStep) {
        return;
    }
    // World poses once per frame: statics do not move during the steps.
    Room(_boxPoses, _boxes.capacity());
    _boxPoses.resize(_boxes.size());
    for (std::size_t i = 0; i < _boxes.size(); ++i) {
        const StaticBox& box = *_boxes[i];
        const Transform& t = box.GetTransform();
        const Vec3 scale = t.LossyScale();
        BoxPose& pose = _boxPoses[i];
        const Quat rotation = t.Rotation();
        pose.toWorld = glm::mat3_cast(rotation);
        pose.position = t.Position() + rotation * (box.center * scale);
        pose.half = glm::abs(box.size * scale) * 0.5f;
        // The rotated box's extent along each world axis.
        const glm::mat3 spread(
            glm::abs(pose.toWorld[0]), glm::abs(pose.toWorld[1]), glm::abs(pose.toWorld[2]));
        const Vec3 reach = spread * pose.half;
        pose.low = pose.position - reach;
        pose.high = pose.position + reach;
    }
    float largest = 0.f;
    for (Rigidbody* b : _bodies) {
        b->_position = b->GetTransform().Position();
        b->_moved = false;
        largest = std::max(largest, b->radius);
    }
    _cellSize = std::max(0.01f, 2.f * largest * (1.f + kContactMargin));

    while (_accumulator >= fixedStep && steps < maxStepsPerFrame) {
        RunStep(fixedStep);
        _accumulator -= fixedStep;
        ++steps;
    }
    if (steps == maxStepsPerFrame) {
        _accumulator = std::min(_accumulator, fixedStep);
    }
    for (Rigidbody* b : _bodies) {
        if (b->_moved) {
            b->GetTransform().SetPosition(b->_position);
        }
    }
}

void PhysicsSystem::RunStep(float dt)
{
    ++_steps;
    if (AwakeCount() == 0) {
        return;
    }
    for (Rigidbody* b : _bodies) {
        if (b->_sleeping) {
            continue;
        }
        if (b->useGravity) {
            b->_velocity += gravity * dt;
        }
        b->_velocity *= std::max(0.f, 1.f - b->drag * dt);
        b->_position += b->_velocity * dt;
        b->_moved = true;
    }
    FindContacts();
    for (int pass = 0; pass < iterations; ++pass) {
        for (const Pair& pair : _pairs) {
            Collide(*_bodies[pair.a], *_bodies[pair.b]);
        }
        for (const NearBox& near : _nearBoxes) {
            Rigidbody& body = *_bodies[near.body];
            if (!body._sleeping) {
                CollideStatic(body, _boxPoses[near.box]);
            }
        }
    }
    for (Rigidbody* b : _bodies) {
        if (b->_sleeping) {
            continue;
        }
        if (glm::dot(b->_velocity, b->_velocity) < sleepSpeed * sleepSpeed) {
            b->_still += dt;
            if (b->_still >= sleepDelay) {
                b->_sleeping = true;
                b->_velocity = Vec3(0.f);
            }
        } else {
            b->_still = 0.f;
        }
    }
}

namespace {

// Takes the part of v going into the surface (normal n, pointing out of it)
// and bounces it; the sliding part loses friction's share.
void Bounce(Vec3& v, const Vec3& n, float bounciness, float friction)
{
    const float into = glm::dot(v, n);
    if (into >= 0.f) {
        return;
    }
    const Vec3 normal = n * into;
    const Vec3 slide = v - normal;
    v = slide * (1.f - Maths::Clamp01(friction)) - normal * Maths::Clamp01(bounciness);
}

bool Outside(const Vec3& p, float reach, const Vec3& low, const Vec3& high)
{
    return p.x + reach < low.x || p.y + reach < low.y || p.z + reach < low.z || p.x - reach > high.x
        || p.y - reach > high.y || p.z - reach > high.z;
}

} // namespace

void PhysicsSystem::CollideStatic(Rigidbody& body, const BoxPose& box)
{
    if (Outside(body._position, body.radius, box.low, box.high)) {
        return;
    }
    const Vec3 local = glm::transpose(box.toWorld) * (body._position - box.position);
    const Vec3 closest = glm::clamp(local, -box.half, box.half);
    Vec3 normal;
    float depth;
    const Vec3 away = local - closest;
    const float distance2 = glm::dot(away, away);
    if (distance2 > 0.f) {
        if (distance2 >= body.radius * body.radius) {
            return;
        }
        const float distance = std::sqrt(distance2);
        normal = away / distance;
        depth = body.radius - distance;
    } else {
        // The centre is inside: out through the nearest face.
        const Vec3 room = box.half - glm::abs(local);
        int axis = 0;
        if (room.y < room[axis]) {
            axis = 1;
        }
        if (room.z < room[axis]) {
            axis = 2;
        }
        normal = Vec3(0.f);
        normal[axis] = local[axis] >= 0.f ? 1.f : -1.f;
        depth = room[axis] + body.radius;
    }
    const Vec3 worldNormal = box.toWorld * normal;
    body._position += worldNormal * depth;
    Bounce(body._velocity, worldNormal, body.bounciness, body.friction);
    body._moved = true;
}

std::uint64_t PhysicsSystem::CellOf(const Vec3& p) const
{
    // 21 bits a coordinate, offset so that negative cells stay distinct.
    auto c = [this](float v) {
        const auto i = static_cast<std::int64_t>(std::floor(v / _cellSize)) + (1 << 20);
        return static_cast<std::uint64_t>(std::clamp<std::int64_t>(i, 0, (1 << 21) - 1));
    };
    return (c(p.x) << 42) | (c(p.y) << 21) | c(p.z);
}

void PhysicsSystem::SortCells()
{
    // The list is kept from the step before: a settled pile barely changes
    // cells, so sorting it again by insertion costs one pass. (cell, body)
    // orders entries fully, so the result is the order a full sort gives.
    if (_cells.size() != _bodies.size()) {
        Room(_cells, _bodies.capacity());
        _cells.resize(_bodies.size());
        for (std::size_t i = 0; i < _bodies.size(); ++i) {
            _cells[i].body = static_cast<std::uint32_t>(i);
        }
    }
    for (CellEntry& entry : _cells) {
        const Rigidbody& b = *_bodies[entry.body];
        // A sleeper has not moved since its cell was found.
        if (!b._sleeping || entry.size != _cellSize) {
            entry.cell = CellOf(b._position);
            entry.size = _cellSize;
        }
    }
    const auto before = [](const CellEntry& a, const CellEntry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.body < b.body;
    };
    for (std::size_t i = 1; i < _cells.size(); ++i) {
        if (!before(_cells[i], _cells[i - 1])) {
            continue;
        }
        const CellEntry moving = _cells[i];
        std::size_t j = i;
        for (; j > 0 && before(moving, _cells[j - 1]); --j) {
            _cells[j] = _cells[j - 1];
        }
        _cells[j] = moving;
    }
}

void PhysicsSystem::FindContacts()
{
    SortCells();
    _pairs.clear();
    _nearBoxes.clear();
    constexpr std::uint64_t kMask = (std::uint64_t {1} << 21) - 1;
    for (const CellEntry& entry : _cells) {
        Rigidbody& a = *_bodies[entry.body];
        // Sleepers are met by the awake bodies that touch them: a settled
        // pile costs nothing.
        if (a._sleeping) {
            continue;
        }
        const float margin = a.radius * kContactMargin;
        for (std::uint32_t box = 0; box < _boxPoses.size(); ++box) {
            if (!Outside(a._position, a.radius + margin, _boxPoses[box].low, _boxPoses[box].high)) {
                PushWithRoom(_nearBoxes, NearBox {entry.body, box});
            }
        }
        const std::uint64_t x = entry.cell >> 42;
        const std::uint64_t y = (entry.cell >> 21) & kMask;
        const std::uint64_t z = entry.cell & kMask;
        // Cells along z are neighbours in the sorted list: one search per
        // (x, y) column finds the three cells, in the order they are met.
        const std::uint64_t zLow = z > 0 ? z - 1 : 0;
        const std::uint64_t zHigh = std::min(z + 1, kMask);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const std::uint64_t column = ((x + static_cast<std::uint64_t>(dx)) << 42)
                    | ((y + static_cast<std::uint64_t>(dy)) << 21);
                const std::uint64_t first = column | zLow;
                const std::uint64_t last = column | zHigh;
                auto it = std::lower_bound(_cells.begin(), _cells.end(), first,
                    [](const CellEntry& e, std::uint64_t k) { return e.cell < k; });
                for (; it != _cells.end() && it->cell <= last; ++it) {
                    const Rigidbody& b = *_bodies[it->body];
                    // Two awake bodies meet once, from the earlier one.
                    if (it->body == entry.body || (!b._sleeping && it->body < entry.body)) {
                        continue;
                    }
                    const float reach = (a.radius + b.radius) * (1.f + kContactMargin);
                    const Vec3 delta = b._position - a._position;
                    if (glm::dot(delta, delta) < reach * reach) {
                        PushWithRoom(_pairs, Pair {entry.body, it->body});
                    }
                }
            }
        }
    }
}

void PhysicsSystem::Collide(Rigidbody& a, Rigidbody& b)
{
    if (a._sleeping && b._sleeping) {
        return;
    }
    const Vec3 delta = b._position - a._position;
    const float reach = a.radius + b.radius;
    const float distance2 = glm::dot(delta, delta);
    if (distance2 >= reach * reach) {
        return;
    }
    const float distance = std::sqrt(distance2);
    // Two bodies on one spot part along y, the same way every time.
    const Vec3 normal = distance > 1e-6f ? delta / distance : Vec3(0.f, 1.f, 0.f);
    const float depth = reach - distance;

    // A sleeper holds like the floor unless it is hit hard.
    const float closing = glm::dot(a._velocity - b._velocity, normal);
    for (Rigidbody* s : {&a, &b}) {
        if (s->_sleeping && closing > wakeSpeed) {
            s->WakeUp();
        }
    }
    const float inverseA = a._sleeping ? 0.f : 1.f / std::max(1e-4f, a.mass);
    const float inverseB = b._sleeping ? 0.f : 1.f / std::max(1e-4f, b.mass);
    const float inverseSum = inverseA + inverseB;
    if (inverseSum <= 0.f) {
        return;
    }
    a._position -= normal * (depth * inverseA / inverseSum);
    b._position += normal * (depth * inverseB / inverseSum);
    a._moved = a._moved || inverseA > 0.f;
    b._moved = b._moved || inverseB > 0.f;

    if (closing <= 0.f) {
        return; // already parting
    }
    const float bounce = 1.f + Maths::Clamp01(std::min(a.bounciness, b.bounciness));
    const float impulse = bounce * closing / inverseSum;
    a._velocity -= normal * (impulse * inverseA);
    b._velocity += normal * (impulse * inverseB);
    // Sliding past each other loses friction's share.
    const float grip = Maths::Clamp01(0.5f * (a.friction + b.friction)) * 0.5f;
    const Vec3 relative = a._velocity - b._velocity;
    const Vec3 slide = relative - normal * glm::dot(relative, normal);
    a._velocity -= slide * (grip * inverseA / inverseSum);
    b._velocity += slide * (grip * inverseB / inverseSum);
}

} // namespace Platform
