#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

using namespace Platform;

namespace {

// Keeps every text written, to see which states reached the storage.
struct HistoryStorage : MemoryStorage {
    std::vector<std::string> history;
    bool Write(std::string_view data) override
    {
        history.emplace_back(data);
        return MemoryStorage::Write(data);
    }
};

// Sets two keys in one Update, as a won level sets its two counters.
struct TwoKeys : Component {
    int value = 0;
    void Update() override
    {
        if (value > 0) {
            GetEngine().Prefs().SetInt("Continues", value);
            GetEngine().Prefs().SetInt("Level", value);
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
    engine.SetFocus(true);
    EXPECT_EQ(storage.history.size(), 1u);
    engine.SetFocus(false);
    EXPECT_EQ(storage.history.size(), 2u) << "focus loss writes at once";

    engine.Prefs().SetInt("Coins", 6);
    engine.Quit();
    EXPECT_EQ(storage.history.size(), 3u) << "quit writes at once";
    EXPECT_NE(storage.text.find("\"Coins\": 6"), std::string::npos);
}

struct FlakyTransport : IAnalyticsTransport {
    bool up = true;
    std::vector<AnalyticsEvent> taken;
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
    engine.Frame(0.016f);
    EXPECT_EQ(engine.Analytics().Waiting(), 1u);
    transport.up = true;
    engine.Frame(0.016f);
    EXPECT_EQ(engine.Analytics().Waiting(), 0u);
    ASSERT_EQ(transport.taken.size(), 1u);
    EXPECT_EQ(transport.taken[0].id, 1u);
}

} // namespace
