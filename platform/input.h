#pragma once
// Raw input of one frame, filled by the backend (or a script or a bot)
// before Frame() and consumed by it. Positions are screen pixels, origin
// at the bottom left.

#include <string>
#include <string_view>
#include <vector>

#include "platform/maths.h"

namespace Platform {

struct PointerAction {
    enum class Kind : int { Down, Move, Up };
    Kind kind;
    Vec2 position;
};

class Input {
public:
    // Backend side.
    void PushPointer(PointerAction::Kind kind, Vec2 position);
    void PushKey(std::string name);
    void SetScreenSize(int width, int height);

    // Game side: polling of the primary pointer and the keyboard.
    bool GetKeyDown(std::string_view name) const;
    bool PointerHeld() const { return _held; }
    bool PointerDown() const { return _downThisFrame; }
    bool PointerUp() const { return _upThisFrame; }
    Vec2 PointerPosition() const { return _position; }
    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }

    // This frame's pointer actions, in order, for the event system.
    const std::vector<PointerAction>& Actions() const { return _current; }

    // Engine side: makes the queued input this frame's.
    void BeginFrame();

private:
    std::vector<PointerAction> _queued;
    std::vector<PointerAction> _current;
    std::vector<std::string> _queuedKeys;
    std::vector<std::string> _keys;
    Vec2 _position {0.f};
    bool _held = false;
    bool _downThisFrame = false;
    bool _upThisFrame = false;
    int _width = 1080;
    int _height = 1920;
};

} // namespace Platform
