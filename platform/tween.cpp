/*
 * Moves values over time and supplies the easing curves that shape the motion. Create fills a
 * record and hands back a Tween, a handle of index and generation whose setters change that record
 * while it is alive. Step advances the records and writes the new values through their setters. A
 * tween that ends is only marked dead and queued; the outermost Idle then runs the completion
 * callbacks and frees the slots. _busy counts the calls in progress, so code here that may run a
 * setter raises it first and calls Idle afterwards. The Tweening functions bind tweens to common
 * properties.
 */
#include "platform/tween.h"

#include <cmath>
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/room.h"
#include "platform/time.h"

namespace Platform {

// ---- easing ------------------------------------------------------------------

const char* ToString(Ease ease)
{
    switch (ease) {
    case Ease::Unset:
        return "Unset";
    case Ease::Linear:
        return "Linear";
    case Ease::InSine:
        return "InSine";
    case Ease::OutSine:
        return "OutSine";
    case Ease::InOutSine:
        return "InOutSine";
    case Ease::InQuad:
        return "InQuad";
    case Ease::OutQuad:
        return "OutQuad";
    case Ease::InOutQuad:
        return "InOutQuad";
    case Ease::InCubic:
        return "InCubic";
    case Ease::OutCubic:
        return "OutCubic";
    case Ease::InOutCubic:
        return "InOutCubic";
    case Ease::InQuart:
        return "InQuart";
    case Ease::OutQuart:
        return "OutQuart";
    case Ease::InOutQuart:
        return "InOutQuart";
    case Ease::InQuint:
        return "InQuint";
    case Ease::OutQuint:
        return "OutQuint";
    case Ease::InOutQuint:
        return "InOutQuint";
    case Ease::InExpo:
        return "InExpo";
    case Ease::OutExpo:
        return "OutExpo";
    case Ease::InOutExpo:
        return "InOutExpo";
    case Ease::InCirc:
        return "InCirc";
    case Ease::OutCirc:
        return "OutCirc";
    case Ease::InOutCirc:
        return "InOutCirc";
    case Ease::InBack:
        return "InBack";
    case Ease::OutBack:
        return "OutBack";
    case Ease::InOutBack:
        return "InOutBack";
    case Ease::InElastic:
        return "InElastic";
    case Ease::OutElastic:
        return "OutElastic";
    case Ease::InOutElastic:
        return "InOutElastic";
    case Ease::InBounce:
        return "InBounce";
    case Ease::OutBounce:
        return "OutBounce";
    case Ease::InOutBounce:
        return "InOutBounce";
    }
    return "Unknown";
}

const char* ToString(LoopType type)
{
    switch (type) {
    case LoopType::Restart:
        return "Restart";
    case LoopType::Yoyo:
        return "Yoyo";
    }
    return "Unknown";
}

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

float OutBounce(float t)
{
    // Four arcs of one parabola, the later ones raised by 0.75, 0.9375 and 0.984375. Neighbouring
    // arcs meet at 1: at t = 1/2.75 the first gives 7.5625 / 7.5625 and the second 0.25 + 0.75.
    // Changing one constant alone opens a gap.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) {
        return n * t * t;
    }
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In, out and in-out forms from one "in" curve.
template <typename F> float InOut(F in, float t)
{
    // Plays the curve at half size, then the same curve turned round. The halves meet at 0.5 as
    // long as in(1) is 1. With the quad curve, t = 0.25 gives 0.25 * 0.5 = 0.125 and t = 0.75
    // gives 0.875.
    return t < 0.5f ? in(2.f * t) * 0.5f : 1.f - in(2.f - 2.f * t) * 0.5f;
}
template <typename F> float Out(F in, float t)
{
    return 1.f - in(1.f - t);
}

float InSine(float t)
{
    return 1.f - std::cos(t * kPi * 0.5f);
}
float InPow(float t, int n)
{
    float r = 1.f;
    for (int i = 0; i < n; ++i) {
        r *= t;
    }
    return r;
}
float InExpo(float t)
{
    // The power is still about 0.001 at t = 0, so the start is pinned to exactly 0.
    return t <= 0.f ? 0.f : std::pow(2.f, 10.f * t - 10.f);
}
float InCirc(float t)
{
    return 1.f - std::sqrt(std::max(0.f, 1.f - t * t));
}
float InBack(float t)
{
    // Dips to about -0.1 near t = 0.42 before it climbs to 1, so results can lie outside 0 to 1.
    return (kBack + 1.f) * t * t * t - kBack * t * t;
}
float InElastic(float t)
{
    if (t <= 0.f || t >= 1.f) {
        return t <= 0.f ? 0.f : 1.f;
    }
    return -std::pow(2.f, 10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * (2.f * kPi / 3.f));
}
float InBounce(float t)
{
    return 1.f - OutBounce(1.f - t);
}

} // namespace

