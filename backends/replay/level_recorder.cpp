/*
 * Builds one Record in memory out of a running game. A Single scene load after the first fills in
 * the starting state through Begin, each BeforeFrame call then appends one delta with that frame's
 * actions, and Take copies the result out, shortened if asked. Focus changes arrive by signal and
 * wait in _focus for the next BeforeFrame, while screen size and insets are compared with the last
 * values seen. BeforeFrame must therefore run while the input queues still hold the frame's
 * events.
 */
#include "backends/replay/level_recorder.h"

#include "flow/game_manager.h"

namespace Ornel::Backends::Replay {

LevelRecorder::LevelRecorder(Platform::Engine& engine, const Settings& settings)
    : _engine(engine)
    , _settings(settings)
{
    _building
        = engine.Scenes().sceneBuilding.Connect([this](Platform::Scene& scene, Platform::LoadSceneMode mode) {
              if (mode != Platform::LoadSceneMode::Single) {
                  return;
              }
              if (!_firstSeen) {
                  _firstSeen = true;
                  return;
              }
              Begin(scene);
          });
    _focusSet = engine.focusSet.Connect([this](bool on) {
        // Before a level starts there is no frame to pin a change to, and Begin reads the focus
        // state itself.
        if (HasLevel()) {
            _focus.push_back(on);
        }
    });
}

void LevelRecorder::Begin(Platform::Scene& scene)
{
    Record record;
    StampThisBuild(record);
    record.seed = _settings.seed;
    record.crowd = _settings.crowd;
    record.shareButton = _settings.shareButton;
    const Platform::Input& input = _engine.GetInput();
    record.width = _width = input.ScreenWidth();
    record.height = _height = input.ScreenHeight();
    record.insets = _insets = input.SafeAreaInsets();
    record.store.insert(_engine.Prefs().Values().begin(), _engine.Prefs().Values().end());

    LevelStart& start = record.level.emplace();
    start.scene = scene.Name();
    start.random = _engine.GetRandom().GetState();
    start.presentation = _engine.GetDrawables().PresentationRandom().GetState();
    start.sound = _engine.Mixer().PresentationRandom().GetState();
    const Platform::Time& time = _engine.GetTime();
    start.time = time.time;
    start.unscaledTime = time.unscaledTime;
    start.timeScale = time.timeScale;
    start.audioSources = _engine.LastAudioSourceId();
    start.focus = _engine.HasFocus();
    if (const auto* manager = _engine.FindObjectOfType<Framewright::Core::GameManager>()) {
        if (const auto* machine = manager->GameStateMachine()) {
            start.gameState = static_cast<std::int32_t>(machine->CurrentState());
        }
    }
    _record = std::move(record);
    // start.focus already holds the outcome of changes still queued here.
    _focus.clear();
    _full = false;
    _lastPress = 0;
}

void LevelRecorder::BeforeFrame(float delta)
{
    if (!HasLevel() || _full) {
        _focus.clear();
        return;
    }
    // Frames count from 1, which leaves 0 free to mean "no press" in _lastPress.
    const int frame = _record.Frames() + 1;
    // Actions gather here first, so a frame that breaks a limit adds neither its delta nor part of
    // its input.
    std::vector<ScriptAction> added;
    auto add = [&](ScriptAction::Kind kind) -> ScriptAction& {
        // The reference holds only until the next add, which may move the vector's elements.
        ScriptAction& a = added.emplace_back();
        a.frame = frame;
        a.kind = kind;
        return a;
    };
    for (const bool on : _focus) {
        add(ScriptAction::Kind::Focus).on = on;
    }
    _focus.clear();
    const Platform::Input& input = _engine.GetInput();
    if (input.ScreenWidth() != _width || input.ScreenHeight() != _height) {
        _width = input.ScreenWidth();
        _height = input.ScreenHeight();
        ScriptAction& a = add(ScriptAction::Kind::Screen);
        a.x = static_cast<float>(_width);
        a.y = static_cast<float>(_height);
    }
    if (!(input.SafeAreaInsets() == _insets)) {
        _insets = input.SafeAreaInsets();
        add(ScriptAction::Kind::Insets).insets = _insets;
    }
    bool pressed = false;
    // Indexed by the pointer kind's number, so this order has to follow
    // Platform::PointerAction::Kind.
    static constexpr ScriptAction::Kind kinds[] = {ScriptAction::Kind::Down, ScriptAction::Kind::Move,
        ScriptAction::Kind::Up, ScriptAction::Kind::Cancel};
    for (const Platform::PointerAction& p : input.QueuedPointers()) {
        ScriptAction& a = add(kinds[static_cast<int>(p.kind)]);
        a.x = p.position.x;
        a.y = p.position.y;
        pressed = pressed || p.kind == Platform::PointerAction::Kind::Down;
    }
    for (const Platform::Input::KeyEvent& key : input.QueuedKeys()) {
        add(key.down ? ScriptAction::Kind::KeyDown : ScriptAction::Kind::KeyUp).name = key.name;
    }
    if (frame > Limits::Frames || _record.actions.size() + added.size() > Limits::Actions) {
        _full = true; // the level's record ends with the frame before
        return;
    }
    _record.deltas.push_back(delta);
    _record.actions.insert(
        _record.actions.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    // Set only once the frame is kept, so _lastPress never points past the recorded frames.
    if (pressed) {
        _lastPress = frame;
    }
}

Record LevelRecorder::Take(int frames) const
{
    Record record = _record;
    // A negative count, or one not below Frames(), gives the whole level. With a press in frame
    // 120, TakeForRequest asks for 119 and gets 119 deltas and the actions of frames 1 to 119.
    if (frames >= 0 && frames < record.Frames()) {
        record.deltas.resize(static_cast<std::size_t>(frames));
        std::erase_if(record.actions, [frames](const ScriptAction& a) { return a.frame > frames; });
    }
    return record;
}

} // namespace Ornel::Backends::Replay
