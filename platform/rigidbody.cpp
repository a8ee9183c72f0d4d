#include "platform/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

void Rigidbody::SetAngularVelocity(const Vec3& w)
{
    _spin = w;
    WakeUp();
}

void Rigidbody::WakeUp()
{
    _still = 0.f;
    if (_slot >= 0) {
        GetEngine().Physics().Queue(*this);
    } else {
        _sleeping = false;
    }
}

void Rigidbody::OnEnable()
{
    GetEngine().Physics().Add(this);
}

void Rigidbody::OnDisable()
{
    GetEngine().Physics().Remove(this);
}

namespace {

// Contacts are looked for this far beyond touching (a share of the two
// radii), so what a step's passes push into each other was found before.
constexpr float kContactMargin = 0.2f;
// Bodies this close (a share of the two radii) touch: for resting on one
// another and for sleeping together.
constexpr float kTouchSlop = 0.05f;
// A pass whose corrections are all below this share of the radii ends them:
// a resting body sinks less than that under one step of gravity.
constexpr float kSettled = 0.01f;
// A body looks this many radii around it for boxes and sleepers, keeps the
// ones within the second share of its radius beyond reach, and need not look
// again until it has moved out of the room that leaves it.
constexpr float kRoomShare = 2.f;
constexpr float kKeepShare = 0.5f;
// A flat body lying within 0.1 radians of flat may sleep (the cosine), and
// one still turning waits at most these seconds in contact for it; within
// about 0.002 radians it is flat.
constexpr float kTurningCos = 0.995f;
constexpr float kTurnWait = 0.25f;
constexpr float kFlat = 0.999998f;
// Share of a step's support that a flat body's smoothed rest takes.
constexpr float kRestBlend = 0.3f;
// A body moving more than this share of its radius in a step is swept.
constexpr float kSweepShare = 0.5f;
// Settling: rounds of falling and sliding, and how far a body falls at most
// when nothing solid lies beneath it.
constexpr int kSettleRounds = 24;
// Passes pushing a settling body out of what it overlaps: wedged between a
// wall and its neighbours it needs more than a step's passes.
constexpr int kSettlePasses = 8;
// Radii a settling body may slide sideways before it looks around again.
constexpr float kSettleRoom = 2.f;
constexpr float kSettleFall = 1000.f;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool Before(float keyA, std::uint64_t serialA, float keyB, std::uint64_t serialB)
{
    return keyA != keyB ? keyA < keyB : serialA < serialB;
}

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

// The shortest turn taking unit vector from onto unit vector to (never half
// a turn apart).
Quat Turn(const Vec3& from, const Vec3& to)
{
    const Vec3 c = glm::cross(from, to);
    return glm::normalize(Quat(1.f + glm::dot(from, to), c.x, c.y, c.z));
}

} // namespace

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
    body->_serial = ++_serials;
    PushWithRoom(_bodies, body);
    Reserve();
    const Transform& t = body->GetTransform();
    body->_position = t.Position();
    body->_rotation = t.Rotation();
    body->_asleepListed = false;
    body->_awakeIndex = -1;
    body->_queued = false;
    body->_sleeping = true; // counted awake by the queue
    _largestRadius = std::max(_largestRadius, body->radius);
    Queue(*body);
}

void PhysicsSystem::Remove(Rigidbody* body)
{
    if (body->_slot < 0 || static_cast<std::size_t>(body->_slot) >= _bodies.size()
        || _bodies[static_cast<std::size_t>(body->_slot)] != body) {
        return;
    }
    EraseKeepingOrder(_bodies, body);
    if (body->_asleepListed) {
        RemoveSleeper(*body);
    }
    if (body->_awakeIndex >= 0) {
        RemoveAwake(*body);
    }
    if (body->_queued) {
        std::erase(_queue, body);
        body->_queued = false;
    }
    if (!body->_sleeping) {
        --_awakeCount;
    }
    // What awake bodies kept near them may name it.
    for (Rigidbody* b : _awake) {
        b->_room = -1.f;
    }
}

