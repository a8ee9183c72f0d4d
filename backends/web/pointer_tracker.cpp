/*
 * Merges touches and the mouse into a single pointer for the input. Whichever presses first holds
 * it, and other presses are ignored until it lets go. Positions arrive in CSS pixels, so SetCanvas
 * has to supply the scale beforehand.
 */
#include "backends/web/pointer_tracker.h"

#include <cmath>

namespace Ornel::Backends::Web {

using Kind = Platform::PointerAction::Kind;

void PointerTracker::SetCanvas(float cssWidth, float cssHeight, int pixelWidth, int pixelHeight)
{
    // Only a change of CSS size cancels a held press; a new pixel ratio alone just rescales it.
    if (cssWidth != _cssWidth || cssHeight != _cssHeight) {
        Release();
    }
    _cssWidth = cssWidth;
    _cssHeight = cssHeight;
    _scaleX = cssWidth > 0.f ? static_cast<float>(pixelWidth) / cssWidth : 1.f;
    _scaleY = cssHeight > 0.f ? static_cast<float>(pixelHeight) / cssHeight : 1.f;
    _pixelHeight = pixelHeight;
}

// Flips y, which runs down the page but up the screen: at a scale of 2 and a pixel height of 1600,
// (100, 600) becomes (200, 400).
Platform::Vec2 PointerTracker::ToScreen(float x, float y) const
{
    // Whole pixels: nothing finer is meant, and a record of them stays small.
    return {std::round(x * _scaleX), std::round(static_cast<float>(_pixelHeight) - y * _scaleY)};
}

void PointerTracker::Push(Kind kind, float x, float y)
{
    _last = ToScreen(x, y);
    _input.PushPointer(kind, _last);
}

void PointerTracker::TouchStart(std::int64_t id, float x, float y)
{
    if (Held() || id < 0) {
        return;
    }
    _touch = id;
    Push(Kind::Down, x, y);
}

void PointerTracker::TouchMove(std::int64_t id, float x, float y)
{
    if (id == _touch && _touch != kNone) {
        Push(Kind::Move, x, y);
    }
}

void PointerTracker::TouchEnd(std::int64_t id, float x, float y)
{
    if (id == _touch && _touch != kNone) {
        _touch = kNone;
        Push(Kind::Up, x, y);
    }
}

void PointerTracker::TouchCancel(std::int64_t id, float x, float y)
{
    if (id == _touch && _touch != kNone) {
        _touch = kNone;
        Push(Kind::Cancel, x, y);
    }
}

void PointerTracker::MouseDown(float x, float y)
{
    if (Held()) {
        return;
    }
    _mouseHeld = true;
    Push(Kind::Down, x, y);
}

void PointerTracker::MouseMove(float x, float y)
{
    if (_mouseHeld) {
        Push(Kind::Move, x, y);
    }
}

void PointerTracker::MouseUp(float x, float y)
{
    if (_mouseHeld) {
        _mouseHeld = false;
        Push(Kind::Up, x, y);
    }
}

void PointerTracker::Release()
{
    if (Held()) {
        _touch = kNone;
        _mouseHeld = false;
        // _last is already in screen pixels, so it skips Push, which would convert it again.
        _input.PushPointer(Kind::Cancel, _last);
    }
}

} // namespace Ornel::Backends::Web
