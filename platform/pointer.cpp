#include "platform/pointer.h"

#include <cmath>
#include <cstddef>

#include "platform/engine.h"
#include "platform/ui.h"

namespace Platform {
namespace {

// Asked to go at the end of the frame, itself or through an ancestor.
bool Doomed(const Object& object)
{
    for (const Object* o = &object; o != nullptr; o = o->Parent()) {
        if (o->IsDestroying()) {
            return true;
        }
    }
    return false;
}

Object* PressTargetFrom(Object* hit)
{
    if (Object* press
        = PointerSystem::FindHandlerUpward<IPointerDownHandler, IPointerUpHandler, IPointerClickHandler>(
            hit)) {
        return press;
    }
    return PointerSystem::FindHandlerUpward<IBeginDragHandler, IDragHandler, IEndDragHandler>(hit);
}

// Calls the handler on every live component of the target that has it.
// Each component is checked right before its call: an earlier handler may
// have disabled it or hidden the object.
template <typename Handler>
void Send(
    const Ref<Object>& target, void (Handler::*method)(const PointerEventData&), const PointerEventData& data)
{
    // Index loop: a handler may add components to the object.
    for (std::size_t i = 0;; ++i) {
        Object* object = target.Get();
        if (object == nullptr || Doomed(*object) || i >= object->Components().size()) {
            return;
        }
        Component* c = object->Components()[i].get();
        auto* handler = dynamic_cast<Handler*>(c);
        if (handler != nullptr && c->IsActiveAndEnabled()) {
            (handler->*method)(data);
        }
    }
}

} // namespace

Object* PointerSystem::Raycast(Engine& engine, Vec2 screenPoint) const
{
    return Ui::Raycast(engine, screenPoint);
}

void PointerSystem::Step(Engine& engine)
{
    // Index loop: handlers may push input for the next frame, which lands in
    // another buffer, but stay safe whatever they do.
    const auto& actions = engine.GetInput().Actions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const PointerAction action = actions[i];
        switch (action.kind) {
        case PointerAction::Kind::Down:
            if (_pressed) {
                // A press without its release: close the old gesture, no tap.
                Release(engine, _last, false);
            }
            Press(engine, action.position);
            break;
        case PointerAction::Kind::Move:
            if (_pressed) {
                MoveTo(action.position);
            }
            break;
        case PointerAction::Kind::Up:
            if (_pressed) {
                Release(engine, action.position, true);
            }
            break;
        case PointerAction::Kind::Cancel:
            if (_pressed) {
                Release(engine, action.position, false);
            }
            break;
        }
    }
}

void PointerSystem::Cancel()
{
    _pressed = false;
    _pressTarget = nullptr;
    _dragTarget = nullptr;
    _data = {};
}

void PointerSystem::Fill(Vec2 position)
{
    _data.delta = position - _last;
    _data.position = position;
    _data.pressTarget = _pressTarget.Get();
    _last = position;
}

void PointerSystem::Press(Engine& engine, Vec2 position)
{
    Object* hit = Ui::Raycast(engine, position);
    _pressed = true;
    _pressTarget = PressTargetFrom(hit);
    _dragTarget = FindHandlerUpward<IBeginDragHandler, IDragHandler, IEndDragHandler>(hit);
    _data = {};
    _data.pressPosition = position;
    _last = position;
    // Measured once per gesture, in the units of the canvas that would drag.
    _thresholdPixels = dragThreshold > 0.f && std::isfinite(dragThreshold) ? dragThreshold : 0.f;
    if (Object* drag = _dragTarget.Get()) {
        if (const auto* rect = drag->GetComponent<RectTransform>()) {
            if (const Canvas* canvas = rect->GetCanvas()) {
                _thresholdPixels *= canvas->ScaleFactor();
            }
        }
    }
    Fill(position);
    if (Object* target = _pressTarget.Get()) {
        pressed.Raise(*target);
    }
    Send(_pressTarget, &IPointerDownHandler::OnPointerDown, _data);
}

void PointerSystem::MoveTo(Vec2 position)
{
    Fill(position);
    if (!_data.dragging) {
        const float threshold = _thresholdPixels;
        const Vec2 travel = position - _data.pressPosition;
        // Without a live drag handler nothing drags, and a tap stays possible.
        if (glm::dot(travel, travel) <= threshold * threshold || _dragTarget.Get() == nullptr) {
            return;
        }
        _data.dragging = true;
        Send(_dragTarget, &IBeginDragHandler::OnBeginDrag, _data);
        if (!_pressed) {
            return; // a handler cancelled the gesture
        }
    }
    Send(_dragTarget, &IDragHandler::OnDrag, _data);
}

void PointerSystem::Release(Engine& engine, Vec2 position, bool mayClick)
{
    Fill(position);
    // Where the finger lifts decides the tap, before any handler can move things.
    Object* over = PressTargetFrom(Ui::Raycast(engine, position));
    const bool tap = mayClick && !_data.dragging && over != nullptr && over == _pressTarget.Get();
    const bool dragged = _data.dragging;
    const PointerEventData data = _data;
    const Ref<Object> press = _pressTarget;
    const Ref<Object> drag = _dragTarget;
    // The gesture is over before the handlers run, so one that presses anew
    // or cancels starts from a clean state.
    Cancel();
    Send(press, &IPointerUpHandler::OnPointerUp, data);
    if (tap) {
        if (Object* target = press.Get()) {
            tapped.Raise(*target);
        }
        Send(press, &IPointerClickHandler::OnPointerClick, data);
    }
    if (dragged) {
        Send(drag, &IEndDragHandler::OnEndDrag, data);
    }
}

} // namespace Platform
