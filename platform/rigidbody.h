#pragma once
// A small rigid-body physics for loose things that fall and pile up (the
// bills in a jar): spheres under gravity that bounce off and rest on solid
// boxes and on one another, and may tumble as they go.
//
//  - Fixed steps of scaled time: the same frames give the same motion on
//    every machine, and nothing moves while time stands still.
//  - Only awake bodies cost anything. A body that has barely moved for a
//    while, touching what it rests on, sleeps once what it rests on is still
//    too; a sleeper holds like the floor under what rests on it. It wakes
//    when hit fast, when it is woken from outside (after a move: what rested
//    on it, and what rested on those, wakes with it), or when a body it
//    rests on moves, so nothing is left asleep in the air.
//  - Contacts: once a step the awake bodies are sorted along one axis and
//    each scans its awake neighbours there; boxes and sleepers (kept sorted
//    along two axes as bodies sleep and wake) it looks for only when it has
//    left the room it found around it the last time. The contact passes of
//    the step go over what was found.
//  - Boxes are solid at every speed up to maxSpeed (faster bodies are slowed
//    to it): a body that moves more than half its radius in a step is swept
//    against them instead of being tested where it lands.
//  - Settle puts bodies at rest on what lies beneath them without stepping
//    time: for things that arrive where nobody can see them fall.
//  - Once its lists have grown, a step allocates nothing.
//
// What it cannot do: contacts are between spheres, whatever the drawn shape;
// spin is only drawn (contacts slow it and turn a flat side to what the body
// rests on, but never make or use it); bodies are not swept against each
// other, so a fast body can pass through another body; a fast body meeting a
// box's edge or corner stops up to 0.73 of its radius short of it; a pile
// pressing a body into a box by more than the body's radius plus half the
// box's thickness in one step can still push it through; solid shapes are
// boxes that physics never moves.

#include <cstdint>
#include <vector>

#include "platform/maths.h"
#include "platform/object.h"

namespace Platform {

// Solid, unmoving geometry: a floor, a wall, a jar's side.
class StaticBox final : public Component {
public:
    Vec3 center {0.f}; // in the object's space
    Vec3 size {1.f}; // full extents in the object's space (scaled with it)

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    std::int32_t _slot = -1;
};

// A falling sphere centred on its object.
class Rigidbody final : public Component {
public:
    float radius = 0.1f; // world units
    float mass = 1.f; // kilograms; only ratios matter
    float bounciness = 0.2f; // 0 (dead) to 1 (keeps its speed)
    float friction = 0.4f; // 0 (ice) to 1: share of sliding speed and spin lost at a contact per step
    float drag = 0.1f; // per second: share of speed the air takes
    float angularDrag = 0.5f; // per second: share of spin the air takes
    // A local axis that turns towards what the body rests on, so that a flat
    // thing (a bill, a coin) comes to lie on its face; zero for none.
    Vec3 flatAxis {0.f};
    bool useGravity = true;

