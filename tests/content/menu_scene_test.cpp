// The menu scene as a player meets it, on the smallest and the largest
// portrait phones: every screen registered, every button on screen, apart
// from the others, and reached by a tap on its centre (what "tap NAME" and
// the bots do).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/menu_scene.h"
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

bool Overlap(const Platform::Rect& a, const Platform::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Checks what a player sees of one open screen (or popup) on this screen size.
void CheckButtons(Platform::Engine& engine, Platform::Object& screen, std::set<std::string>& seen)
{
    std::vector<Platform::Object*> buttons;
    Buttons(screen, buttons);
    const Platform::Rect whole {0.f, 0.f, static_cast<float>(engine.GetInput().ScreenWidth()),
        static_cast<float>(engine.GetInput().ScreenHeight())};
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
    for (const auto& [width, height] : {std::pair {360, 640}, std::pair {1440, 3200}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Testing::LevelRig rig;
        ASSERT_TRUE(rig.settled);
        Platform::Engine& engine = rig.Engine();
        engine.GetInput().SetScreenSize(width, height);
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
        }
        rig.Manager().Ask("Sure?", "YES", "NO", nullptr);
        CheckButtons(engine, ui->AskPopup()->GetObject(), seen);
        for (const char* name : {Ornel::Content::MenuNames::NextLevelButton,
                 Ornel::Content::MenuNames::RestartButton, Ornel::Content::MenuNames::PauseButton,
                 Ornel::Content::MenuNames::SoundSfxSwitch, Ornel::Content::MenuNames::PrivacyPolicyButton,
                 Ornel::Content::MenuNames::AskConfirmButton, Ornel::Content::MenuNames::AskDenyButton}) {
            EXPECT_EQ(seen.count(name), 1u) << name;
        }
    }
}

} // namespace
