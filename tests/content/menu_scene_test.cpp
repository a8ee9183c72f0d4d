// The menu scene as a player meets it on every screen a phone or a window
// has, portrait or landscape, notched or not: every screen registered, and
// on each, every button wholly inside the safe area, apart from the
// others, and what a tap on its centre reaches (what "tap NAME" and the
// bots do); every label's text fits its box.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/menu_scene.h"
#include "platform/font.h"
#include "platform/pointer.h"
#include "platform/ui.h"
#include "screens/menu.h"
#include "screens/popups.h"
#include "screens/tabs.h"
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

bool Inside(const Platform::Rect& outer, const Platform::Rect& r)
{
    constexpr float kSlack = 0.01f; // pixels: rounding at an edge that lies on the safe area's
    return r.x >= outer.x - kSlack && r.y >= outer.y - kSlack
        && r.x + r.width <= outer.x + outer.width + kSlack
        && r.y + r.height <= outer.y + outer.height + kSlack;
}

// What a player sees of one open screen (or popup): every button inside the
// safe area, apart from the others, reached by a tap at its centre.
void CheckButtons(Platform::Engine& engine, Platform::Object& screen, std::set<std::string>& seen)
{
    std::vector<Platform::Object*> buttons;
    Buttons(screen, buttons);
    const Platform::Rect safe = engine.GetInput().SafeArea();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Platform::Object& button = *buttons[i];
        SCOPED_TRACE(button.Name());
        seen.insert(button.Name());
        EXPECT_EQ(button.Name().find(' '), std::string::npos); // "tap NAME" takes one word
        EXPECT_EQ(Platform::Ui::FindByName(engine, button.Name()), &button); // the name finds this one
        const Platform::Rect r = button.GetComponent<Platform::RectTransform>()->ScreenRect();
        EXPECT_TRUE(Inside(safe, r)) << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height
                                     << "}";
        Platform::Vec2 centre;
        std::string why;
        EXPECT_TRUE(Platform::Ui::Reachable(engine, button, centre, why)) << why;
        using namespace Platform;
        EXPECT_EQ(
            (PointerSystem::FindHandlerUpward<IPointerDownHandler, IPointerUpHandler, IPointerClickHandler>(
                engine.Pointers().Raycast(engine, centre))),
            &button);
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            EXPECT_FALSE(Overlap(r, buttons[j]->GetComponent<Platform::RectTransform>()->ScreenRect()))
                << buttons[j]->Name();
        }
    }
}

// Everything a screen draws lies on the screen, and its cards inside the safe area.
void CheckCards(Platform::Engine& engine, Platform::Object& root)
{
    const Platform::Rect safe = engine.GetInput().SafeArea();
    for (Platform::RectTransform* rect : root.GetComponentsInChildren<Platform::RectTransform>()) {
        if (rect->GetObject().Name() == "Card" || rect->GetObject().Name() == "AlertPanel") {
            const Platform::Rect r = rect->ScreenRect();
            EXPECT_TRUE(Inside(safe, r)) << rect->GetObject().Name() << " {" << r.x << ", " << r.y << ", "
                                         << r.width << ", " << r.height << "}";
        }
    }
}

struct ScreenSize {
    int width;
    int height;
    Platform::ScreenInsets insets; // pixels: notch, rounded corners, system bars
};

// Phones from the smallest to the largest, a tablet, a foldable, square and
// wide windows, and phones turned; some with their notch and bars.
const ScreenSize kSizes[] = {
    {320, 480, {}},
    {320, 568, {}},
    {360, 640, {}},
    {390, 844, {0.f, 0.f, 47.f, 34.f}},
    {428, 926, {0.f, 0.f, 47.f, 34.f}},
    {768, 1024, {}},
    {904, 1088, {}},
    {1080, 1080, {}},
    {1080, 2400, {0.f, 0.f, 130.f, 70.f}},
    {1440, 3200, {90.f, 90.f, 160.f, 90.f}},
    {960, 540, {}},
    {2400, 1080, {130.f, 0.f, 0.f, 0.f}},
    {844, 390, {47.f, 47.f, 0.f, 21.f}},
    {2560, 1600, {}},
};

TEST(MenuScene, OnEverySizeEveryButtonOfEveryScreenIsInsideTheSafeAreaAndReachedByATap)
{
    for (const ScreenSize& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " inset top "
            + std::to_string(size.insets.top) + " left " + std::to_string(size.insets.left));
        Ornel::Content::ContentOptions content;
        content.shareButton = true; // every button a front end may show
        Testing::LevelRig rig({}, 1, {}, content);
        ASSERT_TRUE(rig.settled);
        Platform::Engine& engine = rig.Engine();
        engine.GetInput().SetScreenSize(size.width, size.height);
        engine.GetInput().SetSafeAreaInsets(size.insets);
        Framewright::UI::UIManager* ui = Framewright::UI::UIManager::Instance;
        ASSERT_NE(ui, nullptr);
        Framewright::UI::MenuManager& menus = *ui->MenuManager();
        ASSERT_EQ(menus.menus.size(), std::size(kScreens));
        for (const MenuName name : kScreens) {
            ASSERT_NE(menus.GetMenuByName(name), nullptr);
        }
        // One screen at a time over the level, as a player sees it.
        std::set<std::string> seen;
        auto check = [&](Platform::Object& screen) {
            CheckButtons(engine, screen, seen);
            CheckCards(engine, screen);
            CheckLabels(screen);
        };
        for (const MenuName name : kScreens) {
            SCOPED_TRACE(Framewright::UI::ToString(name));
            for (Framewright::UI::Menu* open : menus.AllOpenedMenus()) {
                menus.CloseMenu(open);
            }
            menus.OpenMenu(name);
            rig.Step(30); // past its opening
            Platform::Object& screen = menus.GetMenuByName(name)->GetObject();
            check(screen);
            if (name == MenuName::Shops) { // the other tab's cells too
                auto* tabs = screen.GetComponentInChildren<Framewright::TabSystem::TabSystem>();
                ASSERT_NE(tabs, nullptr);
                tabs->OpenTab(Framewright::TabSystem::TabType::Tab2);
                rig.Step();
                check(screen);
            }
        }
        rig.Manager().Ask("Sure?", "YES", "NO", nullptr);
        rig.Step();
        check(ui->AskPopup()->GetObject());
        ui->AskPopup()->Answer(false);
        rig.Manager().Alert("No Money");
        rig.Step();
        CheckCards(engine, ui->AlertPopup()->GetObject());
        CheckLabels(ui->AlertPopup()->GetObject());
        for (const char* name : {Ornel::Content::MenuNames::NextLevelButton,
                 Ornel::Content::MenuNames::RestartButton, Ornel::Content::MenuNames::PauseButton,
                 Ornel::Content::MenuNames::SoundSfxSwitch, Ornel::Content::MenuNames::PrivacyPolicyButton,
                 Ornel::Content::MenuNames::SettingsCloseButton, Ornel::Content::MenuNames::ShopCloseButton,
                 Ornel::Content::MenuNames::SkinsTabButton, Ornel::Content::MenuNames::WeaponsTabButton,
                 Ornel::Content::MenuNames::TutorialNextButton, Ornel::Content::MenuNames::WatchButton,
                 Ornel::Content::MenuNames::ShareButton, "SkinCell5", "WeaponCell3",
                 Ornel::Content::MenuNames::AskConfirmButton, Ornel::Content::MenuNames::AskDenyButton}) {
            EXPECT_EQ(seen.count(name), 1u) << name;
        }
    }
}

} // namespace
