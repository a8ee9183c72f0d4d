#include "platform/input.h"

#include <algorithm>
#include <utility>

namespace Platform {

void Input::PushPointer(PointerAction::Kind kind, Vec2 position)
{
    _queued.push_back({kind, position});
}

void Input::PushKey(std::string name)
{
    _queuedKeys.push_back(std::move(name));
}

void Input::SetScreenSize(int width, int height)
{
    _width = width;
    _height = height;
}

bool Input::GetKeyDown(std::string_view name) const
{
    return std::find(_keys.begin(), _keys.end(), name) != _keys.end();
}

void Input::BeginFrame()
{
    _current.swap(_queued);
    _queued.clear();
    _keys.swap(_queuedKeys);
    _queuedKeys.clear();
    _downThisFrame = false;
    _upThisFrame = false;
    for (const auto& a : _current) {
        _position = a.position;
        if (a.kind == PointerAction::Kind::Down) {
            _held = true;
            _downThisFrame = true;
        } else if (a.kind == PointerAction::Kind::Up) {
            _held = false;
            _upThisFrame = true;
        }
    }
}

} // namespace Platform
