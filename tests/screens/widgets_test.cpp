// Switchers, tabs, text displays and animated items on a hand-built game
// manager (the flow rig) and a canvas of one pixel per UI unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "economy/score_manager.h"
#include "economy/settings.h"
#include "platform/log.h"
#include "screens/animation_items.h"
#include "screens/switchers.h"
#include "screens/tabs.h"
#include "screens/text_display.h"
#include "support/flow_rig.h"

using namespace Framewright;
using Core::SettingsValueType;
using Platform::Object;
using Platform::PointerAction;
using Platform::Vec2;
using Platform::Vec3;
using Testing::FlowRig;
using Testing::StoredValues;

namespace {

// Base of the fixtures below: a rig and a canvas made anew for each test. SetUp launches with
// nothing stored; a test that needs stored values calls Launch again before it builds any
// elements.
struct Screen : ::testing::Test {
    std::unique_ptr<FlowRig> rig;
    Object* canvas = nullptr;
    Platform::LogCapture& Log() const { return rig->log; }

    void SetUp() override { Launch(); }

    void Launch(const StoredValues& stored = {})
    {
        // Destroys the old rig before the new one is made; the assignment alone would construct
        // the second while the first was still alive. Every pointer or reference into the old
        // engine, the canvas included, is invalid from here on.
        rig.reset();
        rig = std::make_unique<FlowRig>(stored);
        canvas = &Engine().CreateObject("Canvas");
        canvas->AddComponent<Platform::Canvas>();
    }

    Platform::Engine& Engine() { return *rig->engine; }
    void Step(int frames = 1) { rig->Step(frames); }

    // An element by its rectangle from its parent's bottom left, pivot centred.
    Object& Element(const std::string& name, Platform::Rect r, Object* parent = nullptr)
    {
        Object& o = Engine().CreateObject(name, parent != nullptr ? parent : canvas);
        auto& rect = o.AddComponent<Platform::RectTransform>();
        rect.anchorMin = rect.anchorMax = {0.f, 0.f};
        // The position is that of the centred pivot, so half the size is added to the corner. The
        // rectangle {500, 500, 100, 40} gets its centre at (550, 520), the point where the tests
        // tap it.
        rect.anchoredPosition = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        rect.sizeDelta = {r.width, r.height};
        return o;
    }

    void Tap(Vec2 at)
    {
        // Down and up go out in the same frame, so a tap costs a test exactly one step.
        Engine().GetInput().PushPointer(PointerAction::Kind::Down, at);
        Engine().GetInput().PushPointer(PointerAction::Kind::Up, at);
        Step();
    }

    void Drag(Vec2 from, Vec2 to)
    {
        // Each event gets a frame of its own, and the move is split at the midpoint, so the widget
        // sees a begin, movement and an end. From (510, 520) to (590, 520) the finger passes (550,
        // 520).
        Engine().GetInput().PushPointer(PointerAction::Kind::Down, from);
        Step();
        Engine().GetInput().PushPointer(PointerAction::Kind::Move, (from + to) * 0.5f);
        Step();
        Engine().GetInput().PushPointer(PointerAction::Kind::Move, to);
        Step();
        Engine().GetInput().PushPointer(PointerAction::Kind::Up, to);
        Step();
    }

