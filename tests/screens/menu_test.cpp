// The menu manager and its menus: registration, opening and closing with and
// without animations, requests dropped while animating, and the tutorial.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "screens/menu.h"
#include "screens/menus.h"

using namespace Framewright::UI;
using Framewright::UI::Menus::TutorialMenu;
using AnimationItemType = AnimationItemData::AnimationItemType;

namespace {

// Each test builds a small menu tree in its own engine, lets the manager wake, then drives it
// through OpenMenu and CloseMenu while frames advance by hand at a fixed step. Results are read
// from four places that can disagree for a while: the object's own active flag, the menu's
// IsActive, the manager's list of opened menus and the captured log. The recorded activation calls
// add the order in which things happened. Changes to the tree that the manager must see on waking
// go into the rig's set-up callback, since the rig's constructor returns only after the wake.
constexpr float kFrame = 1.f / 60.f;

// A menu that remembers every OnPanelActivated.
class CountingMenu : public Menu {
public:
    explicit CountingMenu(::Framewright::UI::MenuName name)
        : _name(name)
    {
    }
    ::Framewright::UI::MenuName MenuName() const override { return _name; }
    // Keeps repeats and order, so a test can tell one call from two. An animated opening records
    // true twice, once on the request and once when its timer runs out.
    void OnPanelActivated(bool value) override { activations.push_back(value); }
    std::vector<bool> activations;

private:
    ::Framewright::UI::MenuName _name;
};

// An open list lasting 0.5 s (0.3 s after 0.2 s, and 0.4 s) and a close list of 0.2 s.
void Animate(Platform::Engine& engine, Platform::Object& menu, bool withOpen = true)
{
    auto& animation = menu.AddComponent<MenuAnimation>();
    // The panel is the menu's first child, which is how the animation test finds it again to read
    // its scale.
    Platform::Object& panel = engine.CreateObject("Panel", &menu);
    auto& rect = panel.AddComponent<Platform::RectTransform>();
    panel.AddComponent<Platform::AlphaGroup>();
    // All items run from 0 to 1 whatever their type; the tests depend on the durations and delays,
    // and on the scale starting at 0.
    auto item = [&rect](AnimationItemType type, float duration, float delay) {
        AnimationItemData data;
        data.animationItemType = type;
        data.target = &rect;
        data.from = Platform::Vec3(0.f);
        data.end = Platform::Vec3(1.f);
        data.duration = duration;
        data.delay = delay;
        return data;
    };
    if (withOpen) {
        animation.openItems
            = {item(AnimationItemType::Scale, 0.3f, 0.2f), item(AnimationItemType::Fade, 0.4f, 0.f)};
    }
    animation.closeItems = {item(AnimationItemType::Move, 0.2f, 0.f)};
}

// A canvas with a menu manager over Start, Game (animated) and Settings
// (nested one level deeper, under a plain group); set up steps before the
// managers wake.
struct MenuRig {
    Platform::Engine engine;
    // Declared after the engine it listens to, so it is destroyed first. It is in place before the
    // build, which lets it catch what the manager logs while waking.
    Platform::LogCapture log {engine};
    Platform::Object* root = nullptr;
    Platform::Object* group = nullptr;
    MenuManager* manager = nullptr;
    CountingMenu* start = nullptr;
    CountingMenu* game = nullptr;
    CountingMenu* settings = nullptr;

    // The callback runs when the whole tree stands but before EndBuild wakes the manager, so it
    // can still add menus, move them, empty animation lists or choose another start menu. Once the
    // constructor returns, the menus are registered and hidden and the start menu has been opened.
    explicit MenuRig(const std::function<void(MenuRig&)>& setUp = {})
    {
        engine.BeginBuild();
        root = &engine.CreateObject("Menus");
        root->AddComponent<Platform::Canvas>();
        start = &Add("Start", root, MenuName::Start);
        game = &Add("Game", root, MenuName::Game);
        Animate(engine, game->GetObject());
        group = &engine.CreateObject("Group", root);
        group->AddComponent<Platform::RectTransform>();
        settings = &Add("Settings", group, MenuName::Settings);
        manager = &root->AddComponent<MenuManager>();
        if (setUp) {
            setUp(*this);
        }
        engine.EndBuild();
    }
    CountingMenu& Add(const char* name, Platform::Object* parent, MenuName menuName)
    {
        Platform::Object& object = engine.CreateObject(name, parent);
        object.AddComponent<Platform::RectTransform>();
        return object.AddComponent<CountingMenu>(menuName);
    }
    void Step(float seconds)
    {
        // Adding a half rounds to the nearest whole frame: 0.45 s gives 27 frames. Plain
        // truncation could lose a frame when the division lands just under a whole number.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
            engine.Frame(kFrame);
        }
    }
    // The names come in the manager's list order, which is not the drawing order: a menu opened
    // again moves to the top on screen but keeps its place here.
    std::vector<MenuName> Opened() const
    {
        std::vector<MenuName> out;
        for (Menu* m : manager->AllOpenedMenus()) {
            out.push_back(m->MenuName());
        }
        return out;
    }
    // Reads the object's own flag and ignores its parents, so a menu beneath a hidden group can
    // still count as shown.
    static bool Shown(const Menu* menu) { return menu->GetObject().ActiveSelf(); }
};

