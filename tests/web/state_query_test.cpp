// The page's state query on the real game: what it reports is what the
// player sees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/web/state_query.h"
#include "screens/menu.h"
#include "screens/ui_manager.h"
#include "support/level_rig.h"

using Framewright::UI::MenuName;

namespace {

std::vector<std::string> Menus(Platform::Engine& engine)
{
    return Ornel::Backends::Web::StateQuery(engine)["menus"].get<std::vector<std::string>>();
}

TEST(StateQuery, MenusAreTheScreensShownTopmostLast)
{
    Testing::LevelRig rig;
    ASSERT_TRUE(rig.settled);
    Platform::Engine& engine = rig.Engine();
    Framewright::UI::MenuManager& menus = *Framewright::UI::UIManager::Instance->MenuManager();
    EXPECT_EQ(Menus(engine), std::vector<std::string> {"Start"});

    // A close during the opening animation is dropped: the shop stays.
    menus.OpenMenu(MenuName::Shops);
    menus.CloseMenu(MenuName::Shops);
    EXPECT_EQ(Menus(engine), (std::vector<std::string> {"Start", "Shops"}));
    rig.Step(60);
    EXPECT_EQ(Menus(engine), (std::vector<std::string> {"Start", "Shops"}));

    // Closed once open, it goes.
    menus.CloseMenu(MenuName::Shops);
    rig.Step();
    EXPECT_EQ(Menus(engine), std::vector<std::string> {"Start"});

    // Opened again, the settings draw above the start screen.
    menus.OpenMenu(MenuName::Settings);
    menus.OpenMenu(MenuName::Start);
    rig.Step(60);
    EXPECT_EQ(Menus(engine), (std::vector<std::string> {"Settings", "Start"}));
}

} // namespace
