/*
 * Keeps the object tree, the poses that follow from it, and the components and messages on each
 * object. A transform stores only local values; world values are worked out on first read through
 * the parent chain and cached until a change. A change walks down the subtree, drops the caches
 * and files every listening link in its queue. Tree edits must update the child lists, the scene
 * and the caches together, and then tell the engine, which is why they all run through SetParent.
 */
#include "platform/object.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/engine.h"
#include "platform/log.h"

namespace Platform {

// ---- poses ----------------------------------------------------------------

void PoseLink::Link(Transform& transform, PoseQueue& queue)
{
    // A link sits in one transform's list at a time, so it leaves the old one before its pointers
    // are overwritten.
    Unlink();
    _on = &transform;
    _queue = &queue;
    _prev = nullptr;
    _next = transform._listeners;
    if (_next != nullptr) {
        _next->_prev = this;
    }
    transform._listeners = this;
    // Filed at once, so the queue has this link without waiting for the transform to change.
    queue.File(*this);
}

void PoseLink::Unlink()
{
    if (_on == nullptr) {
        return;
    }
    // Must come before the queue pointer is cleared below.
    _queue->Unfile(*this);
    // No previous link means this one is the head, so the transform's own pointer has to move on.
    if (_prev != nullptr) {
        _prev->_next = _next;
    } else {
        _on->_listeners = _next;
    }
    if (_next != nullptr) {
        _next->_prev = _prev;
    }
    _on = nullptr;
    _queue = nullptr;
    _prev = _next = nullptr;
}

// ---- Transform ----------------------------------------------------------

namespace {

// Compares bytes, not values: a NaN equals the same NaN, so setting it again is no change, while 0
// and -0 count as different.
bool SameBits(const Vec3& a, const Vec3& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(const Quat& a, const Quat& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Keeps divisions by scale finite: a scale of 0 is treated as 1e-12, giving an inverse of 1e12.
// Tiny negative scales lose their sign.
float SafeScale(float s)
{
    return std::fabs(s) > 1e-12f ? s : 1e-12f;
}

// The object's own transform: scale, then rotate, then move.
Affine Local(const Vec3& position, const Quat& rotation, const Vec3& scale)
{
    const glm::mat3 r = glm::mat3_cast(rotation);
    return {r[0] * scale.x, r[1] * scale.y, r[2] * scale.z, position};
}

// The inverse of the own transform: move back, rotate back, unscale.
Affine LocalInverse(const Vec3& position, const Quat& rotation, const Vec3& scale)
{
    // For a unit rotation the transpose is the inverse.
    const glm::mat3 back = glm::transpose(glm::mat3_cast(rotation));
    const Vec3 k {1.f / SafeScale(scale.x), 1.f / SafeScale(scale.y), 1.f / SafeScale(scale.z)};
    // Rows of the rotation back, each scaled by its axis' inverse scale.
    const Vec3 x {back[0].x * k.x, back[0].y * k.y, back[0].z * k.z};
    const Vec3 y {back[1].x * k.x, back[1].y * k.y, back[1].z * k.z};
    const Vec3 z {back[2].x * k.x, back[2].y * k.y, back[2].z * k.z};
    const Affine linear {x, y, z, Vec3(0.f)};
    // The offset is chosen so that the object's own position maps back to zero.
    return {x, y, z, -linear.ApplyLinear(position)};
}

// a after b: b's points carried on through a.
Affine Then(const Affine& a, const Affine& b)
{
    return {a.ApplyLinear(b.x), a.ApplyLinear(b.y), a.ApplyLinear(b.z), a.Apply(b.t)};
}

} // namespace

Transform::~Transform()
{
    // Unlink moves the head forward, so the loop ends, and no link is left pointing at a destroyed
    // transform.
    while (_listeners != nullptr) {
        _listeners->Unlink();
    }
}

Transform* Transform::Parent() const
{
    Object* p = _object->Parent();
    return p != nullptr ? &p->GetTransform() : nullptr;
}

void Transform::SetLocalPosition(const Vec3& p)
{
    if (!SameBits(p, _localPosition)) {
        _localPosition = p;
        Invalidate();
    }
}

void Transform::SetLocalRotation(const Quat& q)
{
    if (!SameBits(q, _localRotation)) {
        _localRotation = q;
        Invalidate();
    }
}

void Transform::SetLocalScale(const Vec3& s)
{
    if (!SameBits(s, _localScale)) {
        _localScale = s;
        Invalidate();
    }
}

// The flag is for a changed parent: a transform already stale this round would otherwise stop the
// walk at once. Setting any cache bit is enough to get past the test in Tell, which clears it
// again.
void Transform::Invalidate(bool evenIfDirty)
{
    const std::uint32_t round = _object->GetEngine().PoseRound();
    if (evenIfDirty) {
        _cached = 1; // walks on even when stale
    }
    Tell(round);
}

// Stopping early relies on a rule: the cached reads below go through the parent's own cache, so a
// transform with nothing cached has nothing cached beneath it. Three setters in a row thus cost
// one walk, unless a read comes between them. The round is compared too, because in a new round
// the links must be filed again even if nobody has read the pose.
void Transform::Tell(std::uint32_t round)
{
    if (_cached == 0 && _toldRound == round) {
        return; // stale, and everything below was told this round
    }
    _cached = 0;
    _toldRound = round;
    // File must leave this list as it is, since the next pointer is read after the call.
    for (PoseLink* link = _listeners; link != nullptr; link = link->_next) {
        link->_queue->File(*link);
    }
    for (Object* child : _object->_children) {
        child->_transform.Tell(round);
    }
}

// Needs only the parent's full transform, so this object's own rotation and scale are not worked
// out for it.
Vec3 Transform::Position() const
{
    if ((_cached & CachedPosition) == 0) {
        const Transform* parent = Parent();
        _position = parent != nullptr ? parent->World().Apply(_localPosition) : _localPosition;
        _cached |= CachedPosition;
    }
    return _position;
}

const Affine& Transform::World() const
{
    if ((_cached & CachedWorld) == 0) {
        const Transform* parent = Parent();
        const Affine local = Local(_localPosition, _localRotation, _localScale);
        // The local transform applies first, then the parent's.
        _world = parent != nullptr ? Then(parent->World(), local) : local;
        _cached |= CachedWorld;
    }
    return _world;
}

const Affine& Transform::Inverse() const
{
    if ((_cached & CachedInverse) == 0) {
        const Transform* parent = Parent();
        const Affine local = LocalInverse(_localPosition, _localRotation, _localScale);
        // Undoing a chain runs the other way round: first back through the parent, then through
        // the own transform.
        _inverse = parent != nullptr ? Then(local, parent->Inverse()) : local;
        _cached |= CachedInverse;
    }
    return _inverse;
}

void Transform::SetPosition(const Vec3& p)
{
    const Transform* parent = Parent();
    // Only local values are stored, so the world point is first carried into the parent's space.
    SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(p) : p);
}

Quat Transform::Rotation() const
{
    if ((_cached & CachedRotation) == 0) {
        const Transform* parent = Parent();
        _rotation = parent != nullptr ? parent->Rotation() * _localRotation : _localRotation;
        _cached |= CachedRotation;
    }
    return _rotation;
}

void Transform::SetRotation(const Quat& q)
{
    const Transform* parent = Parent();
    // World is parent times local, so local is the parent's inverse times the world rotation.
    // Normalising keeps repeated calls from letting the length drift.
    SetLocalRotation(parent != nullptr ? glm::normalize(glm::inverse(parent->Rotation()) * q) : q);
}

Vec3 Transform::LossyScale() const
{
    if ((_cached & CachedScale) == 0) {
        const Transform* parent = Parent();
        // Multiplies axis by axis and ignores rotation: a parent of (2, 1, 1) and a child of (3,
        // 1, 1) give (6, 1, 1). Under a turned child with uneven parent scale this is only an
        // approximation.
        _scale = parent != nullptr ? parent->LossyScale() * _localScale : _localScale;
        _cached |= CachedScale;
    }
    return _scale;
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q)
{
    // The order is free, as an object's world position does not depend on its own rotation.
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    _object->SetParent(parent != nullptr ? &parent->GetObject() : nullptr, worldPositionStays);
}

int Transform::ChildCount() const
{
    return static_cast<int>(_object->Children().size());
}

Transform* Transform::GetChild(int index) const
{
    const auto& children = _object->Children();
    if (index < 0 || index >= static_cast<int>(children.size())) {
        return nullptr;
    }
    return &children[static_cast<std::size_t>(index)]->GetTransform();
}

// ---- Object -------------------------------------------------------------

Object::Object(Engine& engine, Scene* scene, std::string name, ObjectId id)
    : _engine(&engine)
    , _scene(scene)
    , _name(std::move(name))
    , _id(id)
    , _transform(*this)
{
}

Object::~Object() = default;

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool Object::ActiveInHierarchy() const
{
    for (const Object* o = this; o != nullptr; o = o->_parent) {
        if (!o->_activeSelf) {
            return false;
        }
    }
    return true;
}

void Object::SetActive(bool value)
{
    if (_activeSelf == value) {
        return;
    }
    _activeSelf = value;
    _engine->RefreshHierarchy(*this);
}

// Changes the scene pointer alone; the root lists are the caller's concern.
void Object::SetSceneRecursive(Scene* scene)
{
    _scene = scene;
    for (Object* child : _children) {
        child->SetSceneRecursive(scene);
    }
}

void Object::SetParent(Object* parent, bool worldPositionStays)
{
    if (parent == _parent) {
        return;
    }
    // Climbs from the new parent and finds this object if it is the parent itself or an ancestor
    // of it. Such a loop would make every walk up or down the tree endless.
    for (const Object* p = parent; p != nullptr; p = p->_parent) {
        if (p == this) {
            _engine->GetLog().Warning("Cannot parent " + _name + " under its own descendant");
            return;
        }
    }
    // Read before the tree changes, while the old parent chain still defines them.
    const Vec3 worldPosition = _transform.Position();
    const Quat worldRotation = _transform.Rotation();
    const Vec3 worldScale = _transform.LossyScale();

    // An object is listed either under its parent or among its scene's roots; with neither parent
    // nor scene it is in no list.
    if (_parent != nullptr) {
        std::erase(_parent->_children, this);
    } else if (_scene != nullptr) {
        std::erase(_scene->_roots, this);
    }
    _parent = parent;
    if (parent != nullptr) {
        parent->_children.push_back(this);
        // A subtree follows its new parent's scene. Without a parent it stays in its current scene
        // and becomes a root there.
        if (parent->_scene != _scene) {
            SetSceneRecursive(parent->_scene);
        }
    } else if (_scene != nullptr) {
        _scene->_roots.push_back(this);
    }

    if (worldPositionStays) {
        // These setters convert through the new parent, so they must run after the parent pointer
        // has changed.
        _transform.SetPosition(worldPosition);
        _transform.SetRotation(worldRotation);
        // Dividing by the new parent's scale restores the old one: a world scale of 6 under a
        // parent of 2 gives a local 3. As LossyScale ignores rotation, the shape may still differ
        // under uneven scales.
        const Vec3 parentScale = parent != nullptr ? parent->_transform.LossyScale() : Vec3(1.f);
        _transform.SetLocalScale({worldScale.x / SafeScale(parentScale.x),
            worldScale.y / SafeScale(parentScale.y), worldScale.z / SafeScale(parentScale.z)});
    }
    _transform.Invalidate(true); // the chain above is another one now
    _engine->GetUi().MarkStructureDirty();
    _engine->GetDrawables().HierarchyChanged(); // outlines and figures above it
    _engine->RefreshHierarchy(*this);
}

int Object::SiblingIndex() const
{
    const std::vector<Object*>* siblings = _parent != nullptr ? &_parent->_children
        : _scene != nullptr                                   ? &_scene->_roots
                                                              : nullptr;
    if (siblings == nullptr) {
        return 0;
    }
    const auto it = std::find(siblings->begin(), siblings->end(), this);
    return it != siblings->end() ? static_cast<int>(it - siblings->begin()) : 0;
}

void Object::SetSiblingIndex(int index)
{
    std::vector<Object*>* siblings = _parent != nullptr ? &_parent->_children
        : _scene != nullptr                             ? &_scene->_roots
                                                        : nullptr;
    if (siblings == nullptr) {
        return;
    }
    const auto from = std::find(siblings->begin(), siblings->end(), this);
    if (from == siblings->end()) {
        return;
    }
    // The object was found, so the list is not empty and the clamp has a valid range. Any index is
    // accepted: negative means first, too large means last.
    const auto to = siblings->begin() + std::clamp(index, 0, static_cast<int>(siblings->size()) - 1);
    // Rotate in place: the list keeps its storage, so a walk over it stays valid.
    if (to < from) {
        // Moving D to 1 in A B C D gives A D B C.
        std::rotate(to, from, from + 1);
    } else if (to > from) {
        // Moving A to 2 in A B C D gives B C A D.
        std::rotate(from, from + 1, to + 1);
    } else {
        return;
    }
    _engine->GetUi().MarkStructureDirty(); // drawing order
}

void Object::SetAsLastSibling()
{
    // The clamp in SetSiblingIndex brings this down to the last place.
    SetSiblingIndex(std::numeric_limits<int>::max());
}

void Object::AttachComponent(std::unique_ptr<Component> component, std::uint32_t hooks)
{
    // Set before OnAttached, which may already need its object.
    component->_object = this;
    component->_hooks = hooks;
    // Taken before the pointer is moved into the list. The component stays where it is on the
    // heap, so the reference holds even if OnAttached adds components and the list grows.
    Component& ref = *component;
    if (_components.empty()) {
        // Most objects carry a few components: one block instead of three.
        _components.reserve(4);
    }
    _components.push_back(std::move(component));
    _engine->GetUi().MarkStructureDirty();
    ref.OnAttached();
    _engine->OnComponentAttached(ref);
}

void Object::SendMessage(NameId name)
{
    DeliverMessage(name, nullptr, nullptr);
}

// A handler runs only if both the name and the argument type match; a null type stands for no
// argument. Sizes are read again on each step, so a matching handler added during delivery is
// called as well.
void Object::DeliverMessage(NameId name, const void* argType, const void* arg)
{
    // Index loops: a handler may add components or register handlers.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        for (std::size_t m = 0; m < c->_messages.size(); ++m) {
            // Handlers are held by pointer, so this reference survives the list growing while the
            // handler runs.
            const Component::MessageHandler& h = *c->_messages[m];
            if (h.id == name && h.argType == argType) {
                h.call(arg);
            }
        }
    }
}