    Core::SettingsBoolValue& Setting(SettingsValueType type)
    {
        return *rig->m.settings->GetSettingsBoolValue(type);
    }
};

// ---- switchers --------------------------------------------------------------------

struct Switches : Screen {
    // A switch at r with an "on" and an "off" picture.
    template <typename T> T& Switch(const std::string& name, Platform::Rect r, SettingsValueType type)
    {
        Object& o = Element(name, r);
        o.AddComponent<Platform::Image>();
        T& s = o.AddComponent<T>();
        s.type = type;
        s.on = &Element(name + " on", {0, 0, r.width, r.height}, &o).AddComponent<Platform::Image>();
        s.off = &Element(name + " off", {0, 0, r.width, r.height}, &o).AddComponent<Platform::Image>();
        // The pictures cover the whole switch. With raycasts off they do not catch the pointer,
        // and the tap reaches the switch's own image beneath them.
        s.on->raycastTarget = false;
        s.off->raycastTarget = false;
        return s;
    }
};

TEST_F(Switches, TwoSwitchesOfOneSettingShowItAndATapTogglesItOnce)
{
    auto& first = Switch<UI::Switcher>("Sound", {0, 0, 200, 100}, SettingsValueType::SoundSfx);
    auto& second = Switch<UI::Switcher>("Sound too", {0, 500, 200, 100}, SettingsValueType::SoundSfx);
    auto& haptic = Switch<UI::Switcher>("Haptic", {0, 1000, 200, 100}, SettingsValueType::Haptic);
    int announced = 0;
    auto counting = Setting(SettingsValueType::SoundSfx).ONValue.Connect([&announced](bool) { ++announced; });
    Step();
    for (UI::Switcher* s : {&first, &second, &haptic}) {
        EXPECT_TRUE(s->Value());
        EXPECT_TRUE(s->on->GetObject().ActiveSelf());
        EXPECT_FALSE(s->off->GetObject().ActiveSelf());
    }

    Tap({100, 50});
    // Two switches show this setting. If the second answered the change by setting the value
    // again, more than one announcement would be counted.
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(Setting(SettingsValueType::SoundSfx).CurrentValue());
    // The fallback is 1, so a 0 can only come from a value that was really stored.
    EXPECT_EQ(rig->Prefs().GetInt("SettingsValueSoundSfx", 1), 0);
    for (UI::Switcher* s : {&first, &second}) {
        EXPECT_FALSE(s->Value());
        EXPECT_FALSE(s->on->GetObject().ActiveSelf());
        EXPECT_TRUE(s->off->GetObject().ActiveSelf());
    }
    EXPECT_TRUE(haptic.Value()) << "another setting's switch stays";

    // A change from elsewhere shows too, also on a switch that is hidden.
    second.GetObject().SetActive(false);
    Setting(SettingsValueType::SoundSfx).SetValue(true);
    EXPECT_TRUE(first.Value());
    EXPECT_TRUE(second.Value());
}

TEST_F(Switches, ASwitchWithoutAnOnOffSettingStaysAsTheSceneMadeIt)
{
    auto& hardness = Switch<UI::Switcher>("Hardness", {0, 0, 200, 100}, SettingsValueType::Hardness);
    // Done by hand because a switch without a setting does not arrange its pictures; the checks
    // after the tap expect exactly this arrangement to remain.
    hardness.off->GetObject().SetActive(false);
    Step();
    EXPECT_TRUE(Log().Contains("Switch Hardness has no setting Hardness"));
    Tap({100, 50});
    EXPECT_TRUE(hardness.Value());
    EXPECT_TRUE(hardness.on->GetObject().ActiveSelf());
    EXPECT_FALSE(hardness.off->GetObject().ActiveSelf());
}

struct Animated : Switches {
    UI::AnimatedSwitcher* knobbed = nullptr;
    Platform::RectTransform* knob = nullptr;

