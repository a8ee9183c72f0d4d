#pragma once
// Objects, their transforms and their components.
//
// Lifecycle, as enforced by the engine:
//  - Awake runs once, when the object is first active in the hierarchy; for
//    objects built together (a scene, a template copy) only after the whole
//    batch exists, parents before children, components in order added.
//  - OnEnable follows Awake and every re-enable; OnDisable mirrors it when
//    the component is disabled, its object hidden or destroyed.
//  - Start runs once, at the beginning of the first frame after the
//    component was first enabled, before its first Update.
//  - Update runs every frame for active, enabled, started components that
//    override it; components without an Update cost nothing per frame.
//  - OnDestroy runs at the end of the frame in which Destroy was asked.
// Hooks are public so the engine can see which ones a class overrides.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/maths.h"
#include "platform/name_id.h"
#include "platform/routine.h"

namespace Platform {

class Engine;
class Scene;
class Object;
class Component;
class Collider;
struct Time;
class Random;
class Log;

// Identifies an object across its life: the engine that made it (by its
// number, 0 for none), its slot there, and the generation that tells a
// reused slot apart.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    std::uint32_t engine = 0;
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

// A world transform as three columns and a translation: how an object's
// points, and its children's, reach the world.
struct Affine {
    Vec3 x {1.f, 0.f, 0.f};
    Vec3 y {0.f, 1.f, 0.f};
    Vec3 z {0.f, 0.f, 1.f};
    Vec3 t {0.f};

    Vec3 Apply(const Vec3& p) const { return x * p.x + y * p.y + z * p.z + t; }
    Vec3 ApplyLinear(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
};

class Transform;

// Where a component hears that its object's world pose changed: a system
// that keeps a copy of the pose (the drawn frame, the trigger grid) gives
// each of its components a link, and the transform files the link in the
// system's queue once, whenever it or anything above it moves. The system
// takes the queue when it needs the poses; nothing that stood still is
// looked at.
class PoseQueue;
class PoseLink {
public:
    explicit PoseLink(void* owner)
        : _owner(owner)
    {
    }
    ~PoseLink() { Unlink(); }
    PoseLink(const PoseLink&) = delete;
    PoseLink& operator=(const PoseLink&) = delete;

    // Listens to the transform's pose, filing into queue; queued at once,
    // since the listener has not seen the pose yet.
    void Link(Transform& transform, PoseQueue& queue);
    void Unlink();
    bool Linked() const { return _on != nullptr; }
    void* Owner() const { return _owner; }

private:
    friend class Transform;
    friend class PoseQueue;
    void* _owner;
    Transform* _on = nullptr;
    PoseQueue* _queue = nullptr;
    PoseLink* _prev = nullptr;
    PoseLink* _next = nullptr;
    std::uint32_t _slot = 0xFFFFFFFFu; // in the queue while filed
};

class PoseQueue {
public:
    PoseQueue() = default;
    PoseQueue(const PoseQueue&) = delete;
    PoseQueue& operator=(const PoseQueue&) = delete;

    void File(PoseLink& link)
    {
        if (link._slot == kNone) {
            link._slot = static_cast<std::uint32_t>(_filed.size());
            if (_filed.capacity() == _filed.size()) {
                _filed.reserve(_filed.size() * 2 + 64);
            }
            _filed.push_back(&link);
        }
    }
    void Unfile(PoseLink& link)
    {
        if (link._slot != kNone) {
            _filed[link._slot] = nullptr;
            link._slot = kNone;
        }
    }
    bool Empty() const { return _filed.empty(); }
    // Calls f(owner) for every link filed since the last take, in the order
    // filed, and empties the queue; links filed during the walk come next
    // time. f must not unlink anything.
    template <typename F> void Take(F&& f)
    {
        _taking.swap(_filed);
        for (PoseLink* link : _taking) {
            if (link != nullptr) {
                link->_slot = kNone;
                f(link->_owner);
            }
        }
        _taking.clear();
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::vector<PoseLink*> _filed;
    std::vector<PoseLink*> _taking;
};

// Position, rotation and scale relative to the parent.
class Transform {
public:
    explicit Transform(Object& owner)
        : _object(&owner)
    {
    }
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return *_object; }

    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vec3& p);
    Quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(const Vec3& s);

