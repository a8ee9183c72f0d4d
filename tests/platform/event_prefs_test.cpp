#include <gtest/gtest.h>

#include "platform/devices.h"
#include "platform/event.h"
#include "platform/log.h"
#include "platform/maths.h"
#include "platform/prefs.h"
#include "platform/random.h"

using namespace Platform;

namespace {

TEST(Events, SubscribersRunInOrderTwiceWhenSubscribedTwiceAndMayLeaveDuringARaise)
{
    Event<int> event;
    std::vector<std::string> calls;
    EventToken second = 0;
    auto first = [&](int v) { calls.push_back("first" + std::to_string(v)); };
    event.Subscribe(first);
    second = event.Subscribe([&](int v) {
        calls.push_back("second" + std::to_string(v));
        event.Unsubscribe(second);
    });
    event.Subscribe(first);
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string> {"first1", "second1", "first1", "first2", "first2"}));
}

TEST(Random, TheSameSeedGivesTheSameSequenceAndRangesAreClosed)
{
    Random a(7);
    Random b(7);
    bool sawLow = false;
    for (int i = 0; i < 1000; ++i) {
        const float v = a.Range(2.f, 4.f);
        EXPECT_EQ(v, b.Range(2.f, 4.f));
        EXPECT_GE(v, 2.f);
        EXPECT_LE(v, 4.f);
        const glm::vec3 p = a.InsideUnitSphere();
        b.InsideUnitSphere();
        EXPECT_LE(glm::dot(p, p), 1.f);
        sawLow = sawLow || v < 2.1f;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(a.Range(3.f, 3.f), 3.f);
}

TEST(Preferences, ValuesAreWrittenThroughAndReadBackAfterAReopen)
{
    MemoryStorage storage;
    {
        Preferences prefs(&storage);
        EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 1);
        prefs.SetInt("CurrentLevelKey", 4);
        prefs.SetInt("WalletCoins", -20);
        EXPECT_TRUE(storage.present);
    }
    Preferences again(&storage);
    EXPECT_EQ(again.GetInt("CurrentLevelKey", 1), 4);
    EXPECT_EQ(again.GetInt("WalletCoins"), -20);
    EXPECT_FALSE(again.HasKey("BestScore"));
}

TEST(Preferences, UnreadableDataIsKeptAsideAndDefaultsAreUsed)
{
    const std::vector<std::string> bad = {
        "{\"CurrentLevelKey\": 3", // torn
        "garbage", // not JSON
        "[1, 2, 3]", // not an object
        "{\"CurrentLevelKey\": \"three\"}", // not an integer
        "{\"CurrentLevelKey\": 4294967296}", // out of range
    };
    for (const auto& text : bad) {
        MemoryStorage storage;
        storage.present = true;
        storage.text = text;
        Log engineLog;
        LogCapture log(engineLog);
        Preferences prefs(&storage, &engineLog);
        EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 1) << text;
        ASSERT_EQ(storage.setAside.size(), 1u) << text;
        EXPECT_EQ(storage.setAside[0], text);
        ASSERT_EQ(log.Lines().size(), 1u) << text;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    }
}

TEST(Preferences, AFailedWriteWarnsOnceAndKeepsTheValueInMemory)
{
    MemoryStorage storage;
    storage.failWrites = true;
    Log engineLog;
    LogCapture log(engineLog);
    Preferences prefs(&storage, &engineLog);
    prefs.SetInt("A", 1);
    prefs.SetInt("B", 2);
    EXPECT_EQ(prefs.GetInt("A"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
