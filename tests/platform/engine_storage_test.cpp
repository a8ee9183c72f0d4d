/*
 * Checks when an engine passes saved preferences and analytics events to its devices, and what
 * happens when a device refuses them. Test storages and transports stand in for the devices,
 * record what reaches them and can be switched to fail. Changes made during a frame are written
 * together at its end, while focus loss and quit write at once. Refused work is kept and offered
 * again later, with one warning instead of one for each attempt. Devices are declared before the
 * engine or queue that points to them, so they outlive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

using namespace Platform;

namespace {

// Keeps every text written, to see which states reached the storage.
struct HistoryStorage : MemoryStorage {
    // Includes the text of failed attempts, so its size counts tries and not successes.
    std::vector<std::string> history;
    bool Write(std::string_view data) override
    {
        // Recorded before the base class has a chance to fail the write.
        history.emplace_back(data);
        return MemoryStorage::Write(data);
    }
};

// Sets two keys in one Update, as a won level sets its two counters.
struct TwoKeys : Component {
    // Zero or below means there is nothing to set.
    int value = 0;
    void Update() override
    {
        if (value > 0) {
            GetEngine().Prefs().SetInt("Continues", value);
            GetEngine().Prefs().SetInt("Level", value);
            // Cleared after use, so one assignment by a test makes changes in a single frame only.
            value = 0;
        }
    }
};

TEST(EngineStorage, EachFrameWritesItsChangesOnceAndQuitAndFocusLossWriteAtOnce)
{
    HistoryStorage storage;
    Devices devices;
    devices.storage = &storage;
    Engine engine(devices);
    auto& keys = engine.CreateObject("keys").AddComponent<TwoKeys>();
    engine.Frame(0.016f);
    EXPECT_TRUE(storage.history.empty()) << "a frame without changes writes nothing";

    keys.value = 3;
    engine.Frame(0.016f);
    ASSERT_EQ(storage.history.size(), 1u) << "both keys in one rewrite";
    EXPECT_EQ(storage.history[0], "{\n \"Continues\": 3,\n \"Level\": 3\n}\n");

    engine.Prefs().SetInt("Coins", 5);
    // The engine already has focus, so this is no loss and the pending Coins change stays
    // unwritten.
    engine.SetFocus(true);
    EXPECT_EQ(storage.history.size(), 1u);
    // Writes the pending change without waiting for a frame to end.
    engine.SetFocus(false);
    EXPECT_EQ(storage.history.size(), 2u) << "focus loss writes at once";

    engine.Prefs().SetInt("Coins", 6);
    engine.Quit();
    EXPECT_EQ(storage.history.size(), 3u) << "quit writes at once";
    EXPECT_NE(storage.text.find("\"Coins\": 6"), std::string::npos);
}

// A write that fails stays unsaved: the first of the engine's flushes once
// the storage works again writes it, with no further change made.
TEST(EngineStorage, AFailedWriteIsWrittenAtTheNextFrameFocusLossOrQuitWithOneWarning)
{
    // The lambdas capture nothing, so they convert to plain function pointers and each row can
    // name a different way to flush.
    const struct {
        const char* name;
        void (*flush)(Engine&);
    } moments[] = {
        {"next frame", [](Engine& e) { e.Frame(0.016f); }},
        {"focus loss", [](Engine& e) { e.SetFocus(false); }},
        {"quit", [](Engine& e) { e.Quit(); }},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        HistoryStorage storage;
        storage.failWrites = true;
        Devices devices;
        devices.storage = &storage;
        Engine engine(devices);
        LogCapture log(engine);
        auto& keys = engine.CreateObject("keys").AddComponent<TwoKeys>();
        keys.value = 3;
        // Only the first frame changes any keys; the 59 writes after it are retries of the same
        // unsaved data.
        for (int frame = 0; frame < 60; ++frame) {
            engine.Frame(0.016f);
        }
        EXPECT_EQ(storage.history.size(), 60u) << "tried at every frame's end";
        EXPECT_FALSE(storage.present);
        EXPECT_EQ(log.Lines().size(), 1u) << "one warning, not one a frame";
        storage.failWrites = false;
        moment.flush(engine);
        EXPECT_EQ(storage.text, "{\n \"Continues\": 3,\n \"Level\": 3\n}\n");
        // Taken after the flush so that the next frame shows the success cleared the unsaved
        // state, whichever moment wrote it.
        const std::size_t writes = storage.history.size();
        engine.Frame(0.016f);
        EXPECT_EQ(storage.history.size(), writes) << "nothing left to write";
    }
}

struct FlakyTransport : IAnalyticsTransport {
    bool up = true;
    std::vector<AnalyticsEvent> taken;
    // Returning false refuses the event, which leaves it waiting with the caller.
    bool Send(const AnalyticsEvent& event) override
    {
        if (!up) {
            return false;
        }
        taken.push_back(event);
        return true;
    }
};

TEST(AnalyticsQueue, EventsWaitForTheTransportInOrderAndPastTheCapTheOldestGoWithOneWarning)
{
    FlakyTransport transport;
    // The queue is given the address of this pointer, not the transport itself, so the pointer has
    // to outlive the queue's use of it.
    IAnalyticsTransport* slot = &transport;
    AnalyticsQueue queue;
    queue.SetTransport(&slot);
    queue.SetCap(3);
    Log engineLog;
    LogCapture log(engineLog);
    queue.SetLog(&engineLog);

    AnalyticsEvent e;
    e.status = "start";
    EXPECT_EQ(queue.Post(e), 1u);
    transport.up = false;
    // Events 2 to 6 are refused. With room for three, the fifth pushes out 2 and the sixth pushes
    // out 3, leaving 4, 5 and 6.
    for (int i = 0; i < 5; ++i) {
        queue.Post(e);
    }
    EXPECT_EQ(queue.Waiting(), 3u);
    EXPECT_EQ(queue.Dropped(), 2u);
    EXPECT_EQ(log.Lines().size(), 1u) << "one warning, however many are dropped";

    transport.up = true;
    queue.Deliver();
    EXPECT_EQ(queue.Waiting(), 0u);
    std::vector<std::uint64_t> ids;
    for (const auto& taken : transport.taken) {
        ids.push_back(taken.id);
    }
    EXPECT_EQ(ids, (std::vector<std::uint64_t> {1, 4, 5, 6})) << "the oldest waiting were dropped";
}

TEST(AnalyticsQueue, TheEngineOffersRefusedEventsAgainAtTheEndOfAFrame)
{
    FlakyTransport transport;
    transport.up = false;
    Devices devices;
    devices.analytics = &transport;
    Engine engine(devices);
    engine.Analytics().Post(AnalyticsEvent {});
    // The transport still refuses, so the event must survive this frame's offer as well.
    engine.Frame(0.016f);
    EXPECT_EQ(engine.Analytics().Waiting(), 1u);
    transport.up = true;
    engine.Frame(0.016f);
    EXPECT_EQ(engine.Analytics().Waiting(), 0u);
    ASSERT_EQ(transport.taken.size(), 1u);
    // The event keeps the number it got when posted, however often it was offered.
    EXPECT_EQ(transport.taken[0].id, 1u);
}

} // namespace
