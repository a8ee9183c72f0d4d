#pragma once
// Tweens: a value moves from its start to an end over a duration, after an
// optional delay, along an easing curve.
//
//  - The start value is read when the tween starts moving (after its delay),
//    except in "from" mode, where the value is set at once at creation.
//  - A tween created during a frame starts counting at the next frame's tween
//    step, like a timed routine's wait.
//  - Loops: a count, or endless (-1); Restart jumps back to the start each
//    loop, Yoyo plays every other loop backwards.
//  - The completion callback runs once, when the last loop ends, after the
//    step that finished it. A killed tween does not complete unless asked.
//  - Every tween names a target key (kill-by-target) and the object that owns
//    the target; once that object is destroyed the tween is dropped silently
//    in the next step and never touches the target again. An owner id of
//    ObjectId{} means "no object": the target must outlive the tween, or be
//    killed by its owner.
//  - Scaled time by default; SetUnscaled(true) runs on real time.
//  - Records are pooled: a steady frame allocates nothing.
//
// Generic core: TweenSystem::To<T>(target, owner, getter, setter, end,
// duration) for T = float, Vec2, Vec3, Quat (spherical), Colour, and
// TweenSystem::Punch<T>. Typed shortcuts for transforms, materials, audio
// sources and render weights are the free functions of Platform::Tweening
// below; UI shortcuts live with the UI in platform/ui.h.

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/function.h"
#include "platform/maths.h"
#include "platform/object.h"
#include "platform/pointer_map.h"

namespace Platform {

struct Time;
class Log;
class TweenSystem;
class Material;
class MeshRenderer;
class SpriteRenderer;
class AudioSource;
class PostProcessVolume;

// Easing curves. Unset means the default, OutQuad.
enum class Ease : std::int32_t {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
const char* ToString(Ease ease);

// Eased progress for t in [0, 1]: 0 at 0 and 1 at 1; Back and Elastic
// overshoot in between. t outside [0, 1] is clamped.
float Evaluate(Ease ease, float t);

enum class LoopType : std::int32_t {
    Restart, // each loop starts again from the start value
    Yoyo, // every other loop plays backwards
};
const char* ToString(LoopType type);

// Up to four floats: the common carrier of every tweened value type.
struct TweenValue {
    float v[4] = {0.f, 0.f, 0.f, 0.f};
};

enum class TweenValueKind : std::int32_t { Float, Vec2, Vec3, Quat, Colour };

// A small value handle to one tween. Every setter returns the handle for
// chaining and does nothing once the tween has completed or been killed.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // Seconds before the tween starts moving; once, not per loop.
    Tween& SetDelay(float seconds);
    // "From" mode: the value jumps to the end at once and tweens back to the
    // value it had.
    Tween& From();
    // "From" mode with an absolute start: the value jumps to `value` at once
    // and tweens to the end. The overload must match the tween's value type;
    // on a rotation, a Vec3 is read as Euler angles in degrees.
    Tween& From(float value);
    Tween& From(const Vec2& value);
    Tween& From(const Vec3& value);
    Tween& From(const Quat& value);
    Tween& From(const Colour& value);
    // count loops (-1: endless; 0 and 1 both mean play once).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Called once when the last loop ends (never for endless loops, never on
    // a plain kill).
    Tween& OnComplete(Function<void()> callback);
    // Real time instead of scaled time: runs while the game is paused.
    Tween& SetUnscaled(bool unscaled = true);

    // Stops the tween where it is; with complete, jumps to the end and runs
    // the completion callback.
    void Kill(bool complete = false);

    // Not yet completed or killed.
    bool IsActive() const;
    // Active and past its delay (moving).
    bool IsPlaying() const;