    // A 100x40 switch with a 40-unit knob at its centre, on the stored value.
    void Build(Object* parent = nullptr)
    {
        Engine().BeginBuild(); // sizes are taken when the switch wakes, with its knob set
        Object& o = Element("Blood", {500, 500, 100, 40}, parent);
        o.AddComponent<Platform::Image>();
        knobbed = &o.AddComponent<UI::AnimatedSwitcher>();
        knobbed->type = SettingsValueType::Blood;
        knobbed->on = &Element("on", {0, 0, 100, 40}, &o).AddComponent<Platform::Image>();
        knobbed->off = &Element("off", {0, 0, 100, 40}, &o).AddComponent<Platform::Image>();
        Object& k = Element("Knob", {30, 0, 40, 40}, &o);
        knob = k.GetComponent<Platform::RectTransform>();
        // The anchor moves to the middle of the switch with no offset. The knob stays where its
        // rectangle put it, but its x now counts from the centre: negative is left, for off, and
        // positive is right, for on.
        knob->anchorMin = knob->anchorMax = {0.5f, 0.5f};
        knob->anchoredPosition = {0, 0};
        knobbed->handle = knob;
        Engine().EndBuild();
    }
};

TEST_F(Animated, TheKnobSitsInsideTheEdgeOfItsValueAndTheFirstFrameShowsItAtOnce)
{
    // Replaces the rig made by SetUp, because the stored value must exist before the switch wakes
    // and reads it.
    Launch({{"SettingsValueBlood", 0}});
    Build();
    Step();
    // Stored off: shown without a tween, at once.
    EXPECT_FALSE(knobbed->Value());
    // With its centre at -25 the 40-unit knob reaches from -45 to -5. The switch's own edge is at
    // -50, so a margin of 5 units remains on the outer side.
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -25.f);
    EXPECT_FLOAT_EQ(knobbed->on->color.a, 0.f);
    EXPECT_FLOAT_EQ(knobbed->off->color.a, 1.f);
    EXPECT_EQ(knobbed->currentSize, Vec3(100, 40, 0));
    EXPECT_EQ(knobbed->handleSize, Vec3(40, 40, 0));
    EXPECT_FLOAT_EQ(knobbed->HandleTarget(true), 25.f);

    // A tap slides it over in a quarter second and cross-fades the pictures.
    Tap({550, 520});
    // The value changes with the tap itself; the knob and the pictures follow later.
    EXPECT_TRUE(knobbed->Value());
    // A few frames in, the knob must be strictly between its two ends, which rules out a jump. The
    // 20 frames after that carry it well past the quarter second.
    Step(3);
    EXPECT_GT(knob->anchoredPosition.x, -25.f);
    EXPECT_LT(knob->anchoredPosition.x, 25.f);
    Step(20);
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, 25.f);
    EXPECT_FLOAT_EQ(knobbed->on->color.a, 1.f);
    EXPECT_FLOAT_EQ(knobbed->off->color.a, 0.f);
}

TEST_F(Animated, AChangeWhileTheSwitchItselfIsHiddenJumpsAndOneUnderAClosedScreenSlides)
{
    Object& screen = Element("Settings", {0, 0, 1080, 1920});
    Build(&screen);
    Step();
    ASSERT_FLOAT_EQ(knob->anchoredPosition.x, 25.f);

    knobbed->GetObject().SetActive(false);
    // No step follows, so the knob must already be at its new end when Toggle returns.
    Setting(SettingsValueType::Blood).Toggle();
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -25.f);
    EXPECT_FLOAT_EQ(knobbed->on->color.a, 0.f);

    knobbed->GetObject().SetActive(true);
    // Now only the parent is inactive, while the switch itself is still switched on. That
    // difference decides between sliding and jumping.
    screen.SetActive(false);
    Setting(SettingsValueType::Blood).Toggle();
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -25.f) << "tweened, not jumped";
    // Half a second, twice the length of the slide. The tween has to keep running although the
    // screen above the switch is closed.
    Step(30);
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, 25.f);
}

TEST_F(Animated, ClosingTheScreenMidSlideLeavesTheSwitchShowingItsValue)
{
    Object& screen = Element("Settings", {0, 0, 1080, 1920});
    Build(&screen);
    Step();
    Tap({550, 520});
    // With the frame of the tap this is about 0.08 s of a 0.25 s slide, so the screen closes while
    // the knob is on its way from 25 to -25.
    Step(4);
    ASSERT_GT(knob->anchoredPosition.x, -25.f);
    ASSERT_LT(knob->anchoredPosition.x, 25.f);
    screen.SetActive(false);
    Step(30);
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -25.f);
    EXPECT_FLOAT_EQ(knobbed->on->color.a, 0.f);
    EXPECT_FLOAT_EQ(knobbed->off->color.a, 1.f);
    screen.SetActive(true);
    // Reopening must not restart the slide or move the knob: it was already at rest under the
    // closed screen.
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -25.f);
}

