#pragma once
// A UI element placed by its rectangle in its parent's units, measured from
// the parent's bottom left, with its pivot there too.

#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace Testing {

inline Platform::Object& UiElement(
    Platform::Engine& engine, Platform::Object& parent, const std::string& name, Platform::Rect r)
{
    Platform::Object& o = engine.CreateObject(name, &parent);
    auto& rect = o.AddComponent<Platform::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.f, 0.f};
    rect.pivot = {0.f, 0.f};
    rect.anchoredPosition = {r.x, r.y};
    rect.sizeDelta = {r.width, r.height};
    return o;
}

} // namespace Testing