void PhysicsSystem::Add(StaticBox* box)
{
    if (box->_slot >= 0) {
        return;
    }
    box->_slot = static_cast<std::int32_t>(_boxes.size());
    PushWithRoom(_boxes, box);
    Room(_boxPoses, _boxes.capacity());
    Reserve();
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

// Every list a step fills gets room for all the bodies at once; a packed
// pile gives a body a handful of neighbours and one to three walls.
void PhysicsSystem::Reserve()
{
    const std::size_t bodies = _bodies.capacity();
    Room(_awake, bodies);
    Room(_sleepers[0].list, bodies);
    Room(_sleepers[1].list, bodies);
    Room(_queue, bodies);
    Room(_settling, bodies);
    Room(_pairs, 6 * bodies);
    Room(_nearBoxes, std::min<std::size_t>(_boxes.size(), 3) * bodies);
}

// ---- sleepers

void PhysicsSystem::SleeperList::Insert(Rigidbody& body, float key)
{
    const auto it = std::partition_point(list.begin(), list.end(),
        [&body, key](const Sleeper& s) { return Before(s.key, s.serial, key, body._serial); });
    list.insert(it, Sleeper {key, body._serial, &body, body._position, body.radius});
}

void PhysicsSystem::SleeperList::Erase(Rigidbody& body, float key)
{
    const auto it = std::partition_point(list.begin(), list.end(),
        [&body, key](const Sleeper& s) { return Before(s.key, s.serial, key, body._serial); });
    if (it != list.end() && it->body == &body) {
        list.erase(it);
    } else {
        // A key that does not compare (not a number) is not where a search
        // looks; the list must still never keep a body that left.
        std::erase_if(list, [&body](const Sleeper& s) { return s.body == &body; });
    }
}

std::size_t PhysicsSystem::SleeperList::First(float low) const
{
    return static_cast<std::size_t>(std::partition_point(list.begin(), list.end(), [low](const Sleeper& s) {
        return s.key < low;
    }) - list.begin());
}

std::size_t PhysicsSystem::SleeperList::End(float high) const
{
    return static_cast<std::size_t>(std::partition_point(list.begin(), list.end(), [high](const Sleeper& s) {
        return s.key <= high;
    }) - list.begin());
}

template <typename F> void PhysicsSystem::EachSleeper(const Vec3& low, const Vec3& high, F&& visit) const
{
    const SleeperList& a = _sleepers[0];
    const SleeperList& b = _sleepers[1];
    const std::size_t a0 = a.First(low[a.axis]);
    const std::size_t a1 = std::max(a0, a.End(high[a.axis]));
    const std::size_t b0 = b.First(low[b.axis]);
    const std::size_t b1 = std::max(b0, b.End(high[b.axis]));
    const SleeperList& from = a1 - a0 <= b1 - b0 ? a : b;
    const std::size_t end = a1 - a0 <= b1 - b0 ? a1 : b1;
    for (std::size_t i = a1 - a0 <= b1 - b0 ? a0 : b0; i < end; ++i) {
        visit(from.list[i]);
    }
}

// ---- sleeping and waking ------------------------------------------------------

void PhysicsSystem::Queue(Rigidbody& body, bool carries)
{
    body._carries = body._carries || carries;
    if (body._sleeping) {
        body._sleeping = false;
        ++_awakeCount;
    }
    body._still = 0.f;
    body._turnTime = 0.f;
    if (!body._queued) {
        body._queued = true;
        PushWithRoom(_queue, &body);
    }
}

// Moves what was woken into the awake list; each wakes what rested on it,
// which joins the queue behind it.
void PhysicsSystem::WakeQueued()
{
    for (std::size_t i = 0; i < _queue.size(); ++i) {
        Rigidbody& b = *_queue[i];
        b._queued = false;
        if (b._asleepListed) {
            RemoveSleeper(b);
        }
        if (b._awakeIndex < 0) {
            b._awakeIndex = static_cast<std::int32_t>(_awake.size());
            PushWithRoom(_awake, &b);
        }
        b._room = -1.f;
        if (b._carries) {
            b._carries = false;
            WakeWhatRestsOn(b);
        }
    }
    if (_recording) {
        for (Rigidbody* b : _queue) {
            PushWithRoom(_settling, b);
        }
    }
    _queue.clear();
}

bool PhysicsSystem::RestsOn(const Vec3& upper, float upperRadius, const Vec3& lower, float lowerRadius) const
{
    const Vec3 d = upper - lower;
    const float touch = (upperRadius + lowerRadius) * (1.f + kTouchSlop);
    const float distance2 = glm::dot(d, d);
    if (distance2 >= touch * touch) {
        return false;
    }
    if (_up == Vec3(0.f)) {
        return true;
    }
    // Anything above it leans on it at least: it may fall when this goes.
    return glm::dot(d, _up) > 0.f;
}

void PhysicsSystem::WakeWhatRestsOn(const Rigidbody& body)
{
    if (_sleepers[0].list.empty()) {
        return;
    }
    const Vec3 at = body._position;
    const float reach = (body.radius + _largestRadius) * (1.f + kTouchSlop);
    EachSleeper(at - reach, at + reach, [&](const Sleeper& s) {
        if (s.body->_sleeping && RestsOn(s.at, s.radius, at, body.radius)) {
            Queue(*s.body);
        }
    });
}

bool PhysicsSystem::Carries(const Rigidbody& body) const
{
    if (body._slot < 0 || _sleepers[0].list.empty()) {
        return false;
    }
    const Vec3 at = body._position;
    const float reach = (body.radius + _largestRadius) * (1.f + kTouchSlop);
    bool carries = false;
    EachSleeper(at - reach, at + reach, [&](const Sleeper& s) {
        carries
            = carries || (s.body != &body && s.body->_sleeping && RestsOn(s.at, s.radius, at, body.radius));
    });
    return carries;
}

void PhysicsSystem::AddSleeper(Rigidbody& body)
{
    for (int i = 0; i < 2; ++i) {
        body._sleepKeys[i] = body._position[_sleepers[i].axis];
        _sleepers[i].Insert(body, body._sleepKeys[i]);
    }
    body._asleepListed = true;
    // Awake bodies that counted on room where it now lies look again.
    for (Rigidbody* a : _awake) {
        if (a->_room > 0.f) {
            const Vec3 d = a->_roomFrom - body._position;
            const float reach = a->_room + (a->radius + body.radius) * (1.f + kContactMargin);
            if (glm::dot(d, d) < reach * reach) {
                a->_room = -1.f;
            }
        }
    }
}

void PhysicsSystem::RemoveSleeper(Rigidbody& body)
{
    for (int i = 0; i < 2; ++i) {
        _sleepers[i].Erase(body, body._sleepKeys[i]);
    }
    body._asleepListed = false;
}

void PhysicsSystem::RemoveAwake(Rigidbody& body)
{
    const auto at = static_cast<std::size_t>(body._awakeIndex);
    if (at < _awake.size() && _awake[at] == &body) {
        _awake.erase(_awake.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < _awake.size(); ++i) {
            _awake[i]->_awakeIndex = static_cast<std::int32_t>(i);
        }
    }
    body._awakeIndex = -1;
}

void PhysicsSystem::PutToSleep(Rigidbody& body)
{
    if (!body._sleeping) {
        body._sleeping = true;
        --_awakeCount;
    }
    body._velocity = Vec3(0.f);
    body._spin = Vec3(0.f);
    body._still = 0.f;
    Transform& t = body.GetTransform();
    if (body._turned) {
        t.SetPositionAndRotation(body._position, body._rotation);
    } else if (body._moved) {
        t.SetPosition(body._position);
    }
    body._moved = false;
    body._turned = false;
    AddSleeper(body);
}

// A body sleeps once it has been still for sleepDelay and so has every
// awake body it rests on; a body that moves wakes the sleepers resting on
// it, so none is left asleep in the air.
void PhysicsSystem::Sleep(float dt)
{
    const float still2 = sleepSpeed * sleepSpeed;
    for (Rigidbody* b : _awake) {
        b->_held = b->_turning;
        b->_turning = false;
        if (glm::dot(b->_velocity, b->_velocity) < still2) {
            b->_still += dt;
        } else {
            b->_still = 0.f;
            b->_turnTime = 0.f;
        }
    }
    // Of each touching pair, the one above rests on the other: a sleeper on
    // a body that moves wakes, and a body sleeps only on one that is still
    // and held up itself (what rests on a falling body falls with it).
    for (const Pair& pair : _pairs) {
        Rigidbody* lower = pair.a;
        Rigidbody* upper = pair.b;
        if (!RestsOn(upper->_position, upper->radius, lower->_position, lower->radius)) {
            if (!RestsOn(lower->_position, lower->radius, upper->_position, upper->radius)) {
                continue;
            }
            std::swap(lower, upper);
        }
        if (lower->_sleeping) {
            continue; // sleepers hold
        }
        if (upper->_sleeping) {
            if (lower->_still == 0.f) {
                Queue(*upper, false);
            }
        } else if (lower->_still < sleepDelay || !Held(*lower)) {
            upper->_held = true;
        }
    }
    std::size_t kept = 0;
    for (Rigidbody* b : _awake) {
        if (b->_still >= sleepDelay && !b->_held && !b->_queued && Held(*b)) {
            b->_awakeIndex = -1;
            PutToSleep(*b);
        } else {
            b->_awakeIndex = static_cast<std::int32_t>(kept);
            _awake[kept++] = b;
        }
    }
    _awake.resize(kept);
}

// ---- stepping -----------------------------------------------------------------

void PhysicsSystem::FindUp()
{
    const float weight = glm::length(gravity);
    _up = weight > 0.f ? -gravity / weight : Vec3(0.f);
}

void PhysicsSystem::PoseBoxes()
{
    Room(_boxPoses, _boxes.capacity());
    bool moved = _boxPoses.size() != _boxes.size();
    _boxPoses.resize(_boxes.size());
    for (std::size_t i = 0; i < _boxes.size(); ++i) {
        const StaticBox& box = *_boxes[i];
        const Transform& t = box.GetTransform();
        BoxPose& pose = _boxPoses[i];
        const Vec3 origin = t.Position();
        const Quat rotation = t.Rotation();
        const Vec3 scale = t.LossyScale();
        if (origin == pose.origin && rotation == pose.rotation && scale == pose.scale
            && box.center == pose.center && box.size == pose.size) {
            continue; // where it was: the pose stands
        }
        pose.origin = origin;
        pose.scale = scale;
        pose.center = box.center;
        pose.size = box.size;
        const Vec3 position = origin + rotation * (box.center * scale);
        const Vec3 half = glm::abs(box.size * scale) * 0.5f;
        moved = true;
        pose.rotation = rotation;
        pose.toWorld = glm::mat3_cast(rotation);
        pose.position = position;
        pose.half = half;
        // The rotated box's extent along each world axis.
        const glm::mat3 spread(
            glm::abs(pose.toWorld[0]), glm::abs(pose.toWorld[1]), glm::abs(pose.toWorld[2]));
        const Vec3 reach = spread * pose.half;
        pose.low = pose.position - reach;
        pose.high = pose.position + reach;
    }
    if (moved) {
        // Room found around awake bodies may be gone.
        for (Rigidbody* b : _awake) {
            b->_room = -1.f;
        }
    }
}

// The second list runs along gravity; the first, and the awake list, along
// whichever other axis the sleepers spread most along, looked at again each
// time their number has doubled.
void PhysicsSystem::ChooseAxes()
{
    const std::size_t count = _sleepers[0].list.size();
    if (count < 2 * _axesChosenAt + 16) {
        return;
    }
    _axesChosenAt = count;
    const Vec3 pull = glm::abs(gravity);
    int along = 1;
    for (int i = 0; i < 3; ++i) {
        if (pull[i] > pull[along]) {
            along = i;
        }
    }
    Vec3 low(kInfinity), high(-kInfinity);
    for (const Sleeper& s : _sleepers[0].list) {
        low = glm::min(low, s.at);
        high = glm::max(high, s.at);
    }
    const Vec3 extent = high - low;
    int across = _sleepers[0].axis != along ? _sleepers[0].axis : (along + 1) % 3;
    for (int i = 0; i < 3; ++i) {
        if (i != along && extent[i] > extent[across]) {
            across = i;
        }
    }
    const int axes[2] = {across, along};
    for (int k = 0; k < 2; ++k) {
        SleeperList& list = _sleepers[k];
        if (list.axis == axes[k]) {
            continue;
        }
        list.axis = axes[k];
        for (Sleeper& s : list.list) {
            s.key = s.at[list.axis];
            s.body->_sleepKeys[k] = s.key;
        }
        std::sort(list.list.begin(), list.list.end(),
            [](const Sleeper& a, const Sleeper& b) { return Before(a.key, a.serial, b.key, b.serial); });
    }
}

void PhysicsSystem::Step(float deltaTime)
{
    if (_bodies.empty() || fixedStep <= 0.f) {
        _accumulator = 0.f;
        return;
    }
    _accumulator += std::max(0.f, deltaTime);
    if (_accumulator < fixedStep) {
        return;
    }
    int steps = 0;
    if (_awakeCount == 0) {
        // A sleeping world: time passes and nothing is looked at.
        while (_accumulator >= fixedStep && steps < maxStepsPerFrame) {
            _accumulator -= fixedStep;
            ++steps;
            ++_steps;
        }
    } else {
        // World poses once per frame: statics do not move during the steps.
        PoseBoxes();
        FindUp();
        WakeQueued();
        ChooseAxes();
        for (Rigidbody* b : _awake) {
            const Transform& t = b->GetTransform();
            b->_position = t.Position();
            b->_rotation = t.Rotation();
            b->_moved = false;
            b->_turned = false;
        }
        while (_accumulator >= fixedStep && steps < maxStepsPerFrame) {
            RunStep(fixedStep);
            _accumulator -= fixedStep;
            ++steps;
        }
        for (Rigidbody* b : _awake) {
            Transform& t = b->GetTransform();
            if (b->_turned) {
                t.SetPositionAndRotation(b->_position, b->_rotation);
            } else if (b->_moved) {
                t.SetPosition(b->_position);
            }
        }
    }
    if (steps == maxStepsPerFrame) {
        _accumulator = std::min(_accumulator, fixedStep);
    }
}

void PhysicsSystem::RunStep(float dt)
{
    ++_steps;
    if (_awake.empty()) {
        return;
    }
    _bodySteps += _awake.size();
    // A flat body turns at most this far in a step.
    const float turn = flatTurn * dt;
    _turnCos = std::cos(turn);
    _turnHalfCos = std::cos(0.5f * turn);
    _turnSin = std::sin(0.5f * turn);
    for (Rigidbody* b : _awake) {
        Integrate(*b, dt);
    }
    SortAwake();
    FindContacts();
    for (int pass = 0; pass < iterations; ++pass) {
        bool moved = false;
        for (const Pair& pair : _pairs) {
            moved = Collide(*pair.a, *pair.b) || moved;
        }
        for (const NearBox& near : _nearBoxes) {
            if (!near.body->_sleeping) {
                moved = CollideStatic(*near.body, _boxPoses[near.box]) || moved;
            }
        }
        if (!moved) {
            break;
        }
    }
    for (Rigidbody* b : _awake) {
        if (b->_support != Vec3(0.f)) {
            b->_heldAt = _steps;
        }
        TurnAndSlow(*b, dt);
    }
    Sleep(dt);
    if (!_queue.empty()) {
        WakeQueued();
    }
}

namespace {

// Where a sphere of radius r moving by move from from first touches box,
// as a share of move, with the face's normal. A centre already within the
// box's reach (inside) meets it at once if it moves further in through the
// face it is nearest to. The box is widened by r on every side, so near an
// edge or a corner it is met up to (sqrt(3) - 1) r early.
bool Sweep(const Vec3& from, const Vec3& move, float r, const glm::mat3& toWorld, const Vec3& centre,
    const Vec3& half, float& share, Vec3& normal, bool& inside)
{
    inside = false;
    const glm::mat3 toBox = glm::transpose(toWorld);
    const Vec3 o = toBox * (from - centre);
    const Vec3 d = toBox * move;
    const Vec3 reach = half + r;
    float enter = -kInfinity;
    float exit = kInfinity;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > reach[i]) {
                return false;
            }
            continue;
        }
        float t1 = (-reach[i] - o[i]) / d[i];
        float t2 = (reach[i] - o[i]) / d[i];
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
        }
        exit = std::min(exit, t2);
    }
    if (enter > exit || exit < 0.f || enter > 1.f) {
        return false;
    }
    Vec3 n(0.f);
    if (enter > 0.f && axis >= 0) {
        n[axis] = d[axis] > 0.f ? -1.f : 1.f;
        share = enter;
    } else {
        const Vec3 room = reach - glm::abs(o);
        int nearest = 0;
        if (room.y < room[nearest]) {
            nearest = 1;
        }
        if (room.z < room[nearest]) {
            nearest = 2;
        }
        n[nearest] = o[nearest] >= 0.f ? 1.f : -1.f;
        if (glm::dot(d, n) >= 0.f) {
            return false; // leaving, or sliding along it
        }
        share = 0.f;
        inside = true;
    }
    normal = toWorld * n;
    return true;
}

