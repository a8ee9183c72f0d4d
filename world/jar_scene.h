#pragma once
// A decorative jar that fills with the level's prize: every time the level
// manager adds bills, the same number of bill copies appear above the jar,
// scattered a little, and tumble in under the physics of their template.
//
// The jar costs nothing while it cannot be seen: bills that arrive then, and
// any still falling or waiting when it goes out of view, are laid at rest on
// the pile at once instead of falling, so the jar shows its pile when it
// comes into view. While seen it may pour a burst in a few at a time. What
// it shows never changes how the game plays.

#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/rigidbody.h"
#include "platform/template.h"

namespace Ornel::World {

class JarScene : public Platform::Component {
public:
    // Designer data
    Platform::Template billPrefab; // one bill (its physics make it fall)
    Platform::Ref<Platform::Transform> spawnPoint; // where bills appear, and their rotation
    float radius = 0.5f; // world units: bills appear within this distance of spawnPoint
    // Bills kept at most; past it the longest untouched bill on top of the
    // pile is dropped in again instead of a new one, so the pile stays as
    // it lies. 0 keeps every bill. With a limit known at Start, the copies
    // are built hidden then, so a bill dropped in play builds nothing.
    int maxBills = 0;
    // Radians per second: each bill drops spinning about a random axis at
    // half this to this, and tumbles as it falls (0: bills fall unturned).
    float spin = 0.f;
    // Bodies the physics may have awake before the next bill drops: a burst
    // pours in as the bills before it settle, instead of all at once (the
    // bills are counted from the start). 0 drops every bill at once.
    int maxFalling = 0;

    // Listens to the level manager's bills from the first frame on, and
    // again whenever it is shown anew.
    void Start() override;
    void OnEnable() override;
    // Looks whether the jar can be seen; bills still falling when it goes
    // out of view come to rest at once.
    void Update() override;

    // Drops addedAmount bills in; billCount (the new total) is not used.
    void OnBill(std::int32_t billCount, std::int32_t addedAmount);

    // Bills the jar holds now, those waiting their turn to drop included.
    int BillCount() const;
    // Whether the jar could be seen when it last looked.
    bool InView() const { return _inView; }

private:
    struct Waiting {
        Platform::Vec3 offset {0.f}; // from the spawn point
        Platform::Vec3 spin {0.f};
    };

    void Listen();
    void Pour();
    void FindBounds();
    bool Look();
    std::size_t ToReuse();
    void FindReusable();
    Platform::Object* DropBill(const Platform::Vec3& at, const Platform::Quat& rotation);

    std::vector<Platform::Ref<Platform::Transform>> _bills; // in the order last dropped
    std::vector<Platform::Ref<Platform::Object>> _spare; // hidden copies, the next one to show last
    std::vector<Waiting> _waiting; // bills not dropped yet, first first
    std::vector<Platform::Rigidbody*> _resting; // scratch: bills to lay at rest
    std::vector<const Platform::Transform*> _reusable; // scratch: bills to drop in again, the next last
    bool _reusableFound = false; // in this pour
    // What the jar shows, in its own space: its solid sides and the drop point.
    Platform::Vec3 _low {0.f}, _high {0.f};
    Platform::Vec3 _worldLow {0.f}, _worldHigh {0.f}; // the same in the world
    Platform::Vec3 _seenFrom {0.f}, _seenScale {0.f}; // the jar's pose they were found at
    Platform::Quat _seenTurn {0.f, 0.f, 0.f, 0.f};
    bool _bounded = false;
    bool _inView = true;
    bool _started = false;
};

} // namespace Ornel::World
