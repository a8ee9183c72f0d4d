/*
 * Runs the phase clock of a level and keeps its bills. Start connects to the game manager, numbers
 * the runners and places the goal, but Update does nothing until the Start action has arrived.
 * From then on Update adds up scaled time, raises the alarm near the end of a move phase, and at
 * the end of each phase flips the direction, tells the runners, turns the watcher and draws the
 * next length. Deaths and finishes reported to it both end in AddBill.
 */
#include "level/level_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "audio/sound_manager.h"
#include "flow/game_manager.h"
#include "level/enemy.h"
#include "level/goal.h"
#include "level/npc.h"
#include "level/player_controller.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace Ornel::Core {

namespace {
constexpr std::int32_t kWatcherNumber = 0; // shows no number
constexpr std::int32_t kPlayerNumber = 10;
constexpr std::int32_t kDeathBills = 10;
constexpr std::int32_t kFinishBills = 5;
constexpr float kAlarmFadeSeconds = 0.5f;
constexpr float kAlarmSoundVolume = 0.1f;
constexpr float kWeightBlendSeconds = 0.5f;
} // namespace

std::vector<Npc*> LevelManager::Npcs() const
{
    std::vector<Npc*> out;
    out.reserve(_npcs.size());
    for (const auto& npc : _npcs) {
        if (Npc* n = npc.Get()) {
            out.push_back(n);
        }
    }
    return out;
}

