#pragma once
// A decorative jar that fills with the level's prize: every time the level
// manager adds bills, the same number of bill copies appear above the jar,
// scattered a little, and tumble in under the physics of their template.

#include <cstdint>

#include "platform/object.h"
#include "platform/template.h"

namespace Ornel::World {

class JarScene : public Platform::Component {
public:
    // Designer data
    Platform::Template billPrefab; // one bill (its physics make it fall)
    Platform::Ref<Platform::Transform> spawnPoint; // where bills appear, and their rotation
    float radius = 0.5f; // world units: bills appear within this distance of spawnPoint
    // Bills kept at most; past it the oldest is dropped in again from the
    // top instead of a new one. 0 keeps every bill. With a limit known at
    // Start, the copies are built hidden then, so a bill dropped in play
    // builds nothing.
    int maxBills = 0;

    // Listens to the level manager's bills from the first frame on, and
    // again whenever it is shown anew.
    void Start() override;
    void OnEnable() override;

    // Drops addedAmount bills in; billCount (the new total) is not used.
    void OnBill(std::int32_t billCount, std::int32_t addedAmount);

    // Bills the jar holds now.
    int BillCount() const { return static_cast<int>(_bills.size()); }

private:
    void Listen();
    Platform::Object* DropBill(const Platform::Vec3& at, const Platform::Quat& rotation);

    std::vector<Platform::Ref<Platform::Transform>> _bills; // in the order received
    std::vector<Platform::Ref<Platform::Object>> _spare; // hidden copies, the next one to show last
    std::size_t _oldest = 0; // next to recycle once maxBills is reached
    bool _started = false;
};

} // namespace Ornel::World
