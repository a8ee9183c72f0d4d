/*
 * Decides whether a back gesture belongs to the game and, if so, acts through the popup, button or
 * menu manager on screen. TakeBack asks WouldTakeBack first, so the two agree, and the pointers it
 * then follows have already been found non-null. Nothing is remembered between calls: each reads
 * the screens as they are now.
 */
#include "backends/web/back_gesture.h"

#include "content/menu_scene.h"
#include "screens/menu.h"
#include "screens/popups.h"
#include "screens/ui_manager.h"

namespace Ornel::Backends::Web {

namespace {

using Framewright::UI::Menu;
using Framewright::UI::MenuName;
namespace Names = Content::MenuNames;

struct BackButton {
    MenuName menu;
    const char* button;
};

// The button on each screen that steps back from it.
constexpr BackButton kBackButtons[] = {
    {MenuName::Game, Names::PauseButton},
    {MenuName::Pause, Names::ContinueButton},
    {MenuName::Win, Names::NextLevelButton},
    {MenuName::Lose, Names::RestartButton},
    {MenuName::Settings, Names::SettingsCloseButton},
    {MenuName::Shops, Names::ShopCloseButton},
};

// The screens of this engine's game, or none.
Framewright::UI::UIManager* Ui(Platform::Engine& engine)
{
    // The instance is shared by the whole program and may belong to another engine, so its engine
    // is compared too.
    Framewright::UI::UIManager* ui = Framewright::UI::UIManager::Instance;
    return ui != nullptr && &ui->GetEngine() == &engine ? ui : nullptr;
}

bool Asking(const Framewright::UI::UIManager& ui)
{
    const Framewright::UI::AskPopup* ask = ui.AskPopup();
    return ask != nullptr && ask->IsAsking() && ask->GetObject().ActiveInHierarchy();
}

// The screen drawn on top of the others, or none.
Menu* Topmost(const Framewright::UI::UIManager& ui)
{
    const Framewright::UI::MenuManager* menus = ui.MenuManager();
    if (menus == nullptr) {
        return nullptr;
    }
    const auto shown = menus->GetObject().GetComponentsInChildren<Menu>();
    // The last menu in the list counts as the topmost, so the list must follow drawing order.
    return shown.empty() ? nullptr : shown.back();
}

Framewright::UI::NavigationButton* BackButtonOf(const Menu& menu)
{
    for (const BackButton& entry : kBackButtons) {
        if (entry.menu != menu.MenuName()) {
            continue;
        }
        for (auto* button : menu.GetObject().GetComponentsInChildren<Framewright::UI::NavigationButton>()) {
            if (button->GetObject().Name() == entry.button) {
                return button;
            }
        }
    }
    // Reached both for a screen without an entry and for one whose named button is not found;
    // TakeBack then closes the menu itself.
    return nullptr;
}

} // namespace

bool WouldTakeBack(Platform::Engine& engine)
{
    const Framewright::UI::UIManager* ui = Ui(engine);
    if (ui == nullptr) {
        return false;
    }
    if (Asking(*ui)) {
        return true;
    }
    const Menu* top = Topmost(*ui);
    return top != nullptr && top->MenuName() != MenuName::Start;
}

bool TakeBack(Platform::Engine& engine)
{
    if (!WouldTakeBack(engine)) {
        return false;
    }
    Framewright::UI::UIManager& ui = *Ui(engine);
    if (Asking(ui)) {
        ui.AskPopup()->Answer(false);
        return true;
    }
    // Not null here: WouldTakeBack said yes and no question is open, so it must have found a menu.
    Menu& top = *Topmost(ui);
    if (Framewright::UI::NavigationButton* button = BackButtonOf(top)) {
        if (button->IsReacting()) {
            button->PerformAction();
        }
    } else if (Framewright::UI::MenuManager* menus = ui.MenuManager()) {
        menus->CloseMenu(&top);
    }
    // A button not yet reacting still uses up the gesture, so the page is not left by a back
    // pressed too early.
    return true;
}

} // namespace Ornel::Backends::Web