TEST_F(Animated, ADragAcrossTogglesOnceAtItsEnd)
{
    Build();
    Step();
    int announced = 0;
    auto counting = Setting(SettingsValueType::Blood).ONValue.Connect([&announced](bool) { ++announced; });
    // Both ends lie within the switch, which spans x 500 to 600, so the release could pass for a
    // tap as well. A second toggle would put the value back to true and announce twice.
    Drag({510, 520}, {590, 520});
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(knobbed->Value());
}

TEST_F(Switches, TheMainSwitchSnapsItsKnobAndOnlyLogsDrags)
{
    auto& main = Switch<UI::MainSwitcher>("Ambient", {0, 0, 200, 100}, SettingsValueType::SoundAmbient);
    Object& k = Element("Knob", {0, 0, 50, 50}, &main.GetObject());
    main.handler = k.GetComponent<Platform::RectTransform>();
    Step();
    // On means that the knob's pivot and both anchors sit at the middle of the right edge. Off
    // moves them to the left edge, x 0, with no slide between.
    EXPECT_EQ(main.handler->pivot, Vec2(1.f, 0.5f));
    EXPECT_EQ(main.handler->anchorMin, Vec2(1.f, 0.5f));
    EXPECT_EQ(main.handler->anchorMax, Vec2(1.f, 0.5f));
    EXPECT_TRUE(main.on->GetObject().ActiveSelf()) << "the pictures are left alone";

    Tap({100, 50});
    EXPECT_FALSE(main.Value());
    EXPECT_EQ(main.handler->anchorMin, Vec2(0.f, 0.5f));
    EXPECT_TRUE(Log().Contains("Click"));

    // The same gesture toggles the animated switch. Here it may only be logged, so the value must
    // remain at the false left by the tap.
    Drag({20, 50}, {180, 50});
    EXPECT_FALSE(main.Value());
    EXPECT_TRUE(Log().Contains("ONDrag Begin"));
    EXPECT_TRUE(Log().Contains("ONDrag "));
    EXPECT_TRUE(Log().Contains("ONDrag End"));
}

// ---- tabs -----------------------------------------------------------------------------

struct Tabs : Screen {
    TabSystem::TabSystem* system = nullptr;
    std::vector<Object*> panels;
    std::vector<Platform::Button*> buttons;

    // Three tabs side by side above their panels; the list is given as keys.
    void Build(const std::vector<TabSystem::TabType>& keys,
        TabSystem::TabType extraButton = TabSystem::TabType::Tab1)
    {
        Object& root = Element("Shop", {0, 0, 1080, 1920});
        Engine().BeginBuild(); // the screen wakes as a scene does, parents first
        system = &root.AddComponent<TabSystem::TabSystem>();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Object& panel = Element("Panel" + std::to_string(i), {0, 0, 1080, 1500}, &root);
            Object& b = Element(
                "Button" + std::to_string(i), {static_cast<float>(i) * 300.f, 1600, 250, 100}, &root);
            b.AddComponent<Platform::Image>();
            buttons.push_back(&b.AddComponent<Platform::Button>());
            auto& tabButton = b.AddComponent<TabSystem::TabButton>();
            tabButton.tabType = keys[i];
            // The order of the keys is the order of the list, and the first entry is the one
            // opened at start. Panel i and button i belong together, and Look reports them in this
            // order.
            system->tabs.push_back({keys[i], &panel.AddComponent<TabSystem::TabContainer>(), &tabButton});
            panels.push_back(&panel);
        }
        // A stray button whose key may not be in the list.
        Object& stray = Element("Stray", {900, 1600, 150, 100}, &root);
        stray.AddComponent<Platform::Image>();
        stray.AddComponent<Platform::Button>();
        stray.AddComponent<TabSystem::TabButton>().tabType = extraButton;
        Engine().EndBuild();
        Step();
    }

    // "shown" or "hidden" for each panel, then "P" or "-" for each button's pressable flag.
    std::string Look() const
    {
        std::string s;
        for (Object* p : panels) {
            s += p->ActiveSelf() ? 'S' : 'h';
        }
        s += ' ';
        for (Platform::Button* b : buttons) {
            s += b->interactable ? 'P' : '-';
        }
        return s;
    }
};