    // World space.
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 LossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Forward() const { return Rotation() * Maths::Forward; }
    Vec3 Right() const { return Rotation() * Maths::Right; }
    Vec3 Up() const { return Rotation() * Maths::Up; }

    Vec3 TransformPoint(const Vec3& local) const { return World().Apply(local); }
    Vec3 InverseTransformPoint(const Vec3& world) const { return Inverse().Apply(world); }
    // The local-to-world transform, and world-to-local (a zero scale
    // counts as a tiny one).
    const Affine& World() const;
    const Affine& Inverse() const;

    Transform* Parent() const;
    // Keeps the world pose unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;

    // Forgets the cached world pose of this transform and everything below
    // it, and tells their listeners; the engine calls it when the parent
    // changes.
    void Invalidate(bool evenIfDirty = false);

private:
    friend class PoseLink;
    void Tell(std::uint32_t round);
    // The world pose is worked out on first use after a change anywhere
    // above, from the parent's cached one: a moved object costs the same
    // at any depth. A transform whose cache is stale has stale descendants
    // too, and once one change this round has told everything below it, a
    // second change stops at the first stale one.
    enum CacheBits : std::uint8_t {
        CachedPosition = 1,
        CachedRotation = 2,
        CachedScale = 4,
        CachedWorld = 8,
        CachedInverse = 16,
    };

    Object* _object;
    Vec3 _localPosition {0.f};
    Quat _localRotation {1.f, 0.f, 0.f, 0.f};
    Vec3 _localScale {1.f};
    mutable Vec3 _position {0.f};
    mutable Quat _rotation {1.f, 0.f, 0.f, 0.f};
    mutable Vec3 _scale {1.f};
    mutable std::uint8_t _cached = 0;
    std::uint32_t _toldRound = 0; // the engine's pose round in which everything below was told
    PoseLink* _listeners = nullptr;
    mutable Affine _world;
    mutable Affine _inverse;
};

class Object {
public:
    Object(Engine& engine, Scene* scene, std::string name, ObjectId id);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Identity
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    ObjectId Id() const { return _id; }
    Engine& GetEngine() const { return *_engine; }
    Scene* GetScene() const { return _scene; }

    // Activation: a hidden parent hides its children.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);
    // Destroy was asked; the object goes at the end of the frame.
    bool IsDestroying() const { return _destroying; }

    // Hierarchy
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Object* Parent() const { return _parent; }
    const std::vector<Object*>& Children() const { return _children; }
    void SetParent(Object* parent, bool worldPositionStays = true);
    // Place among its siblings (the parent's children, or its scene's roots);
    // later siblings draw over earlier ones. Indices out of range clamp.
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Components
    template <typename T, typename... Args> T& AddComponent(Args&&... args);
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    // This object first, then its ancestors.
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    // This object first, then its descendants in hierarchy order.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Calls the handler of that name on every component that registered one.
    // Handlers are found by the name's number: a sender that sends often
    // makes its NameId once.
    void SendMessage(std::string_view name) { SendMessage(NameId(name)); }
    void SendMessage(NameId name);
    // The same with one argument, for the handlers of that name that take an
    // Arg; handlers of that name taking something else are skipped.
    template <typename Arg> void SendMessage(std::string_view name, const Arg& arg)
    {
        SendMessage(NameId(name), arg);
    }
    template <typename Arg> void SendMessage(NameId name, const Arg& arg);

private:
    friend class Engine;
    friend class Transform;

    void AttachComponent(std::unique_ptr<Component> component, std::uint32_t hooks);
    // argType is the key of the argument's type, none for no argument.
    void DeliverMessage(NameId name, const void* argType, const void* arg);
    template <typename T>
    void CollectInChildren(
        std::vector<T*>& out, bool includeInactive, bool firstOnly, bool parentActive = false) const;
    void SetSceneRecursive(Scene* scene);

