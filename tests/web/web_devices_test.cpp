/*
 * Drives the analytics queue over a FakeStore and the pointer tracker over a real Platform::Input.
 * The queue tests send events, then look at the printed lines, the captured log and the JSON array
 * left under the key "q". The pointer tests pass touch and mouse calls to the tracker and read the
 * resulting actions from Input after BeginFrame. Each test builds its own store, queue or tracker,
 * so no state passes between them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backends/web/analytics_queue.h"
#include "backends/web/pointer_tracker.h"
#include "platform/log.h"
#include "web/fake_store.h"

using namespace Ornel::Backends::Web;
using Kind = Platform::PointerAction::Kind;
using OrnelTest::FakeStore;

namespace {

// The number goes into both the progression and the time, so an event can be recognised after
// storage: Event(3) is "Level 3" at 3.0.
Platform::AnalyticsEvent Event(int n)
{
    return {"start", "Level " + std::to_string(n), 0, static_cast<float>(n)};
}

TEST(AnalyticsQueue, PrintsEveryEventAndKeepsOnlyTheNewestUpToItsCapacity)
{
    FakeStore store;
    std::vector<std::string> printed;
    AnalyticsQueue queue(store, "q", 3, [&](std::string_view line) { printed.emplace_back(line); });
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(queue.Send(Event(n)));
    }
    ASSERT_EQ(printed.size(), 5u);
    // Pins the exact text, including the field order and the time written as 1.0 rather than 1.
    EXPECT_EQ(printed[0], R"(analytics {"status":"start","progression":"Level 1","score":0,"time":1.0})");
    const auto stored = nlohmann::json::parse(store.items["q"]);
    // Five events into a capacity of three: 1 and 2 are dropped, and 3, 4 and 5 stay with the
    // oldest first.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]["progression"], "Level 3");
    EXPECT_EQ(stored[2]["progression"], "Level 5");
}

TEST(AnalyticsQueue, AnUnreadableQueueStartsAfreshAndARefusedStoreStillPrints)
{
    FakeStore store;
    store.items["q"] = "{broken";
    int printed = 0;
    AnalyticsQueue queue(store, "q", 10, [&](std::string_view) { ++printed; });
    EXPECT_TRUE(queue.Send(Event(1)));
    EXPECT_EQ(nlohmann::json::parse(store.items["q"]).size(), 1u);

    store.available = false;
    // The result tells whether the event was stored, not whether it was printed: this is false,
    // yet the print count still reaches 2.
    EXPECT_FALSE(queue.Send(Event(2)));
    EXPECT_EQ(printed, 2);
}

// What another build, an extension or a hand in the developer tools may
// leave under the queue's key. Each is kept aside whole, said once, and the
// queue starts empty; none may crash the page (printing a deeply nested
// value recurses once per level).
TEST(AnalyticsQueue, StoredTextThatIsNotAQueueIsKeptAsideOnceAndTheQueueStartsEmpty)
{
    // A valid event, so the cases built from it fail only for the flaw they name.
    const std::string record = R"({"status":"start","progression":"Level 1","score":0,"time":1.0})";
    const struct {
        const char* name;
        std::string stored;
        const char* problem;
    } cases[] = {
        {"deep array", std::string(200000, '[') + std::string(200000, ']'), "nested more than 4 deep"},
        {"deep object",
            "[" +
                [] {
                    // Wraps the number 1 in 100000 nested objects. The brackets around the result
                    // make the top level a proper array, so only the depth is wrong.
                    std::string s;
                    for (int i = 0; i < 100000; ++i) {
                        s += "{\"a\":";
                    }
                    return s + "1" + std::string(100000, '}');
                }()
                + "]",
            "nested more than 4 deep"},
        {"huge", "[" + std::string(2 * 1024 * 1024, ' ') + record + "]", "larger than 1024 KB"},
        {"NUL", "[" + record + std::string(1, '\0') + "]", "NUL"},
        {"object", record, "not a JSON array"},
        {"not events", "[1,2,3]", "not an event"},
        {"torn", "[" + record.substr(0, 20), "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStore store;
        store.items["q"] = c.stored;
        Platform::Log log;
        Platform::LogCapture capture(log);
        // No printer is given, and sending has to work without one.
        AnalyticsQueue queue(store, "q", 10, nullptr);
        queue.SetLog(&log);
        EXPECT_TRUE(queue.Send(Event(1)));
        // By the second send the queue is a proper array again, so this must add neither another
        // copy nor another warning; the single log line below depends on it.
        EXPECT_TRUE(queue.Send(Event(2)));
        // If no copy was made, operator[] inserts an empty string, and the comparison fails as it
        // should.
        EXPECT_EQ(store.items["q.unreadable-1"], c.stored) << "kept whole";
        // With exceptions off, bad text gives a discarded value, which the is_array check reports
        // as an ordinary failure.
        const auto stored = nlohmann::json::parse(store.items["q"], nullptr, false);
        ASSERT_TRUE(stored.is_array());
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_EQ(stored[0]["progression"], "Level 1");
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].level, Platform::LogLevel::Warning);
        EXPECT_NE(capture.Lines()[0].text.find(c.problem), std::string::npos) << capture.Lines()[0].text;
        EXPECT_NE(capture.Lines()[0].text.find("q.unreadable-1"), std::string::npos);
    }
}

TEST(AnalyticsQueue, AnUnreadableQueueThatCannotBeKeptAsideIsNeverOverwritten)
{
    FakeStore store;
    const std::string deep(100000, '[');
    store.items["q"] = deep;
    store.full = true; // the copy is refused
    Platform::Log log;
    Platform::LogCapture capture(log);
    int printed = 0;
    AnalyticsQueue queue(store, "q", 10, [&](std::string_view) { ++printed; });
    queue.SetLog(&log);
    EXPECT_FALSE(queue.Send(Event(1)));
    store.full = false;
    // There is room now, but this queue does not try again: once the copy has been refused, the
    // old text stays where it is and later events are not stored.
    EXPECT_FALSE(queue.Send(Event(2)));
    EXPECT_EQ(store.items["q"], deep);
    // The single entry is the original text, so no late copy was made either.
    EXPECT_EQ(store.items.size(), 1u);
    EXPECT_EQ(printed, 2) << "still printed";
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].text.find("could not be kept aside"), std::string::npos);
}

struct Pointer : ::testing::Test {
    Platform::Input input;
    // The tracker is built from input, so input must stay declared above it.
    PointerTracker tracker {input};
    void SetUp() override
    {
        input.SetScreenSize(720, 1280);
        // 360 by 640 CSS pixels onto 720 by 1280 framebuffer pixels: both axes scale by 2.
        tracker.SetCanvas(360.f, 640.f, 720, 1280); // device pixel ratio 2
    }
    std::vector<Platform::PointerAction> Frame()
    {
        // BeginFrame comes first so that everything sent to the tracker since the last call is
        // read as one frame's actions.
        input.BeginFrame();
        return input.Actions();
    }
};

TEST_F(Pointer, TheFirstFingerIsThePointerInFramebufferPixelsFromTheBottomLeft)
{
    tracker.TouchStart(7, 10.f, 40.f);
    tracker.TouchMove(7, 20.f, 30.f);
    tracker.TouchEnd(7, 20.f, 30.f);
    const auto actions = Frame();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].kind, Kind::Down);
    // x is 10 * 2 = 20. y is scaled and then measured from the bottom: 1280 - 40 * 2 = 1200. The
    // move to (20, 30) gives 40 and 1280 - 60 = 1220 in the same way.
    EXPECT_EQ(actions[0].position, Platform::Vec2(20.f, 1200.f));
    EXPECT_EQ(actions[1].kind, Kind::Move);
    EXPECT_EQ(actions[1].position, Platform::Vec2(40.f, 1220.f));
    EXPECT_EQ(actions[2].kind, Kind::Up);
    EXPECT_FALSE(tracker.Held());
}

TEST_F(Pointer, FurtherFingersAndTheMouseAreIgnoredWhileTheFirstIsDown)
{
    tracker.TouchStart(1, 10.f, 10.f);
    tracker.TouchStart(2, 50.f, 50.f);
    tracker.TouchMove(2, 60.f, 60.f);
    tracker.TouchEnd(2, 60.f, 60.f);
    tracker.MouseDown(5.f, 5.f);
    tracker.MouseUp(5.f, 5.f);
    // The first finger is still the pointer here, so its cancel counts, and it ends the gesture as
    // Cancel rather than Up.
    tracker.TouchCancel(1, 10.f, 10.f);
    // A finger arriving after the first one left is the new pointer.
    tracker.TouchStart(2, 30.f, 30.f);
    std::vector<Kind> kinds;
    for (const auto& a : Frame()) {
        kinds.push_back(a.kind);
    }
    // Eight calls leave three actions: the first finger's down and cancel, then the second
    // finger's new down.
    EXPECT_EQ(kinds, (std::vector<Kind> {Kind::Down, Kind::Cancel, Kind::Down}));
    EXPECT_TRUE(tracker.Held());
}

TEST_F(Pointer, TheMouseDragsOnlyWhileHeldAndALostFocusLetsGo)
{
    // Without a button down this move yields no action.
    tracker.MouseMove(1.f, 1.f);
    tracker.MouseDown(2.f, 2.f);
    tracker.MouseMove(3.f, 3.f);
    tracker.Release();
    // Release has already ended the gesture with Cancel, so this late button-up must not add an
    // Up, which would look like a finished tap.
    tracker.MouseUp(3.f, 3.f);
    std::vector<Kind> kinds;
    for (const auto& a : Frame()) {
        kinds.push_back(a.kind);
    }
    EXPECT_EQ(kinds, (std::vector<Kind> {Kind::Down, Kind::Move, Kind::Cancel}));
    EXPECT_FALSE(input.PointerHeld());
}

} // namespace
