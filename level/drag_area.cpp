#include "level/drag_area.h"

#include "platform/log.h"

namespace Ornel::Core {

// ---- DragMeasure --------------------------------------------------------------

void DragMeasure::ReadSize(Platform::Component& area)
{
    // Read once; a missing or empty rectangle is reported and gives no
    // displacement at all.
    rectTransform = area.GetObject().GetComponent<Platform::RectTransform>();
    const Platform::Vec2 size = rectTransform ? rectTransform->Size() : Platform::Vec2(0.f);
    width = size.x;
    height = size.y;
    if (width <= 0.f || height <= 0.f) {
        area.GetLog().Warning("Drag area " + area.Name() + " has no size: drags are not measured");
    }
}

Platform::Vec2 DragMeasure::OwnUnits(Platform::Vec2 pos) const
{
    // The pointer comes in screen pixels; the size is in UI units. Divide
    // by the rectangle's pixels per unit on this screen, or the same swipe
    // would steer further on a denser screen.
    const Platform::RectTransform* rect = rectTransform.Get();
    if (rect == nullptr) {
        return Platform::Vec2(0.f);
    }
    const Platform::Rect onScreen = rect->ScreenRect();
    const Platform::Rect own = rect->LocalRect();
    return {onScreen.width > 0.f ? pos.x * own.width / onScreen.width : 0.f,
        onScreen.height > 0.f ? pos.y * own.height / onScreen.height : 0.f};
}

Platform::Vec3 DragMeasure::NormalPos(Platform::Vec2 pos) const
{
    const Platform::Vec2 own = OwnUnits(pos);
    return {width > 0.f ? own.x / width : 0.f, height > 0.f ? own.y / height : 0.f, 0.f};
}

void DragMeasure::Clear()
{
    startMousePos = Platform::Vec3(0.f);
    deltaMousePos = Platform::Vec3(0.f);
}

void DragMeasure::Begin(Platform::Vec2 pos)
{
    startMousePos = NormalPos(pos);
    deltaMousePos = Platform::Vec3(0.f);
}

void DragMeasure::Drag(Platform::Vec2 pos)
{
    deltaMousePos = NormalPos(pos) - startMousePos;
}

// ---- the level's drag area ------------------------------------------------------

void DragArea::Awake()
{
    _measure.ReadSize(*this);
}

void DragArea::OnPointerDown(const Platform::PointerEventData&)
{
    _measure.Clear();
    OnMouseDown.Raise();
}

void DragArea::OnPointerUp(const Platform::PointerEventData&)
{
    OnMouseUp.Raise();
}

void DragArea::OnBeginDrag(const Platform::PointerEventData& data)
{
    _measure.Begin(data.position);
    OnBeginnDrag.Raise();
}

void DragArea::OnDrag(const Platform::PointerEventData& data)
{
    _measure.Drag(data.position);
}

void DragArea::OnEndDrag(const Platform::PointerEventData&)
{
    _measure.Clear();
}

} // namespace Ornel::Core

namespace Ornel::UI {

void DragArea::Awake()
{
    _measure.ReadSize(*this);
}
void DragArea::OnPointerDown(const Platform::PointerEventData&)
{
    _measure.Clear();
}
void DragArea::OnBeginDrag(const Platform::PointerEventData& data)
{
    _measure.Begin(data.position);
}
void DragArea::OnDrag(const Platform::PointerEventData& data)
{
    _measure.Drag(data.position);
}
void DragArea::OnEndDrag(const Platform::PointerEventData&)
{
    _measure.Clear();
}

} // namespace Ornel::UI