// How a sphere at p of radius r overlaps a box: the normal out of the box
// and the depth to push it by; false when apart.
bool BoxContact(const Vec3& p, float r, const glm::mat3& toWorld, const Vec3& centre, const Vec3& half,
    Vec3& worldNormal, float& depth)
{
    const Vec3 local = glm::transpose(toWorld) * (p - centre);
    const Vec3 closest = glm::clamp(local, -half, half);
    Vec3 normal;
    const Vec3 away = local - closest;
    const float distance2 = glm::dot(away, away);
    if (distance2 > 0.f) {
        if (distance2 >= r * r) {
            return false;
        }
        const float distance = std::sqrt(distance2);
        normal = away / distance;
        depth = r - distance;
    } else {
        // The centre is inside: out through the nearest face.
        const Vec3 room = half - glm::abs(local);
        int axis = 0;
        if (room.y < room[axis]) {
            axis = 1;
        }
        if (room.z < room[axis]) {
            axis = 2;
        }
        normal = Vec3(0.f);
        normal[axis] = local[axis] >= 0.f ? 1.f : -1.f;
        depth = room[axis] + r;
    }
    worldNormal = toWorld * normal;
    return true;
}

} // namespace

void PhysicsSystem::Integrate(Rigidbody& b, float dt)
{
    if (b.useGravity) {
        b._velocity += gravity * dt;
    }
    b._velocity *= std::max(0.f, 1.f - b.drag * dt);
    const float speed2 = glm::dot(b._velocity, b._velocity);
    if (maxSpeed > 0.f && speed2 > maxSpeed * maxSpeed) {
        b._velocity *= maxSpeed / std::sqrt(speed2);
    }
    if (b._spin != Vec3(0.f)) {
        b._spin *= std::max(0.f, 1.f - b.angularDrag * dt);
        // First order is enough for a drawn tumble; normalising keeps it a rotation.
        const Quat w(0.f, b._spin.x, b._spin.y, b._spin.z);
        b._rotation = glm::normalize(b._rotation + (w * b._rotation) * (0.5f * dt));
        b._turned = true;
    }
    b._support = Vec3(0.f);
    b._moved = true;
    Vec3 move = b._velocity * dt;
    const float sweepFrom = kSweepShare * b.radius;
    if (glm::dot(move, move) <= sweepFrom * sweepFrom || _boxPoses.empty()) {
        b._position += move;
        return;
    }
    // Fast: faces it already lies against take the part of its motion going
    // into them, then the first face on its way stops it there.
    float first = 1.f;
    Vec3 normal(0.f);
    bool hit = false;
    for (int round = 0; round < 2; ++round) {
        const Vec3 end = b._position + move;
        const Vec3 low = glm::min(b._position, end) - b.radius;
        const Vec3 high = glm::max(b._position, end) + b.radius;
        for (const BoxPose& box : _boxPoses) {
            if (high.x < box.low.x || high.y < box.low.y || high.z < box.low.z || low.x > box.high.x
                || low.y > box.high.y || low.z > box.high.z) {
                continue;
            }
            float share = 1.f;
            Vec3 n;
            bool inside = false;
            if (!Sweep(b._position, move, b.radius, box.toWorld, box.position, box.half, share, n, inside)) {
                continue;
            }
            if (round == 0 && inside) {
                move -= n * glm::dot(move, n);
                Bounce(b._velocity, n, b.bounciness, b.friction);
            } else if (round == 1 && !inside && share < first) {
                first = share;
                normal = n;
                hit = true;
            }
        }
    }
    b._position += move * first;
    if (hit) {
        Bounce(b._velocity, normal, b.bounciness, b.friction);
    }
}

