#pragma once
// A hand that shows the drag: while shown, its element slides from side to
// side around where the screen put it, easing at each end, and comes back
// there when hidden.

#include "platform/engine.h"
#include "platform/ui.h"

namespace Ornel::UI {

class DragHint final : public Platform::Component {
public:
    // Designer data
    float distance = 160.f; // UI units from the middle to either end
    float duration = 0.9f; // seconds from one end to the other

    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Vec2 _home {0.f};
    bool _homed = false;
};

} // namespace Ornel::UI