    friend bool operator==(const Tween&, const Tween&) = default;

private:
    friend class TweenSystem;
    Tween& FromPacked(TweenValueKind kind, const TweenValue& value);
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : _system(system)
        , _index(index)
        , _generation(generation)
    {
    }
    TweenSystem* _system = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

namespace Detail {
template <typename T> struct TweenTraits {
    static_assert(sizeof(T) == 0, "tweens carry float, Vec2, Vec3, Quat or Colour (write 1.f, not 1)");
};
template <> struct TweenTraits<float> {
    static constexpr TweenValueKind kind = TweenValueKind::Float;
    static TweenValue Pack(float x) { return {{x, 0.f, 0.f, 0.f}}; }
    static float Unpack(const TweenValue& t) { return t.v[0]; }
};
template <> struct TweenTraits<Vec2> {
    static constexpr TweenValueKind kind = TweenValueKind::Vec2;
    static TweenValue Pack(const Vec2& x) { return {{x.x, x.y, 0.f, 0.f}}; }
    static Vec2 Unpack(const TweenValue& t) { return {t.v[0], t.v[1]}; }
};
template <> struct TweenTraits<Vec3> {
    static constexpr TweenValueKind kind = TweenValueKind::Vec3;
    static TweenValue Pack(const Vec3& x) { return {{x.x, x.y, x.z, 0.f}}; }
    static Vec3 Unpack(const TweenValue& t) { return {t.v[0], t.v[1], t.v[2]}; }
};
template <> struct TweenTraits<Quat> {
    static constexpr TweenValueKind kind = TweenValueKind::Quat;
    static TweenValue Pack(const Quat& x) { return {{x.w, x.x, x.y, x.z}}; }
    static Quat Unpack(const TweenValue& t) { return Quat(t.v[0], t.v[1], t.v[2], t.v[3]); }
};
template <> struct TweenTraits<Colour> {
    static constexpr TweenValueKind kind = TweenValueKind::Colour;
    static TweenValue Pack(const Colour& x) { return {{x.r, x.g, x.b, x.a}}; }
    static Colour Unpack(const TweenValue& t) { return {t.v[0], t.v[1], t.v[2], t.v[3]}; }
};
} // namespace Detail

class TweenSystem {
public:
    using Getter = Function<TweenValue()>;
    using Setter = Function<void(const TweenValue&)>;

    TweenSystem() = default;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The engine's clock, so tweens made during a frame wait for the next.
    void SetClock(const Time* time) { _clock = time; }
    // Where misuse is reported; none stays quiet.
    void SetLog(Log* log) { _log = log; }

    // Tweens a value of type T (float, Vec2, Vec3, Quat, Colour) read by
    // get() and written by set(v) to end over duration seconds.
    //   engine.Tweens().To(&rect, rect.GetObject().Id(),
    //       [&rect] { return rect.AnchoredPosition(); },
    //       [&rect](Vec2 p) { rect.SetAnchoredPosition(p); }, end, 0.3f);
    template <typename T, typename Get, typename Set>
    Tween To(const void* target, ObjectId owner, Get get, Set set, const T& end, float duration)
    {
        using Traits = Detail::TweenTraits<T>;
        return Create(
            target, owner, Traits::kind, [get]() { return Traits::Pack(get()); },
            [set](const TweenValue& v) { set(Traits::Unpack(v)); }, Traits::Pack(end), duration, false, 0,
            0.f);
    }

    // Shakes a value around its start by punch, vibrato swings of decaying
    // size; elasticity (0..1) is how far each swing goes back past the start.
    // Ends exactly on the start value.
    template <typename T, typename Get, typename Set>
    Tween Punch(const void* target, ObjectId owner, Get get, Set set, const T& punch, float duration,
        int vibrato = 10, float elasticity = 1.f)
    {
        using Traits = Detail::TweenTraits<T>;
        static_assert(Traits::kind != TweenValueKind::Quat, "punch a rotation through Euler angles");
        return Create(
            target, owner, Traits::kind, [get]() { return Traits::Pack(get()); },
            [set](const TweenValue& v) { set(Traits::Unpack(v)); }, Traits::Pack(punch), duration, true,
            vibrato, elasticity);
    }

    // Kills every tween of the target; with complete, each jumps to its end
    // and runs its completion. Returns how many were killed.
    int Kill(const void* target, bool complete = false);
    // Kills every tween, without completion.
    void KillAll();
    // Active tweens of that target, or of all targets.
    int CountOf(const void* target) const;
    int ActiveCount() const;

    // Advances every tween; run by the engine once per frame.
    void Step(float scaledDelta, float realDelta);

private:
    friend class Tween;