void PhysicsSystem::SortAwake()
{
    for (Rigidbody* b : _awake) {
        b->_key = b->_position[_sleepers[0].axis];
    }
    // Bodies barely change places between steps: insertion keeps it one pass.
    for (std::size_t i = 1; i < _awake.size(); ++i) {
        Rigidbody* moving = _awake[i];
        std::size_t j = i;
        for (; j > 0 && Before(moving->_key, moving->_serial, _awake[j - 1]->_key, _awake[j - 1]->_serial);
             --j) {
            _awake[j] = _awake[j - 1];
        }
        _awake[j] = moving;
    }
    for (std::size_t i = 0; i < _awake.size(); ++i) {
        _awake[i]->_awakeIndex = static_cast<std::int32_t>(i);
    }
}

void PhysicsSystem::FindContacts()
{
    _pairs.clear();
    _nearBoxes.clear();
    float largestAwake = 0.f;
    for (const Rigidbody* b : _awake) {
        largestAwake = std::max(largestAwake, b->radius);
    }
    const std::size_t n = _awake.size();
    for (std::size_t i = 0; i < n; ++i) {
        Rigidbody& a = *_awake[i];
        const Vec3 p = a._position;
        // Awake neighbours come later in the sorted list: each pair once.
        const float awakeReach = (a.radius + largestAwake) * (1.f + kContactMargin);
        for (std::size_t j = i + 1; j < n && _awake[j]->_key <= a._key + awakeReach; ++j) {
            Rigidbody& b = *_awake[j];
            const float reach = (a.radius + b.radius) * (1.f + kContactMargin);
            const Vec3 d = b._position - p;
            if (glm::dot(d, d) < reach * reach) {
                _pairs.push_back(Pair {&a, &b});
            }
        }
        // Boxes and sleepers hold still: what lay near a body when it last
        // looked is all it can meet until it has moved out of that room.
        if (a._room > 0.f) {
            const Vec3 gone = p - a._roomFrom;
            if (glm::dot(gone, gone) < a._room * a._room) {
                for (std::uint8_t k = 0; k < a._nearBoxCount; ++k) {
                    _nearBoxes.push_back(NearBox {&a, a._nearBoxes[k]});
                }
                for (std::uint8_t k = 0; k < a._nearCount; ++k) {
                    Rigidbody& b = *a._near[k];
                    const float reach = (a.radius + b.radius) * (1.f + kContactMargin);
                    const Vec3 d = b._position - p;
                    // One woken since is met among the awake.
                    if (b._sleeping && glm::dot(d, d) < reach * reach) {
                        _pairs.push_back(Pair {&a, &b});
                    }
                }
                continue;
            }
        }
        LookAround(a);
    }
}

