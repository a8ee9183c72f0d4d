/*
 * Feeds scripted pointer actions to an Engine and checks which handler on a canvas gets which
 * event, in what order and with what data. A script is a list of frames, each a list of actions;
 * Play pushes one frame's actions into the input and then runs Engine::Frame, which delivers the
 * events. The handler components write "name.Event" into a journal shared by the fixture, and the
 * tests compare it with the expected list. A press stays open from one frame to the next, so a
 * script that shares the fixture with another has to end its gesture, and the journal is cleared
 * between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"
#include "support/probe.h"
#include "support/ui_element.h"

using namespace Platform;
using Testing::Journal;

namespace {

constexpr float kStep = 1.f / 60.f;

// Records every pointer event it gets as "name.Event".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // The label is separate from the object's name, so several recorders on one object can be told
    // apart in the journal.
    Recorder(Journal& journal, std::string label)
        : _journal(&journal)
        , _label(std::move(label))
    {
    }
    void OnPointerDown(const PointerEventData& d) override { Note("Down", d); }
    void OnPointerUp(const PointerEventData& d) override { Note("Up", d); }
    void OnPointerClick(const PointerEventData& d) override { Note("Click", d); }
    void OnBeginDrag(const PointerEventData& d) override { Note("BeginDrag", d); }
    void OnDrag(const PointerEventData& d) override { Note("Drag", d); }
    void OnEndDrag(const PointerEventData& d) override { Note("EndDrag", d); }

    std::vector<PointerEventData> events;
    std::function<void(const char*)> onEvent; // runs after recording

private:
    // The event is logged before the callback runs, so an event whose callback disables the
    // component or cancels the gesture still shows up. Calling an empty std::function would throw,
    // hence the test.
    void Note(const char* what, const PointerEventData& d)
    {
        _journal->Add(_label, what);
        events.push_back(d);
        if (onEvent) {
            onEvent(what);
        }
    }
    Journal* _journal;
    std::string _label;
};

// Only taps.
class ClickOnly : public Component, public IPointerClickHandler {
public:
    explicit ClickOnly(Journal& journal)
        : _journal(&journal)
    {
    }
    // Logs under the object's name, so the expected lists show which element was chosen.
    void OnPointerClick(const PointerEventData&) override { _journal->Add(Name(), "Click"); }

private:
    Journal* _journal;
};

// Only drags.
class DragOnly : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // Having no click or press handler here matters: a tap inside such an object has to find its
    // receiver elsewhere.
    explicit DragOnly(Journal& journal)
        : _journal(&journal)
    {
    }
    void OnBeginDrag(const PointerEventData&) override { _journal->Add(Name(), "BeginDrag"); }
    void OnDrag(const PointerEventData&) override { _journal->Add(Name(), "Drag"); }
    void OnEndDrag(const PointerEventData&) override { _journal->Add(Name(), "EndDrag"); }

private:
    Journal* _journal;
};

using Kind = PointerAction::Kind;
// Positions are screen pixels, which equal UI units just while the screen is 1080 wide.
struct Act {
    Kind kind;
    float x, y;
};
using Frames = std::vector<std::vector<Act>>;

// A 1080x1920 canvas (one pixel per UI unit) with two pads side by side:
// Pad covers x 0..500, Other x 600..1000, both y 0..1000.
struct Pointers : ::testing::Test {
    // The engine outlives the journal here, which works because the handlers write on pointer
    // events and not on teardown. One that logs while it is destroyed would need the journal
    // declared first.
    Engine engine;
    Journal journal;
    Object* canvas = nullptr;

    void SetUp() override
    {
        canvas = &engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // The rectangle is x, y, width, height, so {600, 0, 400, 1000} covers x 600 to 1000. Without a
    // parent the element goes straight onto the canvas.
    Object& Element(const std::string& name, Rect r, Object* parent = nullptr)
    {
        return Testing::UiElement(engine, parent != nullptr ? *parent : *canvas, name, r);
    }

    Recorder& Pad(const std::string& name, Rect r)
    {
        return Element(name, r).AddComponent<Recorder>(journal, name);
    }

    // Actions in the same inner list are handled in one frame, in order. An empty inner list is a
    // frame without input, as between the press and release of a slow tap.
    void Play(const Frames& frames)
    {
        for (const auto& frame : frames) {
            for (const Act& a : frame) {
                engine.GetInput().PushPointer(a.kind, {a.x, a.y});
            }
            engine.Frame(kStep);
        }
    }
};

struct GestureCase {
    const char* name;
    Frames frames;
    std::vector<std::string> expected;
};

TEST_F(Pointers, GesturesTurnIntoTheRightEvents)
{
    // The default threshold is 10 units and has to be exceeded: a move from x 100 to 110 still
    // taps, one to 115 drags. The move that passes it gives BeginDrag and Drag together, and a
    // release gives Up before EndDrag. Once begun, a drag rules out the tap even if the pointer
    // returns to its start.
    const std::vector<GestureCase> cases = {
        {"tap within one frame", {{{Kind::Down, 100, 100}, {Kind::Up, 100, 100}}},
            {"Pad.Down", "Pad.Up", "Pad.Click"}},
        {"tap over frames", {{{Kind::Down, 100, 100}}, {}, {{Kind::Up, 100, 100}}},
            {"Pad.Down", "Pad.Up", "Pad.Click"}},
        {"small wobble under the threshold still taps",
            {{{Kind::Down, 100, 100}}, {{Kind::Move, 105, 103}}, {{Kind::Up, 105, 103}}},
            {"Pad.Down", "Pad.Up", "Pad.Click"}},
        {"moving exactly the threshold is not a drag",
            {{{Kind::Down, 100, 100}}, {{Kind::Move, 110, 100}}, {{Kind::Up, 110, 100}}},
            {"Pad.Down", "Pad.Up", "Pad.Click"}},
        {"past the threshold drags and does not tap",
            {{{Kind::Down, 100, 100}}, {{Kind::Move, 115, 100}}, {{Kind::Move, 130, 100}},
                {{Kind::Up, 130, 100}}},
            {"Pad.Down", "Pad.BeginDrag", "Pad.Drag", "Pad.Drag", "Pad.Up", "Pad.EndDrag"}},
        {"a drag that comes back to its start is still no tap",
            {{{Kind::Down, 100, 100}}, {{Kind::Move, 140, 100}}, {{Kind::Move, 100, 100}},
                {{Kind::Up, 100, 100}}},
            {"Pad.Down", "Pad.BeginDrag", "Pad.Drag", "Pad.Drag", "Pad.Up", "Pad.EndDrag"}},
        {"release over another element is no tap, and the other gets nothing",
            {{{Kind::Down, 100, 100}}, {{Kind::Up, 700, 100}}}, {"Pad.Down", "Pad.Up"}},
        {"release over empty space is no tap", {{{Kind::Down, 100, 100}}, {{Kind::Up, 100, 1500}}},
            {"Pad.Down", "Pad.Up"}},
        {"press on nothing sends nothing",
            {{{Kind::Down, 100, 1500}}, {{Kind::Move, 100, 100}}, {{Kind::Up, 100, 100}}}, {}},
        {"moves and releases without a press are ignored", {{{Kind::Move, 100, 100}}, {{Kind::Up, 100, 100}}},
            {}},
        {"a second press without a release closes the first without a tap",
            {{{Kind::Down, 100, 100}}, {{Kind::Down, 700, 100}}, {{Kind::Up, 700, 100}}},
            {"Pad.Down", "Pad.Up", "Other.Down", "Other.Up", "Other.Click"}},
        {"a cancelled press ends without a tap",
            {{{Kind::Down, 100, 100}}, {{Kind::Cancel, 100, 100}}, {{Kind::Up, 100, 100}}},
            {"Pad.Down", "Pad.Up"}},
        {"a cancelled drag ends the drag without a tap",
            {{{Kind::Down, 100, 100}}, {{Kind::Move, 140, 100}}, {{Kind::Cancel, 140, 100}}},
            {"Pad.Down", "Pad.BeginDrag", "Pad.Drag", "Pad.Up", "Pad.EndDrag"}},
        {"a cancel without a press is ignored", {{{Kind::Cancel, 100, 100}}}, {}},
        {"two taps in one frame are two taps",
            {{{Kind::Down, 100, 100}, {Kind::Up, 100, 100}, {Kind::Down, 700, 100}, {Kind::Up, 700, 100}}},
            {"Pad.Down", "Pad.Up", "Pad.Click", "Other.Down", "Other.Up", "Other.Click"}},
    };
    // The pads stay for the whole table, so a case that left a press open would spill into the
    // next one. The Pressed check at the end of the loop guards against that.
    Pad("Pad", {0, 0, 500, 1000});
    Pad("Other", {600, 0, 400, 1000});
    for (const auto& c : cases) {
        journal.calls.clear();
        Play(c.frames);
        EXPECT_EQ(journal.calls, c.expected) << c.name;
        EXPECT_FALSE(engine.Pointers().Pressed()) << c.name;
    }
}

TEST_F(Pointers, EventDataCarriesPositionsDeltasAndThePressTarget)
{
    Recorder& pad = Pad("Pad", {0, 0, 500, 1000});
    Play({{{Kind::Down, 100, 100}}, {{Kind::Move, 120, 104}}, {{Kind::Move, 150, 110}},
        {{Kind::Up, 160, 110}}});

    // The first move covers about 20 pixels and gives both BeginDrag and Drag, the second gives
    // Drag. The release at a new position adds no further Drag. The assertion also protects the
    // indexing below.
    ASSERT_EQ(pad.events.size(), 6u); // Down, BeginDrag, Drag, Drag, Up, EndDrag
    for (const auto& e : pad.events) {
        EXPECT_EQ(e.pressPosition, Vec2(100, 100));
        EXPECT_EQ(e.pressTarget, &pad.GetObject());
    }
    EXPECT_FALSE(pad.events[0].dragging);
    EXPECT_EQ(pad.events[1].position, Vec2(120, 104)); // the drag begins where the threshold was passed
    EXPECT_TRUE(pad.events[1].dragging);
    EXPECT_EQ(pad.events[3].position, Vec2(150, 110));
    // The delta counts from the previous pointer position, not from the press: (150, 110) minus
    // (120, 104).
    EXPECT_EQ(pad.events[3].delta, Vec2(30, 6));
    EXPECT_EQ(pad.events[4].position, Vec2(160, 110));
    // The flag is still set in EndDrag, so a handler can tell there that a drag took place.
    EXPECT_TRUE(pad.events[5].dragging);
}

TEST_F(Pointers, ThresholdIsSettable)
{
    Pad("Pad", {0, 0, 500, 1000});
    // The 40 pixels of the next gesture would drag at the default threshold but stay under this
    // one.
    engine.Pointers().dragThreshold = 50.f;
    Play({{{Kind::Down, 100, 100}}, {{Kind::Move, 140, 100}}, {{Kind::Up, 140, 100}}});
    EXPECT_EQ(journal.calls, (std::vector<std::string> {"Pad.Down", "Pad.Up", "Pad.Click"}));

    journal.calls.clear();
    // With zero, a move of a single pixel is already a drag.
    engine.Pointers().dragThreshold = 0.f;
    Play({{{Kind::Down, 100, 100}}, {{Kind::Move, 101, 100}}, {{Kind::Up, 101, 100}}});
    EXPECT_EQ(journal.calls,
        (std::vector<std::string> {"Pad.Down", "Pad.BeginDrag", "Pad.Drag", "Pad.Up", "Pad.EndDrag"}));
}

TEST_F(Pointers, TheThresholdIsInUiUnitsSoATapOnADenseScreenStaysATap)
{
    // The same 10 UI units are 10 pixels at the reference width and 20 at
    // twice the density; the finger's 15-pixel wobble only drags on the former.
    struct Case {
        int width, height;
        bool drags;
    } cases[] = {{1080, 1920, true}, {2160, 3840, false}};
    Pad("Pad", {0, 0, 500, 1000});
    for (const auto& c : cases) {
        // At double width Pad reaches to pixel 1000, so a press at (100, 100) hits it on both
        // screens and just the threshold differs.
        engine.GetInput().SetScreenSize(c.width, c.height);
        journal.calls.clear();
        Play({{{Kind::Down, 100, 100}}, {{Kind::Move, 115, 100}}, {{Kind::Up, 115, 100}}});
        EXPECT_EQ(journal.Count("Pad.BeginDrag"), c.drags ? 1 : 0) << c.width;
        EXPECT_EQ(journal.Count("Pad.Click"), c.drags ? 0 : 1) << c.width;
    }
    // The second screen size is still set here: 10 units times 2160 / 1080 is 20 pixels.
    EXPECT_FLOAT_EQ(engine.Pointers().DragThresholdPixels(), 20.f);
}

TEST_F(Pointers, EventsBubbleToTheNearestHandlerAbove)
{
    // A plain picture inside a handler: the handler gets the events.
    Object& pad = Element("Pad", {0, 0, 500, 1000});
    pad.AddComponent<Recorder>(journal, "Pad");
    // The picture lies over the pad's corner and takes the hit at (50, 50), but has no pointer
    // handler, so the search goes up to its parent.
    Element("Picture", {0, 0, 100, 100}, &pad).AddComponent<Image>();
    Play({{{Kind::Down, 50, 50}, {Kind::Up, 50, 50}}});
    EXPECT_EQ(journal.calls, (std::vector<std::string> {"Pad.Down", "Pad.Up", "Pad.Click"}));
}

TEST_F(Pointers, TapsAndDragsCanGoToDifferentObjects)
{
    // A tappable item inside a draggable list: taps go to the item, drags
    // to the list, and a drag over the item is no tap.
    Object& list = Element("List", {0, 0, 500, 1000});
    list.AddComponent<DragOnly>(journal);
    Element("Item", {0, 0, 500, 200}, &list).AddComponent<ClickOnly>(journal);

    Play({{{Kind::Down, 50, 50}, {Kind::Up, 50, 50}}});
    EXPECT_EQ(journal.calls, (std::vector<std::string> {"Item.Click"}));

    journal.calls.clear();
    // Both points lie on Item, which ends at y 200. The 100-pixel move starts a drag on List, and
    // that alone keeps Item from getting a click on release.
    Play({{{Kind::Down, 50, 50}}, {{Kind::Move, 50, 150}}, {{Kind::Up, 50, 150}}});
    EXPECT_EQ(journal.calls, (std::vector<std::string> {"List.BeginDrag", "List.Drag", "List.EndDrag"}));
    // The release must also clear the drag target, or the engine would keep pointing at a finished
    // gesture.
    EXPECT_EQ(engine.Pointers().DragTarget(), nullptr);
}

TEST_F(Pointers, AMoveWithNothingToDragStillAllowsATap)
{
    Element("Button", {0, 0, 500, 1000}).AddComponent<ClickOnly>(journal);
    // Sixty pixels is well past the threshold, but neither the button nor what it sits on handles
    // drags. No drag begins, and the release over the same button still counts as a tap.
    Play({{{Kind::Down, 100, 100}}, {{Kind::Move, 160, 100}}, {{Kind::Up, 160, 100}}});
    EXPECT_EQ(journal.calls, (std::vector<std::string> {"Button.Click"}));
}

struct Interruption {
    const char* name;
    std::function<void(Engine&, Recorder&)> apply;
};

TEST_F(Pointers, AHandlerThatGoesAwayMidGestureGetsNothingFurther)
{
    // Four ways for a handler to drop out. Destroy is put off to the end of the frame, so the last
    // case also shows that an object waiting for removal gets no pointer events in that frame.
    const std::vector<Interruption> cases = {
        {"component disabled", [](Engine&, Recorder& r) { r.SetEnabled(false); }},
        {"object hidden", [](Engine&, Recorder& r) { r.GetObject().SetActive(false); }},
        {"parent hidden", [](Engine&, Recorder& r) { r.GetObject().Parent()->SetActive(false); }},
        {"object destroyed", [](Engine& e, Recorder& r) { e.Destroy(r.GetObject()); }},
    };
    // A handler still in place would get BeginDrag, Drag, Drag, Up and EndDrag from these frames,
    // so a missed check shows in the journal.
    const Frames afterPress = {{{Kind::Move, 150, 100}}, {{Kind::Move, 200, 100}}, {{Kind::Up, 200, 100}}};
    for (const auto& c : cases) {
        // Each case hides, disables or destroys something, so it gets its own holder and pad. The
        // holder gives "parent hidden" a parent to hide other than the canvas.
        Object& holder = Element(std::string("Holder ") + c.name, {0, 0, 500, 1000});
        Object& pad = Element("Pad", {0, 0, 500, 1000}, &holder);
        Recorder& recorder = pad.AddComponent<Recorder>(journal, "Pad");
        journal.calls.clear();

        // Before the drag begins.
        Play({{{Kind::Down, 100, 100}}});
        c.apply(engine, recorder);
        Play(afterPress);
        EXPECT_EQ(journal.calls, (std::vector<std::string> {"Pad.Down"})) << c.name;
        engine.Destroy(holder);
        // Runs the frame that carries out the Destroy, so the holder is gone before the next one
        // is laid over the same area.
        engine.Frame(kStep);
    }
    for (const auto& c : cases) {
        Object& holder = Element(std::string("Holder ") + c.name, {0, 0, 500, 1000});
        Object& pad = Element("Pad", {0, 0, 500, 1000}, &holder);
        Recorder& recorder = pad.AddComponent<Recorder>(journal, "Pad");
        journal.calls.clear();

        // In the middle of a drag.
        Play({{{Kind::Down, 100, 100}}, {{Kind::Move, 130, 100}}});
        c.apply(engine, recorder);
        Play(afterPress);
        EXPECT_EQ(journal.calls, (std::vector<std::string> {"Pad.Down", "Pad.BeginDrag", "Pad.Drag"}))
            << c.name;
        engine.Destroy(holder);
        engine.Frame(kStep);
    }
}

TEST_F(Pointers, AHandlerThatDisablesItselfGetsNoLaterEventOfTheSameFrame)
{
    Recorder& pad = Pad("Pad", {0, 0, 500, 1000});
    // Disabling during Up comes between two events of the same release. The missing Click shows
    // that the handler is checked again before each event, not once per frame.
    pad.onEvent = [&pad](const char* what) {
        if (std::string(what) == "Up") {
            pad.SetEnabled(false);
        }
    };
    Play({{{Kind::Down, 100, 100}, {Kind::Up, 100, 100}}});
    EXPECT_EQ(journal.calls, (std::vector<std::string> {"Pad.Down", "Pad.Up"}));
}

TEST_F(Pointers, AHandlerCanCancelTheGesture)
{
    Recorder& pad = Pad("Pad", {0, 0, 500, 1000});
    // Cancelling from inside a handler ends the gesture silently: the Drag of the same move is
    // dropped and neither Up nor EndDrag follows. A Cancel action from the input, by contrast,
    // sends both during a drag.
    pad.onEvent = [this](const char* what) {
        if (std::string(what) == "BeginDrag") {
            engine.Pointers().Cancel();
        }
    };
    Play({{{Kind::Down, 100, 100}}, {{Kind::Move, 150, 100}}, {{Kind::Move, 200, 100}},
        {{Kind::Up, 200, 100}}});
    EXPECT_EQ(journal.calls, (std::vector<std::string> {"Pad.Down", "Pad.BeginDrag"}));
    // The later move and release find no press and are ignored.
    EXPECT_FALSE(engine.Pointers().Pressed());
}

TEST_F(Pointers, EveryLiveHandlerOnTheTargetIsCalled)
{
    Object& pad = Element("Pad", {0, 0, 500, 1000});
    pad.AddComponent<Recorder>(journal, "First");
    // Sits between the two live recorders, so the test shows that a disabled one is skipped
    // without ending the round.
    pad.AddComponent<Recorder>(journal, "Off").SetEnabled(false);
    pad.AddComponent<Recorder>(journal, "Second");
    Play({{{Kind::Down, 100, 100}, {Kind::Up, 100, 100}}});
    // Each event goes to the live handlers in component order before the next event starts, so
    // both Downs come before the first Up.
    EXPECT_EQ(journal.calls,
        (std::vector<std::string> {
            "First.Down", "Second.Down", "First.Up", "Second.Up", "First.Click", "Second.Click"}));
}

TEST_F(Pointers, TheTopmostElementTakesThePress)
{
    Pad("Under", {0, 0, 500, 1000});
    // Added after Under and so on top of it, but just 500 high: the tap at y 100 hits Over, the
    // one at y 700 falls on Under.
    Pad("Over", {0, 0, 500, 500});
    Play({{{Kind::Down, 100, 100}, {Kind::Up, 100, 100}}, {{Kind::Down, 100, 700}, {Kind::Up, 100, 700}}});
    EXPECT_EQ(journal.calls,
        (std::vector<std::string> {
            "Over.Down", "Over.Up", "Over.Click", "Under.Down", "Under.Up", "Under.Click"}));
}

} // namespace