// The input is clamped but the result is not: the back and elastic curves leave the range 0 to 1,
// and ValueAt then carries the value past its ends.
float Evaluate(Ease ease, float t)
{
    t = Maths::Clamp01(t);
    auto quad = [](float x) { return x * x; };
    auto cubic = [](float x) { return InPow(x, 3); };
    auto quart = [](float x) { return InPow(x, 4); };
    auto quint = [](float x) { return InPow(x, 5); };
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return InSine(t);
    case Ease::OutSine:
        return Out(InSine, t);
    case Ease::InOutSine:
        return InOut(InSine, t);
    case Ease::InQuad:
        return quad(t);
    case Ease::Unset:
    case Ease::OutQuad:
        return Out(quad, t);
    case Ease::InOutQuad:
        return InOut(quad, t);
    case Ease::InCubic:
        return cubic(t);
    case Ease::OutCubic:
        return Out(cubic, t);
    case Ease::InOutCubic:
        return InOut(cubic, t);
    case Ease::InQuart:
        return quart(t);
    case Ease::OutQuart:
        return Out(quart, t);
    case Ease::InOutQuart:
        return InOut(quart, t);
    case Ease::InQuint:
        return quint(t);
    case Ease::OutQuint:
        return Out(quint, t);
    case Ease::InOutQuint:
        return InOut(quint, t);
    case Ease::InExpo:
        return InExpo(t);
    case Ease::OutExpo:
        return t >= 1.f ? 1.f : Out(InExpo, t);
    case Ease::InOutExpo:
        return t >= 1.f ? 1.f : InOut(InExpo, t);
    case Ease::InCirc:
        return InCirc(t);
    case Ease::OutCirc:
        return Out(InCirc, t);
    case Ease::InOutCirc:
        return InOut(InCirc, t);
    case Ease::InBack:
        return InBack(t);
    case Ease::OutBack:
        return Out(InBack, t);
    case Ease::InOutBack: {
        // Stronger overshoot for the two halves, as the common curve has it.
        constexpr float c = kBack * 1.525f;
        // c is about 2.595, which makes this curve dip to about -0.2. InOut halves that, so the
        // blend overshoots by about 0.1, as InBack does.
        auto in = [](float x) { return (c + 1.f) * x * x * x - c * x * x; };
        return InOut(in, t);
    }
    case Ease::InElastic:
        return InElastic(t);
    case Ease::OutElastic:
        return Out(InElastic, t);
    case Ease::InOutElastic:
        return InOut(InElastic, t);
    case Ease::InBounce:
        return InBounce(t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return InOut(InBounce, t);
    }
    return Out(quad, t);
}

// ---- handle ------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease)
{
    if (_system != nullptr) {
        if (auto* r = _system->Find(_index, _generation)) {
            r->ease = ease;
        }
    }
    return *this;
}

// Matters only until the tween starts moving, since Step no longer looks at the delay after that.
// Negative values count as 0.
Tween& Tween::SetDelay(float seconds)
{
    if (_system != nullptr) {
        if (auto* r = _system->Find(_index, _generation)) {
            r->delay = seconds > 0.f ? seconds : 0.f;
        }
    }
    return *this;
}