// Finds the boxes and sleepers within a body's reach, and keeps those a
// little further as well, with the room it can move in before anything
// else could come within reach.
void PhysicsSystem::LookAround(Rigidbody& a)
{
    const Vec3 p = a._position;
    const float keep = kKeepShare * a.radius;
    float room = kRoomShare * a.radius;
    bool kept = true;
    a._nearBoxCount = 0;
    a._nearCount = 0;
    const float boxReach = a.radius * (1.f + kContactMargin);
    for (std::uint32_t box = 0; box < _boxPoses.size(); ++box) {
        const BoxPose& pose = _boxPoses[box];
        const Vec3 outside = glm::max(glm::max(pose.low - p, p - pose.high), Vec3(0.f));
        const float gap = std::max(outside.x, std::max(outside.y, outside.z)) - boxReach;
        if (gap <= 0.f) {
            _nearBoxes.push_back(NearBox {&a, box});
        }
        if (gap > keep) {
            room = std::min(room, gap);
        } else if (a._nearBoxCount < Rigidbody::kNearBoxes) {
            a._nearBoxes[a._nearBoxCount++] = box;
        } else {
            kept = false;
        }
    }
    const float sleeperReach = (a.radius + _largestRadius) * (1.f + kContactMargin) + room;
    EachSleeper(p - sleeperReach, p + sleeperReach, [&](const Sleeper& s) {
        const float reach = (a.radius + s.radius) * (1.f + kContactMargin);
        const Vec3 d = s.at - p;
        const float distance2 = glm::dot(d, d);
        if (distance2 < reach * reach) {
            _pairs.push_back(Pair {&a, s.body});
        }
        if (distance2 >= (reach + room) * (reach + room)) {
            return;
        }
        const float gap = std::sqrt(distance2) - reach;
        if (gap > keep) {
            room = std::min(room, gap);
        } else if (a._nearCount < Rigidbody::kNear) {
            a._near[a._nearCount++] = s.body;
        } else {
            kept = false;
        }
    });
    a._roomFrom = p;
    a._room = kept ? room : -1.f;
}

