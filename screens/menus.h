#pragma once
// The screens without code of their own beyond a name, and the tutorial,
// which steps through its panels and closes itself after the last one.

#include <cstdint>
#include <vector>

#include "screens/menu.h"

namespace Framewright::UI::Menus {

// Every screen without code of its own: lose, pause, settings and the like.
class IdleMenu : public Menu {
public:
    // Designer data
    ::Framewright::UI::MenuName menuName = ::Framewright::UI::MenuName::None; // the name it registers under

    ::Framewright::UI::MenuName MenuName() const override { return menuName; }
};

class StartMenu : public Menu {
public:
    ::Framewright::UI::MenuName MenuName() const override { return ::Framewright::UI::MenuName::Start; }
};

class ShopMenu : public Menu {
public:
    ::Framewright::UI::MenuName MenuName() const override { return ::Framewright::UI::MenuName::Shops; }
};

class TutorialMenu : public Menu {
public:
    // Designer data
    std::vector<Platform::Ref<Platform::Object>> panels; // shown one at a time, in order

    ::Framewright::UI::MenuName MenuName() const override { return ::Framewright::UI::MenuName::Tutorial; }

    // On showing: back to the first panel.
    void OnPanelActivated(bool value) override;
    // Hides the current panel and shows the next; after the last, closes the tutorial.
    void NextPanel();

    std::int32_t CurrentPanelIndex() const { return _currentPanelIndex; }

private:
    std::int32_t _currentPanelIndex = -1;
};

} // namespace Framewright::UI::Menus