// Swaps the two ends: with the target at 2 and an end of 10, the target jumps to 10 at once and
// then travels back to 2. A punch is left out because its end is an offset and not a place to
// travel to.
Tween& Tween::From()
{
    if (_system != nullptr) {
        if (auto* r = _system->Find(_index, _generation); r != nullptr && !r->punch) {
            // Raised because the setter runs foreign code: if that ends tweens, their slots must
            // not be freed while r is in use.
            ++_system->_busy;
            const TweenValue current = r->get();
            const TweenValue end = r->end;
            r->end = current;
            _system->SetFrom(*r, end);
            _system->Idle();
        }
    }
    return *this;
}

Tween& Tween::From(float value)
{
    return FromPacked(TweenValueKind::Float, Detail::TweenTraits<float>::Pack(value));
}
Tween& Tween::From(const Vec2& value)
{
    return FromPacked(TweenValueKind::Vec2, Detail::TweenTraits<Vec2>::Pack(value));
}
Tween& Tween::From(const Vec3& value)
{
    if (_system != nullptr) {
        if (auto* r = _system->Find(_index, _generation); r != nullptr && r->kind == TweenValueKind::Quat) {
            // Euler angles in degrees on a rotation.
            return FromPacked(TweenValueKind::Quat, Detail::TweenTraits<Quat>::Pack(Maths::Euler(value)));
        }
    }
    return FromPacked(TweenValueKind::Vec3, Detail::TweenTraits<Vec3>::Pack(value));
}
Tween& Tween::From(const Quat& value)
{
    return FromPacked(TweenValueKind::Quat, Detail::TweenTraits<Quat>::Pack(value));
}
Tween& Tween::From(const Colour& value)
{
    return FromPacked(TweenValueKind::Colour, Detail::TweenTraits<Colour>::Pack(value));
}

Tween& Tween::FromPacked(TweenValueKind kind, const TweenValue& value)
{
    if (_system == nullptr) {
        return *this;
    }
    auto* r = _system->Find(_index, _generation);
    if (r == nullptr || r->punch) {
        return *this;
    }
    if (r->kind != kind) {
        if (_system->_log != nullptr) {
            _system->_log->Warning("Tween start value ignored: it does not match the tweened value's type");
        }
        return *this;
    }
    ++_system->_busy;
    _system->SetFrom(*r, value);
    _system->Idle();
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type)
{
    if (_system != nullptr) {
        if (auto* r = _system->Find(_index, _generation)) {
            // A negative count becomes -1, meaning endless, and 0 becomes a single run.
            r->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
            r->loopType = type;
        }
    }
    return *this;
}

// Replaces an earlier callback. It runs when the tween ends by itself or by a kill with complete
// set, provided the owner is still alive; a plain kill drops it.
Tween& Tween::OnComplete(Function<void()> callback)
{
    if (_system != nullptr) {
        if (auto* r = _system->Find(_index, _generation)) {
            r->onComplete = std::move(callback);
        }
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled)
{
    if (_system != nullptr) {
        if (auto* r = _system->Find(_index, _generation)) {
            r->unscaled = unscaled;
        }
    }
    return *this;
}

// The handle is dead as soon as Finish marks the record, but inside a Step or another kill the
// callback waits for the outer call's Idle.
void Tween::Kill(bool complete)
{
    if (_system == nullptr || _system->Find(_index, _generation) == nullptr) {
        return;
    }
    ++_system->_busy;
    _system->Finish(_index, complete);
    _system->Idle();
}

bool Tween::IsActive() const
{
    return _system != nullptr && _system->Find(_index, _generation) != nullptr;
}

// False while the delay runs, when IsActive is already true.
bool Tween::IsPlaying() const
{
    if (_system == nullptr) {
        return false;
    }
    const auto* r = static_cast<const TweenSystem*>(_system)->Find(_index, _generation);
    return r != nullptr && r->moving;
}

// ---- system ------------------------------------------------------------------

TweenSystem::Record* TweenSystem::Find(std::uint32_t index, std::uint32_t generation)
{
    // The generation tells a handle from a later user of the same slot: Idle raises it when the
    // slot is freed, so old handles stop matching.
    if (index >= _records.size()) {
        return nullptr;
    }
    Record& r = _records[index];
    return r.alive && r.generation == generation ? &r : nullptr;
}

const TweenSystem::Record* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) const
{
    if (index >= _records.size()) {
        return nullptr;
    }
    const Record& r = _records[index];
    return r.alive && r.generation == generation ? &r : nullptr;
}

