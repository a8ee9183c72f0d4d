/*
 * Turns enabled colliders into trigger entry calls. Enabling, refreshing or moving a collider only
 * queues it; Step later takes the queue, works out each pose, files it in grid cells over x and z,
 * gathers candidate pairs from those cells, tests the shapes and merges the result with the
 * overlaps kept from before. Handlers run last, once that state is settled. Cells, lists and
 * members refer to one another by index, with free lists for reuse, so their vectors can grow
 * without breaking links. Pair lists stay sorted by key, which the merge relies on.
 */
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
void Collider::Refresh()
{
    GetEngine().Triggers().Refresh(this);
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
    // Starts as an inside-out range, so the first corner replaces both ends.
    min = Vec3(1e30f);
    max = Vec3(-1e30f);
    // The three low bits of i pick the signs: i = 5 is (+x, -y, +z). All eight corners are needed
    // because rotation can make any of them the extreme one.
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
    _engine = &collider->GetEngine();
    // The serial is given once and survives disabling, so pair keys stay unique to a collider; 0
    // means it has none yet.
    if (collider->_serial == 0) {
        collider->_serial = _nextSerial++;
    }
    // A collider already listed is left alone, so a second Add neither lists nor queues it twice.
    if (collider->_slot < 0) {
        collider->_slot = static_cast<std::int32_t>(_colliders.size());
        PushWithRoom(_colliders, collider);
        // Room for each to leave before the next step, to move, and to
        // span a few cells: a crowd spreading over the track in play then
        // finds room.
        const std::size_t room = _colliders.capacity();
        Room(_forget, room);
        Room(_movedNow, room);
        Room(_members, 4 * room);
        Room(_freeMembers, 4 * room);
        Room(_lists, 2 * room);
        Room(_freeLists, 2 * room);
        // Grows the cell table ahead of need, to at least four slots per collider of capacity: a
        // capacity of 16 asks for 64 slots.
        while (_table.size() < 4 * room) {
            GrowTable();
        }
        collider->_moved.Link(collider->GetTransform(), _queue); // filed at the next step
    }
}

// Takes the collider out of the list, the queue and the grid at once, but leaves its old overlaps
// for ForgetRemoved.
void TriggerSystem::Remove(Collider* collider)
{
    if (collider->_slot >= 0) {
        // The last entry fills the gap, so removal takes constant time but changes the list's
        // order. When the collider is itself the last, its slot is written again here, so the -1
        // must come afterwards.
        Collider* last = _colliders.back();
        _colliders[static_cast<std::size_t>(collider->_slot)] = last;
        last->_slot = collider->_slot;
        _colliders.pop_back();
        collider->_slot = -1;
        collider->_moved.Unlink();
        Unfile(*collider);
    }
    // Leaving forgets the overlap: entering again reports again. Forgotten
    // at the next step in one pass, so a level's teardown stays linear.
    PushWithRoom(_forget, collider->_serial);
}

void TriggerSystem::Refresh(Collider* collider)
{
    // An unregistered collider is ignored; it will be read in full when it is enabled.
    if (collider->_slot >= 0) {
        collider->_moved.Link(collider->GetTransform(), _queue);
    }
}

void TriggerSystem::ForgetRemoved()
{
    if (_forget.empty()) {
        return;
    }
    // Sorted for the binary searches below. Erasing keeps the remaining pairs in key order, as the
    // merge in Step needs.
    std::sort(_forget.begin(), _forget.end());
    const auto forgotten
        = [this](std::uint64_t serial) { return std::binary_search(_forget.begin(), _forget.end(), serial); };
    std::erase_if(
        _previous, [&](const Pair& p) { return forgotten(p.key >> 32) || forgotten(p.key & 0xffffffffULL); });
    _forget.clear();
}