    Engine* _engine;
    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    ObjectId _id;
    bool _activeSelf = true;
    bool _destroying = false;
    Object* _parent = nullptr;
    std::vector<Object*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Transform _transform;
};

// Which hooks a component class overrides; the engine only schedules those.
enum ComponentHook : std::uint32_t {
    HookUpdate = 1u << 0,
    HookTrigger = 1u << 1,
    HookFocus = 1u << 2,
    HookQuit = 1u << 3,
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Lifecycle hooks, in the order they first run.
    virtual void Awake() { }
    virtual void OnEnable() { }
    virtual void Start() { }
    virtual void Update() { }
    virtual void OnDisable() { }
    virtual void OnDestroy() { }
    // Another object's collider overlapped one of this object's, once per entry.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationQuit() { }

    Object& GetObject() const { return *_object; }
    Transform& GetTransform() const { return _object->GetTransform(); }
    Engine& GetEngine() const { return _object->GetEngine(); }
    const std::string& Name() const { return _object->Name(); }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const { return _live; }
    // Its first frame has run: Update is due from now on.
    bool Started() const { return _started; }
    // Driven: the engine no longer calls Update; a system that updates many
    // components of a kind in one pass of its own does, in its own order.
    bool Driven() const { return _driven; }
    void SetDriven(bool driven);

    // Shortcuts to the engine's services.
    const Time& GetTime() const;
    Random& GetRandom() const;
    Log& GetLog() const;

    template <typename T> T* GetComponent() const { return _object->GetComponent<T>(); }

    // Timed routines owned by this component (see routine.h).
    std::uint64_t StartRoutine(RoutineStep step);
    void StopRoutine(std::uint64_t id);
    void StopAllRoutines();

    // Subscribes for as long as this component stays enabled: the
    // connection ends right after OnDisable, and when the component is
    // destroyed. A subscription made at the first frame is therefore not
    // made again on re-enable; one made in OnEnable is. For a subscription
    // that must outlast a disable, keep a Connection member instead.
    template <typename... Args, typename F> void Connect(Event<Args...>& event, F&& callback)
    {
        _connections.push_back(event.Connect(std::forward<F>(callback)));
    }

    std::uint32_t Hooks() const { return _hooks; }

    // Registers a handler for Object::SendMessage.
    void RegisterMessage(std::string name, std::function<void()> handler);
    // Registers a handler for Object::SendMessage with an argument of type Arg.
    template <typename Arg> void RegisterMessage(std::string name, std::function<void(const Arg&)> handler);

protected:
    // Runs as the component is added to its object, before anything else:
    // the object and the engine are reachable, nothing is awake.
    virtual void OnAttached() { }

private:
    friend class Engine;
    friend class Object;

    template <typename T> friend const T* As(const Component* c);

    Object* _object = nullptr;
    const void* _typeKey = nullptr; // the class it was added as
    std::uint32_t _hooks = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _live = false; // OnEnable ran without a matching OnDisable
    bool _started = false;
    bool _startQueued = false;
    bool _driven = false;
    int _updateSlot = -1;
    // Where its queued Start sits, so a destroy clears it without a search.
    int _startSlot = -1;
    std::uint32_t _startRound = 0;
    struct MessageHandler {
        NameId id;
        const void* argType; // key of the argument's type; none for no argument
        std::function<void(const void*)> call;
    };
    void AddMessage(std::string name, const void* argType, std::function<void(const void*)> call);
    // Each handler stays in place while a handler registers more, so a
    // message calls its handlers without copying them.
    std::vector<std::unique_ptr<MessageHandler>> _messages;
    // Ends every connection made with Connect.
    void EndConnections()
    {
        // Moved out first: ending one may run code that connects again.
        std::vector<Connection> ending = std::move(_connections);
        _connections.clear();
    }
    std::vector<Connection> _connections;
};

// A non-owning reference that reads as none once its object is destroyed.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    Ref(T* target) { Set(target); }
    Ref(T& target) { Set(&target); }

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    void Set(T* target);
    T* _target = nullptr;
    ObjectId _id;
};