int TweenSystem::CurrentFrame() const
{
    return _clock != nullptr ? _clock->frameCount : -1;
}

bool TweenSystem::OwnerAlive(const Record& r) const
{
    return !r.hasOwner || Detail::IsAlive(r.owner);
}

Tween TweenSystem::Create(const void* target, ObjectId owner, TweenValueKind kind, Getter get, Setter set,
    const TweenValue& end, float duration, bool punch, int vibrato, float elasticity)
{
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_records.size());
        _records.emplace_back();
    }
    Record& r = _records[index];
    // The generation must outlive the reset, otherwise handles to the slot's former tweens could
    // match the new one.
    const std::uint32_t generation = r.generation;
    r = Record {};
    r.generation = generation;
    r.alive = true;
    r.punch = punch;
    r.kind = kind;
    r.vibrato = vibrato < 1 ? 1 : vibrato;
    r.elasticity = Maths::Clamp01(elasticity);
    r.bornFrame = CurrentFrame();
    r.duration = duration > 0.f ? duration : 0.f;
    r.target = target;
    r.owner = owner;
    r.hasOwner = owner.generation != 0;
    r.end = end;
    r.get = std::move(get);
    r.set = std::move(set);
    // The start value is not read here. Step asks the getter when the delay is over, so a delayed
    // tween sets out from wherever the target is by then.
    PushWithRoom(_active, index);
    LinkToTarget(index);
    return Tween(this, index, generation);
}

// Appends the record to a doubly linked chain of indices kept per target, so Kill and CountOf
// visit only that target's tweens, oldest first. A tween without a target joins no chain and
// cannot be killed by target.
void TweenSystem::LinkToTarget(std::uint32_t index)
{
    Record& r = _records[index];
    if (r.target == nullptr) {
        return;
    }
    TargetChain& chain = _byTarget[r.target];
    r.prevOfTarget = chain.last;
    r.nextOfTarget = kNoRecord;
    if (chain.last != kNoRecord) {
        _records[chain.last].nextOfTarget = index;
    } else {
        chain.first = index;
    }
    chain.last = index;
    r.linked = true;
}

// Needs r.target to look up the chain, so Idle calls it before clearing that field. An emptied
// chain is erased, so the map does not fill up with targets that have no tweens left.
void TweenSystem::UnlinkFromTarget(std::uint32_t index)
{
    Record& r = _records[index];
    TargetChain* chain = r.linked ? _byTarget.Find(r.target) : nullptr;
    if (chain == nullptr) {
        return;
    }
    r.linked = false;
    if (r.prevOfTarget != kNoRecord) {
        _records[r.prevOfTarget].nextOfTarget = r.nextOfTarget;
    } else {
        chain->first = r.nextOfTarget;
    }
    if (r.nextOfTarget != kNoRecord) {
        _records[r.nextOfTarget].prevOfTarget = r.prevOfTarget;
    } else {
        chain->last = r.prevOfTarget;
    }
    r.prevOfTarget = r.nextOfTarget = kNoRecord;
    if (chain->first == kNoRecord) {
        _byTarget.Erase(r.target);
    }
}

void TweenSystem::SetFrom(Record& r, const TweenValue& from)
{
    r.start = from;
    // Marks the start as known, so Step will not replace it with the getter's value. The target
    // moves at once, even if a delay is still running.
    r.started = true;
    if (OwnerAlive(r)) {
        r.set(from);
    }
}

