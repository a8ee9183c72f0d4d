// The UI manager's answer to each game action, the navigation buttons (delay,
// tap versus press, every action) and the simple buttons, on a hand-built
// game manager with one plain screen per menu name.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "screens/menus.h"
#include "screens/ui_manager.h"
#include "support/flow_rig.h"
#include "support/popups.h"

using namespace Framewright::UI;
using Framewright::Core::GameAction;
using Framewright::Core::GameState;
using Framewright::UI::Menus::IdleMenu;
using Testing::FlowRig;
using Testing::Managers;

namespace {

// The game manager of a FlowRig with a screen per menu name under a menu
// manager and a UI manager with both popups, and one button.
struct ScreensRig {
    // The callback passed to the rig fills popups, menus and button while rig is being
    // constructed, so these three must be declared before rig. Members are initialised in
    // declaration order; if rig came first, the null initialisers of menus and button would run
    // after the callback and wipe out the pointers it had stored.
    Testing::Popups popups;
    MenuManager* menus = nullptr;
    NavigationButton* button = nullptr;
    std::unique_ptr<FlowRig> rig;
    // Bound to a member of the rig, so it has to be declared after rig, which must already exist
    // when the constructor binds it.
    Platform::LogCapture& log; // the rig's

    // shape sets the button's fields while the game manager is still being built, before the menu
    // manager is added. Without one the button keeps its own defaults.
    explicit ScreensRig(const std::function<void(NavigationButton&)>& shape = {})
        : rig(std::make_unique<FlowRig>(Testing::StoredValues {},
            [this, shape](Managers& m) {
                Platform::Engine& engine = m.root->GetEngine();
                popups = Testing::AddPopups(engine);
                Platform::Object& root = popups.ui->GetObject();
                for (MenuName name : {MenuName::Start, MenuName::Game, MenuName::Win, MenuName::Lose,
                         MenuName::Pause, MenuName::Settings, MenuName::Shops, MenuName::Tutorial}) {
                    Platform::Object& object = engine.CreateObject(ToString(name), &root);
                    auto& rect = object.AddComponent<Platform::RectTransform>();
                    // Anchors at opposite corners and no extra size stretch each screen over its
                    // whole parent.
                    rect.anchorMin = {0.f, 0.f};
                    rect.anchorMax = {1.f, 1.f};
                    rect.sizeDelta = {0.f, 0.f};
                    object.AddComponent<IdleMenu>().menuName = name;
                }
                // Beside the screens, so that no game action hides it.
                Platform::Object& buttonObject = engine.CreateObject("Button", &root);
                buttonObject.AddComponent<Platform::RectTransform>().sizeDelta = {200.f, 100.f};
                buttonObject.AddComponent<Platform::Image>();
                button = &buttonObject.AddComponent<NavigationButton>();
                if (shape) {
                    shape(*button);
                }
                // Added last, when the eight screens are already children of the root.
                menus = &root.AddComponent<MenuManager>();
                menus->debugOn = true;
            }))
        , log(rig->log)
    {
        // Drops whatever was logged during construction, so a test can compare the complete list
        // of lines with its own expectations.
        log.Clear();
    }