using TabSystem::TabType;

TEST_F(Tabs, TheFirstTabIsOpenAtStartAndAButtonSwitchesToItsTab)
{
    Build({TabType::Tab1, TabType::Tab2, TabType::Tab3});
    // Read as: the first panel shown and the other two hidden; the first button not pressable,
    // because its tab is open, and the other two pressable.
    EXPECT_EQ(Look(), "Shh -PP");
    EXPECT_EQ(system->StateMachine()->CurrentState(), TabType::Tab1);

    // The second button starts at x 300 and is 250 wide, so its centre is at 425; it spans y 1600
    // to 1700.
    Tap({425, 1650}); // the second button
    EXPECT_EQ(Look(), "hSh P-P");
    EXPECT_EQ(system->StateMachine()->CurrentState(), TabType::Tab2);
    EXPECT_EQ(system->StateMachine()->LastState(), TabType::Tab1);

    Tap({425, 1650}); // not pressable now
    // Had the tap got through, Tab2 would have been reopened and would now be the last state too,
    // as the direct OpenTab call below shows.
    EXPECT_EQ(system->StateMachine()->LastState(), TabType::Tab1);

    // Opening the open tab again closes and reopens it.
    system->OpenTab(TabType::Tab2);
    EXPECT_EQ(Look(), "hSh P-P");
    EXPECT_EQ(system->StateMachine()->CurrentState(), TabType::Tab2);
    EXPECT_EQ(system->StateMachine()->LastState(), TabType::Tab2);
}

TEST_F(Tabs, ConfigurationErrorsLeaveExactlyOneTabOpen)
{
    // Two tabs, the stray button opens a third that is not listed.
    Build({TabType::Tab1, TabType::Tab2}, TabType::Tab3);
    // The centre of the stray button, which spans x 900 to 1050. Its key is not in the list, so
    // the tab that was open has to stay open.
    Tap({975, 1650});
    EXPECT_EQ(Look(), "Sh -P");
    EXPECT_TRUE(Log().Contains("Tab system Shop has no Tab3"));
}

TEST_F(Tabs, ASecondTabOfOneKeyIsLeftOutAndAnEmptyListOpensNothing)
{
    Build({TabType::Tab1, TabType::Tab1});
    EXPECT_TRUE(Log().Contains("Tab system Shop has a second Tab1; it is left out"));
    // Only the first of the two entries counts. The panel of the second is hidden, and its button
    // stays pressable.
    EXPECT_EQ(Look(), "Sh -P");

    Object& empty = Element("Empty", {0, 0, 10, 10});
    auto& none = empty.AddComponent<TabSystem::TabSystem>();
    // This tab system is added outside a build block and wakes with an empty list, so it never
    // gets a state machine. Callers have to expect null here.
    EXPECT_EQ(none.StateMachine(), nullptr);
    none.OpenTab(TabType::Tab1); // nothing to open, no crash
    EXPECT_TRUE(Log().Contains("Tab system Empty has no tabs"));
}

// ---- text displays ------------------------------------------------------------------------