TweenValue TweenSystem::ValueAt(const Record& r, float eased) const
{
    TweenValue out;
    if (r.punch) {
        // Swings of decaying size; those back past the start scaled by elasticity.
        const float p = Maths::Clamp01(eased);
        float wave = std::sin(kPi * static_cast<float>(r.vibrato) * p);
        if (wave < 0.f) {
            wave *= r.elasticity;
        }
        // The swing shrinks to nothing as p reaches 1. With vibrato 2 and elasticity 0.5, p = 0.25
        // gives k = 0.75 and p = 0.75 gives 0.25 * -0.5 = -0.125, so the value swings out by three
        // quarters of the punch and later an eighth of it the other way.
        const float k = (1.f - p) * wave;
        for (int i = 0; i < 4; ++i) {
            out.v[i] = r.start.v[i] + r.end.v[i] * k;
        }
        return out;
    }
    if (r.kind == TweenValueKind::Quat) {
        using Q = Detail::TweenTraits<Quat>;
        return Q::Pack(Maths::SlerpUnclamped(Q::Unpack(r.start), Q::Unpack(r.end), eased));
    }
    for (int i = 0; i < 4; ++i) {
        out.v[i] = r.start.v[i] + (r.end.v[i] - r.start.v[i]) * eased;
    }
    return out;
}

// Where the tween must come to rest. Two yoyo loops go out and back and rest at the start, three
// rest at the end; a punch returns to its start.
TweenValue TweenSystem::FinalValue(const Record& r) const
{
    if (r.punch) {
        return r.start;
    }
    if (r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0) {
        return r.start;
    }
    return r.end;
}

// Callers raise _busy first, so the slot cannot be freed while the setter runs. With the owner
// gone, a completing kill becomes a plain one and the target is left alone.
void TweenSystem::Finish(std::uint32_t index, bool complete)
{
    Record& r = _records[index];
    if (!r.alive) {
        return;
    }
    if (complete && OwnerAlive(r)) {
        if (!r.started) {
            // A tween completed before it ever moved has no start yet, and FinalValue may return
            // it.
            r.start = r.get();
            r.started = true;
        }
        r.set(FinalValue(r));
        // The setter may itself have killed this tween; the check keeps the record from being
        // queued twice.
        if (r.alive) {
            r.alive = false;
            PushWithRoom(_completed, index);
        }
        return;
    }
    r.alive = false;
    PushWithRoom(_released, index);
}

int TweenSystem::Kill(const void* target, bool complete)
{
    int killed = 0;
    ++_busy;
    // Records stay linked until the outermost Idle, and a tween that a
    // completion adds to the same target joins the chain's end, as it would
    // the active list's.
    const TargetChain* chain = _byTarget.Find(target);
    for (std::uint32_t index = chain != nullptr ? chain->first : kNoRecord; index != kNoRecord;
         index = _records[index].nextOfTarget) {
        if (_records[index].alive) {
            Finish(index, complete);
            ++killed;
        }
    }
    Idle();
    return killed;
}

void TweenSystem::KillAll()
{
    ++_busy;
    for (std::size_t i = 0; i < _active.size(); ++i) {
        Finish(_active[i], false);
    }
    Idle();
}

int TweenSystem::CountOf(const void* target) const
{
    int n = 0;
    const TargetChain* chain = _byTarget.Find(target);
    for (std::uint32_t index = chain != nullptr ? chain->first : kNoRecord; index != kNoRecord;
         index = _records[index].nextOfTarget) {
        n += _records[index].alive ? 1 : 0;
    }
    return n;
}

int TweenSystem::ActiveCount() const
{
    int n = 0;
    for (std::uint32_t index : _active) {
        n += _records[index].alive ? 1 : 0;
    }
    return n;
}

void TweenSystem::RunCompletions()
{
    // Index loop: a callback may complete more tweens.
    for (std::size_t i = 0; i < _completed.size(); ++i) {
        const std::uint32_t index = _completed[i];
        Record& r = _records[index];
        // Moved out before the call, so the record no longer owns what is being run. The record
        // can be queued for release before the call, since Idle sweeps only after this loop.
        Function<void()> callback = std::move(r.onComplete);
        r.onComplete = nullptr;
        PushWithRoom(_released, index);
        // Checked again because an earlier callback may have destroyed the owner.
        if (callback && OwnerAlive(r)) {
            callback();
        }
    }
    _completed.clear();
}

