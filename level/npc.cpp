/*
 * Steers a runner from one random destination to the next and keeps the level's shared crowd
 * counts in step with it. Start enters it in the count and draws its speed; Step then moves and
 * turns it, drawing a new destination on arrival. The alarm reads counts that earlier alarms,
 * deaths and move phases changed, so the order in which runners hear it decides who may run on.
 */
#include "level/npc.h"

#include <cmath>

#include "level/contestants.h"

namespace Ornel::Core {

namespace {
constexpr float kTurnRate = 10.f; // per second: turning towards the destination
constexpr float kArrivedDistance = 1.f; // world units: a destination this near is replaced
} // namespace

CrowdCounters* Npc::Counters() const
{
    LevelManager* level = levelManager.Get();
    return level != nullptr ? &level->Crowd() : nullptr;
}

void Npc::OnEnable()
{
    if (Contestants* crowd = GetObject().GetComponentInParent<Contestants>();
        crowd != nullptr && crowd->IsActiveAndEnabled()) {
        crowd->Join(*this);
    }
}

void Npc::OnDisable()
{
    if (Contestants* crowd = Crowd()) {
        crowd->Leave(*this);
    }
    Character::OnDisable();
}

void Npc::Start()
{
    Character::Start();
    if (CrowdCounters* counts = Counters()) {
        ++counts->countOfNpcs;
    }
    speed = GetRandom().Range(speedRandom.x, speedRandom.y);
    GenerateNewDestination();
}

void Npc::GenerateNewDestination()
{
    const float z = GetTransform().Position().z;
    // The new z is measured from the present position, so at z 20 with the default 6 the
    // destination is at z 26.
    State().destination = {GetRandom().Range(-roadWidth, roadWidth), 0.f, z + goalDistance};
}

void Npc::Update()
{
    // The exponential makes smoothing independent of frame rate: acceleration 5 over 0.02 s gives
    // about 0.095, and a zero frame time gives 0.
    Step(1.f - std::exp(-GetTime().DeltaTime() * acceleration));
}

void Npc::Step(float k)
{
    // The base's step: speed factor, "Speed", the caught-moving check.
    SmoothSpeedBy(IsMoving() ? 1.f : 0.f, k);
    CheckCaught();
    // A second approach per frame: the crowd reacts twice as fast as the base.
    SmoothSpeedBy(IsMoving() ? 1.f : 0.f, Platform::Maths::Clamp01(k));

    Platform::Transform& transform = GetTransform();
    const float dt = GetTime().DeltaTime();
    const Platform::Vec3 destination = State().destination;
    const Platform::Vec3 v = destination - transform.Position();
    const float length = glm::length(v);
    // A runner exactly on its destination gets a zero direction, as dividing by zero would put NaN
    // in its position.
    const Platform::Vec3 direction = length > 0.f ? v / length : Platform::Vec3(0.f);
    transform.SetPosition(transform.Position() + direction * (speed * SpeedMultiplier() * dt));
    if (glm::length(destination - transform.Position()) < kArrivedDistance) {
        GenerateNewDestination();
    }
    if (IsMoving() && length > 0.f) {
        const Platform::Quat look = Platform::Maths::LookRotation(v);
        transform.SetRotation(Platform::Maths::Slerp(transform.Rotation(), look, dt * kTurnRate));
    }
}

void Npc::OnEnemyMove(bool isMoving)
{
    Character::OnEnemyMove(isMoving);
    if (isMoving) {
        if (CrowdCounters* counts = Counters()) {
            // Every runner told of the phase writes the same zero, so repeats do no harm.
            counts->countOfUnStopNpcs = 0;
        }
        SetMoving(true);
    }
}

void Npc::OnAlarm()
{
    CrowdCounters* counts = Counters();
    if (counts == nullptr) {
        SetMoving(false); // no level to count against: nobody runs on
    } else if (counts->countOfUnStopNpcs > 1) {
        // Counts of 0 and 1 pass this test, so at most two run on per move phase.
        SetMoving(false);
    } else if (counts->countOfDeadNpc >= counts->countOfNpcs - 1) {
        // With 10 counted, 8 dead still allows a run (8 < 9), while 9 dead stops the last one.
        SetMoving(false);
    } else if (GetRandom().Range(0.f, 1.f) > RunOnChance) {
        SetMoving(false);
    } else {
        ++counts->countOfUnStopNpcs;
    }
}

void Npc::Die(bool shoot)
{
    Character::Die(shoot);
    if (CrowdCounters* counts = Counters()) {
        ++counts->countOfDeadNpc;
    }
}

void Npc::ReachGoal(bool reachGoal)
{
    Character::ReachGoal(reachGoal);
    if (Platform::Animator* a = animator.Get()) {
        a->GetTransform().SetLocalRotation(Platform::Maths::Identity());
        a->SetTrigger(ARoll);
    }
}

} // namespace Ornel::Core
