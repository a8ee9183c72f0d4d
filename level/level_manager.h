#pragma once
// Drives one level: once the game starts, an endless alternation of move
// phases (the watcher's back is turned) and stop phases (it faces the track),
// each of a random length, with an alarm a moment before each stop phase.
// It turns the watcher and tells every runner at each change, numbers the
// runners, places the goal further away as levels are won, and keeps the
// level's bills: 10 per death, 5 per finish, 1 per bill picked up.
//
// The run is never stopped: after a win or a loss the watcher keeps turning
// and the contestants keep running, dying and finishing. A pause freezes it
// through the time scale only.

#include <cstdint>
#include <vector>

#include "flow/game_state.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/render.h"
#include "platform/template.h"

namespace Framewright::Core {
class GameManager;
class SoundManager;
} // namespace Framewright::Core

namespace Ornel::Core {

class Character;
class PlayerController;
class Enemy;
class Npc;
class Goal;

// The level's contestant counts, which the alarm rule reads. They belong to
// one level scene and start at zero with it.
struct CrowdCounters {
    std::int32_t countOfUnStopNpcs = 0; // kept running at this alarm; reset each move phase
    std::int32_t countOfDeadNpc = 0; // died in this level
    std::int32_t countOfNpcs = 0; // reached their first frame in this level
};

class LevelManager : public Platform::Component {
public:
    // The level manager created last; none once it is gone.
    inline static LevelManager* Instance = nullptr;

    // Designer data
    Platform::Ref<Platform::AudioSource> alarmAudioSource; // plays the alarm sound
    Platform::Ref<Platform::PostProcessVolume> alarmVolume; // the alarm's screen effect
    Platform::Ref<PlayerController> playerController; // the player's runner
    Platform::Ref<Enemy> enemy; // the watcher
    std::int32_t goalDistance = 100; // world units; recomputed at the first frame
    std::int32_t minGoalDistance = 50; // world units: the nearest goal
    std::int32_t maxGoalDistance = 550; // world units: the furthest goal
    std::int32_t goalDistanceBetweenLevels = 10; // world units added per step
    std::int32_t increaseDistanceEachLevel = 1; // levels won per step; 0 keeps the nearest goal
    Platform::Colour sliderNormalColor = Platform::Colour::White(); // slider at a move phase's start
    Platform::Colour sliderDangerColor = Platform::Colour::Red(); // slider during a stop phase
    Platform::TemplateOf<Goal> goal; // the finish line
    Platform::Vec2 moveDuration {2.f, 4.f}; // seconds (least, greatest): a move phase
    Platform::Vec2 stopDuration {1.f, 2.f}; // seconds (least, greatest): a stop phase
    float alarm = 0.5f; // seconds before a move phase ends that the alarm sounds
    std::int32_t numberStartAt = 20; // the first contestant's number, counted up per contestant

    // State
    float CurrentDuration() const { return _currentDuration; } // seconds; 0 until the run starts
    float CurrentTimer() const { return _currentTimer; } // seconds of scaled time in this phase
    bool IsMoving() const { return _isMoving; } // a move phase
    bool IsGameOn() const { return _isGameOn; } // the game action Start arrived
    bool TriggeredAlarm() const { return _triggeredAlarm; } // this move phase's alarm was raised
    std::int32_t BillsCount() const { return _billsCount; }
    // The watcher finished its last turn; false from a phase change until then.
    bool IsFacingTheRightWay() const { return _isFacingTheRightWay; }
    Platform::Colour SliderDangerColor() const { return sliderDangerColor; }
    Platform::Colour SliderNormalColor() const { return sliderNormalColor; }
    // The goal copy made at the first frame, or none.
    Goal* GoalInstance() const { return _goal.Get(); }
    // The level step the goal distance was computed from.
    std::int32_t LevelStep() const { return _levelStep; }
    // The contestants, numbered, in hierarchy order (after the first frame).
    std::vector<Npc*> Npcs() const;
    // This level's contestant counts.
    CrowdCounters& Crowd() { return _crowd; }
    const CrowdCounters& Crowd() const { return _crowd; }

    // Events, in subscription order
    Platform::Event<> OnAlarm; // the alarm of a move phase
    Platform::Event<bool> OnMove; // true: a move phase begins; false: a stop phase
    Platform::Event<std::int32_t, std::int32_t> OnBill; // total, amount added
    Platform::Event<Character&> OnCharacterDie; // after the death was counted

    // Bills: adds amount, raises OnBill, plays the Coin sound.
    void AddBill(std::int32_t amount = 1);
    // A death: the watcher shoots when shoot is true, then 10 bills, then OnCharacterDie.
    void CharacterDie(Character& character, bool shoot = true);
    // A finish: 5 bills.
    void OnCharacterReachGoal(Character& character);

    // The in-level slider: the move phase's progress, full otherwise.
    float GetSliderFillAmount() const;
    // Normal towards danger colour over a move phase; danger otherwise.
    Platform::Colour GetSliderColor() const;
    // A routine that blends the volume's weight to weight over 0.5 s.
    Platform::RoutineStep SetVolumeWeight(Platform::Ref<Platform::PostProcessVolume> volume, float weight);

    // The goal's distance for a continues index (the first frame's rule).
    static std::int32_t GoalDistanceFor(std::int32_t continuesIndex, std::int32_t increaseDistanceEachLevel,
        std::int32_t minGoalDistance, std::int32_t maxGoalDistance, std::int32_t goalDistanceBetweenLevels,
        std::int32_t* step = nullptr);

    // Engine hooks
    void Awake() override; // becomes the instance
    // Subscribes to the game actions until the first disable, numbers the
    // runners, places the goal.
    void Start() override;
    void Update() override; // the phase timer
    void OnDestroy() override;

private:
    void OnGameAction(Framewright::Core::GameAction action);
    void TriggerMove(bool value);
    void TriggerAlarm();
    void GenerateNewDuration();
    void PlaceGoal();

    std::vector<Platform::Ref<Npc>> _npcs;
    CrowdCounters _crowd;
    Platform::Ref<Framewright::Core::SoundManager> _soundManager;
    Platform::Ref<Goal> _goal;
    float _currentDuration = 0.f;
    float _currentTimer = 0.f;
    std::int32_t _billsCount = 0;
    std::int32_t _levelStep = 0;
    std::uint32_t _phase = 0; // counts phase changes, so a late turn completion is ignored
    bool _isMoving = false;
    bool _isGameOn = false;
    bool _triggeredAlarm = false;
    bool _isFacingTheRightWay = false;
};

} // namespace Ornel::Core