void TweenSystem::Idle()
{
    if (--_busy > 0) {
        return;
    }
    // Holding the count at 1 makes an Idle inside a callback return early; the completions it
    // leaves behind are picked up by the loop already running.
    ++_busy;
    RunCompletions();
    --_busy;
    // Dead records leave the active list before they can be reused. Every
    // dead record passes through _released, so a call that ended nothing
    // costs no scan; between steps the scan waits until the dead are many,
    // so a phase change that kills a tween on each of thousands of runners
    // stays linear.
    if (_released.empty() || (!_stepping && _released.size() * 4 < _active.size())) {
        // With 1000 entries in the active list, 249 dead ones wait and 250 start the sweep; at the
        // end of a Step a single one is enough.
        return;
    }
    std::erase_if(_active, [this](std::uint32_t index) { return !_records[index].alive; });
    for (std::uint32_t index : _released) {
        UnlinkFromTarget(index);
        Record& r = _records[index];
        ++r.generation;
        r.get = nullptr;
        r.set = nullptr;
        r.onComplete = nullptr;
        r.target = nullptr;
        PushWithRoom(_free, index);
    }
    _released.clear();
}

void TweenSystem::Step(float scaledDelta, float realDelta)
{
    ++_busy;
    const int frame = CurrentFrame();
    // Tweens created by setters during the loop are appended past this count and wait for the next
    // Step.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = _active[i];
        Record& r = _records[index];
        if (!r.alive) {
            continue;
        }
        if (!OwnerAlive(r)) {
            // The object is gone: never touch its target again.
            r.alive = false;
            PushWithRoom(_released, index);
            continue;
        }
        if (_clock != nullptr && r.bornFrame == frame) {
            continue; // starts counting next frame
        }
        float dt = r.unscaled ? realDelta : scaledDelta;
        if (!r.moving) {
            r.delayElapsed += dt;
            if (r.delayElapsed < r.delay) {
                continue;
            }
            // The time left over from the delay goes into the motion: a delay of 0.5 with 0.55
            // elapsed starts the tween 0.05 in.
            dt = r.delayElapsed - r.delay;
            r.moving = true;
        }
        if (!r.started) {
            r.start = r.get();
            r.started = true;
        }
        // A zero duration ends on its first moving step, even with endless loops, and so is not
        // divided by below.
        bool finished = r.duration <= 0.f;
        if (!finished) {
            r.loopElapsed += dt;
            if (r.loopElapsed >= r.duration) {
                // One long frame may cover several loops: 2.5 s at a duration of 1 is two laps
                // with 0.5 s left over.
                const float laps = std::floor(r.loopElapsed / r.duration);
                r.loopElapsed -= laps * r.duration;
                if (r.loops < 0) {
                    // Endless: only the direction matters.
                    r.loop = (r.loop + static_cast<int>(std::fmod(laps, 2.f))) % 2;
                } else {
                    // Compared as floats, because a very short duration can give more laps than an
                    // int holds.
                    const float total = static_cast<float>(r.loop) + laps;
                    finished = total >= static_cast<float>(r.loops);
                    r.loop = finished ? r.loops : static_cast<int>(total);
                }
            }
        }
        if (finished) {
            r.set(FinalValue(r));
            if (r.alive) {
                r.alive = false;
                PushWithRoom(_completed, index);
            }
            continue;
        }
        const float local = r.loopElapsed / r.duration;
        // Odd loops of a yoyo run the time backwards, so the return retraces the same eased path.
        const bool backward = r.loopType == LoopType::Yoyo && r.loop % 2 == 1;
        r.set(ValueAt(r, Evaluate(r.ease, backward ? 1.f - local : local)));
    }
    // Set only around this Idle, so an outermost Step in which tweens ended sweeps them at once,
    // however few they are.
    _stepping = true;
    Idle();
    _stepping = false;
}

// ---- shortcuts -------------------------------------------------------------