// ---- Component ----------------------------------------------------------

void Component::SetEnabled(bool value)
{
    if (_enabled == value) {
        return;
    }
    _enabled = value;
    GetEngine().RefreshComponent(*this);
}

void Component::SetDriven(bool driven)
{
    if (_driven != driven) {
        _driven = driven;
        GetEngine().RefreshUpdating(*this);
    }
}

const Time& Component::GetTime() const
{
    return GetEngine().GetTime();
}
Random& Component::GetRandom() const
{
    return GetEngine().GetRandom();
}
Log& Component::GetLog() const
{
    return GetEngine().GetLog();
}

std::uint64_t Component::StartRoutine(RoutineStep step)
{
    Engine& engine = GetEngine();
    // Only the object's activity counts here, not whether the component is enabled. The 0 returned
    // tells the caller that nothing was started.
    if (!_object->ActiveInHierarchy()) {
        engine.GetLog().Warning("Routine not started: " + _object->Name() + " is inactive");
        return 0;
    }
    return engine.Routines().Start(this, std::move(step), engine.GetTime().frameCount);
}

void Component::StopRoutine(std::uint64_t id)
{
    GetEngine().Routines().Stop(id);
}
void Component::StopAllRoutines()
{
    GetEngine().Routines().StopAll(this);
}

void Component::RegisterMessage(std::string name, std::function<void()> handler)
{
    // The null type means SendMessage reaches this handler, and a message with an argument does
    // not.
    AddMessage(std::move(name), nullptr, [handler = std::move(handler)](const void*) { handler(); });
}

void Component::AddMessage(std::string name, const void* argType, std::function<void(const void*)> call)
{
    // Each handler gets its own allocation, which keeps its address fixed for a delivery in
    // progress. Only the name's hash is kept, not its text.
    _messages.push_back(
        std::make_unique<MessageHandler>(MessageHandler {NameId(name), argType, std::move(call)}));
}

} // namespace Platform