    struct Record {
        std::uint32_t generation = 1;
        bool alive = false;
        bool started = false; // start value known
        bool moving = false; // delay over
        bool punch = false;
        bool unscaled = false;
        bool hasOwner = false;
        TweenValueKind kind = TweenValueKind::Float;
        Ease ease = Ease::Unset;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        int vibrato = 10;
        float elasticity = 1.f;
        int bornFrame = -1;
        int loop = 0; // loops finished (parity only when endless)
        float delay = 0.f;
        float duration = 0.f;
        float delayElapsed = 0.f;
        float loopElapsed = 0.f;
        const void* target = nullptr;
        std::uint32_t prevOfTarget = kNoRecord; // the target's tweens, oldest first
        std::uint32_t nextOfTarget = kNoRecord;
        bool linked = false; // in its target's chain
        ObjectId owner;
        TweenValue start;
        TweenValue end; // or the punch strength
        Getter get;
        Setter set;
        Function<void()> onComplete;
    };

    Tween Create(const void* target, ObjectId owner, TweenValueKind kind, Getter get, Setter set,
        const TweenValue& end, float duration, bool punch, int vibrato, float elasticity);
    Record* Find(std::uint32_t index, std::uint32_t generation);
    const Record* Find(std::uint32_t index, std::uint32_t generation) const;
    bool OwnerAlive(const Record& r) const;
    TweenValue ValueAt(const Record& r, float eased) const;
    TweenValue FinalValue(const Record& r) const;
    void SetFrom(Record& r, const TweenValue& from);
    void Finish(std::uint32_t index, bool complete);
    void Release(std::uint32_t index);
    void RunCompletions();
    // Leaves a busy section; the outermost one runs completions and recycles.
    void Idle();
    int CurrentFrame() const;

    static constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;
    struct TargetChain {
        std::uint32_t first = kNoRecord;
        std::uint32_t last = kNoRecord;
    };
    void LinkToTarget(std::uint32_t index);
    void UnlinkFromTarget(std::uint32_t index);

    std::deque<Record> _records; // stable addresses: setters may add tweens
    PointerMap<TargetChain> _byTarget; // every record not yet recycled, by target
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _active;
    std::vector<std::uint32_t> _completed; // finished, callbacks pending
    std::vector<std::uint32_t> _released; // dead, to recycle when idle
    int _busy = 0; // inside a step or a completion
    bool _stepping = false; // the step's own end: recycle whatever died
    const Time* _clock = nullptr;
    Log* _log = nullptr;
};

// Typed shortcuts. Each tween's target key is the thing it animates (the
// transform, the material, the audio source, the volume, the float), so
// engine.Tweens().Kill(&thing) stops them.
namespace Tweening {

// Transforms
Tween Move(Transform& transform, const Vec3& end, float duration); // world position
Tween LocalMove(Transform& transform, const Vec3& end, float duration);
Tween Rotate(Transform& transform, const Quat& end, float duration); // world, spherical
// World rotation to Euler angles in degrees, the shortest way round.
Tween RotateEuler(Transform& transform, const Vec3& endDegrees, float duration);
Tween LocalRotateEuler(Transform& transform, const Vec3& endDegrees, float duration);
Tween Scale(Transform& transform, const Vec3& end, float duration); // local scale
Tween Scale(Transform& transform, float end, float duration);
// Oscillates the local scale around its start; returns to it exactly.
Tween PunchScale(
    Transform& transform, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween PunchPosition(
    Transform& transform, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.f);

// Render state. A material not on an object (a shared asset, the sky) has
// the owner ObjectId{}.
Tween Color(TweenSystem& tweens, Material& material, ObjectId owner, std::string_view property,
    const Colour& end, float duration);
Tween Color(MeshRenderer& renderer, const Colour& end, float duration, std::string_view property = "_Color");
Tween Color(SpriteRenderer& renderer, const Colour& end, float duration);
Tween Weight(PostProcessVolume& volume, float end, float duration);

// Audio
Tween Volume(AudioSource& source, float end, float duration);

// A plain float, e.g. a component's member.
Tween Float(TweenSystem& tweens, float& value, ObjectId owner, float end, float duration);

} // namespace Tweening
} // namespace Platform