namespace Tweening {

// The owner's id lets Step notice that the object is gone before the captured reference is used.
// The transform tweens here share &t as their target, so killing by it ends moves, turns and
// scalings together.
Tween Move(Transform& t, const Vec3& end, float duration)
{
    return t.GetObject().GetEngine().Tweens().To(
        &t, t.GetObject().Id(), [&t] { return t.Position(); }, [&t](const Vec3& v) { t.SetPosition(v); }, end,
        duration);
}

Tween LocalMove(Transform& t, const Vec3& end, float duration)
{
    return t.GetObject().GetEngine().Tweens().To(
        &t, t.GetObject().Id(), [&t] { return t.LocalPosition(); },
        [&t](const Vec3& v) { t.SetLocalPosition(v); }, end, duration);
}

Tween Rotate(Transform& t, const Quat& end, float duration)
{
    return t.GetObject().GetEngine().Tweens().To(
        &t, t.GetObject().Id(), [&t] { return t.Rotation(); },
        [&t](const Quat& q) { t.SetRotation(glm::normalize(q)); }, end, duration);
}

// The angles become one quaternion up front, so the tween blends two orientations and does not
// count turns.
Tween RotateEuler(Transform& t, const Vec3& endDegrees, float duration)
{
    return Rotate(t, Maths::Euler(endDegrees), duration);
}

Tween LocalRotateEuler(Transform& t, const Vec3& endDegrees, float duration)
{
    return t.GetObject().GetEngine().Tweens().To(
        &t, t.GetObject().Id(), [&t] { return t.LocalRotation(); },
        [&t](const Quat& q) { t.SetLocalRotation(glm::normalize(q)); }, Maths::Euler(endDegrees), duration);
}

Tween Scale(Transform& t, const Vec3& end, float duration)
{
    return t.GetObject().GetEngine().Tweens().To(
        &t, t.GetObject().Id(), [&t] { return t.LocalScale(); }, [&t](const Vec3& v) { t.SetLocalScale(v); },
        end, duration);
}

Tween Scale(Transform& t, float end, float duration)
{
    return Scale(t, Vec3(end), duration);
}

Tween PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity)
{
    return t.GetObject().GetEngine().Tweens().Punch(
        &t, t.GetObject().Id(), [&t] { return t.LocalScale(); }, [&t](const Vec3& v) { t.SetLocalScale(v); },
        punch, duration, vibrato, elasticity);
}

Tween PunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity)
{
    return t.GetObject().GetEngine().Tweens().Punch(
        &t, t.GetObject().Id(), [&t] { return t.LocalPosition(); },
        [&t](const Vec3& v) { t.SetLocalPosition(v); }, punch, duration, vibrato, elasticity);
}

// The target is the material and not its owner, so a kill by renderer does not reach this tween.
// The property name is copied because the view may not outlive the call, while the tween keeps
// using it; the material must live as long as the owner does.
Tween Color(TweenSystem& tweens, Material& material, ObjectId owner, std::string_view property,
    const Colour& end, float duration)
{
    std::string prop(property);
    return tweens.To(
        &material, owner, [&material, prop] { return material.GetColor(prop); },
        [&material, prop](const Colour& c) { material.SetColor(prop, c); }, end, duration);
}

Tween Color(MeshRenderer& renderer, const Colour& end, float duration, std::string_view property)
{
    return Color(
        renderer.GetEngine().Tweens(), renderer.material, renderer.GetObject().Id(), property, end, duration);
}

Tween Color(SpriteRenderer& renderer, const Colour& end, float duration)
{
    return renderer.GetEngine().Tweens().To(
        &renderer, renderer.GetObject().Id(), [&renderer] { return renderer.Color(); },
        [&renderer](const Colour& c) { renderer.SetColor(c); }, end, duration);
}

Tween Weight(PostProcessVolume& volume, float end, float duration)
{
    return volume.GetEngine().Tweens().To(
        &volume, volume.GetObject().Id(), [&volume] { return volume.Weight(); },
        [&volume](float w) { volume.SetWeight(w); }, end, duration);
}

Tween Volume(AudioSource& source, float end, float duration)
{
    return source.GetEngine().Tweens().To(
        &source, source.GetObject().Id(), [&source] { return source.Volume(); },
        [&source](float v) { source.SetVolume(v); }, end, duration);
}

// value must stay in place for as long as the owner lives. With an owner of generation 0 nothing
// is checked, and the caller has to kill the tween before value goes away.
Tween Float(TweenSystem& tweens, float& value, ObjectId owner, float end, float duration)
{
    return tweens.To(
        &value, owner, [&value] { return value; }, [&value](float v) { value = v; }, end, duration);
}

} // namespace Tweening
} // namespace Platform