TEST(MenuManager, RegistersEveryMenuBeneathItHidesThemAllAndOpensTheStartMenu)
{
    MenuRig rig;
    ASSERT_EQ(rig.manager->menus.size(), 3u);
    EXPECT_EQ(rig.manager->GetMenuByName(MenuName::Settings), rig.settings);
    EXPECT_TRUE(MenuRig::Shown(rig.start));
    EXPECT_TRUE(rig.start->IsActive());
    EXPECT_FALSE(MenuRig::Shown(rig.game));
    EXPECT_FALSE(MenuRig::Shown(rig.settings));
    // Hidden without animation (not yet woken), then opened: once each.
    EXPECT_EQ(rig.start->activations, (std::vector<bool> {false, true}));
    EXPECT_EQ(rig.game->activations, std::vector<bool> {false});
    EXPECT_EQ(rig.Opened(), std::vector<MenuName> {MenuName::Start});
    // A single line: hiding the menus during the wake logs no "closed" message.
    EXPECT_EQ(rig.log.Texts(), std::vector<std::string> {"Start opened"});
}

TEST(MenuManager, AnUnregisteredNameWarnsAndChangesNothing)
{
    // With None as the start menu, the wake itself gives the first of the four warnings; the open,
    // the close and the bare lookup below give the others in that order.
    MenuRig rig([](MenuRig& r) { r.manager->startMenu = MenuName::None; });
    EXPECT_FALSE(MenuRig::Shown(rig.start));
    EXPECT_TRUE(rig.Opened().empty());
    rig.manager->OpenMenu(MenuName::Shops);
    rig.manager->CloseMenu(MenuName::Tutorial);
    EXPECT_EQ(rig.manager->GetMenuByName(MenuName::Win), nullptr);
    EXPECT_EQ(rig.log.Texts(),
        (std::vector<std::string> {"Menu None does not exist", "Menu Shops does not exist",
            "Menu Tutorial does not exist", "Menu Win does not exist"}));
    EXPECT_EQ(rig.log.Lines().front().level, Platform::LogLevel::Warning);
}

TEST(MenuManager, AMenuNameRegisteredTwiceWarnsOnceAndTheFirstIsUsed)
{
    CountingMenu* second = nullptr;
    // The copy sits directly under the root, one level higher than the original inside the group,
    // but was added later. The original still wins, so being nearer the root gives no priority.
    MenuRig rig([&](MenuRig& r) { second = &r.Add("Settings Again", r.root, MenuName::Settings); });
    EXPECT_EQ(rig.manager->GetMenuByName(MenuName::Settings), rig.settings);
    EXPECT_EQ(rig.log.Count("Menu Settings is registered twice; the first one is used"), 1);
    // The game goes on: the start menu opened and the copy stays hidden.
    EXPECT_TRUE(MenuRig::Shown(rig.start));
    EXPECT_FALSE(MenuRig::Shown(second));
}

TEST(MenuManager, WithoutAnimationMenusSwitchAtOnceAndTheLatestOpenedDrawsOnTop)
{
    MenuRig rig;
    rig.log.Clear();
    rig.manager->OpenMenu(MenuName::Settings);
    EXPECT_TRUE(MenuRig::Shown(rig.settings));
    EXPECT_EQ(rig.settings->activations, (std::vector<bool> {false, true}));
    rig.manager->OpenMenu(MenuName::Start); // already open: shown again, on top, listed once
    EXPECT_EQ(rig.start->activations, (std::vector<bool> {false, true, true}));
    // Start was the root's first child; being last among its siblings is what puts it on top.
    EXPECT_EQ(rig.start->GetObject().SiblingIndex(), static_cast<int>(rig.root->Children().size()) - 1);
    EXPECT_EQ(rig.Opened(), (std::vector<MenuName> {MenuName::Start, MenuName::Settings}));

    rig.manager->CloseMenu(MenuName::Start);
    EXPECT_FALSE(MenuRig::Shown(rig.start));
    EXPECT_FALSE(rig.start->IsActive());
    EXPECT_EQ(rig.start->activations.back(), false);
    EXPECT_EQ(rig.Opened(), std::vector<MenuName> {MenuName::Settings});
    EXPECT_EQ(
        rig.log.Texts(), (std::vector<std::string> {"Settings opened", "Start opened", "Start closed"}));
}