std::int32_t LevelManager::GoalDistanceFor(std::int32_t continuesIndex,
    std::int32_t increaseDistanceEachLevel, std::int32_t minGoalDistance, std::int32_t maxGoalDistance,
    std::int32_t goalDistanceBetweenLevels, std::int32_t* step)
{
    // Wide arithmetic: a stored index may be anything, and the smallest
    // integer divided by -1 does not fit.
    const std::int64_t wideStep = increaseDistanceEachLevel == 0
        ? 0
        : static_cast<std::int64_t>(continuesIndex) / static_cast<std::int64_t>(increaseDistanceEachLevel);
    std::int64_t distance = static_cast<std::int64_t>(minGoalDistance)
        + static_cast<std::int64_t>(goalDistanceBetweenLevels) * wideStep;
    if (distance < minGoalDistance) {
        distance = minGoalDistance;
    } else if (distance > maxGoalDistance) {
        distance = maxGoalDistance;
    }
    if (step != nullptr) {
        *step = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            wideStep, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
    return static_cast<std::int32_t>(distance);
}

void LevelManager::Awake()
{
    Instance = this;
}

void LevelManager::OnDestroy()
{
    // A newer manager may already have taken the slot in its Awake; clearing it then would leave
    // the new level without an instance.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void LevelManager::Start()
{
    using Framewright::Core::GameManager;
    if (GameManager* manager = GameManager::Instance) {
        Connect(
            manager->ONGameAction, [this](Framewright::Core::GameAction action) { OnGameAction(action); });
        _soundManager = manager->SoundManager();
    } else {
        GetLog().Warning("Level manager found no game manager: the level cannot start");
    }

    _npcs.clear();
    for (Npc* npc : GetObject().GetComponentsInChildren<Npc>()) {
        _npcs.emplace_back(npc);
        // The designer field itself is the counter: three contestants starting at 20 get 20, 21
        // and 22, and the field is left at 23.
        npc->SetNumber(numberStartAt);
        ++numberStartAt;
    }
    if (Enemy* watcher = enemy.Get()) {
        watcher->SetNumber(kWatcherNumber);
    }
    if (PlayerController* player = playerController.Get()) {
        player->SetNumber(kPlayerNumber);
    }
    PlaceGoal();
}

void LevelManager::PlaceGoal()
{
    using Framewright::Core::GameManager;
    // Without a game manager or level system the index stays 0, which gives step 0 and so no added
    // distance.
    std::int32_t continues = 0;
    if (GameManager* manager = GameManager::Instance) {
        if (auto* levels = manager->LevelSystem()) {
            continues = levels->CurrentLevelContinuesIndex();
        }
    }
    goalDistance = GoalDistanceFor(continues, increaseDistanceEachLevel, minGoalDistance, maxGoalDistance,
        goalDistanceBetweenLevels, &_levelStep);
    GetLog().Info("Level step " + std::to_string(_levelStep));
    const Platform::Vec3 at = Platform::Maths::Forward * static_cast<float>(goalDistance);
    _goal = goal.Instantiate(GetEngine(), at, Platform::Maths::Identity());
}

void LevelManager::OnGameAction(Framewright::Core::GameAction action)
{
    if (action != Framewright::Core::GameAction::Start) {
        return;
    }
    _isGameOn = true;
    if (Enemy* watcher = enemy.Get()) {
        watcher->SetGameOn(true);
    }
    for (std::size_t i = 0; i < _npcs.size(); ++i) {
        if (Npc* npc = _npcs[i].Get()) {
            npc->SetGameOn(true);
        }
    }
    if (PlayerController* player = playerController.Get()) {
        player->SetGameOn(true);
    }
}

void LevelManager::Update()
{
    if (!_isGameOn) {
        return;
    }
    _currentTimer += GetTime().DeltaTime();
    // The duration is still 0 on the first running frame, so this test passes at once and the run
    // opens with a move phase.
    if (_currentTimer >= _currentDuration) {
        _isMoving = !_isMoving;
        // Runners are told before the timer and the duration are renewed, so a handler that reads
        // them here still sees the old phase's values, while IsMoving already gives the new one.
        TriggerMove(_isMoving);
        _currentTimer = 0.f;
        _isFacingTheRightWay = false;
        // The callback keeps its own copy of the counter. If phase 5's turn ends once the counter
        // stands at 6, the two differ and the flag stays false.
        const std::uint32_t phase = ++_phase;
        if (Enemy* watcher = enemy.Get()) {
            Platform::Ref<LevelManager> self(this);
            watcher->SetMoving(_isMoving, [self, phase] {
                // A turn that ends after the next phase began says nothing about it.
                if (LevelManager* m = self.Get(); m != nullptr && m->_phase == phase) {
                    m->_isFacingTheRightWay = true;
                }
            });
        }
        GenerateNewDuration();
    } else if (_isMoving && !_triggeredAlarm && _currentTimer >= _currentDuration - alarm) {
        // With a 3 s phase and an alarm of 0.5 s this runs on the first frame at or past 2.5 s;
        // TriggerAlarm sets the flag that keeps it from repeating.
        TriggerAlarm();
    }
}

void LevelManager::GenerateNewDuration()
{
    // The direction must have been flipped before this call, since it selects the range for the
    // phase now beginning.
    const Platform::Vec2 range = _isMoving ? moveDuration : stopDuration;
    _currentDuration = GetRandom().Range(range.x, range.y);
    _triggeredAlarm = false;
}

void LevelManager::TriggerMove(bool value)
{
    OnMove.Raise(value);
    for (std::size_t i = 0; i < _npcs.size(); ++i) {
        if (Npc* npc = _npcs[i].Get()) {
            npc->OnEnemyMove(value);
        }
    }
    if (PlayerController* player = playerController.Get()) {
        player->OnEnemyMove(value);
    }
    // A stop phase leaves the alarm's sound and screen effect as they are; both fade out when the
    // next move phase begins.
    if (!value) {
        return;
    }
    if (Platform::AudioSource* source = alarmAudioSource.Get()) {
        // A fade still running would fight this one.
        GetEngine().Tweens().Kill(source);
        Platform::Ref<Platform::AudioSource> sound(source);
        Platform::Tweening::Volume(*source, 0.f, kAlarmFadeSeconds).OnComplete([sound] {
            if (Platform::AudioSource* s = sound.Get()) {
                s->Stop();
            }
        });
    }
    StartRoutine(SetVolumeWeight(alarmVolume, 0.f));
}

void LevelManager::TriggerAlarm()
{
    _triggeredAlarm = true;
    OnAlarm.Raise();
    for (std::size_t i = 0; i < _npcs.size(); ++i) {
        if (Npc* npc = _npcs[i].Get()) {
            npc->OnAlarm();
        }
    }
    if (PlayerController* player = playerController.Get()) {
        player->OnAlarm();
    }
    if (Platform::AudioSource* source = alarmAudioSource.Get()) {
        source->Play();
        // The last move phase's fade-out must not stop this sound.
        GetEngine().Tweens().Kill(source);
        Platform::Tweening::Volume(*source, kAlarmSoundVolume, kAlarmFadeSeconds);
    }
    // Ends the fade-out begun by the last move phase, which would otherwise write the same weight
    // as the new blend. It stops all of this component's routines, so one added for another
    // purpose would end here too.
    StopAllRoutines();
    StartRoutine(SetVolumeWeight(alarmVolume, 1.f));
}

// Returns a step for the scheduler to call once a frame. Going from weight 1 to 0, 0.125 s of
// elapsed time is a quarter of the blend and sets the weight to 0.75.
Platform::RoutineStep LevelManager::SetVolumeWeight(
    Platform::Ref<Platform::PostProcessVolume> volume, float weight)
{
    struct Blend {
        bool started = false;
        float from = 0.f;
        float t = 0.f; // seconds
    };
    Platform::Ref<LevelManager> self(this);
    // The blend's state lives in the routine itself, which the scheduler
    // moves but never copies.
    return [volume, weight, blend = Blend {}, self]() mutable -> Platform::Wait {
        Platform::PostProcessVolume* v = volume.Get();
        LevelManager* m = self.Get();
        if (v == nullptr || m == nullptr) {
            return Platform::Wait::Done();
        }
        if (!blend.started) {
            blend.started = true;
            // The start weight is read on the first step, not when the routine is made, so the
            // blend continues from whatever the volume shows by then.
            blend.from = v->Weight();
        } else if (blend.t > kWeightBlendSeconds) {
            // The end is tested before time is added, so the step that passes 0.5 s still writes
            // the exact target, and the routine finishes on a later call.
            return Platform::Wait::Done();
        }
        blend.t += m->GetTime().DeltaTime();
        const float k = std::min(1.f, blend.t / kWeightBlendSeconds);
        v->SetWeight(blend.from + (weight - blend.from) * k);
        return Platform::Wait::NextFrame();
    };
}

void LevelManager::AddBill(std::int32_t amount)
{
    // Held at the ends of the range: a stray amount must not overflow the count.
    const std::int64_t total = static_cast<std::int64_t>(_billsCount) + amount;
    _billsCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        total, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    // Listeners get the amount asked for, even when the total was held at a limit and moved by
    // less.
    OnBill.Raise(_billsCount, amount);
    if (Framewright::Core::SoundManager* sound = _soundManager.Get()) {
        sound->PlaySfx(Framewright::Core::SfxType::Coin);
    }
}

void LevelManager::CharacterDie(Character& character, bool shoot)
{
    if (shoot) {
        if (Enemy* watcher = enemy.Get()) {
            // The shot brings the death animation when it lands, but the bills and the event below
            // do not wait for the flight.
            watcher->Shoot(character);
        }
    }
    AddBill(kDeathBills);
    OnCharacterDie.Raise(character);
}

void LevelManager::OnCharacterReachGoal(Character& character)
{
    (void)character;
    AddBill(kFinishBills);
}

float LevelManager::GetSliderFillAmount() const
{
    // The duration test also keeps the division below from dividing by zero before the run starts.
    if (!_isMoving || _currentDuration <= 0.f) {
        return 1.f;
    }
    // Fills as the phase passes, opposite to the watcher's indicator: 1 s into a 4 s move phase
    // this gives 0.25, the indicator 0.75.
    return _currentTimer / _currentDuration;
}

Platform::Colour LevelManager::GetSliderColor() const
{
    if (!_isMoving || _currentDuration <= 0.f) {
        return sliderDangerColor;
    }
    // The blend rises fast and then flattens: 0 at the start, about 0.39 halfway and about 0.63 at
    // the end. The full danger colour therefore appears only with the jump into the stop phase.
    const float k = 1.f - std::exp(-_currentTimer / _currentDuration);
    const Platform::Colour& a = sliderNormalColor;
    const Platform::Colour& b = sliderDangerColor;
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

} // namespace Ornel::Core
