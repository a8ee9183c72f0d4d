#pragma once
// Bots that play a level in place of a finger. They reach the game only
// through pointer actions pushed to the input before each frame, exactly
// as a finger would, and look at the game the way a player looks at the
// screen: the watcher's phase, the alarm, the win or the loss.
//
//   careful   presses and drags on the drag area to start, holds during
//             move phases, lifts at the alarm, presses again when the next
//             move phase begins, steering a little sideways as it runs;
//             after a win opens the next level, after a loss restarts.
//   reckless  presses, drags and never lets go; restarts after a loss.
//
// The hand-over after a win or a loss is a tap on the win screen's
// next-level button or the lose screen's restart button, as a player's; a
// bot never calls the game manager.
//
// A bot's trace records ("bot": down, up, next level, restart) are written
// before the frame they act in, so they carry the previous frame's number.

#include <cstdint>
#include <memory>
#include <string>

#include "backends/headless/runner.h"
#include "platform/maths.h"
#include "platform/object.h"

namespace Ornel::Core {
class LevelManager;
class PlayerController;
} // namespace Ornel::Core

namespace Ornel::Backends {

// What every bot shares: one finger, and the round of a level from the
// first drag to the hand-over.
class FingerBot : public Bot {
public:
    void BeforeFrame(RunContext& context) final;

    // Seconds between the outcome and the tap on the next-level or restart button.
    float handOverSeconds = 1.f;
    // Seconds a new level is looked at before the first press.
    float lookSeconds = 0.25f;
    // Seconds after a hand-over tap before it is tried again, when no new level came.
    float retrySeconds = 3.f;

protected:
    enum class Stage : std::int32_t {
        WaitLevel, // a level is loading or not yet started
        Dragging, // pressed on the drag area; the drag comes next frame
        Playing, // the game is on
        HandOver, // won or lost: the finger is up, the button comes next
        Leaving, // the button was pressed; waiting for the next level scene
    };

    // One frame of play while the game is on.
    virtual void Play(RunContext& context, Core::LevelManager& level, Core::PlayerController& player) = 0;
    virtual const char* BotName() const = 0;

    // The finger.
    void Down(RunContext& context, Platform::Vec2 at);
    void Move(RunContext& context, Platform::Vec2 to);
    void Up(RunContext& context);
    bool FingerDown() const { return _fingerDown; }
    Platform::Vec2 Finger() const { return _finger; }
    // Where to press on the drag area, and where the drag goes past the threshold.
    Platform::Vec2 PressPoint() const { return _pressPoint; }
    Platform::Vec2 DragPoint(RunContext& context) const;
    // The runner's world x when the finger last went down: where its steering counts from.
    float PressWorldX() const { return _pressWorldX; }

private:
    // Taps the button; false when it is not there to tap yet.
    bool HandOver(RunContext& context, bool won);
    bool FindPressPoint(RunContext& context, Core::PlayerController& player);

    Platform::Ref<Core::LevelManager> _level;
    Stage _stage = Stage::WaitLevel;
    int _framesLeft = 0;
    bool _won = false;
    bool _fingerDown = false;
    Platform::Vec2 _finger {0.f};
    Platform::Vec2 _pressPoint {0.f};
    float _pressWorldX = 0.f;
};

class CarefulBot : public FingerBot {
public:
    float weaveWidth = 2.f; // world units either side of the centre line it steers to
    float weaveSeconds = 6.f; // seconds: one sway from side to side and back

protected:
    void Play(RunContext& context, Core::LevelManager& level, Core::PlayerController& player) override;
    const char* BotName() const override { return "careful"; }

private:
    bool _dragPending = false;
};

class RecklessBot : public FingerBot {
protected:
    void Play(RunContext& context, Core::LevelManager& level, Core::PlayerController& player) override;
    const char* BotName() const override { return "reckless"; }
};

} // namespace Ornel::Backends