TEST(MenuManager, AnAnimatedMenuDropsRequestsUntilItsTimerRunsOut)
{
    MenuRig rig;
    MenuAnimation* animation = rig.game->GetComponent<MenuAnimation>();
    // The length is the latest end of any item, not the sum: 0.2 + 0.3 = 0.5 s outlasts the fade's
    // 0.4 s.
    EXPECT_FLOAT_EQ(animation->GetOpenAnimationLength(), 0.5f);
    EXPECT_FLOAT_EQ(animation->GetCloseAnimationLength(), 0.2f);

    rig.manager->OpenMenu(MenuName::Game);
    EXPECT_TRUE(MenuRig::Shown(rig.game));
    EXPECT_TRUE(animation->IsAnimating());
    EXPECT_EQ(rig.game->activations, (std::vector<bool> {false, true}));
    // The items jumped to their start values.
    auto* panel = rig.game->GetObject().Children().front();
    // The scale item has a 0.2 s delay, yet its start value is already applied before a frame has
    // run. Otherwise the panel would stand at full size until the delay ended.
    EXPECT_EQ(panel->GetTransform().LocalScale(), Platform::Vec3(0.f));

    rig.log.Clear();
    rig.manager->CloseMenu(MenuName::Game); // dropped by the menu, not by the manager
    EXPECT_TRUE(MenuRig::Shown(rig.game));
    EXPECT_TRUE(rig.game->IsActive());
    // The manager has already taken the menu off its list and logged the close, although the menu
    // itself is still open. The list alone does not tell whether a menu is showing.
    EXPECT_EQ(rig.Opened(), std::vector<MenuName> {MenuName::Start});
    EXPECT_EQ(rig.log.Texts(), std::vector<std::string> {"Game closed"});

    rig.Step(0.45f);
    EXPECT_TRUE(animation->IsAnimating());
    // 27 frames left the 0.5 s timer running; these 6 more bring the total to 0.55 s.
    rig.Step(0.1f);
    EXPECT_FALSE(animation->IsAnimating());
    EXPECT_EQ(rig.game->activations, (std::vector<bool> {false, true, true}));

    // Closing: still shown while the close list plays, then hidden with one call.
    rig.manager->CloseMenu(MenuName::Game);
    EXPECT_TRUE(MenuRig::Shown(rig.game));
    // IsActive drops at the request, while the object stays active until the 0.2 s close list has
    // played.
    EXPECT_FALSE(rig.game->IsActive());
    rig.Step(0.25f);
    EXPECT_FALSE(MenuRig::Shown(rig.game));
    EXPECT_EQ(rig.game->activations, (std::vector<bool> {false, true, true, false}));
}

TEST(MenuManager, AnEmptyOpenListOpensCompletelyInsideTheRequest)
{
    MenuRig rig([](MenuRig& r) { r.game->GetObject().GetComponent<MenuAnimation>()->openItems.clear(); });
    rig.manager->OpenMenu(MenuName::Game);
    EXPECT_FALSE(rig.game->GetComponent<MenuAnimation>()->IsAnimating());
    // Both true calls arrive without a frame being stepped: with nothing to play, the request and
    // its completion fall together.
    EXPECT_EQ(rig.game->activations, (std::vector<bool> {false, true, true}));
}

TEST(MenuManager, ThePauseFreezesAnOpeningAnimation)
{
    MenuRig rig;
    rig.engine.SetTimeScale(0.f);
    rig.manager->OpenMenu(MenuName::Game);
    // Four times the opening's length in frames, but at time scale 0 none of it counts towards the
    // timer.
    rig.Step(2.f);
    EXPECT_TRUE(rig.game->GetComponent<MenuAnimation>()->IsAnimating());
    rig.engine.SetTimeScale(1.f);
    rig.Step(0.6f);
    EXPECT_FALSE(rig.game->GetComponent<MenuAnimation>()->IsAnimating());
}

