/*
 * Turns input pushed between frames into the state the game polls during one. The push methods
 * only append to queues; BeginFrame takes the queues over, replays them in order and sets the
 * flags, key lists and position that the getters read. What is pushed after BeginFrame therefore
 * shows up one frame later. Held state carries over from frame to frame, while down, up and
 * cancelled are rebuilt each time.
 */
#include "platform/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {
namespace {

bool Has(const std::vector<std::string>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Negative, NaN and infinite insets read as none.
float Inset(float v)
{
    return std::isfinite(v) && v > 0.f ? v : 0.f;
}

} // namespace

void Input::PushPointer(PointerAction::Kind kind, Vec2 position)
{
    _queued.push_back({kind, position});
}

void Input::PushKeyDown(std::string name)
{
    _queuedKeys.push_back({std::move(name), true});
}

void Input::PushKeyUp(std::string name)
{
    _queuedKeys.push_back({std::move(name), false});
}

void Input::PushKey(std::string name)
{
    _queuedKeys.push_back({name, true});
    _queuedKeys.push_back({std::move(name), false});
}

void Input::SetScreenSize(int width, int height)
{
    _width = width;
    _height = height;
}

bool Input::GetKeyDown(std::string_view name) const
{
    return Has(_keysDown, name);
}

bool Input::GetKeyUp(std::string_view name) const
{
    return Has(_keysUp, name);
}

bool Input::GetKey(std::string_view name) const
{
    return Has(_keysHeld, name);
}

Rect Input::SafeArea() const
{
    const float w = static_cast<float>(std::max(_width, 0));
    const float h = static_cast<float>(std::max(_height, 0));
    // Left and bottom are cut first, and right and top get what remains, so no side goes negative.
    // With a width of 100, left 80 and right 50, right becomes 20 and the area is 0 wide.
    const float left = std::min(Inset(_insets.left), w);
    const float bottom = std::min(Inset(_insets.bottom), h);
    const float right = std::min(Inset(_insets.right), w - left);
    const float top = std::min(Inset(_insets.top), h - bottom);
    return {left, bottom, w - left - right, h - bottom - top};
}

void Input::BeginFrame()
{
    // Swapping lets both vectors keep their storage; the queue then holds last frame's actions and
    // must be cleared.
    _current.swap(_queued);
    _queued.clear();
    _downThisFrame = false;
    _upThisFrame = false;
    _cancelledThisFrame = false;
    // A down and an up in one frame set both flags, while held and position end as the last action
    // left them.
    for (const auto& a : _current) {
        _position = a.position;
        switch (a.kind) {
        case PointerAction::Kind::Down:
            _held = true;
            _downThisFrame = true;
            break;
        case PointerAction::Kind::Up:
            _held = false;
            _upThisFrame = true;
            break;
        case PointerAction::Kind::Cancel:
            _held = false;
            _upThisFrame = true;
            _cancelledThisFrame = true;
            break;
        case PointerAction::Kind::Move:
            break;
        }
    }

    // Keys in the order pushed: one pressed and released in the same frame
    // reads as down and up this frame, and is not held afterwards.
    _keysDown.clear();
    _keysUp.clear();
    for (auto& key : _queuedKeys) {
        if (key.down) {
            // Repeated downs in one frame are listed once. A down for a key already held still
            // reads as down this frame.
            if (!Has(_keysDown, key.name)) {
                _keysDown.push_back(key.name);
            }
            if (!Has(_keysHeld, key.name)) {
                _keysHeld.push_back(key.name);
            }
        } else {
            if (!Has(_keysUp, key.name)) {
                _keysUp.push_back(key.name);
            }
            // An up with no earlier down is still reported as up; there is just nothing to erase.
            std::erase(_keysHeld, key.name);
        }
    }
    _queuedKeys.clear();
}

} // namespace Platform