    Vec3 Velocity() const { return _velocity; }
    void SetVelocity(const Vec3& v);
    // Radians per second about world axes.
    Vec3 AngularVelocity() const { return _spin; }
    void SetAngularVelocity(const Vec3& w);
    bool IsSleeping() const { return _sleeping; }
    // Wakes it, and from the next step what rested on it where physics last
    // saw it: call it after moving a body yourself.
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    Vec3 _velocity {0.f};
    Vec3 _spin {0.f};
    Vec3 _position {0.f}; // world; kept while asleep: where physics last saw it
    Quat _rotation {1.f, 0.f, 0.f, 0.f}; // world, while awake
    Vec3 _support {0.f}; // sum of this step's contact normals pushing it out
    // The boxes and sleepers near it when it last looked; nothing else comes
    // within reach while it stays within _room of where it looked (-1: look).
    static constexpr std::uint8_t kNear = 12;
    static constexpr std::uint8_t kNearBoxes = 4;
    Rigidbody* _near[kNear] {};
    std::uint32_t _nearBoxes[kNearBoxes] {};
    std::uint8_t _nearCount = 0;
    std::uint8_t _nearBoxCount = 0;
    Vec3 _roomFrom {0.f};
    float _room = -1.f;
    Vec3 _rest {0.f}; // what it rests on, smoothed over steps
    float _still = 0.f; // seconds spent slow
    float _turnTime = 0.f; // seconds spent turning its flat side over
    std::uint64_t _heldAt = 0; // the step something last held it up
    float _key = 0.f; // position along the awake list's axis, as sorted
    float _sleepKeys[2] {}; // positions along the sleepers' axes, as listed
    std::uint64_t _serial = 0; // order of enabling; breaks ties in sorting
    std::int32_t _slot = -1;
    std::int32_t _awakeIndex = -1; // in the awake list, or -1
    bool _sleeping = false;
    bool _queued = false; // waking at the next step
    bool _asleepListed = false; // in the sleepers' list
    bool _moved = false;
    bool _turned = false;
    bool _fresh = false; // to settle from where its object is
    bool _carries = false; // wakes what rests on it when it wakes
    bool _held = false; // rests on an awake body that is not still, or turns over
    bool _turning = false;
};

class PhysicsSystem {
    friend class Rigidbody;

public:
    // Tuning
    Vec3 gravity {0.f, -9.81f, 0.f}; // world units per second squared
    float fixedStep = 1.f / 120.f; // seconds of one step
    int maxStepsPerFrame = 8; // a long frame drops the rest, so a stall is not a burst
    int iterations = 4; // contact passes per step at most; a pass that moves nothing ends them
    float sleepSpeed = 0.25f; // world units per second below which a body counts as still
    float sleepDelay = 0.05f; // seconds still before a body sleeps
    float wakeSpeed = 3.f; // a sleeper hit faster than this wakes up
    float maxSpeed = 1000.f; // world units per second; boxes are solid up to it
    float flatTurn = 20.f; // radians per second a touching body turns its flat axis

    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(StaticBox* box);
    void Remove(StaticBox* box);

    // Advances by scaled seconds, in whole fixed steps.
    void Step(float deltaTime);

    // Lets each body fall along gravity onto the boxes and sleeping bodies
    // beneath it, slide into the hollow it lands in and sleep there, lowest
    // first, without stepping time; a sleeper moved since the last step
    // takes what rested on it along. A body with nothing beneath it stays
    // awake and falls; one without gravity sleeps where it is.
    void Settle(const std::vector<Rigidbody*>& bodies);
    void Settle(Rigidbody& body);

    // Whether a sleeping body rests on body, where physics last saw them:
    // moving it would wake what lies on it.
    bool Carries(const Rigidbody& body) const;

    int BodyCount() const { return static_cast<int>(_bodies.size()); }
    int AwakeCount() const { return _awakeCount; }
    // Fixed steps run so far.
    std::uint64_t Steps() const { return _steps; }
    // Awake bodies times the steps they were awake for: what the bodies cost.
    std::uint64_t BodySteps() const { return _bodySteps; }

private:
    struct BoxPose {
        // What it was found from: its object's world pose and its own data.
        Vec3 origin {0.f}, scale {0.f}, center {0.f}, size {0.f};
        Vec3 position {0.f};
        Quat rotation {1.f, 0.f, 0.f, 0.f};
        glm::mat3 toWorld {1.f}; // rotation; its transpose takes world to box space
        Vec3 half {0.5f};
        Vec3 low {0.f}, high {0.f}; // world bounds, for a cheap miss
    };
    // Bodies close enough to touch within a step; b may be asleep.
    struct Pair {
        Rigidbody* a = nullptr;
        Rigidbody* b = nullptr;
    };
    struct NearBox {
        Rigidbody* body = nullptr;
        std::uint32_t box = 0;
    };
    struct Sleeper {
        float key = 0.f; // position along the list's axis
        std::uint64_t serial = 0;
        Rigidbody* body = nullptr;
        Vec3 at {0.f};
        float radius = 0.f;
    };
    // Sleepers sorted along one axis, then by serial.
    struct SleeperList {
        int axis = 0;
        std::vector<Sleeper> list;
        void Insert(Rigidbody& body, float key);
        void Erase(Rigidbody& body, float key);
        // Indices of the sleepers with keys in [low, high].
        std::size_t First(float low) const;
        std::size_t End(float high) const;
    };