// Gathers what the overlap tests need, so a pair can be compared without touching either
// transform. A sphere leaves the box fields at their defaults and a box leaves the sphere fields,
// so readers must check the sphere flag first.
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
    // Inverted once here rather than in each sphere test against this box.
    pose.inverseRotation = glm::inverse(rotation);
    pose.localCentre = box.center;
    pose.half = box.size * 0.5f;
    pose.min = Vec3(1e30f);
    pose.max = Vec3(-1e30f);
    // The corner bounds choose the box's cells and are also the whole shape in a box against box
    // test.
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
    // The nearest point of the box to the sphere's centre; a centre inside the box is its own
    // nearest point, giving distance zero.
    const Vec3 closest = glm::clamp(local, -b.half, b.half);
    // Back to world lengths before comparing with the world radius. For a unit box scaled by 2
    // along x and a sphere at x = 1.4 with radius 0.5: local 0.7, closest 0.5, gap 0.2 * 2 = 0.4,
    // so they overlap.
    const Vec3 d = (local - closest) * glm::abs(b.scale);
    return glm::dot(d, d) <= s.radius * s.radius;
}

} // namespace

bool TriggerSystem::Overlap(const Pose& a, const Pose& b)
{
    // Squared lengths avoid a root, and shapes that just touch count as overlapping.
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

// ---- the grid ------------------------------------------------------------------

std::uint32_t* TriggerSystem::FindCell(std::uint64_t cell)
{
    if (_table.empty()) {
        return nullptr;
    }
    // Works as a modulo because the table size is a power of two: 64 at first, then doubled. The
    // probe ends at a free slot, which exists because InsertCell keeps the table at most half
    // full.
    const std::size_t mask = _table.size() - 1;
    for (std::size_t i = static_cast<std::size_t>((cell * 0x9E3779B97F4A7C15ull) >> 40) & mask;;
         i = (i + 1) & mask) {
        CellSlot& slot = _table[i];
        if (slot.firstList == kNone) {
            return nullptr;
        }
        if (slot.cell == cell) {
            return &slot.firstList;
        }
    }
}

// Rehashes every cell into a table twice the size. The count restarts at zero because InsertCell
// counts each cell again, and the doubled size keeps those inserts from growing the table in turn.
void TriggerSystem::GrowTable()
{
    std::vector<CellSlot> old;
    old.swap(_table);
    _table.assign(std::max<std::size_t>(64, old.size() * 2), CellSlot {});
    _cells = 0;
    for (const CellSlot& slot : old) {
        if (slot.firstList != kNone) {
            InsertCell(slot.cell) = slot.firstList;
        }
    }
}

std::uint32_t& TriggerSystem::InsertCell(std::uint64_t cell)
{
    // Grows before probing, so the returned reference points into the final table; it holds only
    // until the next growth. With 64 slots the 33rd cell triggers it: 33 * 2 = 66.
    if ((_cells + 1) * 2 > _table.size()) {
        GrowTable();
    }
    const std::size_t mask = _table.size() - 1;
    std::size_t i = static_cast<std::size_t>((cell * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (_table[i].firstList != kNone && _table[i].cell != cell) {
        i = (i + 1) & mask;
    }
    if (_table[i].firstList == kNone) {
        ++_cells;
        _table[i].cell = cell;
    }
    return _table[i].firstList;
}

// The cell must be in the table, since the search ends only when it is found.
void TriggerSystem::EraseCell(std::uint64_t cell)
{
    // Linear probing without tombstones: later entries of the run shift back.
    const std::size_t mask = _table.size() - 1;
    std::size_t i = static_cast<std::size_t>((cell * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (_table[i].cell != cell || _table[i].firstList == kNone) {
        i = (i + 1) & mask;
    }
    _table[i].firstList = kNone;
    --_cells;
    for (std::size_t j = (i + 1) & mask; _table[j].firstList != kNone; j = (j + 1) & mask) {
        const std::size_t home
            = static_cast<std::size_t>((_table[j].cell * 0x9E3779B97F4A7C15ull) >> 40) & mask;
        // The entry at j may move to the hole at i if its home is not in (i, j].
        const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        // With the hole at 3 and an entry at 5, a home of 4 stays, because its probe never crosses
        // the hole; a home of 2 or 3 moves, or a lookup would stop at the hole. The second form of
        // the test covers runs that wrap past the table's end.
        if (!between) {
            _table[i] = _table[j];
            _table[j].firstList = kNone;
            i = j;
        }
    }
}

void TriggerSystem::Join(Collider& collider, std::uint64_t cell)
{
    // A new cell's slot reads as free until its first list is set below.
    std::uint32_t& head = InsertCell(cell);
    std::uint32_t list = head;
    // Each cell holds one list per group, so FindPairs can judge a whole group by a single
    // comparison.
    while (list != kNone && _lists[list].group != collider._group) {
        list = _lists[list].nextInCell;
    }
    if (list == kNone) {
        if (!_freeLists.empty()) {
            list = _freeLists.back();
            _freeLists.pop_back();
        } else {
            list = static_cast<std::uint32_t>(_lists.size());
            PushWithRoom(_lists, List {});
        }
        // The new list goes in front of the cell's others, and the head write below also marks a
        // fresh slot as used.
        _lists[list] = List {cell, collider._group, kNone, head, kNone};
        if (head != kNone) {
            _lists[head].prevInCell = list;
        }
        head = list;
    }
    std::uint32_t member;
    if (!_freeMembers.empty()) {
        member = _freeMembers.back();
        _freeMembers.pop_back();
    } else {
        member = static_cast<std::uint32_t>(_members.size());
        PushWithRoom(_members, Member {});
    }
    List& l = _lists[list];
    // The member joins two chains: the list's, linked both ways so it can leave from the middle,
    // and the collider's, linked one way because Unfile always removes them all.
    _members[member] = Member {&collider, list, kNone, l.first, collider._firstMember};
    if (l.first != kNone) {
        _members[l.first].prev = member;
    }
    l.first = member;
    collider._firstMember = member;
}

void TriggerSystem::Unfile(Collider& collider)
{
    for (std::uint32_t m = collider._firstMember; m != kNone;) {
        Member& member = _members[m];
        // Read first, because the member is reset before the loop moves on.
        const std::uint32_t next = member.nextOfCollider;
        List& l = _lists[member.list];
        if (member.prev != kNone) {
            _members[member.prev].next = member.next;
        } else {
            l.first = member.next;
        }
        if (member.next != kNone) {
            _members[member.next].prev = member.prev;
        }
        if (l.first == kNone) {
            // The cell has no more colliders of this group.
            const std::uint32_t list = member.list;
            // An emptied list leaves its cell: the list before it skips it, or the cell's slot
            // takes the next list, or, if it was the only one, the cell itself goes.
            if (l.prevInCell != kNone) {
                _lists[l.prevInCell].nextInCell = l.nextInCell;
            } else if (l.nextInCell != kNone) {
                *FindCell(l.cell) = l.nextInCell;
            } else {
                EraseCell(l.cell);
            }
            if (l.nextInCell != kNone) {
                _lists[l.nextInCell].prevInCell = l.prevInCell;
            }
            PushWithRoom(_freeLists, list);
        }
        member = Member {};
        PushWithRoom(_freeMembers, m);
        m = next;
    }
    collider._firstMember = kNone;
    collider._x0 = 0;
    collider._x1 = -1;
}

void TriggerSystem::File(Collider& collider)
{
    // Refreshed even when the cells turn out unchanged, since the shape tests use this pose.
    collider._pose = PoseOf(collider);
    const std::uint64_t group = (static_cast<std::uint64_t>(collider.LayerBit()) << 32) | collider.reportMask;
    const float inv = 1.f / cellSize;
    const Vec3 min = collider._pose.min;
    const Vec3 max = collider._pose.max;
    // Floor, not truncation, keeps cells equal in width across zero: with cells of 4, x = -1 falls
    // in cell -1, not 0.
    const auto x0 = static_cast<std::int64_t>(std::floor(min.x * inv));
    const auto z0 = static_cast<std::int64_t>(std::floor(min.z * inv));
    // Huge volumes span few cells along x, z is the track: cap the span.
    const auto x1 = std::min(static_cast<std::int64_t>(std::floor(max.x * inv)), x0 + 256);
    const auto z1 = std::min(static_cast<std::int64_t>(std::floor(max.z * inv)), z0 + 256);
    if (collider._firstMember != kNone && group == collider._group && x0 == collider._x0 && x1 == collider._x1
        && z0 == collider._z0 && z1 == collider._z1) {
        return; // still in the same cells
    }
    Unfile(collider);
    collider._group = group;
    collider._x0 = x0;
    collider._x1 = x1;
    collider._z0 = z0;
    collider._z1 = z1;
    for (std::int64_t z = z0; z <= z1; ++z) {
        for (std::int64_t x = x0; x <= x1; ++x) {
            // The key holds z in the high half and x in the low half. The offset of 2^30 makes
            // modest negative indices positive, so a negative x does not spill into z's bits.
            Join(collider,
                (static_cast<std::uint64_t>(z + (1 << 30)) << 32)
                    | static_cast<std::uint64_t>(x + (1 << 30)));
        }
    }
}

// Collects candidates from every cell the collider spans. Two that share several cells are added
// once per cell; Step removes the repeats.
void TriggerSystem::FindPairs(Collider& moved)
{
    const auto layerOf = [](std::uint64_t g) { return static_cast<std::uint32_t>(g >> 32); };
    const auto maskOf = [](std::uint64_t g) { return static_cast<std::uint32_t>(g); };
    const std::uint64_t own = moved._group;
    for (std::uint32_t m = moved._firstMember; m != kNone; m = _members[m].nextOfCollider) {
        const std::uint64_t cell = _lists[_members[m].list].cell;
        for (std::uint32_t list = *FindCell(cell); list != kNone; list = _lists[list].nextInCell) {
            const std::uint64_t other = _lists[list].group;
            // Whole groups that ignore each other are passed over.
            if ((maskOf(own) & layerOf(other)) == 0 && (maskOf(other) & layerOf(own)) == 0) {
                // One side listening to the other's layer is enough to keep the group.
                continue;
            }
            for (std::uint32_t e = _lists[list].first; e != kNone; e = _members[e].next) {
                Collider* c = _members[e].collider;
                if (c == &moved || &c->GetObject() == &moved.GetObject()
                    || (!c->isTrigger && !moved.isTrigger)) {
                    continue;
                }
                // Two that both moved are paired once, from the lower serial.
                if (c->_movedStep == _step && c->_serial < moved._serial) {
                    continue;
                }
                // Ordering by serial gives a pair the same key whichever side found it: serials 7
                // and 3 always give 3 in the high half and 7 in the low.
                Collider* a = c->_serial < moved._serial ? c : &moved;
                Collider* b = a == c ? &moved : c;
                PushWithRoom(
                    _pairs, Pair {(static_cast<std::uint64_t>(a->_serial) << 32) | b->_serial, a, b});
            }
        }
    }
}

// Only records the entry; handlers wait until Step has finished merging, as they may enable,
// disable or move colliders.
void TriggerSystem::Enter(const Pair& p)
{
    // Of a pair, the one listed first hears first.
    const bool swap = p.b->_slot < p.a->_slot;
    PushWithRoom(_entered, std::pair<Collider*, Collider*> {swap ? p.b : p.a, swap ? p.a : p.b});
}

void TriggerSystem::Step()
{
    // Comes before the early return, so removals count even when nothing moved.
    ForgetRemoved();
    // Raised before use, so a collider's initial step of 0 does not read as moved in the first
    // step.
    ++_step;
    _pairsTested = 0;
    if (_filedCellSize != cellSize) {
        // Every collider to its cells of the new size.
        _filedCellSize = cellSize;
        for (Collider* c : _colliders) {
            Unfile(*c);
            _queue.File(c->_moved);
        }
    }
    if (_queue.Empty()) {
        return; // nothing moved: the overlaps stand
    }
    _movedNow.clear();
    _queue.Take([this](void* owner) {
        Collider& c = *static_cast<Collider*>(owner);
        c._movedStep = _step;
        _movedNow.push_back(&c);
    });
    // The engine pointer is set by now: colliders reach the queue only after Add.
    _engine->EndPoseRound();
    // Everything that moved is filed before any pair is sought, so two moving colliders meet in
    // their new cells with their new poses.
    for (Collider* c : _movedNow) {
        File(*c);
    }

    _pairs.clear();
    // Pairs come and go with the crowd: room for a few per collider.
    Room(_pairs, 2 * _colliders.capacity());
    Room(_current, 2 * _colliders.capacity());
    Room(_previous, 2 * _colliders.capacity());
    Room(_merged, 2 * _colliders.capacity());
    Room(_entered, _colliders.capacity());
    for (Collider* c : _movedNow) {
        FindPairs(*c);
    }
    // Sorting puts repeats side by side, as unique needs, and gives the order for the merge below.
    std::sort(_pairs.begin(), _pairs.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });
    _pairs.erase(std::unique(_pairs.begin(), _pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.key == b.key; }),
        _pairs.end());
    _pairsTested = static_cast<int>(_pairs.size());

    // The pairs of what moved that overlap now; those new since the last
    // step entered. Pairs of two that stood still stand as they were.
    _current.clear();
    for (const Pair& p : _pairs) {
        if (Overlap(p.a->_pose, p.b->_pose)) {
            PushWithRoom(_current, p);
        }
    }
    _entered.clear();
    _merged.clear();
    // Walks two lists in key order. With previous 5 and 9 and current 7 and 9, 7 is entered, 9
    // carries on, and 5 stays only if neither side moved.
    std::size_t i = 0;
    for (const Pair& p : _previous) {
        while (i < _current.size() && _current[i].key < p.key) {
            Enter(_current[i]);
            PushWithRoom(_merged, _current[i++]);
        }
        if (i < _current.size() && _current[i].key == p.key) {
            PushWithRoom(_merged, _current[i++]); // still overlapping
        } else if (p.a->_movedStep != _step && p.b->_movedStep != _step) {
            // A former pair with a moved side that no longer overlaps is dropped, so meeting again
            // counts as a new entry.
            PushWithRoom(_merged, p); // neither moved
        }
    }
    for (; i < _current.size(); ++i) {
        Enter(_current[i]);
        PushWithRoom(_merged, _current[i]);
    }
    // Done before any handler runs, so the stored overlaps are already complete; the old buffer is
    // kept for the next step.
    _previous.swap(_merged);

    // Colliders stay allocated until the end of the frame, so pointers hold;
    // one switched off by an earlier entry no longer reports.
    for (const auto& [a, b] : _entered) {
        if (a->IsActiveAndEnabled() && b->IsActiveAndEnabled()) {
            Notify(*a, *b);
        }
        // Checked again because the first side's handlers may have switched off either collider.
        if (a->IsActiveAndEnabled() && b->IsActiveAndEnabled()) {
            Notify(*b, *a);
        }
    }
}

void TriggerSystem::Notify(Collider& self, Collider& other)
{
    Object& object = self.GetObject();
    const auto& components = object.Components();
    // Goes by index and reads the size each time, since a handler may add components to the
    // object; those added are reached in the same pass.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (c.IsActiveAndEnabled() && (c.Hooks() & HookTrigger) != 0) {
            c.OnTriggerEnter(other);
        }
    }
}

} // namespace Platform
