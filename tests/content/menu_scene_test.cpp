// The menu scene as a player meets it, on the smallest and the largest
// portrait phones, notched or not: every screen registered, every button on screen, apart
// from the others, and reached by a tap on its centre (what "tap NAME" and
// the bots do).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/menu_scene.h"
#include "platform/font.h"
#include "platform/pointer.h"
#include "platform/ui.h"
#include "screens/menu.h"
#include "screens/ui_manager.h"
#include "support/level_rig.h"

using Framewright::UI::MenuName;

namespace {

const MenuName kScreens[] = {MenuName::Start, MenuName::Game, MenuName::Win, MenuName::Lose, MenuName::Pause,
    MenuName::Settings, MenuName::Shops, MenuName::Tutorial};

// Objects beneath root (itself included) that take taps or presses, active ones only.
void Buttons(Platform::Object& root, std::vector<Platform::Object*>& out)
{
    if (!root.ActiveInHierarchy()) {
        return;
    }
    if (Platform::PointerSystem::HasHandler<Platform::IPointerClickHandler>(root)
        || Platform::PointerSystem::HasHandler<Platform::IPointerDownHandler>(root)) {
        out.push_back(&root);
    }
    for (Platform::Object* child : root.Children()) {
        Buttons(*child, out);
    }
}

// Every label's text fits its rectangle once wrapped (own UI units).
void CheckLabels(Platform::Object& root)
{
    Platform::TextLayout layout;
    for (Platform::TextLabel* label : root.GetComponentsInChildren<Platform::TextLabel>()) {
        if (label->inWorld || label->text.empty()) {
            continue;
        }
        SCOPED_TRACE(label->GetObject().Name() + ": " + label->text);
        label->Layout(layout);
        const Platform::Vec2 box = label->GetObject().GetComponent<Platform::RectTransform>()->Size();
        EXPECT_LE(layout.size.x, box.x + 0.5f);
        EXPECT_LE(layout.size.y, box.y + 0.5f);
    }
}

bool Overlap(const Platform::Rect& a, const Platform::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Checks what a player sees of one open screen (or popup) on this screen:
// every button inside the safe area.
void CheckButtons(Platform::Engine& engine, Platform::Object& screen, std::set<std::string>& seen)
{
    std::vector<Platform::Object*> buttons;
    Buttons(screen, buttons);
    const Platform::Rect whole = engine.GetInput().SafeArea();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Platform::Object& button = *buttons[i];
        SCOPED_TRACE(button.Name());
        seen.insert(button.Name());
        EXPECT_EQ(button.Name().find(' '), std::string::npos); // "tap NAME" takes one word
        EXPECT_EQ(Platform::Ui::FindByName(engine, button.Name()), &button); // the name finds this one
        const Platform::Rect r = button.GetComponent<Platform::RectTransform>()->ScreenRect();
        EXPECT_TRUE(whole.Contains(r.Min()) && whole.Contains(r.Max()));
        using namespace Platform;
        Object* hit = engine.Pointers().Raycast(engine, r.Centre());
        EXPECT_EQ(
            (PointerSystem::FindHandlerUpward<IPointerDownHandler, IPointerUpHandler, IPointerClickHandler>(
                hit)),
            &button);
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            EXPECT_FALSE(Overlap(r, buttons[j]->GetComponent<Platform::RectTransform>()->ScreenRect()))
                << buttons[j]->Name();
        }
    }
}

TEST(MenuScene, EveryButtonOfEveryScreenIsOnScreenApartAndReachedByATap)
{
    struct Phone {
        int width;
        int height;
        Platform::ScreenInsets insets; // pixels: notch, rounded corners, system bars
    };
    for (const Phone& phone : {Phone {360, 640, {}}, Phone {1440, 3200, {}},
             Phone {1080, 2400, {0.f, 0.f, 130.f, 70.f}}, Phone {1440, 3200, {90.f, 90.f, 160.f, 90.f}}}) {
        SCOPED_TRACE(std::to_string(phone.width) + "x" + std::to_string(phone.height) + " inset top "
            + std::to_string(phone.insets.top));
        Testing::LevelRig rig;
        ASSERT_TRUE(rig.settled);
        Platform::Engine& engine = rig.Engine();
        engine.GetInput().SetScreenSize(phone.width, phone.height);
        engine.GetInput().SetSafeAreaInsets(phone.insets);
        Framewright::UI::UIManager* ui = Framewright::UI::UIManager::Instance;
        ASSERT_NE(ui, nullptr);
        Framewright::UI::MenuManager& menus = *ui->MenuManager();
        ASSERT_EQ(menus.menus.size(), std::size(kScreens));
        for (const MenuName name : kScreens) {
            ASSERT_NE(menus.GetMenuByName(name), nullptr);
        }
        // One screen at a time over the level, as a player sees it.
        std::set<std::string> seen;
        for (const MenuName name : kScreens) {
            SCOPED_TRACE(Framewright::UI::ToString(name));
            for (Framewright::UI::Menu* open : menus.AllOpenedMenus()) {
                menus.CloseMenu(open);
            }
            menus.OpenMenu(name);
            rig.Step(30); // past its opening
            CheckButtons(engine, menus.GetMenuByName(name)->GetObject(), seen);
            CheckLabels(menus.GetMenuByName(name)->GetObject());
        }
        rig.Manager().Ask("Sure?", "YES", "NO", nullptr);
        CheckButtons(engine, ui->AskPopup()->GetObject(), seen);
        CheckLabels(ui->AskPopup()->GetObject());
        for (const char* name : {Ornel::Content::MenuNames::NextLevelButton,
                 Ornel::Content::MenuNames::RestartButton, Ornel::Content::MenuNames::PauseButton,
                 Ornel::Content::MenuNames::SoundSfxSwitch, Ornel::Content::MenuNames::PrivacyPolicyButton,
                 Ornel::Content::MenuNames::AskConfirmButton, Ornel::Content::MenuNames::AskDenyButton}) {
            EXPECT_EQ(seen.count(name), 1u) << name;
        }
    }
}

} // namespace
