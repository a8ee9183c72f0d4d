#pragma once
// Says how far a bar has filled: writes an image's fill amount into a label
// as a percentage ("42%") every frame it is shown, so a wait shows its
// progress in words too.

#include "platform/engine.h"
#include "platform/ui.h"

namespace Ornel::UI {

class ProgressLabel final : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::Image> bar; // whose fill amount is shown
    Platform::Ref<Platform::TextLabel> text; // where it is written

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
    int _shown = -1; // the percentage last written
};

} // namespace Ornel::UI
