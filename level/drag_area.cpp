#include "level/drag_area.h"

#include "platform/log.h"

namespace {

// The rectangle's size, read once; a missing or empty rectangle is reported
// and gives no displacement at all.
void ReadSize(
    Platform::Component& area, Platform::Ref<Platform::RectTransform>& rect, float& width, float& height)
{
    rect = area.GetObject().GetComponent<Platform::RectTransform>();
    const Platform::Vec2 size = rect ? rect->Size() : Platform::Vec2(0.f);
    width = size.x;
    height = size.y;
    if (width <= 0.f || height <= 0.f) {
        Platform::Log::Warning("Drag area " + area.Name() + " has no size: drags are not measured");
    }
}

Platform::Vec3 Normalise(Platform::Vec2 pos, float width, float height)
{
    return {width > 0.f ? pos.x / width : 0.f, height > 0.f ? pos.y / height : 0.f, 0.f};
}

} // namespace

namespace Ornel::Core {

Platform::Vec3 DragArea::GetNormalPos(Platform::Vec2 pos) const
{
    return Normalise(pos, _width, _height);
}

void DragArea::Awake()
{
    ReadSize(*this, _rectTransform, _width, _height);
}

void DragArea::OnPointerDown(const Platform::PointerEventData& data)
{
    (void)data;
    _startMousePos = Platform::Vec3(0.f);
    _deltaMousePos = Platform::Vec3(0.f);
    OnMouseDown.Raise();
}

void DragArea::OnPointerUp(const Platform::PointerEventData& data)
{
    (void)data;
    OnMouseUp.Raise();
}

void DragArea::OnBeginDrag(const Platform::PointerEventData& data)
{
    _startMousePos = GetNormalPos(data.position);
    _deltaMousePos = Platform::Vec3(0.f);
    OnBeginnDrag.Raise();
}

void DragArea::OnDrag(const Platform::PointerEventData& data)
{
    _deltaMousePos = GetNormalPos(data.position) - _startMousePos;
}

void DragArea::OnEndDrag(const Platform::PointerEventData& data)
{
    (void)data;
    _startMousePos = Platform::Vec3(0.f);
    _deltaMousePos = Platform::Vec3(0.f);
}

} // namespace Ornel::Core

namespace Ornel::UI {

Platform::Vec3 DragArea::GetNormalPos(Platform::Vec2 pos) const
{
    return Normalise(pos, _width, _height);
}

void DragArea::Awake()
{
    ReadSize(*this, _rectTransform, _width, _height);
}

void DragArea::OnPointerDown(const Platform::PointerEventData& data)
{
    (void)data;
    _startMousePos = Platform::Vec3(0.f);
    _deltaMousePos = Platform::Vec3(0.f);
}

void DragArea::OnBeginDrag(const Platform::PointerEventData& data)
{
    _startMousePos = GetNormalPos(data.position);
    _deltaMousePos = Platform::Vec3(0.f);
}

void DragArea::OnDrag(const Platform::PointerEventData& data)
{
    _deltaMousePos = GetNormalPos(data.position) - _startMousePos;
}

void DragArea::OnEndDrag(const Platform::PointerEventData& data)
{
    (void)data;
    _startMousePos = Platform::Vec3(0.f);
    _deltaMousePos = Platform::Vec3(0.f);
}

} // namespace Ornel::UI
