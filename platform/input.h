#pragma once
// Raw input of one frame, filled by the backend (or a script or a bot)
// before Frame() and consumed by it. Positions are screen pixels, origin
// at the bottom left.

#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/maths.h"

namespace Platform {

struct PointerAction {
    // Cancel: the system took the touch away (a call, a gesture of the
    // phone's own); the gesture ends without a tap.
    enum class Kind : int { Down, Move, Up, Cancel };
    Kind kind;
    Vec2 position;
};

// Pixels of the screen that a notch, rounded corners or the system's bars
// cover, from each edge.
struct ScreenInsets {
    float left = 0.f;
    float right = 0.f;
    float top = 0.f;
    float bottom = 0.f;
    friend bool operator==(const ScreenInsets&, const ScreenInsets&) = default;
};

class Input {
public:
    // Backend side.
    void PushPointer(PointerAction::Kind kind, Vec2 position);
    // A key going down, a key coming up, and both in one frame (a press).
    void PushKeyDown(std::string name);
    void PushKeyUp(std::string name);
    void PushKey(std::string name);
    void SetScreenSize(int width, int height);
    void SetSafeAreaInsets(const ScreenInsets& insets) { _insets = insets; }

    // Game side: polling of the primary pointer and the keyboard.
    // Down and up this frame; held from the frame it went down until the frame it came up.
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool GetKey(std::string_view name) const;
    bool PointerHeld() const { return _held; }
    bool PointerDown() const { return _downThisFrame; }
    // Lifted or cancelled this frame.
    bool PointerUp() const { return _upThisFrame; }
    bool PointerCancelled() const { return _cancelledThisFrame; }
    Vec2 PointerPosition() const { return _position; }
    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }
    const ScreenInsets& SafeAreaInsets() const { return _insets; }
    // The screen less its insets, in pixels; insets that do not fit leave
    // an empty rectangle inside the screen, never one outside it.
    Rect SafeArea() const;

    // This frame's pointer actions, in order, for the event system.
    const std::vector<PointerAction>& Actions() const { return _current; }
    // A key going down or coming up, as pushed.
    struct KeyEvent {
        std::string name;
        bool down;
    };
    // What was pushed for the next frame, in order (a recording takes it).
    const std::vector<PointerAction>& QueuedPointers() const { return _queued; }
    const std::vector<KeyEvent>& QueuedKeys() const { return _queuedKeys; }

    // Engine side: makes the queued input this frame's.
    void BeginFrame();

private:
    std::vector<PointerAction> _queued;
    std::vector<PointerAction> _current;
    std::vector<KeyEvent> _queuedKeys;
    std::vector<std::string> _keysDown; // this frame
    std::vector<std::string> _keysUp; // this frame
    std::vector<std::string> _keysHeld;
    Vec2 _position {0.f};
    bool _held = false;
    bool _downThisFrame = false;
    bool _upThisFrame = false;
    bool _cancelledThisFrame = false;
    int _width = 1080;
    int _height = 1920;
    ScreenInsets _insets;
};

} // namespace Platform
