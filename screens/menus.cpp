/*
 * Runs the tutorial's panels by index: showing the menu hides them all and restarts, and each
 * NextPanel call moves one on.
 */
#include "screens/menus.h"

namespace Framewright::UI::Menus {

void TutorialMenu::OnPanelActivated(bool value)
{
    Menu::OnPanelActivated(value);
    if (!value) {
        return;
    }
    // NextPanel counts up before it shows, so -1 leads to panel 0 with nothing to hide.
    _currentPanelIndex = -1;
    for (const Platform::Ref<Platform::Object>& panel : panels) {
        if (Platform::Object* object = panel.Get()) {
            object->SetActive(false);
        }
    }
    NextPanel();
}

void TutorialMenu::NextPanel()
{
    const auto count = static_cast<std::int32_t>(panels.size());
    if (_currentPanelIndex >= 0 && _currentPanelIndex < count) {
        if (Platform::Object* object = panels[static_cast<std::size_t>(_currentPanelIndex)].Get()) {
            object->SetActive(false);
        }
    }
    ++_currentPanelIndex;
    if (_currentPanelIndex < count) {
        if (Platform::Object* object = panels[static_cast<std::size_t>(_currentPanelIndex)].Get()) {
            object->SetActive(true);
        }
    } else {
        // With three panels the fourth call lands here, at index 3; with none, the first does.
        CloseMenu();
    }
}

} // namespace Framewright::UI::Menus