    Platform::Engine& engine() const { return *rig->engine; }
    Framewright::Core::BaseGameManager& Manager() const { return *rig->m.manager; }
    bool Open(MenuName name) const { return menus->GetMenuByName(name)->GetObject().ActiveSelf(); }
    void Step(float seconds)
    {
        // Converts seconds to frames at 60 a second. Adding a half before the cast rounds to the
        // nearest frame instead of cutting down: 0.3 s gives 18.5, hence 18 frames, even when the
        // float product lands slightly under 18.
        for (int i = 0, n = static_cast<int>(seconds * 60.f + 0.5f); i < n; ++i) {
            rig->Step();
        }
    }
    // A finger on the button: down, then up on the same spot.
    void Press()
    {
        // The event only waits in the input queue; the step after it is what delivers it. The
        // finger stays down until Release or another Up event is pushed.
        rig->engine->GetInput().PushPointer(Platform::PointerAction::Kind::Down, Centre());
        rig->Step();
    }
    void Release()
    {
        rig->engine->GetInput().PushPointer(Platform::PointerAction::Kind::Up, Centre());
        rig->Step();
    }
    void Tap()
    {
        Press();
        Release();
    }
    Platform::Vec2 Centre() const
    {
        return Platform::Ui::Centre(*button->GetObject().GetComponent<Platform::RectTransform>());
    }
};

TEST(UIManager, EachGameActionOpensAndClosesItsScreensInOrder)
{
    struct Case {
        GameAction action;
        std::vector<std::string> lines;
    };
    // Lines are listed in the order they must appear, so Start has to open the game screen before
    // it closes the start screen. An empty list means that the action may not log anything at all.
    const Case cases[] = {
        {GameAction::Start, {"Game opened", "Start closed"}},
        {GameAction::End, {}},
        {GameAction::Lose, {"Lose opened"}},
        {GameAction::Win, {"Win opened", "Game closed"}},
        {GameAction::Restart, {}},
        {GameAction::Pause, {"Pause opened"}},
        {GameAction::PauseContinue, {"Pause closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Framewright::Core::ToString(c.action));
        // A new rig for each row, so that screens opened by one action cannot affect the next.
        ScreensRig screens;
        screens.menus->OpenMenu(MenuName::Game); // a level in progress
        screens.log.Clear();
        // Raised on the event itself rather than through StartGame, LoseGame and the like, so only
        // the UI manager's answer to the action is measured, not the game manager's own state
        // rules.
        screens.Manager().ONGameAction.Raise(c.action);
        EXPECT_EQ(screens.log.Texts(), c.lines);
    }
}

TEST(UIManager, LosingLeavesTheInLevelScreenOpenUnderTheLoseScreen)
{
    ScreensRig screens;
    screens.Manager().StartGame();
    screens.Manager().LoseGame();
    EXPECT_TRUE(screens.Open(MenuName::Game));
    EXPECT_TRUE(screens.Open(MenuName::Lose));
    EXPECT_FALSE(screens.Open(MenuName::Start));
    const auto& siblings = screens.menus->GetObject().Children();
    EXPECT_GT(screens.menus->GetMenuByName(MenuName::Lose)->GetObject().SiblingIndex(),
        screens.menus->GetMenuByName(MenuName::Game)->GetObject().SiblingIndex());
    // Stricter than the comparison above: no other child of the root, the button included, may
    // come after the lose screen.
    EXPECT_EQ(siblings.back(), &screens.menus->GetMenuByName(MenuName::Lose)->GetObject());
}

TEST(UIManager, FollowsTheGameAgainAfterBeingHiddenAndShown)
{
    ScreensRig screens;
    Platform::Object& object = screens.popups.ui->GetObject();
    object.SetActive(false);
    // Raised while the UI manager's object is inactive. The action must be missed and not replayed
    // later, which is why the pause screen is still closed after the object is shown.
    screens.Manager().ONGameAction.Raise(GameAction::Pause);
    object.SetActive(true);
    EXPECT_FALSE(screens.Open(MenuName::Pause));
    screens.Manager().ONGameAction.Raise(GameAction::Pause);
    EXPECT_TRUE(screens.Open(MenuName::Pause));
    // Exactly one line: if showing the object again added a second connection beside the old one,
    // this single action would log twice.
    EXPECT_EQ(screens.log.Count("Pause opened"), 1);
}

TEST(NavigationButton, IgnoresTapsUntilItsDelayHasPassedOnScaledTime)
{
    ScreensRig screens([](NavigationButton& b) {
        b.activateAfter = 0.5f;
        b.action = NavigationButtonAction::AddCoin;
    });
    auto coins = [&] { return screens.rig->m.coins->CurrentValue(); };
    screens.Tap();
    screens.engine().SetTimeScale(0.f); // the delay does not run while paused
    screens.Step(1.f);
    screens.Tap();
    // The wallet starts at 20, so both taps were ignored: the first came too early, and the second
    // followed a second of frames that add nothing at time scale 0.
    EXPECT_EQ(coins(), 20);
    screens.engine().SetTimeScale(1.f);
    // These 30 frames and the two of the first tap make about 0.53 s of scaled time, just over the
    // delay of 0.5 s.
    screens.Step(0.5f);
    screens.Tap();
    EXPECT_EQ(coins(), 21);
}

TEST(NavigationButton, HiddenBeforeItsDelayItBecomesPressableOnceShownForTheDelay)
{
    ScreensRig screens([](NavigationButton& b) {
        b.activateAfter = 0.5f;
        b.action = NavigationButtonAction::AddCoin;
    });
    screens.Step(0.2f);
    screens.button->GetObject().SetActive(false); // its screen goes away
    screens.Step(1.f);
    screens.button->GetObject().SetActive(true);
    // The 12 frames before hiding and these 18 add up to the full 0.5 s. A delay that resumed, or
    // that ran on while hidden, would be over by now, so this is the point that shows it restarts.
    // Another 18 frames bring the time since showing to 0.6 s.
    screens.Step(0.3f);
    EXPECT_FALSE(screens.button->IsReacting()); // the delay starts again when shown
    screens.Step(0.3f);
    EXPECT_TRUE(screens.button->IsReacting());
    screens.Tap();
    EXPECT_EQ(screens.rig->m.coins->CurrentValue(), 21);
}

TEST(NavigationButton, ActsOnTheTapOrOnThePressNeverBoth)
{
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "click" : "press");
        ScreensRig screens([click](NavigationButton& b) {
            b.click = click;
            b.action = NavigationButtonAction::AddScore;
        });
        auto score = [&] { return screens.rig->m.score->CurrentScore(); };
        screens.Press();
        EXPECT_EQ(score(), click ? 0 : 1);
        screens.Release();
        EXPECT_EQ(score(), 1);
        // A press that leaves the button before the release is no tap.
        screens.Press();
        screens.rig->engine->GetInput().PushPointer(Platform::PointerAction::Kind::Up, {1.f, 1.f});
        screens.rig->Step();
        // The second press counts when the finger goes down, so a press button reaches 2 although
        // the finger left it. A click button needs the release on itself and stays at 1.
        EXPECT_EQ(score(), click ? 1 : 2);
    }
}

TEST(NavigationButton, PerformsEveryActionOfItsTable)
{
    struct Case {
        NavigationButtonAction action;
        std::function<void(ScreensRig&)> before; // may be empty
        std::function<void(ScreensRig&)> check;
    };
    auto state = [](ScreensRig& s) { return s.rig->m.manager->CopiedState(); };
    const Case cases[] = {
        {NavigationButtonAction::Custom, {},
            [](ScreensRig& s) {
                EXPECT_TRUE(s.Open(MenuName::Settings));
                EXPECT_FALSE(s.Open(MenuName::Start));
                EXPECT_EQ(s.log.Texts(), (std::vector<std::string> {"Settings opened", "Start closed"}));
            }},
        {NavigationButtonAction::StartGame, {},
            [&](ScreensRig& s) { EXPECT_EQ(state(s), GameState::InGame); }},
        {NavigationButtonAction::Pause, [](ScreensRig& s) { s.Manager().StartGame(); },
            [&](ScreensRig& s) { EXPECT_EQ(state(s), GameState::Pause); }},
        {NavigationButtonAction::ContinuePause,
            [](ScreensRig& s) {
                s.Manager().StartGame();
                s.Manager().Pause();
            },
            [&](ScreensRig& s) {
                EXPECT_EQ(state(s), GameState::InGame);
                // Pausing and continuing must leave the clock running at normal speed, not only
                // restore the state.
                EXPECT_EQ(s.engine().GetTime().timeScale, 1.f);
            }},
        {NavigationButtonAction::RestartGame, [](ScreensRig& s) { s.Manager().StartGame(); },
            [&](ScreensRig& s) {
                EXPECT_EQ(state(s), GameState::InMenu);
                // The log is cleared after the row's preparation, so this counts the restart
                // caused by the tap alone.
                EXPECT_EQ(s.log.Count("ACTION (Restart Game)"), 1);
            }},
        {NavigationButtonAction::Lose, [](ScreensRig& s) { s.Manager().StartGame(); },
            [&](ScreensRig& s) { EXPECT_EQ(state(s), GameState::Lose); }},
        {NavigationButtonAction::Win, [](ScreensRig& s) { s.Manager().StartGame(); },
            [&](ScreensRig& s) { EXPECT_EQ(state(s), GameState::Win); }},
        {NavigationButtonAction::AddScore, {},
            [](ScreensRig& s) { EXPECT_EQ(s.rig->m.score->CurrentScore(), 1); }},
        {NavigationButtonAction::AddCoin, {},
            [](ScreensRig& s) { EXPECT_EQ(s.rig->m.coins->CurrentValue(), 21); }},
        {NavigationButtonAction::TestAsk, {},
            [](ScreensRig& s) {
                ASSERT_NE(s.popups.Pending(), nullptr);
                EXPECT_EQ(s.popups.question->text, "This is a test Ask?");
            }},
        {NavigationButtonAction::OpenPrivacyPolicy, {},
            [](ScreensRig& s) {
                EXPECT_EQ(s.rig->web.opened, std::vector<std::string> {s.rig->m.appInfo->privacyPolicy});
            }},
        {NavigationButtonAction::TestAlert, {},
            [](ScreensRig& s) {
                EXPECT_EQ(s.popups.Alerts(), std::vector<std::string> {"NO MONEY ENOUGH! -_-"});
            }},
        {NavigationButtonAction::OpenNextLevel, {},
            [](ScreensRig& s) {
                // The scene is compared only after a second of frames, which leaves time for the
                // change of level to finish.
                s.Step(1.f);
                EXPECT_EQ(s.rig->ActiveScene(), "Level 1");
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.action));
        ScreensRig screens([&c](NavigationButton& b) {
            b.action = c.action;
            b.openMenuName = MenuName::Settings;
            b.closeMenuName = MenuName::Start; // only a Custom button reads them
        });
        // Preparation runs before the log is cleared, so the lines of StartGame or Pause do not
        // mix with those the tap produces. Custom compares the whole log and relies on this.
        if (c.before) {
            c.before(screens);
        }
        screens.log.Clear();
        screens.Tap();
        c.check(screens);
    }
}

TEST(NavigationButton, ACustomButtonWithUnregisteredOrEmptyNamesOnlyWarns)
{
    ScreensRig screens([](NavigationButton& b) { b.closeMenuName = MenuName::None; });
    screens.Tap(); // both None: nothing
    EXPECT_TRUE(screens.log.Texts().empty());
    // A value outside the named menus, which the warning prints as Unknown. The close name is
    // still None and must not add a second line.
    screens.button->openMenuName = static_cast<MenuName>(42);
    screens.button->PerformAction();
    EXPECT_EQ(screens.log.Texts(), std::vector<std::string> {"Menu Unknown does not exist"});
}

TEST(SimpleButton, FiresItsCallbacksOnlyWhileTheirEventIsActive)
{
    // A bare engine with a canvas is enough here: a simple button works without a game manager or
    // a menu manager.
    Platform::Engine engine;
    engine.GetInput().SetScreenSize(1080, 1920);
    Platform::Object& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Platform::Canvas>();
    Platform::Object& object = engine.CreateObject("Simple", &canvas);
    object.AddComponent<Platform::RectTransform>().sizeDelta = {200.f, 100.f};
    object.AddComponent<Platform::Image>();
    auto& button = object.AddComponent<SimpleButton>();
    std::vector<std::string> fired;
    button.onClick.action = {[&] { fired.push_back("click 1"); }, [&] { fired.push_back("click 2"); }};
    button.onMouseDown.action = {[&] { fired.push_back("down"); }};
    const Platform::Vec2 at = Platform::Ui::Centre(*object.GetComponent<Platform::RectTransform>());
    auto tap = [&] {
        engine.GetInput().PushPointer(Platform::PointerAction::Kind::Down, at);
        engine.GetInput().PushPointer(Platform::PointerAction::Kind::Up, at);
        // Both events are queued before this one frame, which has to handle down and up in turn
        // and still recognise a click.
        engine.Frame(1.f / 60.f);
    };
    tap();
    EXPECT_TRUE(fired.empty()); // both events start inactive
    button.onClick.isActive = true;
    button.onMouseDown.isActive = true;
    tap();
    // The down event fires before the click, and the callbacks of one event run in list order.
    // Nothing is left over from the first tap, made while both events were inactive.
    EXPECT_EQ(fired, (std::vector<std::string> {"down", "click 1", "click 2"}));
}

} // namespace
