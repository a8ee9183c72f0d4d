#include "backends/headless/bots.h"

#include <algorithm>
#include <cmath>

#include "content/menu_scene.h"
#include "flow/game_manager.h"
#include "level/drag_area.h"
#include "level/level_manager.h"
#include "level/player_controller.h"
#include "platform/ui.h"

namespace Ornel::Backends {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPressHeight = 0.3f; // of the drag area, from its bottom
constexpr float kDragPastThreshold = 3.f; // times the drag threshold

int FramesFor(const RunContext& context, float seconds)
{
    // Clamped before the cast: a huge wait means "never", not a negative count.
    const double frames = std::round(static_cast<double>(seconds) * context.options.fps);
    return static_cast<int>(std::clamp(frames, 1.0, 2147483647.0));
}

double Round(float v)
{
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

} // namespace

void FingerBot::BeforeFrame(RunContext& context)
{
    using Framewright::Core::GameManager;
    using Framewright::Core::GameState;

    Core::LevelManager* current = context.Level();
    if (current != nullptr && current != _level.Get()) {
        // A new level scene: the gesture on the old one ended with it.
        if (_fingerDown) {
            Up(context);
        }
        _level = current;
        _stage = Stage::WaitLevel;
        _framesLeft = FramesFor(context, lookSeconds);
    }
    Core::LevelManager* level = _level.Get();
    GameManager* manager = context.Manager();
    Core::PlayerController* player = level != nullptr ? level->playerController.Get() : nullptr;
    if (level == nullptr || manager == nullptr || player == nullptr) {
        return;
    }

    switch (_stage) {
    case Stage::WaitLevel:
        if (_framesLeft > 0) {
            --_framesLeft;
            return;
        }
        // Only once the drag area is what the finger would touch (the
        // scene transition may still cover it).
        if (!FindPressPoint(context, *player)) {
            return;
        }
        Down(context, _pressPoint);
        _stage = Stage::Dragging;
        return;
    case Stage::Dragging:
        // Past the threshold: the first drag starts the game.
        Move(context, DragPoint(context));
        _stage = Stage::Playing;
        return;
    case Stage::Playing: {
        if (!level->IsGameOn()) {
            // The drag did not start the game: lift and try again.
            Up(context);
            _stage = Stage::WaitLevel;
            _framesLeft = FramesFor(context, lookSeconds);
            return;
        }
        const auto* machine = manager->GameStateMachine();
        const GameState state = machine != nullptr ? machine->CurrentState() : GameState::InGame;
        if (state == GameState::Win || state == GameState::Lose) {
            // The finger leaves the track for the button.
            if (_fingerDown) {
                Up(context);
            }
            _won = state == GameState::Win;
            _stage = Stage::HandOver;
            _framesLeft = FramesFor(context, handOverSeconds);
            return;
        }
        Play(context, *level, *player);
        return;
    }
    case Stage::HandOver:
        if (_framesLeft > 0) {
            --_framesLeft;
            return;
        }
        if (HandOver(context, _won)) {
            _stage = Stage::Leaving;
            _framesLeft = FramesFor(context, retrySeconds);
        }
        return;
    case Stage::Leaving:
        // Until the next level scene is there; a tap that did nothing is tried again.
        if (_framesLeft > 0) {
            --_framesLeft;
        } else {
            _stage = Stage::HandOver;
        }
        return;
    }
}

bool FingerBot::HandOver(RunContext& context, bool won)
{
    // The win screen's next-level button or the lose screen's restart
    // button, tapped where a finger would, once it is what the finger touches.
    const char* name = won ? Content::MenuNames::NextLevelButton : Content::MenuNames::RestartButton;
    Platform::Object* button = Platform::Ui::FindByName(context.engine, name);
    auto* rect = button != nullptr ? button->GetComponent<Platform::RectTransform>() : nullptr;
    if (rect == nullptr) {
        return false;
    }
    const Platform::Vec2 centre = Platform::Ui::Centre(*rect);
    using namespace Platform;
    Object* hit = context.engine.Pointers().Raycast(context.engine, centre);
    if (PointerSystem::FindHandlerUpward<IPointerDownHandler, IPointerUpHandler, IPointerClickHandler>(hit)
        != button) {
        return false; // still covered (an opening screen, the transition)
    }
    if (context.trace.Enabled()) {
        context.trace.Record(
            "bot", {{"bot", BotName()}, {"do", won ? "next level" : "restart"}, {"tap", name}});
    }
    Input& input = context.engine.GetInput();
    input.PushPointer(PointerAction::Kind::Down, centre);
    input.PushPointer(PointerAction::Kind::Up, centre);
    return true;
}

bool FingerBot::FindPressPoint(RunContext& context, Core::PlayerController& player)
{
    Core::DragArea* area = player.dragArea.Get();
    auto* rect = area != nullptr ? area->GetObject().GetComponent<Platform::RectTransform>() : nullptr;
    if (rect == nullptr) {
        return false;
    }
    const Platform::Rect r = rect->ScreenRect();
    if (r.width <= 0.f || r.height <= 0.f) {
        return false;
    }
    _pressPoint = {r.x + r.width * 0.5f, r.y + r.height * kPressHeight};
    Platform::Object* hit = context.engine.Pointers().Raycast(context.engine, _pressPoint);
    // The press goes to the nearest handler from the element hit upward.
    using namespace Platform;
    Object* target
        = PointerSystem::FindHandlerUpward<IPointerDownHandler, IPointerUpHandler, IPointerClickHandler>(hit);
    return target == &area->GetObject();
}

Platform::Vec2 FingerBot::DragPoint(RunContext& context) const
{
    return _pressPoint + Platform::Vec2(0.f, context.engine.Pointers().dragThreshold * kDragPastThreshold);
}

void FingerBot::Down(RunContext& context, Platform::Vec2 at)
{
    context.engine.GetInput().PushPointer(Platform::PointerAction::Kind::Down, at);
    _fingerDown = true;
    _finger = at;
    if (Core::LevelManager* level = _level.Get()) {
        if (Core::PlayerController* player = level->playerController.Get()) {
            _pressWorldX = player->GetTransform().Position().x;
        }
    }
    if (context.trace.Enabled()) {
        context.trace.Record(
            "bot", {{"bot", BotName()}, {"do", "down"}, {"x", Round(at.x)}, {"y", Round(at.y)}});
    }
}

void FingerBot::Move(RunContext& context, Platform::Vec2 to)
{
    if (!_fingerDown || to == _finger) {
        return;
    }
    context.engine.GetInput().PushPointer(Platform::PointerAction::Kind::Move, to);
    _finger = to;
}

void FingerBot::Up(RunContext& context)
{
    if (!_fingerDown) {
        return;
    }
    context.engine.GetInput().PushPointer(Platform::PointerAction::Kind::Up, _finger);
    _fingerDown = false;
    if (context.trace.Enabled()) {
        context.trace.Record(
            "bot", {{"bot", BotName()}, {"do", "up"}, {"x", Round(_finger.x)}, {"y", Round(_finger.y)}});
    }
}

void CarefulBot::Play(RunContext& context, Core::LevelManager& level, Core::PlayerController& player)
{
    // Run while the watcher's back is turned, stop as soon as the alarm
    // sounds: the runner's own turn is then over before the watcher faces
    // the track.
    const bool run = level.IsMoving() && !level.TriggeredAlarm();
    if (FingerDown() && !run) {
        Up(context);
        _dragPending = false;
        return;
    }
    if (!FingerDown()) {
        if (run) {
            Down(context, PressPoint());
            _dragPending = true;
        }
        return;
    }
    if (_dragPending) {
        Move(context, DragPoint(context));
        _dragPending = false;
        return;
    }
    // Sway gently about the centre line. The runner's target sits at its
    // x at the press plus the drag's share of the area's width times the
    // runner's magnitude.
    Core::DragArea* area = player.dragArea.Get();
    if (area == nullptr || player.magnitude == 0.f || area->Width() <= 0.f) {
        return;
    }
    const float t = context.engine.GetTime().time;
    const float wanted = weaveWidth * std::sin(kTwoPi * t / std::max(0.1f, weaveSeconds));
    const float dx = (wanted - PressWorldX()) / player.magnitude * area->Width();
    const Platform::Vec2 from = DragPoint(context);
    const float screen = static_cast<float>(context.engine.GetInput().ScreenWidth());
    Move(context, {std::clamp(from.x + dx, 0.f, screen), from.y});
}

void RecklessBot::Play(RunContext& context, Core::LevelManager& level, Core::PlayerController& player)
{
    // Holds on whatever the watcher does.
    (void)context;
    (void)level;
    (void)player;
}

std::unique_ptr<Bot> MakeBot(const std::string& name)
{
    if (name == "careful") {
        return std::make_unique<CarefulBot>();
    }
    if (name == "reckless") {
        return std::make_unique<RecklessBot>();
    }
    return nullptr;
}

} // namespace Ornel::Backends
