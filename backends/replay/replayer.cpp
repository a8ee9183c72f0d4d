/*
 * Steers a session through a record, one frame at a time. BeforeFrame is asked ahead of each
 * frame, and the phase decides whether it hands out the fixed boot step, a recorded delta with its
 * input, or a refusal. For a record with a level, two scene signals move the boot along: once the
 * first single scene has loaded, AfterBoot points the preferences at the recorded level, and when
 * the next single scene is being built, TakeOver restores the recorded state and switches to
 * Playing. A problem in either step ends in Failed.
 */
#include "backends/replay/replayer.h"

#include <charconv>

#include "flow/game_manager.h"
#include "flow/level_system.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace Ornel::Backends::Replay {

Replayer::Replayer(Record record)
    : Replayer(std::make_shared<const Record>(std::move(record)))
{
}

// The record must not be null, since the phase is chosen from it. That reads _record, which works
// because _record is declared before _phase and so is initialised first.
Replayer::Replayer(std::shared_ptr<const Record> record)
    : _record(std::move(record))
    , _phase(_record->level ? Phase::Boot : Phase::Playing)
{
}

std::unique_ptr<Platform::MemoryStorage> Replayer::MakeStore() const
{
    auto store = std::make_unique<Platform::MemoryStorage>();
    if (!_record->store.empty()) {
        store->text = Platform::Preferences::Serialize(_record->store);
        store->present = true;
    }
    return store;
}

Content::ContentOptions Replayer::Content() const
{
    Content::ContentOptions options;
    options.crowd = _record->crowd;
    options.shareButton = _record->shareButton;
    return options;
}

void Replayer::Attach(Platform::Engine& engine)
{
    // Kept as a bare pointer, so the engine must outlive the BeforeFrame calls that feed it input.
    _engine = &engine;
    if (!_record->level) {
        return;
    }
    _building
        = engine.Scenes().sceneBuilding.Connect([this](Platform::Scene& scene, Platform::LoadSceneMode mode) {
              if (mode != Platform::LoadSceneMode::Single || _phase != Phase::Boot) {
                  return;
              }
              // Single loads are counted: the first is the boot's own scene and only sets the
              // flag, the second should be the level and goes to TakeOver.
              if (!_bootSeen) {
                  _bootSeen = true;
                  return;
              }
              TakeOver(scene);
          });
    _loaded = engine.Scenes().sceneLoaded.Connect([this](Platform::Scene&, Platform::LoadSceneMode mode) {
        if (mode == Platform::LoadSceneMode::Single && _phase == Phase::Boot && _bootSeen) {
            _loaded = {};
            AfterBoot();
        }
    });
}

void Replayer::Fail(std::string problem)
{
    // The first problem stays; a later one cannot replace the sentence Problem returns.
    if (_phase != Phase::Failed) {
        _phase = Phase::Failed;
        _problem = std::move(problem);
    }
}

// The boot opens the stored level: the store is made to name the recorded
// one, and the level system reads it again before the splash asks for it.
void Replayer::AfterBoot()
{
    auto* levels = _engine->FindObjectOfType<Framewright::Core::LevelSystem>();
    const std::string& scene = _record->level->scene;
    if (levels == nullptr || !_engine->Scenes().Exists(scene) || scene.rfind(levels->levelName, 0) != 0) {
        Fail("its level, " + scene + ", is not one this game opens");
        return;
    }
    const std::string number = scene.substr(levels->levelName.size());
    std::int32_t index = 0;
    // The whole rest of the name must be a number: with a levelName of "Level ", "Level 3" gives
    // 3, while "Level 3b" stops at the b and is refused.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
    if (error != std::errc {} || end != number.data() + number.size()) {
        Fail("its level, " + scene + ", is not one this game opens");
        return;
    }
    _engine->Prefs().SetInt(Framewright::Core::LevelSystem::CurrentLevelKey, index);
    levels->Reset();
}

void Replayer::TakeOver(Platform::Scene& scene)
{
    const LevelStart& start = *_record->level;
    if (scene.Name() != start.scene) {
        Fail("the game opened " + scene.Name() + " instead of " + start.scene);
        return;
    }
    Platform::Engine& engine = *_engine;
    Platform::Preferences& prefs = engine.Prefs();
    // Clears what the boot stored, AfterBoot's level key included, so that only the recorded keys
    // remain.
    prefs.DeleteAll();
    for (const auto& [key, value] : _record->store) {
        prefs.SetInt(key, value);
    }
    if (!engine.GetRandom().SetState(start.random)
        || !engine.GetDrawables().PresentationRandom().SetState(start.presentation)
        || !engine.Mixer().PresentationRandom().SetState(start.sound)) {
        Fail("it is damaged (a random generator is broken)");
        return;
    }
    Platform::Time& time = engine.GetTime();
    time.time = start.time;
    time.unscaledTime = start.unscaledTime;
    if (time.timeScale != start.timeScale) {
        engine.SetTimeScale(start.timeScale);
    }
    engine.SkipAudioSourceIds(start.audioSources);
    if (engine.HasFocus() != start.focus) {
        engine.SetFocus(start.focus);
    }
    using Framewright::Core::GameState;
    if (auto* manager = engine.FindObjectOfType<Framewright::Core::GameManager>()) {
        // Checked before the cast; the test relies on InMenu being the lowest state and Pause the
        // highest.
        if (start.gameState < static_cast<std::int32_t>(GameState::InMenu)
            || start.gameState > static_cast<std::int32_t>(GameState::Pause)) {
            Fail("it is damaged (the game's state is unknown)");
            return;
        }
        auto* machine = manager->GameStateMachine();
        const auto state = static_cast<GameState>(start.gameState);
        if (machine != nullptr && machine->CurrentState() != state) {
            machine->SetState(state);
        }
        // The preferences were replaced above, after AfterBoot's Reset, so the level system has to
        // read them again.
        if (auto* levels = manager->LevelSystem()) {
            levels->Reset();
        }
    }
    // Set last, so a failure above never reaches Playing.
    _phase = Phase::Playing;
}

bool Replayer::BeforeFrame(float& delta)
{
    switch (_phase) {
    case Phase::Boot:
        // Allows 1200 boot frames, 20 seconds of game time at this step; the 1201st call fails.
        if (++_bootFrames > MaxBootFrames) {
            Fail("the game never reached its level, " + _record->level->scene);
            return false;
        }
        delta = BootStep;
        return true;
    case Phase::Playing:
        if (_frame >= _record->Frames()) {
            _phase = Phase::Done;
            return false;
        }
        // Frames count from 1 but deltas from 0: the first call makes _frame 1 and reads
        // deltas[0]. With three deltas, the fourth call ends in Done.
        ++_frame;
        delta = _record->deltas[static_cast<std::size_t>(_frame - 1)];
        FeedScript(*_engine, _record->actions, _next, _frame, delta);
        return true;
    case Phase::Done:
    case Phase::Failed:
        return false;
    }
    return false;
}

} // namespace Ornel::Backends::Replay
