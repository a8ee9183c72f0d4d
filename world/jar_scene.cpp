#include "world/jar_scene.h"

#include <algorithm>

#include "level/level_manager.h"
#include "platform/engine.h"
#include "platform/rigidbody.h"

namespace Ornel::World {

void JarScene::Start()
{
    _started = true;
    if (maxBills > 0 && billPrefab && _spare.empty() && _bills.empty()) {
        _bills.reserve(static_cast<std::size_t>(maxBills));
        _spare.reserve(static_cast<std::size_t>(maxBills));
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

void JarScene::OnBill(std::int32_t billCount, std::int32_t addedAmount)
{
    (void)billCount;
    Platform::Transform* spawn = spawnPoint.Get();
    if (spawn == nullptr || !billPrefab || addedAmount <= 0) {
        return;
    }
    // Decoration: its scatter comes from the presentation generator, so a
    // jar never changes how the game plays.
    Platform::Random& random = GetEngine().GetDrawables().PresentationRandom();
    const Platform::Vec3 centre = spawn->Position();
    const Platform::Quat rotation = spawn->Rotation();
    for (std::int32_t i = 0; i < addedAmount; ++i) {
        const Platform::Vec3 at = centre + random.InsideUnitSphere() * radius;
        DropBill(at, rotation);
    }
}

Platform::Object* JarScene::DropBill(const Platform::Vec3& at, const Platform::Quat& rotation)
{
    // Bills destroyed from outside leave the list.
    std::erase_if(_bills, [](const Platform::Ref<Platform::Transform>& b) { return b.Get() == nullptr; });
    if (_oldest >= _bills.size()) {
        _oldest = 0;
    }
    if (maxBills > 0 && static_cast<int>(_bills.size()) >= maxBills) {
        Platform::Transform& bill = *_bills[_oldest].Get();
        _oldest = (_oldest + 1) % _bills.size();
        bill.SetPositionAndRotation(at, rotation);
        if (auto* body = bill.GetObject().GetComponent<Platform::Rigidbody>()) {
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