bool PhysicsSystem::CollideStatic(Rigidbody& body, const BoxPose& box)
{
    if (Outside(body._position, body.radius, box.low, box.high)) {
        return false;
    }
    Vec3 normal;
    float depth = 0.f;
    if (!BoxContact(body._position, body.radius, box.toWorld, box.position, box.half, normal, depth)) {
        return false;
    }
    body._position += normal * depth;
    Bounce(body._velocity, normal, body.bounciness, body.friction);
    Support(body._support, normal);
    body._moved = true;
    return depth > kSettled * 2.f * body.radius;
}

bool PhysicsSystem::Collide(Rigidbody& a, Rigidbody& b)
{
    if (a._sleeping && b._sleeping) {
        return false;
    }
    const Vec3 delta = b._position - a._position;
    const float reach = a.radius + b.radius;
    const float distance2 = glm::dot(delta, delta);
    if (distance2 >= reach * reach) {
        return false;
    }
    const float distance = std::sqrt(distance2);
    // Two bodies on one spot part along y, the same way every time.
    const Vec3 normal = distance > 1e-6f ? delta / distance : Vec3(0.f, 1.f, 0.f);
    const float depth = reach - distance;

    // A sleeper holds like the floor unless it is hit hard.
    const float closing = glm::dot(a._velocity - b._velocity, normal);
    for (Rigidbody* s : {&a, &b}) {
        if (s->_sleeping && closing > wakeSpeed) {
            Queue(*s, false);
        }
    }
    const float inverseA = a._sleeping ? 0.f : 1.f / std::max(1e-4f, a.mass);
    const float inverseB = b._sleeping ? 0.f : 1.f / std::max(1e-4f, b.mass);
    const float inverseSum = inverseA + inverseB;
    if (inverseSum <= 0.f) {
        return false;
    }
    a._position -= normal * (depth * inverseA / inverseSum);
    b._position += normal * (depth * inverseB / inverseSum);
    a._moved = a._moved || inverseA > 0.f;
    b._moved = b._moved || inverseB > 0.f;
    Support(a._support, -normal);
    Support(b._support, normal);

    if (closing > 0.f) {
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
    return depth > kSettled * reach;
}

// A resting body is pushed out of what holds it in one step and sinks into
// it again in the next: held is what touched it in either.
bool PhysicsSystem::Held(const Rigidbody& body) const
{
    return body._heldAt + 1 >= _steps;
}

// What pushes a body up against gravity holds it, the more the straighter
// it pushes; without gravity anything it touches does.
void PhysicsSystem::Support(Vec3& support, const Vec3& normal) const
{
    if (_up == Vec3(0.f)) {
        support += normal;
        return;
    }
    const float lift = glm::dot(normal, _up);
    if (lift > 0.f) {
        support += normal * lift;
    }
}

// A touching body loses spin to what it touches, and turns its flat side
// towards what it rests on.
void PhysicsSystem::TurnAndSlow(Rigidbody& b, float dt)
{
    if (b._support == Vec3(0.f)) {
        b._rest = Vec3(0.f);
        return;
    }
    if (b._spin != Vec3(0.f)) {
        b._spin *= 1.f - Maths::Clamp01(b.friction);
    }
    if (b.flatAxis == Vec3(0.f)) {
        return;
    }
    // What it rests on, smoothed: contacts in a pile come and go from step
    // to step.
    const Vec3 support = glm::normalize(b._support);
    b._rest = b._rest == Vec3(0.f) ? support
                                   : glm::normalize(b._rest * (1.f - kRestBlend) + support * kRestBlend);
    const Vec3 axis = glm::normalize(b._rotation * b.flatAxis);
    Vec3 target = b._rest;
    float along = glm::dot(axis, target);
    if (along < 0.f) {
        target = -target; // either face down
        along = -along;
    }
    if (along > kFlat) {
        return;
    }
    // Not at rest while it still turns over, for a while at most.
    b._turning = along < kTurningCos && b._turnTime < kTurnWait;
    b._turnTime += dt;
    if (along >= _turnCos) {
        b._rotation = glm::normalize(Turn(axis, target) * b._rotation);
    } else {
        const Vec3 c = glm::cross(axis, target);
        const Vec3 about = c * (_turnSin / glm::length(c));
        b._rotation = glm::normalize(Quat(_turnHalfCos, about.x, about.y, about.z) * b._rotation);
    }
    b._turned = true;
}

// ---- settling -----------------------------------------------------------------

void PhysicsSystem::Settle(Rigidbody& body)
{
    _one.clear();
    _one.push_back(&body);
    Settle(_one);
}

void PhysicsSystem::Settle(const std::vector<Rigidbody*>& bodies)
{
    PoseBoxes();
    FindUp();
    // What else was waking wakes as it would at the next step; then the
    // bodies to settle, and what rested on them where they were.
    for (Rigidbody* b : bodies) {
        if (b != nullptr && b->_slot >= 0) {
            b->_fresh = true;
        }
    }
    std::erase_if(_queue, [](Rigidbody* b) {
        if (b->_fresh) {
            b->_queued = false;
        }
        return b->_fresh;
    });
    WakeQueued();
    _settling.clear();
    for (Rigidbody* b : bodies) {
        if (b != nullptr && b->_slot >= 0) {
            Queue(*b);
        }
    }
    _recording = true;
    WakeQueued();
    _recording = false;
    for (Rigidbody* b : _settling) {
        if (b->_fresh) {
            // Moved from outside, perhaps: where its object is now.
            const Transform& t = b->GetTransform();
            b->_position = t.Position();
            b->_rotation = t.Rotation();
            b->_fresh = false;
        }
    }
    // Lowest first, so each comes to rest on the ones below it.
    const Vec3 up = _up;
    std::sort(_settling.begin(), _settling.end(), [&up](const Rigidbody* a, const Rigidbody* b) {
        return Before(glm::dot(a->_position, up), a->_serial, glm::dot(b->_position, up), b->_serial);
    });
    for (Rigidbody* b : _settling) {
        SettleOne(*b);
    }
    _settling.clear();
}

void PhysicsSystem::SettleOne(Rigidbody& b)
{
    b._velocity = Vec3(0.f);
    b._spin = Vec3(0.f);
    if (b.useGravity && _up != Vec3(0.f)) {
        const Vec3 down = -_up;
        Vec3 p = b._position;
        Gather(b, p);
        for (int round = 0; round < kSettleRounds; ++round) {
            const float fall = FallDistance(b, p, down);
            if (fall == kInfinity) {
                // Nothing beneath: it falls where it is seen falling.
                b._position = p;
                b._moved = true;
                return;
            }
            p += down * fall;
            const float height = glm::dot(p, _up);
            // Pressed a little into what it landed on and pushed back out: it
            // slides off a slope, and stays on the flat or in a hollow. It
            // rests once it no longer gets lower.
            p = PushOut(b, p + down * b.radius, kSettlePasses);
            const Vec3 away = p - _gatheredAt;
            const Vec3 aside = away - _up * glm::dot(away, _up);
            if (glm::dot(aside, aside) > _gatheredRoom * _gatheredRoom
                || glm::dot(away, _up) > _gatheredRoom) {
                Gather(b, p);
            }
            if (height - glm::dot(p, _up) < kSettled * b.radius) {
                break;
            }
        }
        p = PushOut(b, p, 2 * kSettlePasses); // where it stops, clear of all it touches
        if (Squeezed(b, p)) {
            // No room in the hollow it slid into: it lies on top of what
            // squeezed it instead.
            p += _up * (2.f * b.radius);
            Gather(b, p);
            const float fall = FallDistance(b, p, down);
            if (fall != kInfinity) {
                p = PushOut(b, p + down * fall, 2 * kSettlePasses);
            }
        }
        b._position = p;
        if (b.flatAxis != Vec3(0.f)) {
            const Vec3 support = SupportAt(b, p);
            if (support != Vec3(0.f)) {
                const Vec3 axis = glm::normalize(b._rotation * b.flatAxis);
                Vec3 target = glm::normalize(support);
                if (glm::dot(axis, target) < 0.f) {
                    target = -target;
                }
                b._rotation = glm::normalize(Turn(axis, target) * b._rotation);
            }
        }
    }
    if (b._awakeIndex >= 0) {
        RemoveAwake(b);
    }
    b._moved = true;
    b._turned = true;
    PutToSleep(b);
}

// What a settling body at p can meet while it stays within a few radii of
// p sideways: the boxes and sleepers in the column from just above p down
// to the first box beneath it.
void PhysicsSystem::Gather(const Rigidbody& body, const Vec3& p)
{
    _gatheredAt = p;
    _gatheredRoom = kSettleRoom * body.radius;
    const float reach = body.radius + _largestRadius + _gatheredRoom;
    float length = kSettleFall;
    const Vec3 move = -_up * kSettleFall;
    for (const BoxPose& box : _boxPoses) {
        float share = 1.f;
        Vec3 n;
        bool inside = false;
        if (Sweep(p, move, body.radius, box.toWorld, box.position, box.half, share, n, inside)) {
            length = std::min(length, share * kSettleFall);
        }
    }
    const Vec3 to = p - _up * length;
    const Vec3 low = glm::min(p, to) - reach;
    const Vec3 high = glm::max(p, to) + reach;
    _gathered.clear();
    EachSleeper(low, high, [&](const Sleeper& s) {
        if (s.body != &body && !Outside(s.at, 0.f, low, high)) {
            PushWithRoom(_gathered, s);
        }
    });
    _gatheredBoxes.clear();
    for (std::uint32_t box = 0; box < _boxPoses.size(); ++box) {
        const BoxPose& pose = _boxPoses[box];
        if (!(high.x < pose.low.x || high.y < pose.low.y || high.z < pose.low.z || low.x > pose.high.x
                || low.y > pose.high.y || low.z > pose.high.z)) {
            PushWithRoom(_gatheredBoxes, box);
        }
    }
}

float PhysicsSystem::FallDistance(const Rigidbody& body, const Vec3& from, const Vec3& down) const
{
    float best = kInfinity;
    const Vec3 move = down * kSettleFall;
    for (const std::uint32_t i : _gatheredBoxes) {
        const BoxPose& box = _boxPoses[i];
        float share = 1.f;
        Vec3 n;
        bool inside = false;
        if (Sweep(from, move, body.radius, box.toWorld, box.position, box.half, share, n, inside)) {
            best = std::min(best, share * kSettleFall);
        }
    }
    for (const Sleeper& s : _gathered) {
        const Vec3 w = from - s.at;
        const float r = body.radius + s.radius;
        const float along = glm::dot(w, down);
        const float c = glm::dot(w, w) - r * r;
        if (c <= 0.f) {
            if (along < 0.f) {
                best = 0.f; // already on it
            }
            continue;
        }
        const float disc = along * along - c;
        if (disc < 0.f || along >= 0.f) {
            continue; // passes it by, or it lies above
        }
        best = std::min(best, -along - std::sqrt(disc));
    }
    return best;
}

Vec3 PhysicsSystem::PushOut(const Rigidbody& body, Vec3 p, int passes) const
{
    for (int pass = 0; pass < passes; ++pass) {
        bool moved = false;
        for (const Sleeper& s : _gathered) {
            const Vec3 d = p - s.at;
            const float r = body.radius + s.radius;
            const float distance2 = glm::dot(d, d);
            if (distance2 >= r * r) {
                continue;
            }
            const float distance = std::sqrt(distance2);
            const Vec3 normal = distance > 1e-6f ? d / distance : Vec3(0.f, 1.f, 0.f);
            p += normal * (r - distance);
            moved = true;
        }
        for (const std::uint32_t i : _gatheredBoxes) {
            const BoxPose& box = _boxPoses[i];
            Vec3 normal;
            float depth = 0.f;
            if (!Outside(p, body.radius, box.low, box.high)
                && BoxContact(p, body.radius, box.toWorld, box.position, box.half, normal, depth)) {
                p += normal * depth;
                moved = true;
            }
        }
        if (!moved) {
            break;
        }
    }
    return p;
}

bool PhysicsSystem::Squeezed(const Rigidbody& body, const Vec3& p) const
{
    const float allowed = 0.1f * body.radius;
    for (const Sleeper& s : _gathered) {
        const float r = body.radius + s.radius - allowed;
        const Vec3 d = p - s.at;
        if (glm::dot(d, d) < r * r) {
            return true;
        }
    }
    return false;
}

Vec3 PhysicsSystem::SupportAt(const Rigidbody& body, const Vec3& p) const
{
    Vec3 support(0.f);
    for (const Sleeper& s : _gathered) {
        const Vec3 d = p - s.at;
        const float touch = (body.radius + s.radius) * (1.f + kTouchSlop);
        const float distance2 = glm::dot(d, d);
        if (distance2 < touch * touch && distance2 > 0.f) {
            Support(support, d / std::sqrt(distance2));
        }
    }
    for (const std::uint32_t i : _gatheredBoxes) {
        const BoxPose& box = _boxPoses[i];
        Vec3 normal;
        float depth = 0.f;
        const float r = body.radius * (1.f + kTouchSlop);
        if (!Outside(p, r, box.low, box.high)
            && BoxContact(p, r, box.toWorld, box.position, box.half, normal, depth)) {
            Support(support, normal);
        }
    }
    return support;
}

} // namespace Platform