    template <typename T> static void EraseKeepingOrder(std::vector<T*>& list, T* item);
    void Reserve();
    void PoseBoxes();
    void ChooseAxes();
    void RunStep(float dt);
    void Integrate(Rigidbody& body, float dt);
    void SortAwake();
    void FindContacts();
    void LookAround(Rigidbody& body);
    bool CollideStatic(Rigidbody& body, const BoxPose& box);
    bool Collide(Rigidbody& a, Rigidbody& b);
    void FindUp();
    // Adds what of a contact's normal holds a body up against gravity.
    void Support(Vec3& support, const Vec3& normal) const;
    bool Held(const Rigidbody& body) const;
    void TurnAndSlow(Rigidbody& body, float dt);
    void Sleep(float dt);
    // Wakes body at the next step; carries: and what rests on it, and on those.
    void Queue(Rigidbody& body, bool carries = true);
    void WakeQueued();
    void WakeWhatRestsOn(const Rigidbody& body);
    bool RestsOn(const Vec3& upper, float upperRadius, const Vec3& lower, float lowerRadius) const;
    void AddSleeper(Rigidbody& body);
    void RemoveSleeper(Rigidbody& body);
    void RemoveAwake(Rigidbody& body);
    void PutToSleep(Rigidbody& body);
    // Calls visit for every sleeper that may lie in the world box [low,
    // high] (at least those that do), from whichever list has fewer there.
    template <typename F> void EachSleeper(const Vec3& low, const Vec3& high, F&& visit) const;
    void SettleOne(Rigidbody& body);
    void Gather(const Rigidbody& body, const Vec3& p);
    float FallDistance(const Rigidbody& body, const Vec3& from, const Vec3& down) const;
    Vec3 PushOut(const Rigidbody& body, Vec3 p, int passes) const;
    // Whether a settling body at p still sinks well into a sleeper.
    bool Squeezed(const Rigidbody& body, const Vec3& p) const;
    // The sum of the normals of what a body at p rests on.
    Vec3 SupportAt(const Rigidbody& body, const Vec3& p) const;

    std::vector<Rigidbody*> _bodies; // in the order enabled
    std::vector<Rigidbody*> _awake; // sorted along the first list's axis, then by serial
    // The same sleepers along two axes: the one they spread most along
    // across gravity, and gravity's own, so that a body falling from above a
    // pile finds it has no neighbours at once.
    SleeperList _sleepers[2] {{0, {}}, {1, {}}};
    std::vector<Rigidbody*> _queue; // woken since the last step
    std::vector<Rigidbody*> _settling; // woken to settle, then lowest first
    std::vector<Rigidbody*> _one;
    // What a settling body can meet, gathered around where it was.
    std::vector<Sleeper> _gathered;
    std::vector<std::uint32_t> _gatheredBoxes;
    Vec3 _gatheredAt {0.f};
    float _gatheredRoom = 0.f;
    std::vector<StaticBox*> _boxes;
    std::vector<BoxPose> _boxPoses;
    std::vector<Pair> _pairs;
    std::vector<NearBox> _nearBoxes;
    std::size_t _axesChosenAt = 0; // sleepers when the axes were chosen
    Vec3 _up {0.f, 1.f, 0.f}; // against gravity; zero without it
    float _turnCos = 1.f, _turnHalfCos = 1.f, _turnSin = 0.f; // of a step's flat turn
    float _largestRadius = 0.f;
    float _accumulator = 0.f;
    int _awakeCount = 0;
    bool _recording = false; // waking fills _settling
    std::uint64_t _serials = 0;
    std::uint64_t _steps = 0;
    std::uint64_t _bodySteps = 0;
};

} // namespace Platform
