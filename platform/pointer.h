#pragma once
// Pointer event system: turns the primary pointer's Down/Move/Up actions
// into UI events on the elements under the finger.
//
// Gesture, for the primary pointer:
//   Down  ray-cast the topmost UI element under the point (ui.h); the press
//         target is the nearest object from there upward with a pointer
//         down, up or click handler (else with a drag handler), the drag
//         target the nearest with a drag handler. PointerDown to the press
//         target.
//   Move  once the pointer is more than dragThreshold UI units from where
//         it went down: BeginDrag to the drag target, then Drag on that and
//         every later move. UI units are the drag target's canvas's, so the
//         same finger movement counts alike on a dense and a coarse screen.
//   Up    PointerUp to the press target, EndDrag if dragging, and a click
//         only if no drag began and the release is over the same target.
//   Cancel (the system took the touch) PointerUp and EndDrag as for Up,
//         never a click.
// A handler whose component is disabled, or whose object is hidden or gone,
// receives nothing; targets are held as references, never raw pointers.

#include <vector>

#include "platform/event.h"
#include "platform/maths.h"
#include "platform/object.h"

namespace Platform {

class Engine;

struct PointerEventData {
    Vec2 position {0.f}; // current screen position, pixels, origin bottom left
    Vec2 pressPosition {0.f}; // where the pointer went down
    Vec2 delta {0.f}; // movement since the previous event of this gesture
    bool dragging = false; // a drag has begun in this gesture
    Object* pressTarget = nullptr; // object the gesture pressed; none once it is gone
};

// Handler interfaces: a Component derives from the ones it needs.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// A complete tap: press and release on the same target without a drag.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

class PointerSystem {
public:
    // UI units the pointer must travel from its press before a drag begins
    // (screen pixels when the drag target is under no canvas).
    float dragThreshold = 10.f;

    // Engine side: handles this frame's pointer actions, once per frame after input.
    void Step(Engine& engine);

    // Topmost UI element under the point that takes pointers, or none.
    Object* Raycast(Engine& engine, Vec2 screenPoint) const;

    // The gesture in progress.
    bool Pressed() const { return _pressed; }
    bool Dragging() const { return _pressed && _data.dragging; }
    Object* PressTarget() const { return _pressTarget.Get(); }
    Object* DragTarget() const { return _dragTarget.Get(); }

    // Drops the gesture in progress without sending further events.
    void Cancel();

    // The threshold in screen pixels for the gesture in progress.
    float DragThresholdPixels() const { return _thresholdPixels; }

    // For observers (automation, traces): the target of every press and of
    // every tap, raised just before its handlers run.
    Event<Object&> pressed;
    Event<Object&> tapped;

    // Whether the object has a live handler of the given interface.
    template <typename Handler> static bool HasHandler(const Object& object);
    // The object or its nearest ancestor with a live handler of any of the
    // given interfaces, or none.
    template <typename... Handlers> static Object* FindHandlerUpward(Object* from);

private:
    void Press(Engine& engine, Vec2 position);
    void MoveTo(Vec2 position);
    void Release(Engine& engine, Vec2 position, bool mayClick);
    void Fill(Vec2 position);

    PointerEventData _data;
    Ref<Object> _pressTarget;
    Ref<Object> _dragTarget;
    Vec2 _last {0.f};
    float _thresholdPixels = 10.f;
    bool _pressed = false;
};

template <typename Handler> bool PointerSystem::HasHandler(const Object& object)
{
    for (const auto& c : object.Components()) {
        if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get()) != nullptr) {
            return true;
        }
    }
    return false;
}

template <typename... Handlers> Object* PointerSystem::FindHandlerUpward(Object* from)
{
    for (Object* o = from; o != nullptr; o = o->Parent()) {
        if ((HasHandler<Handlers>(*o) || ...)) {
            return o;
        }
    }
    return nullptr;
}

} // namespace Platform
