#include "world/jar_scene.h"

#include <algorithm>
#include <limits>

#include "level/level_manager.h"
#include "platform/engine.h"
#include "platform/room.h"
#include "platform/visibility.h"

namespace Ornel::World {

void JarScene::Start()
{
    _started = true;
    if (maxBills > 0 && billPrefab && _spare.empty() && _bills.empty()) {
        _bills.reserve(static_cast<std::size_t>(maxBills));
        _spare.reserve(static_cast<std::size_t>(maxBills));
        _resting.reserve(static_cast<std::size_t>(maxBills));
        _reusable.reserve(static_cast<std::size_t>(maxBills));
        _waiting.reserve(static_cast<std::size_t>(maxBills));
        const Platform::Transform* spawn = spawnPoint.Get();
        const Platform::Vec3 at = spawn != nullptr ? spawn->Position() : GetTransform().Position();
        // All shown at once before any is hidden: the engine's lists then
        // have room for a full jar.
        for (int i = 0; i < maxBills; ++i) {
            if (Platform::Object* bill
                = billPrefab.Instantiate(GetEngine(), at, Platform::Quat(1.f, 0.f, 0.f, 0.f), &GetObject())) {
                _spare.emplace_back(bill);
            }
        }
        for (const Platform::Ref<Platform::Object>& bill : _spare) {
            if (Platform::Object* o = bill.Get()) {
                o->SetActive(false);
            }
        }
        // Shown in the order built.
        std::reverse(_spare.begin(), _spare.end());
    }
    FindBounds();
    Listen();
}

void JarScene::OnEnable()
{
    // The first subscription waits for the first frame, when the level
    // manager exists; a jar shown again listens again.
    if (_started) {
        Listen();
    }
}

void JarScene::Listen()
{
    if (auto* level = Core::LevelManager::Instance) {
        Connect(level->OnBill, [this](std::int32_t total, std::int32_t amount) { OnBill(total, amount); });
    }
}

// The jar's solid sides and the sphere bills appear in, in the jar's own
// space; bills that stay inside the jar stay inside these.
void JarScene::FindBounds()
{
    const Platform::Transform& self = GetTransform();
    Platform::Vec3 low(std::numeric_limits<float>::infinity());
    Platform::Vec3 high(-std::numeric_limits<float>::infinity());
    auto take = [&](const Platform::Vec3& world) {
        const Platform::Vec3 local = self.InverseTransformPoint(world);
        low = glm::min(low, local);
        high = glm::max(high, local);
    };
    for (const Platform::StaticBox* box : GetObject().GetComponentsInChildren<Platform::StaticBox>()) {
        const Platform::Transform& t = box->GetTransform();
        for (int i = 0; i < 8; ++i) {
            const Platform::Vec3 corner(
                (i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.5f : -0.5f, (i & 4) != 0 ? 0.5f : -0.5f);
            take(t.TransformPoint(box->center + corner * box->size));
        }
    }
    if (const Platform::Transform* spawn = spawnPoint.Get()) {
        for (int i = 0; i < 8; ++i) {
            const Platform::Vec3 corner((i & 1) != 0 ? radius : -radius, (i & 2) != 0 ? radius : -radius,
                (i & 4) != 0 ? radius : -radius);
            take(spawn->Position() + corner);
        }
    }
    // Grown by a bill's own size, so one at the edge shows whole.
    float bill = radius;
    if (!_spare.empty() && _spare.back().Get() != nullptr) {
        const Platform::Object& o = *_spare.back().Get();
        const Platform::Vec3 size = glm::abs(o.GetTransform().LossyScale());
        bill = std::max(size.x, std::max(size.y, size.z));
        if (const auto* body = o.GetComponent<Platform::Rigidbody>()) {
            bill = std::max(bill, body->radius);
        }
    }
    low -= bill;
    high += bill;
    _bounded = low.x <= high.x;
    if (_bounded) {
        _low = low;
        _high = high;
    }
}

bool JarScene::Look()
{
    if (!_bounded) {
        return true;
    }
    // The bounds in the world, found again only when the jar has moved.
    const Platform::Transform& self = GetTransform();
    const Platform::Vec3 position = self.Position();
    const Platform::Quat rotation = self.Rotation();
    const Platform::Vec3 scale = self.LossyScale();
    if (position != _seenFrom || rotation != _seenTurn || scale != _seenScale) {
        _seenFrom = position;
        _seenTurn = rotation;
        _seenScale = scale;
        const Platform::Vec3 centre = self.TransformPoint(0.5f * (_low + _high));
        const glm::mat3 turn = glm::mat3_cast(rotation);
        const glm::mat3 spread(glm::abs(turn[0]), glm::abs(turn[1]), glm::abs(turn[2]));
        const Platform::Vec3 reach = spread * (glm::abs(scale) * (0.5f * (_high - _low)));
        _worldLow = centre - reach;
        _worldHigh = centre + reach;
    }
    return Platform::MayBeSeen(GetEngine(), _worldLow, _worldHigh);
}

void JarScene::Update()
{
    if (_bills.empty() && _waiting.empty()) {
        return;
    }
    const bool seen = Look();
    if (seen != _inView) {
        _inView = seen;
        if (!seen) {
            // Out of view: what is still falling lies down at once.
            _resting.clear();
            for (const Platform::Ref<Platform::Transform>& bill : _bills) {
                if (const Platform::Transform* t = bill.Get()) {
                    if (auto* body = t->GetObject().GetComponent<Platform::Rigidbody>();
                        body != nullptr && !body->IsSleeping()) {
                        _resting.push_back(body);
                    }
                }
            }
            if (!_resting.empty()) {
                GetEngine().Physics().Settle(_resting);
                _resting.clear();
            }
        }
    }
    if (!_waiting.empty()) {
        Pour();
    }
}

void JarScene::OnBill(std::int32_t billCount, std::int32_t addedAmount)
{
    (void)billCount;
    if (spawnPoint.Get() == nullptr || !billPrefab || addedAmount <= 0) {
        return;
    }
    _inView = Look();
    // Decoration: its scatter and spin come from the presentation generator,
    // so a jar never changes how the game plays. Both are drawn now, in the
    // order the bills come, however long a bill waits for its turn.
    Platform::Random& random = GetEngine().GetDrawables().PresentationRandom();
    for (std::int32_t i = 0; i < addedAmount; ++i) {
        Waiting bill;
        bill.offset = random.InsideUnitSphere() * radius;
        if (spin > 0.f) {
            // About any axis, at half to full speed: each one visibly tumbles.
            const Platform::Vec3 about = random.InsideUnitSphere();
            const float length = glm::length(about);
            const float speed = spin * (0.5f + 0.5f * random.Value());
            bill.spin = length > 1e-3f ? about * (speed / length) : Platform::Vec3(0.f, speed, 0.f);
        }
        // A full jar reuses its bills: more waiting than it holds would only
        // keep it pouring long after.
        if (maxBills <= 0 || _waiting.size() < static_cast<std::size_t>(maxBills)) {
            Platform::PushWithRoom(_waiting, bill);
        }
    }
    Pour();
}

// Drops the waiting bills in, as many as the falling ones leave room for;
// while the jar cannot be seen, all of them, at rest.
void JarScene::Pour()
{
    Platform::Transform* spawn = spawnPoint.Get();
    if (spawn == nullptr) {
        _waiting.clear();
        return;
    }
    Platform::PhysicsSystem& physics = GetEngine().Physics();
    const Platform::Vec3 centre = spawn->Position();
    const Platform::Quat rotation = spawn->Rotation();
    _resting.clear();
    _reusableFound = false;
    std::size_t dropped = 0;
    for (; dropped < _waiting.size(); ++dropped) {
        if (_inView && maxFalling > 0 && physics.AwakeCount() >= maxFalling) {
            break;
        }
        const Waiting& waiting = _waiting[dropped];
        if (!_inView && maxBills > 0 && static_cast<int>(_bills.size()) >= maxBills) {
            continue; // full and unseen: reusing a bill would change nothing to see
        }
        Platform::Object* bill = DropBill(centre + waiting.offset, rotation);
        auto* body = bill != nullptr ? bill->GetComponent<Platform::Rigidbody>() : nullptr;
        if (body == nullptr) {
            continue;
        }
        if (waiting.spin != Platform::Vec3(0.f)) {
            body->SetAngularVelocity(waiting.spin);
        }
        if (!_inView) {
            _resting.push_back(body);
        }
    }
    _waiting.erase(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(dropped));
    if (!_resting.empty()) {
        physics.Settle(_resting);
        _resting.clear();
    }
}

int JarScene::BillCount() const
{
    const int held = static_cast<int>(_bills.size() + _waiting.size());
    return maxBills > 0 ? std::min(held, std::max(maxBills, static_cast<int>(_bills.size()))) : held;
}

// The bill a full jar drops in again: the longest untouched one lying on
// top of the pile with nothing asleep on it, so the pile stays as it lies
// (taking one from under it wakes all it holds up); failing that the
// longest untouched of all. Looked for once per pour, as many as wait.
std::size_t JarScene::ToReuse()
{
    if (!_reusableFound) {
        _reusableFound = true;
        FindReusable();
    }
    while (!_reusable.empty()) {
        const Platform::Transform* t = _reusable.back();
        _reusable.pop_back();
        const auto it = std::find_if(_bills.begin(), _bills.end(),
            [t](const Platform::Ref<Platform::Transform>& b) { return b.Get() == t; });
        if (it != _bills.end()) {
            return static_cast<std::size_t>(it - _bills.begin());
        }
    }
    return 0;
}

void JarScene::FindReusable()
{
    _reusable.clear();
    const Platform::PhysicsSystem& physics = GetEngine().Physics();
    const Platform::Vec3 up = glm::length(physics.gravity) > 0.f ? -glm::normalize(physics.gravity)
                                                                 : Platform::Vec3(0.f, 1.f, 0.f);
    float top = -std::numeric_limits<float>::infinity();
    float layer = 0.f;
    for (const Platform::Ref<Platform::Transform>& bill : _bills) {
        const Platform::Transform* t = bill.Get();
        const auto* body = t->GetObject().GetComponent<Platform::Rigidbody>();
        if (body != nullptr && body->IsSleeping()) {
            top = std::max(top, glm::dot(t->Position(), up));
            layer = std::max(layer, 4.f * body->radius);
        }
    }
    // No more than this pour can drop.
    std::size_t wanted = _waiting.size();
    if (_inView && maxFalling > 0) {
        wanted = std::min(wanted, static_cast<std::size_t>(std::max(1, maxFalling - physics.AwakeCount())));
    }
    for (const Platform::Ref<Platform::Transform>& bill : _bills) {
        if (_reusable.size() >= wanted) {
            break;
        }
        const Platform::Transform* t = bill.Get();
        const auto* body = t->GetObject().GetComponent<Platform::Rigidbody>();
        if (body != nullptr && body->IsSleeping() && glm::dot(t->Position(), up) >= top - layer
            && !physics.Carries(*body)) {
            Platform::PushWithRoom(_reusable, t);
        }
    }
    std::reverse(_reusable.begin(), _reusable.end()); // the longest untouched last
}

Platform::Object* JarScene::DropBill(const Platform::Vec3& at, const Platform::Quat& rotation)
{
    // Bills destroyed from outside leave the list.
    std::erase_if(_bills, [](const Platform::Ref<Platform::Transform>& b) { return b.Get() == nullptr; });
    if (maxBills > 0 && !_bills.empty() && static_cast<int>(_bills.size()) >= maxBills) {
        // The one taken is the newest now.
        const auto taken = _bills.begin() + static_cast<std::ptrdiff_t>(ToReuse());
        std::rotate(taken, taken + 1, _bills.end());
        Platform::Transform& bill = *_bills.back().Get();
        bill.SetPositionAndRotation(at, rotation);
        if (auto* body = bill.GetObject().GetComponent<Platform::Rigidbody>()) {
            // From rest, like a new one; waking it wakes what lay on it.
            body->SetAngularVelocity(Platform::Vec3(0.f));
            body->SetVelocity(Platform::Vec3(0.f));
        }
        return &bill.GetObject();
    }
    while (!_spare.empty()) {
        Platform::Object* spare = _spare.back().Get();
        _spare.pop_back();
        if (spare == nullptr) {
            continue; // destroyed from outside while hidden
        }
        spare->GetTransform().SetPositionAndRotation(at, rotation);
        spare->SetActive(true);
        _bills.emplace_back(&spare->GetTransform());
        return spare;
    }
    Platform::Object* bill = billPrefab.Instantiate(GetEngine(), at, rotation, &GetObject());
    if (bill != nullptr) {
        _bills.emplace_back(&bill->GetTransform());
    }
    return bill;
}

} // namespace Ornel::World