struct Displays : Screen {
    UI::TextDisplay& Display(UI::TextType type, const std::string& prefix = "", bool animate = false)
    {
        Object& o = Element(std::string("Display ") + UI::ToString(type), {0, 0, 300, 100});
        // The display wakes at EndBuild, with its label in place and its type, prefix and animate
        // flag set. Its text can therefore be checked right away, without a step.
        Engine().BeginBuild();
        Element("Label", {0, 0, 300, 100}, &o).AddComponent<Platform::TextLabel>();
        auto& d = o.AddComponent<UI::TextDisplay>();
        d.textType = type;
        d.prefix = prefix;
        d.animate = animate;
        Engine().EndBuild();
        return d;
    }
    // The fixture never assigns text, so the display has to find the label among its children by
    // itself.
    static std::string Shown(const UI::TextDisplay& d) { return d.text->text; }
    static float Scale(const UI::TextDisplay& d) { return d.GetTransform().LocalScale().x; }
    // The furthest the scale strays from 1 over the next frames.
    float Swing(const UI::TextDisplay& d, int frames)
    {
        float most = 0.f;
        for (int i = 0; i < frames; ++i) {
            Step();
            // Takes the distance from 1 in either direction, so a punch counts whether it grows or
            // shrinks the element first: a scale that goes to 1.2 and then to 0.95 gives 0.2.
            most = std::max(most, std::fabs(Scale(d) - 1.f));
        }
        return most;
    }
};

TEST_F(Displays, NumbersShowWithTheirPrefixAndFollowTheirSourceWhileEnabled)
{
    Launch({{"BestScore", 42}, {"WalletCoins", 7}});
    auto& score = Display(UI::TextType::Score);
    auto& best = Display(UI::TextType::BestScore, "Best ");
    auto& coins = Display(UI::TextType::Wallet, "x");
    EXPECT_EQ(Shown(score), "0");
    EXPECT_EQ(Shown(best), "Best 42");
    EXPECT_EQ(Shown(coins), "x7");

    // From 0 down to -3: a score may go below zero, and the display shows the sign.
    rig->m.score->RemoveScore(3);
    rig->m.coins->Add(5);
    EXPECT_EQ(Shown(score), "-3");
    EXPECT_EQ(Shown(coins), "x12");

    // Hidden, a display does not follow; shown again, it catches up.
    score.GetObject().SetActive(false);
    // The source moves from -3 to 7 while the label keeps -3. Enabling the display writes the
    // current value, and the next point shows that it is connected again.
    rig->m.score->AddScore(10);
    EXPECT_EQ(Shown(score), "-3");
    score.GetObject().SetActive(true);
    EXPECT_EQ(Shown(score), "7");
    rig->m.score->AddScore(1);
    EXPECT_EQ(Shown(score), "8");
}

TEST_F(Displays, LevelNamesAreWrittenOncePerEnable)
{
    // The two stored numbers differ, so neither display can pass by reading the other one's key.
    Launch({{"CurrentLevelKey", 3}, {"CurrentLevelContinuesKey", 5}});
    auto& level = Display(UI::TextType::CurrentLevelName, "- ");
    auto& continues = Display(UI::TextType::CurrentContinuesLevelName);
    EXPECT_EQ(Shown(level), "- Level 3");
    EXPECT_EQ(Shown(continues), "Level 5");
}

TEST_F(Displays, AWalletDisplayWithoutItsWalletHidesItself)
{
    auto& energy = Display(UI::TextType::Wallet);
    energy.walletType = Core::WalletType::Energy;
    // The display first woke with its default wallet. Switching it off and on makes it look up the
    // energy wallet, which this game lacks, and it then deactivates its own object.
    energy.GetObject().SetActive(false);
    energy.GetObject().SetActive(true);
    EXPECT_FALSE(energy.GetObject().ActiveSelf());
}

TEST_F(Displays, AnAnimatedDisplayPunchesOnEachChangeAndReturnsToItsScale)
{
    auto& score = Display(UI::TextType::Score, "", true);
    Step(30);
    EXPECT_FLOAT_EQ(Scale(score), 1.f) << "no punch for the value shown at enable";

    rig->m.score->AddScore(1);
    EXPECT_GT(Swing(score, 6), 0.05f);
    // Starts while the scale is still off 1. If the second punch took that momentary scale as its
    // resting size, the element would not come back to 1.
    rig->m.score->AddScore(1); // a second punch during the first
    Step(30);
    EXPECT_FLOAT_EQ(Scale(score), 1.f);
    EXPECT_EQ(Shown(score), "2");

    // A wallet display punches once when it is shown.
    auto& coins = Display(UI::TextType::Wallet, "", true);
    // Changes the scale while the punch from the first showing is still running. The end of the
    // punch must restore the size from creation, 1, and not this 2.
    coins.GetTransform().SetLocalScale({2.f, 2.f, 2.f});
    Step(30);
    EXPECT_FLOAT_EQ(Scale(coins), 1.f) << "back to the scale it had when created";
    coins.GetTransform().SetLocalScale({1.f, 1.f, 1.f});
    coins.GetObject().SetActive(false);
    coins.GetObject().SetActive(true);
    EXPECT_GT(Swing(coins, 12), 0.05f);
}

