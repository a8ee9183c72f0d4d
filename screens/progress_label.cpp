#include "screens/progress_label.h"

#include <cmath>
#include <string>

namespace Ornel::UI {

void ProgressLabel::Refresh()
{
    const Platform::Image* image = bar.Get();
    Platform::TextLabel* label = text.Get();
    if (image == nullptr || label == nullptr) {
        return;
    }
    const int percent = static_cast<int>(std::lround(image->FillAmount() * 100.f));
    if (percent != _shown) { // written only when it moves: a steady frame allocates nothing
        _shown = percent;
        label->text = std::to_string(percent) + "%";
    }
}

} // namespace Ornel::UI
