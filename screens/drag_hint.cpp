/*
 * Starts an endless side-to-side tween when the element is enabled, and ends it and restores the
 * resting place when disabled.
 */
#include "screens/drag_hint.h"

namespace Ornel::UI {

void DragHint::OnEnable()
{
    auto* rect = GetComponent<Platform::RectTransform>();
    if (rect == nullptr) {
        return;
    }
    // Taken once, so later showings swing around the same point.
    if (!_homed) {
        _home = rect->anchoredPosition;
        _homed = true;
    }
    rect->anchoredPosition = {_home.x - distance, _home.y};
    Platform::Tweening::AnchorPosX(*rect, _home.x + distance, duration)
        .SetEase(Platform::Ease::InOutSine)
        .SetLoops(-1, Platform::LoopType::Yoyo);
}

void DragHint::OnDisable()
{
    if (auto* rect = GetComponent<Platform::RectTransform>(); rect != nullptr && _homed) {
        // Killed first, since the endless tween would move the element off home again.
        GetEngine().Tweens().Kill(&rect->GetTransform());
        rect->anchoredPosition = _home;
    }
}

} // namespace Ornel::UI