TEST_F(Displays, ADisplaySetToPunchAfterItWasMadeReturnsToItsOwnScale)
{
    auto& score = Display(UI::TextType::Score);
    // The flag was off when the display woke, so its resting scale has to be known regardless of
    // the flag; otherwise this punch would have no proper size to return to.
    score.animate = true;
    rig->m.score->AddScore(1);
    Step(30);
    EXPECT_FLOAT_EQ(Scale(score), 1.f);
}

// ---- animated items --------------------------------------------------------------------------

struct Items : Screen {
    int forward = 0;
    int backward = 0;
    std::vector<Platform::Connection> bindings;

    UI::AnimationItem& Item(UI::AnimationItem::AnimationType type, bool activate = true)
    {
        Object& o = Element("Badge", {100, 100, 100, 100});
        // Size and position are set before the component is added, because the item takes its
        // starting values from them when it wakes.
        o.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        o.GetTransform().SetPosition({1.f, 2.f, 3.f});
        Engine().BeginBuild();
        auto& item = o.AddComponent<UI::AnimationItem>();
        item.animationType = type;
        item.activateAtStart = activate;
        // Connected before EndBuild, so the listeners are in place before the item can start
        // playing. The counters are shared by all the items of a test.
        bindings.push_back(item.onCompleteForward.Connect([this] { ++forward; }));
        bindings.push_back(item.onCompleteBackward.Connect([this] { ++backward; }));
        Engine().EndBuild();
        return item;
    }
};

TEST_F(Items, AScaleItemGrowsFromItsCreatedSizeOnEveryEnable)
{
    auto& item = Item(UI::AnimationItem::AnimationType::Scale);
    Platform::Transform& t = item.GetTransform();
    EXPECT_FLOAT_EQ(t.LocalScale().x, 0.5f);
    Step(31); // half a second (the first frame only starts the clock)
    // Halfway between the starting 0.5 and the end size 1, in a run of one second.
    EXPECT_NEAR(t.LocalScale().x, 0.75f, 0.02f);
    Step(31);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.f);
    EXPECT_EQ(forward, 1);

    // Hidden halfway: stopped, no completion; shown again: from half size.
    item.GetObject().SetActive(false);
    item.GetObject().SetActive(true);
    EXPECT_FLOAT_EQ(t.LocalScale().x, 0.5f);
    // About a third of the way through. The 60 frames spent hidden would be enough to finish the
    // run, so an unchanged count proves that it was stopped.
    Step(20);
    item.GetObject().SetActive(false);
    Step(60);
    EXPECT_EQ(forward, 1);
    item.GetObject().SetActive(true);
    // Starts over from the created size instead of going on from where it was hidden.
    EXPECT_FLOAT_EQ(t.LocalScale().x, 0.5f);
    Step(70);
    EXPECT_EQ(forward, 2);
}

TEST_F(Items, RevertingAPositionItemGoesFromTheEndBackToWhereItWasMade)
{
    auto& item = Item(UI::AnimationItem::AnimationType::Position, false);
    item.endVector = {10.f, 0.f, 0.f};
    item.duration = 0.5f;
    Step();
    item.RevertAnimation();
    // No step in between: reverting puts the item at its end vector at once and then plays towards
    // (1, 2, 3), the position it was made with.
    EXPECT_EQ(item.GetTransform().Position(), Vec3(10, 0, 0));
    // 40 frames are about 0.67 s, enough for the duration of 0.5 s. Only the backward event may
    // fire.
    Step(40);
    EXPECT_TRUE(Platform::Maths::Near(item.GetTransform().Position(), Vec3(1, 2, 3)));
    EXPECT_EQ(backward, 1);
    EXPECT_EQ(forward, 0);
}

