// The in-level and win screens of the real menu scene beside a real level:
// the bills count and its pop, the particle per death, the slider, and the
// win screen that keeps counting.

#include <gtest/gtest.h>

#include "screens/level_screens.h"
#include "screens/ui_manager.h"
#include "support/level_rig.h"

using Framewright::UI::MenuName;
using Ornel::UI::GameMenu;
using Ornel::UI::WinMenu;

namespace {

struct Screens : ::testing::Test {
    Testing::LevelRig rig;
    GameMenu* game = nullptr;
    WinMenu* win = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(rig.settled);
        game = rig.Engine().FindObjectOfType<GameMenu>(true);
        win = rig.Engine().FindObjectOfType<WinMenu>(true);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(win, nullptr);
        rig.PressAndDrag(); // the first drag starts the game and opens the in-level screen
        ASSERT_TRUE(game->GetObject().ActiveInHierarchy());
    }
    Framewright::UI::MenuManager& Menus() const
    {
        return *Framewright::UI::UIManager::Instance->MenuManager();
    }
    static float Scale(const Platform::TextLabel& label) { return label.GetTransform().LocalScale().x; }
    // Two runners caught in one frame, without the watcher's shots.
    void TwoDeaths()
    {
        auto npcs = rig.Level().Npcs();
        rig.Level().CharacterDie(*npcs[0], false);
        rig.Level().CharacterDie(*npcs[1], false);
    }
};

TEST_F(Screens, TheInLevelScreenPopsTheCountAndEmitsAParticlePerDeath)
{
    Platform::TextLabel& count = *game->scoreText;
    EXPECT_EQ(count.text, "0");
    const int emitted = game->motionDetectedParticle->EmittedCount();
    TwoDeaths();
    EXPECT_EQ(count.text, "20");
    EXPECT_EQ(game->motionDetectedParticle->EmittedCount(), emitted + 2);
    EXPECT_FLOAT_EQ(Scale(count), 1.1f);
    // A pause freezes the pop, which runs on scaled time.
    rig.Manager().Pause();
    rig.Step(30);
    EXPECT_FLOAT_EQ(Scale(count), 1.1f);
    rig.Manager().ContinuePause();
    rig.Step(15);
    EXPECT_FLOAT_EQ(Scale(count), 1.f);
}

TEST_F(Screens, TheInLevelScreenShownAgainShowsZeroUntilTheNextBill)
{
    TwoDeaths();
    Menus().CloseMenu(MenuName::Game);
    Menus().OpenMenu(MenuName::Game);
    EXPECT_EQ(game->scoreText->text, "0");
    rig.Level().AddBill(1);
    EXPECT_EQ(game->scoreText->text, std::to_string(rig.Level().BillsCount()));
}

TEST_F(Screens, TheSliderFollowsTheLevelManagerEveryFrame)
{
    bool sawPartFill = false;
    for (int i = 0; i < 400; ++i) {
        rig.Step();
        const Platform::Image& image = *game->fillImage;
        ASSERT_FLOAT_EQ(image.FillAmount(), rig.Level().GetSliderFillAmount());
        ASSERT_EQ(image.color, rig.Level().GetSliderColor());
        sawPartFill = sawPartFill || (image.FillAmount() > 0.05f && image.FillAmount() < 0.95f);
    }
    EXPECT_TRUE(sawPartFill); // a move phase was seen filling
}

TEST_F(Screens, TheWinScreenShowsTheCountAndKeepsCounting)
{
    rig.Level().AddBill(25 - rig.Level().BillsCount());
    rig.Manager().WinGame();
    EXPECT_TRUE(win->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(game->GetObject().ActiveSelf());
    Platform::TextLabel& count = *win->scoreText;
    EXPECT_EQ(count.text, "+25");
    EXPECT_FLOAT_EQ(Scale(count), 1.f); // no pop on opening
    TwoDeaths();
    EXPECT_EQ(count.text, "+45");
    EXPECT_FLOAT_EQ(Scale(count), 1.1f);
    // Hidden mid-pop, the pop stops where it is and nothing follows the count.
    rig.Step(20); // past the screen's opening, which drops a close
    TwoDeaths();
    const std::string shown = count.text;
    Menus().CloseMenu(MenuName::Win);
    ASSERT_FALSE(win->GetObject().ActiveSelf());
    rig.Step(60);
    rig.Level().AddBill(5);
    EXPECT_EQ(count.text, shown);
    EXPECT_LT(Scale(count), 1.1f + 1e-6f);
    EXPECT_GT(Scale(count), 1.f - 1e-6f);
}

} // namespace
