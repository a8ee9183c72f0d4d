/*
 * Tests three building blocks without an engine: events with token subscriptions, the seeded
 * random generator, and the integer preferences kept in a storage. The preference tests follow a
 * value from memory through Flush or the destructor into a MemoryStorage, and back through a
 * second Preferences. They also feed in damaged text and failing storages. What they hold to is
 * that unreadable data is moved aside or left alone, never overwritten, and that the game can go
 * on with values in memory.
 */
#include <gtest/gtest.h>

#include <map>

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
    // Captured by reference and filled in after Subscribe returns, so the callback sees its real
    // token by the time it runs.
    EventToken second = 0;
    auto first = [&](int v) { calls.push_back("first" + std::to_string(v)); };
    event.Subscribe(first);
    second = event.Subscribe([&](int v) {
        calls.push_back("second" + std::to_string(v));
        event.Unsubscribe(second);
    });
    // The same callable subscribed again is a second entry, not a replacement, and takes its place
    // after "second".
    event.Subscribe(first);
    // The second subscriber leaves during this raise, yet the entry behind it still gets its call;
    // raise 2 then finds only the two "first" entries.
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
        // The result is dropped; the call only keeps b in step with a, or the next Range values
        // would differ.
        b.InsideUnitSphere();
        EXPECT_LE(glm::dot(p, p), 1.f);
        // Values below 2.1 are a twentieth of the range, so 1000 draws are practically certain to
        // hit one.
        sawLow = sawLow || v < 2.1f;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(a.Range(3.f, 3.f), 3.f);
}

TEST(Random, AGeneratorGivenAnothersStateContinuesItsSequence)
{
    Random a(11);
    // Moves a away from its seed, so copying the state has to carry the position in the sequence
    // too.
    for (int i = 0; i < 37; ++i) {
        a.NextU64();
    }
    Random b(99);
    ASSERT_TRUE(b.SetState(a.GetState()));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.NextU64(), b.NextU64());
    }
    // Zeros forever would never leave a rejection loop such as InsideUnitSphere.
    const Random::State before = b.GetState();
    EXPECT_FALSE(b.SetState({0, 0, 0, 0}));
    // A refused state must leave the generator as it was.
    EXPECT_EQ(b.GetState(), before);
}

TEST(Preferences, ChangesReachTheStorageTogetherAtAFlushAndReadBackAfterAReopen)
{
    MemoryStorage storage;
    {
        Preferences prefs(&storage);
        // A missing key gives the caller's default.
        EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 1);
        prefs.SetInt("CurrentLevelKey", 4);
        prefs.SetInt("WalletCoins", -20);
        EXPECT_FALSE(storage.present) << "nothing is written before the flush";
        prefs.Flush();
        EXPECT_EQ(storage.writes, 1);
        prefs.Flush();
        EXPECT_EQ(storage.writes, 1) << "no change, no write";
        prefs.SetInt("BestScore", 7);
        // Setting and deleting a key restores the old content but still counts as a change, which
        // is why the destructor makes the second write.
        prefs.DeleteKey("BestScore");
    } // unsaved changes are written on the way out
    EXPECT_EQ(storage.writes, 2);
    Preferences again(&storage);
    EXPECT_EQ(again.GetInt("CurrentLevelKey", 1), 4);
    EXPECT_EQ(again.GetInt("WalletCoins"), -20);
    EXPECT_FALSE(again.HasKey("BestScore"));
}

TEST(Preferences, UnreadableDataIsKeptAsideAndDefaultsAreUsed)
{
    // The number in the out-of-range entry is 2^32; int32_t ends at 2147483647, and cutting it to
    // 32 bits would quietly read as 0.
    const std::vector<std::string> bad = {
        "{\"CurrentLevelKey\": 3", // torn
        "garbage", // not JSON
        "[1, 2, 3]", // not an object
        "{\"CurrentLevelKey\": \"three\"}", // not an integer
        "{\"CurrentLevelKey\": 4294967296}", // out of range
        std::string("{\"CurrentLevelKey\": 3}\0junk", 19), // junk after a NUL
        "{\"CurrentLevelKey\": 3} {}", // a second value
        std::string(40, '[') + std::string(40, ']'), // nested deeper than any store
        "{\"CurrentLevelKey\": 3" + std::string(Preferences::MaxStoredBytes, ' ') + "}", // too large
    };
    for (const auto& text : bad) {
        // Shortened because the too-large entry would flood the test output.
        SCOPED_TRACE(text.substr(0, 40));
        MemoryStorage storage;
        storage.present = true;
        storage.text = text;
        Log engineLog;
        LogCapture log(engineLog);
        Preferences prefs(&storage, &engineLog);
        // The default and not 3: a value read before the fault was found must not be kept.
        EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 1);
        ASSERT_EQ(storage.setAside.size(), 1u);
        // The text is set aside unchanged, so nothing of the player's data is lost.
        EXPECT_EQ(storage.setAside[0], text);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    }
}

TEST(Preferences, WhiteSpaceAroundTheObjectIsFine)
{
    std::map<std::string, std::int32_t, std::less<>> values;
    std::string problem;
    EXPECT_TRUE(Preferences::Parse(" \n{\"A\": 1}\n\t \r\n", values, problem)) << problem;
    EXPECT_EQ(values.at("A"), 1);
}

// With nowhere to keep the unreadable data, writing would destroy it.
TEST(Preferences, DataThatCannotBeKeptAsideIsNeverWrittenOver)
{
    MemoryStorage storage;
    storage.present = true;
    storage.text = "{\"CurrentLevelKey\": 3, \"Wal";
    // Makes moving the unreadable text aside fail as well, so the only copy is the one in the
    // storage.
    storage.failSetAside = true;
    Log engineLog;
    LogCapture log(engineLog);
    {
        Preferences prefs(&storage, &engineLog);
        EXPECT_TRUE(prefs.WritesHeld());
        prefs.SetInt("CurrentLevelKey", 2);
        EXPECT_EQ(prefs.GetInt("CurrentLevelKey"), 2) << "the game goes on from memory";
        // The inner scope also runs the destructor, so the zero writes checked below cover both
        // the explicit flush and the one on the way out.
        prefs.Flush();
    }
    EXPECT_EQ(storage.writes, 0);
    EXPECT_EQ(storage.text, "{\"CurrentLevelKey\": 3, \"Wal");
    // Only the load warns; the held flushes add no lines of their own.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("could not be moved aside"), std::string::npos);
}

TEST(Preferences, AFailedWriteWarnsOnceAndKeepsTheValueInMemory)
{
    MemoryStorage storage;
    storage.failWrites = true;
    Log engineLog;
    LogCapture log(engineLog);
    Preferences prefs(&storage, &engineLog);
    prefs.SetInt("A", 1);
    prefs.Flush();
    prefs.SetInt("B", 2);
    // The second failed flush, with a new change in between, still adds no second warning.
    prefs.Flush();
    EXPECT_EQ(prefs.GetInt("A"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