// Hidden mid-animation, the timer ended with the object; the menu must not
// stay "animating" and drop every later request.
TEST(MenuManager, AMenuHiddenDuringItsAnimationTakesLaterRequests)
{
    struct Case {
        const char* name;
        bool closing; // hidden while closing (else while opening)
        bool hideParent; // the menu's parent hidden (else the menu's own object)
    };
    for (const Case& c : {Case {"OpeningSelfHidden", false, false}, Case {"OpeningParentHidden", false, true},
             Case {"ClosingSelfHidden", true, false}, Case {"ClosingParentHidden", true, true}}) {
        SCOPED_TRACE(c.name);
        MenuRig rig([](MenuRig& r) {
            // The animated menu under the group, so hiding the group hides it.
            r.game->GetObject().SetParent(r.group);
        });
        MenuAnimation* animation = rig.game->GetComponent<MenuAnimation>();
        rig.manager->OpenMenu(MenuName::Game);
        if (c.closing) {
            // Lets the 0.5 s opening finish first; a close asked for earlier would be dropped and
            // the closing cases would test nothing.
            rig.Step(0.6f);
            rig.manager->CloseMenu(MenuName::Game);
        }
        // Short enough to land inside both the 0.5 s opening and the 0.2 s closing.
        rig.Step(0.1f);
        ASSERT_TRUE(animation->IsAnimating());
        Platform::Object& hidden = c.hideParent ? *rig.group : rig.game->GetObject();
        hidden.SetActive(false);
        rig.Step(1.f);
        if (c.hideParent) {
            hidden.SetActive(true);
        }
        EXPECT_FALSE(animation->IsAnimating());
        // An open cut short stays open; a close cut short still ends hidden, as asked.
        EXPECT_EQ(MenuRig::Shown(rig.game), c.hideParent && !c.closing);

        rig.manager->OpenMenu(MenuName::Game);
        EXPECT_TRUE(MenuRig::Shown(rig.game));
        EXPECT_TRUE(rig.game->IsActive());
        // A full open and close follows, each given longer than its list, to show that the menu
        // takes both kinds of request again.
        rig.Step(0.6f);
        rig.manager->CloseMenu(MenuName::Game);
        rig.Step(0.3f);
        EXPECT_FALSE(MenuRig::Shown(rig.game));
    }
}

TEST(MenuManager, ClosingAMenuThatIsAlreadyHiddenDoesNotLeaveItAnimating)
{
    MenuRig rig;
    rig.manager->OpenMenu(MenuName::Game);
    rig.Step(0.6f);
    rig.manager->CloseMenu(MenuName::Game);
    rig.Step(0.3f);
    ASSERT_FALSE(MenuRig::Shown(rig.game));
    rig.manager->CloseMenu(MenuName::Game); // the timer could not run on a hidden object
    EXPECT_FALSE(rig.game->GetComponent<MenuAnimation>()->IsAnimating());
    rig.manager->OpenMenu(MenuName::Game);
    EXPECT_TRUE(MenuRig::Shown(rig.game));
}

TEST(Tutorial, ShowsItsPanelsInTurnAndClosesItselfAfterTheLast)
{
    TutorialMenu* tutorial = nullptr;
    std::vector<Platform::Object*> panels;
    MenuRig rig([&](MenuRig& r) {
        Platform::Object& object = r.engine.CreateObject("Tutorial", r.root);
        object.AddComponent<Platform::RectTransform>();
        tutorial = &object.AddComponent<TutorialMenu>();
        for (int i = 0; i < 3; ++i) {
            panels.push_back(&r.engine.CreateObject("Panel" + std::to_string(i), &object));
            tutorial->panels.emplace_back(panels.back());
        }
        // The manager registers what is beneath it when it wakes: after this.
    });
    // Looks at each panel's own flag, so the final all-false result means the panels were switched
    // off themselves, not just covered by the hidden tutorial.
    auto shown = [&] {
        std::vector<bool> out;
        for (auto* p : panels) {
            out.push_back(p->ActiveSelf());
        }
        return out;
    };
    rig.manager->OpenMenu(MenuName::Tutorial);
    EXPECT_EQ(shown(), (std::vector<bool> {true, false, false}));
    tutorial->NextPanel();
    EXPECT_EQ(shown(), (std::vector<bool> {false, true, false}));
    tutorial->NextPanel();
    EXPECT_EQ(shown(), (std::vector<bool> {false, false, true}));
    // With three panels the third call has no next one to show, so it closes the menu. There is no
    // animation here, so the menu is hidden before the call returns.
    tutorial->NextPanel();
    EXPECT_EQ(shown(), (std::vector<bool> {false, false, false}));
    EXPECT_FALSE(tutorial->GetObject().ActiveSelf());
    EXPECT_FALSE(tutorial->IsActive());
    // Opened again, it starts from the first panel.
    rig.manager->OpenMenu(MenuName::Tutorial);
    EXPECT_EQ(shown(), (std::vector<bool> {true, false, false}));
}

} // namespace
