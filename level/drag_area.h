#pragma once
// A screen rectangle that turns the finger's pointer events into a drag
// displacement normalised by the rectangle's size, and, in the level's
// version, three notifications the player's runner listens to. The pointer
// is measured in the rectangle's own UI units, so a swipe across the whole
// area is one unit of drag on every screen.
//
// The rectangle's size is read once, when the component is created: later
// changes of the rectangle are not seen.

#include "platform/engine.h"
#include "platform/event.h"
#include "platform/pointer.h"
#include "platform/ui.h"

namespace Ornel::Core {

// The arithmetic both drag areas share: the rectangle's size, read once, and
// the pointer's displacement since the drag began, in the rectangle's own
// units and normalised by that size.
struct DragMeasure {
    Platform::Ref<Platform::RectTransform> rectTransform;
    float width = 0.f; // UI units
    float height = 0.f; // UI units
    Platform::Vec3 startMousePos {0.f};
    Platform::Vec3 deltaMousePos {0.f};

    // Reads the size of area's rectangle; warns when there is none to measure.
    void ReadSize(Platform::Component& area);
    // A screen position in pixels, in the rectangle's own UI units.
    Platform::Vec2 OwnUnits(Platform::Vec2 pos) const;
    // A screen position in own units divided by the rectangle's width and
    // height; z is 0.
    Platform::Vec3 NormalPos(Platform::Vec2 pos) const;
    void Clear();
    void Begin(Platform::Vec2 pos);
    void Drag(Platform::Vec2 pos);
};

class DragArea : public Platform::Component,
                 public Platform::IPointerDownHandler,
                 public Platform::IPointerUpHandler,
                 public Platform::IBeginDragHandler,
                 public Platform::IDragHandler,
                 public Platform::IEndDragHandler {
public:
    // Normalised displacement of the pointer since the drag began; z is 0.
    Platform::Vec3 MouseDelta() const { return _measure.deltaMousePos; }
    // A screen position (pixels) in own units, divided by the rectangle's
    // width and height; z is 0.
    Platform::Vec3 GetNormalPos(Platform::Vec2 pos) const { return _measure.NormalPos(pos); }
    float Width() const { return _measure.width; }
    float Height() const { return _measure.height; }

    // Notifications, raised from the pointer handling.
    Platform::Event<> OnMouseDown; // a pointer went down on the area
    Platform::Event<> OnMouseUp; // the pointer that went down on it was released
    Platform::Event<> OnBeginnDrag; // a drag began on the area

    // Engine hooks
    void Awake() override; // reads the rectangle's size

    // Pointer events
    void OnPointerDown(const Platform::PointerEventData& data) override;
    void OnPointerUp(const Platform::PointerEventData& data) override;
    void OnBeginDrag(const Platform::PointerEventData& data) override;
    void OnDrag(const Platform::PointerEventData& data) override;
    void OnEndDrag(const Platform::PointerEventData& data) override;

private:
    DragMeasure _measure;
};

} // namespace Ornel::Core

namespace Ornel::UI {

// The same arithmetic without notifications and without the release.
class DragArea : public Platform::Component,
                 public Platform::IPointerDownHandler,
                 public Platform::IBeginDragHandler,
                 public Platform::IDragHandler,
                 public Platform::IEndDragHandler {
public:
    Platform::Vec3 MouseDelta() const { return _measure.deltaMousePos; }
    Platform::Vec3 GetNormalPos(Platform::Vec2 pos) const { return _measure.NormalPos(pos); }

    void Awake() override;

    void OnPointerDown(const Platform::PointerEventData& data) override;
    void OnBeginDrag(const Platform::PointerEventData& data) override;
    void OnDrag(const Platform::PointerEventData& data) override;
    void OnEndDrag(const Platform::PointerEventData& data) override;

private:
    Ornel::Core::DragMeasure _measure;
};

} // namespace Ornel::UI