namespace Detail {
// Whether the id's engine is alive and still holds that object.
bool IsAlive(ObjectId id);

template <typename T> std::uint32_t HooksOf()
{
    std::uint32_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
        hooks |= HookUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) {
        hooks |= HookTrigger;
    }
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)>) {
        hooks |= HookFocus;
    }
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>) {
        hooks |= HookQuit;
    }
    return hooks;
}

// One address per type, the same in every translation unit: tells types
// apart without run-time type information (message arguments, components).
template <typename T> inline constexpr char typeKey = 0;
template <typename T> const void* TypeKey()
{
    return &typeKey<std::remove_cv_t<std::remove_reference_t<T>>>;
}
template <typename T> const void* MessageTypeKey()
{
    return TypeKey<T>();
}

inline ObjectId IdOf(const Object& o)
{
    return o.Id();
}
inline ObjectId IdOf(const Component& c)
{
    return c.GetObject().Id();
}
inline ObjectId IdOf(const Transform& t)
{
    return t.GetObject().Id();
}
} // namespace Detail

// The component as a T, or none. The class it was added as is one compare;
// a final class needs nothing more; only a base class or an interface asked
// for needs the cast. Hot look-ups (figures, UI, triggers) stay cheap.
template <typename T> const T* As(const Component* c)
{
    using U = std::remove_cv_t<T>;
    if (c == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<Component, U>) {
        if (c->_typeKey == Detail::TypeKey<U>()) {
            return static_cast<const U*>(c);
        }
        if constexpr (std::is_final_v<U>) {
            return nullptr;
        }
    }
    return dynamic_cast<const U*>(c);
}
template <typename T> T* As(Component* c)
{
    return const_cast<T*>(As<T>(static_cast<const Component*>(c)));
}

template <typename T> T* Ref<T>::Get() const
{
    if (_target == nullptr || !Detail::IsAlive(_id)) {
        return nullptr;
    }
    return _target;
}

template <typename T> void Ref<T>::Set(T* target)
{
    _target = target;
    _id = target != nullptr ? Detail::IdOf(*target) : ObjectId {};
}

template <typename T, typename... Args> T& Object::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    ref._typeKey = Detail::TypeKey<T>();
    AttachComponent(std::move(component), Detail::HooksOf<T>());
    return ref;
}

template <typename Arg> void Object::SendMessage(NameId name, const Arg& arg)
{
    DeliverMessage(name, Detail::MessageTypeKey<Arg>(), &arg);
}

template <typename Arg>
void Component::RegisterMessage(std::string name, std::function<void(const Arg&)> handler)
{
    AddMessage(std::move(name), Detail::MessageTypeKey<Arg>(),
        [handler = std::move(handler)](const void* arg) { handler(*static_cast<const Arg*>(arg)); });
}

template <typename T> T* Object::GetComponent() const
{
    for (const auto& c : _components) {
        if (auto* t = As<T>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <typename T> std::vector<T*> Object::GetComponents() const
{
    std::vector<T*> out;
    for (const auto& c : _components) {
        if (auto* t = As<T>(c.get())) {
            out.push_back(t);
        }
    }
    return out;
}

template <typename T> T* Object::GetComponentInParent(bool includeInactive) const
{
    for (const Object* o = this; o != nullptr; o = o->_parent) {
        if (!includeInactive && !o->ActiveInHierarchy()) {
            continue;
        }
        if (T* t = o->GetComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

template <typename T>
void Object::CollectInChildren(
    std::vector<T*>& out, bool includeInactive, bool firstOnly, bool parentActive) const
{
    // Below the first object its parent's activity is known: a child looks
    // only at itself instead of walking up the chain again.
    if (!includeInactive && !(parentActive ? _activeSelf : ActiveInHierarchy())) {
        return;
    }
    for (const auto& c : _components) {
        if (auto* t = As<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) {
                return;
            }
        }
    }
    for (const Object* child : _children) {
        child->CollectInChildren(out, includeInactive, firstOnly, true);
        if (firstOnly && !out.empty()) {
            return;
        }
    }
}

template <typename T> T* Object::GetComponentInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T> std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

} // namespace Platform
