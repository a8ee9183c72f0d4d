#pragma once
// Turns the page's touch and mouse events into the engine's one primary
// pointer. The first finger down is the pointer until it lifts or the
// browser cancels it; other fingers are ignored meanwhile. The mouse acts as
// the pointer while no finger is down. Positions come in CSS pixels from the
// canvas's top left and go out in framebuffer pixels from the bottom left.

#include <cstdint>

#include "platform/input.h"

namespace Ornel::Backends::Web {

class PointerTracker {
public:
    explicit PointerTracker(Platform::Input& input)
        : _input(input)
    {
    }

    // The canvas's size in CSS pixels and in framebuffer pixels. A new CSS
    // size while a finger is down (the phone turned, the window resized)
    // ends its gesture: the finger now lies over another place, or off the
    // canvas, so the runner is not left running under it.
    void SetCanvas(float cssWidth, float cssHeight, int pixelWidth, int pixelHeight);

    void TouchStart(std::int64_t id, float x, float y);
    void TouchMove(std::int64_t id, float x, float y);
    void TouchEnd(std::int64_t id, float x, float y);
    // The browser took the touch away: the gesture ends without a tap.
    void TouchCancel(std::int64_t id, float x, float y);

    void MouseDown(float x, float y);
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);

    // The page lost its focus: a held pointer is let go, as the finger's
    // lift will never reach us.
    void Release();

    bool Held() const { return _touch != kNone || _mouseHeld; }

private:
    static constexpr std::int64_t kNone = -1;
    Platform::Vec2 ToScreen(float x, float y) const;
    void Push(Platform::PointerAction::Kind kind, float x, float y);

    Platform::Input& _input;
    float _scaleX = 1.f;
    float _scaleY = 1.f;
    int _pixelHeight = 1;
    float _cssWidth = 0.f;
    float _cssHeight = 0.f;
    std::int64_t _touch = kNone;
    bool _mouseHeld = false;
    Platform::Vec2 _last {0.f};
};

} // namespace Ornel::Backends::Web