TEST_F(Items, RectangleAndRotationItemsTweenTheirOwnProperty)
{
    auto& moving = Item(UI::AnimationItem::AnimationType::PositionRect, false);
    const Vec3 start = moving.StartVector();
    // For this type the start vector is the rectangle's anchored position, not the world position
    // that Item sets.
    EXPECT_EQ(Vec2(start.x, start.y), moving.GetComponent<Platform::RectTransform>()->anchoredPosition);
    moving.endVector = {400.f, 300.f, 0.f};
    moving.duration = 0.2f;
    moving.StartAnimation();
    Step(20);
    EXPECT_EQ(moving.GetComponent<Platform::RectTransform>()->anchoredPosition, Vec2(400, 300));

    auto& turning = Item(UI::AnimationItem::AnimationType::Rotation, false);
    turning.endVector = {0.f, 0.f, 90.f};
    turning.duration = 0.2f;
    turning.StartAnimation();
    Step(20);
    // The angle is recovered from the stored rotation, so it is compared with a small tolerance
    // instead of exactly.
    EXPECT_NEAR(Platform::Maths::EulerAngles(turning.GetTransform().Rotation()).z, 90.f, 1e-3f);
    // One completion from each of the two items, as both add to the same counter.
    EXPECT_EQ(forward, 2);
}

TEST_F(Items, AListReplaysOnEveryEnableOnItsTargetsOrItsOwnElement)
{
    using Type = UI::AnimationItemData::AnimationItemType;
    Object& panel = Element("Panel", {0, 0, 500, 500});
    Object& title = Element("Title", {0, 400, 500, 100}, &panel);
    auto& group = title.AddComponent<Platform::AlphaGroup>();
    // The list must be filled before the component wakes, because waking applies the from values
    // and starts the tweens. The checks right after EndBuild, made without a step, depend on this.
    Engine().BeginBuild();
    auto& list = panel.AddComponent<UI::AnimationItemNew>();
    UI::AnimationItemData grow; // no target: the panel itself
    grow.animationItemType = Type::Scale;
    grow.from = Vec3(0.f);
    grow.end = Vec3(1.f);
    grow.ease = Platform::Ease::Linear;
    grow.duration = 0.5f;
    UI::AnimationItemData fade;
    fade.animationItemType = Type::Fade;
    fade.target = title.GetComponent<Platform::RectTransform>();
    fade.from = Vec3(0.f);
    fade.end = Vec3(1.f);
    fade.ease = Platform::Ease::Linear;
    fade.duration = 1.f;
    list.animationItems = {grow, fade};
    Engine().EndBuild();

    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, 0.f) << "from values at once";
    EXPECT_FLOAT_EQ(group.alpha, 0.f);
    Step(15);
    const float grown = panel.GetTransform().LocalScale().x;
    // 15 frames are 0.25 s, half of the linear 0.5 s. The tolerance leaves room for a first frame
    // that only starts the clock: 14 counted frames would give about 0.47.
    EXPECT_NEAR(grown, 0.5f, 0.05f);

    // Hidden: the scale stops where it is, the fade of the group runs on.
    panel.SetActive(false);
    const float faded = group.alpha;
    Step(15);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, grown);
    // The fade runs for 1 s and has used only a quarter of it before the panel is hidden, so it
    // still has room to rise here.
    EXPECT_GT(group.alpha, faded);

    // Shown again: both start over from their from values.
    panel.SetActive(true);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, 0.f);
    EXPECT_FLOAT_EQ(group.alpha, 0.f);
    // About 1.17 s, long enough for the slower of the two, the fade of one second.
    Step(70);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, 1.f);
    EXPECT_FLOAT_EQ(group.alpha, 1.f);
}

} // namespace
