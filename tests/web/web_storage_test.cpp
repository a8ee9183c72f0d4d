/*
 * Stacks Preferences on WebStorage on a FakeStore and checks what reaches the store. Values are
 * set in memory and written as JSON text under one key, and a reload is played by building a
 * second WebStorage and Preferences over the same store. Preferences reads the stored entry while
 * it is being built, so seeded entries and refusal flags have to be in place before that. The last
 * test goes through Platform::Engine instead, where running a frame does the flush.
 */
#include <gtest/gtest.h>

#include "backends/web/web_storage.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "web/fake_store.h"

using Ornel::Backends::Web::WebStorage;
using OrnelTest::FakeStore;

namespace {

// Counts lines, not occurrences: a line that holds the part twice adds one.
int CountContaining(const Platform::LogCapture& log, std::string_view part)
{
    int n = 0;
    for (const auto& line : log.Lines()) {
        n += line.text.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

constexpr const char* kKey = "ornel.prefs";

TEST(WebStorage, EveryChangeIsInTheStoreAfterTheFlushAndSurvivesAReload)
{
    FakeStore store;
    {
        WebStorage storage(store, kKey);
        Platform::Preferences prefs(&storage);
        prefs.SetInt("CurrentLevelKey", 3);
        prefs.Flush(); // what the engine does at the end of every frame
        // Asks with count because operator[] would create the missing entry it is meant to detect.
        ASSERT_TRUE(store.items.count(kKey));
        EXPECT_NE(store.items[kKey].find("\"CurrentLevelKey\": 3"), std::string::npos);
        // No explicit flush follows, yet the value must be in the store once this scope has ended:
        // the reload below expects 45.
        prefs.SetInt("WalletCoins", 45);
        EXPECT_FALSE(prefs.StorageRefused());
    }
    WebStorage storage(store, kKey);
    Platform::Preferences prefs(&storage);
    // The fallbacks 1 and 20 differ from the saved 3 and 45, so a lost value cannot pass for a
    // loaded one.
    EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 3);
    EXPECT_EQ(prefs.GetInt("WalletCoins", 20), 45);
}

TEST(WebStorage, ACorruptEntryIsKeptAsideUnderAFreeKeyAndTheDefaultsAreUsed)
{
    FakeStore store;
    // Cut off inside the second key. The first pair is still legible, but nothing is salvaged from
    // a broken entry, so the level below is the default 1 and not 3.
    store.items[kKey] = "{\"CurrentLevelKey\": 3, \"Wal";
    // The first free name is taken by an earlier copy, so the new one must go to number 2 and
    // leave this one alone.
    store.items[std::string(kKey) + ".unreadable-1"] = "older";
    Platform::Log engineLog;
    Platform::LogCapture log(engineLog);
    WebStorage storage(store, kKey);
    Platform::Preferences prefs(&storage, &engineLog);

    EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 1);
    EXPECT_EQ(store.items["ornel.prefs.unreadable-1"], "older");
    EXPECT_EQ(store.items["ornel.prefs.unreadable-2"], "{\"CurrentLevelKey\": 3, \"Wal");
    EXPECT_EQ(CountContaining(log, "kept them as ornel.prefs.unreadable-2 and started from the defaults"), 1);
    prefs.SetInt("CurrentLevelKey", 2);
    prefs.Flush();
    // With the bad text kept elsewhere, the main key is in normal use again.
    EXPECT_NE(store.items[kKey].find("\"CurrentLevelKey\": 2"), std::string::npos);
}

TEST(WebStorage, ACorruptEntryThatCannotBeCopiedIsNeverOverwritten)
{
    FakeStore store;
    store.items[kKey] = "not json";
    // Set before Preferences is built, because that is when the copy is attempted and refused.
    store.full = true;
    WebStorage storage(store, kKey);
    Platform::Preferences prefs(&storage);
    store.full = false; // room again, but the bad value stays where it is
    prefs.SetInt("CurrentLevelKey", 2);
    prefs.Flush();

    EXPECT_EQ(store.items[kKey], "not json");
    // The change lives in memory only, so the game sees 2 while the store keeps the old text and
    // the refusal stays reported.
    EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 2);
    EXPECT_TRUE(prefs.StorageRefused());
}

// Private mode refuses everything from the start; a full store refuses the
// write that does not fit. Either way the game plays on from memory.
TEST(WebStorage, RefusedStorageKeepsTheGameInMemoryAndSaysSo)
{
    struct Case {
        const char* name;
        bool available;
        bool full;
        bool refusedBeforeAnyWrite;
    };
    for (const Case& c : {Case {"private mode", false, false, true}, Case {"quota", true, true, false}}) {
        SCOPED_TRACE(c.name);
        FakeStore store;
        store.available = c.available;
        store.full = c.full;
        Platform::Log engineLog;
        Platform::LogCapture log(engineLog);
        WebStorage storage(store, kKey);
        Platform::Preferences prefs(&storage, &engineLog);
        // Private mode shows itself as soon as Preferences is built; a full store still reads
        // normally, so it is noticed only at the first write.
        EXPECT_EQ(prefs.StorageRefused(), c.refusedBeforeAnyWrite);
        prefs.SetInt("WalletCoins", 30);
        prefs.Flush();
        EXPECT_EQ(prefs.GetInt("WalletCoins", 20), 30);
        EXPECT_TRUE(prefs.StorageRefused());
        // Said once per session, even in private mode, where both the start and the later flush
        // meet the refusal.
        EXPECT_EQ(CountContaining(log, "changes are kept in memory only"), 1);
    }
}

TEST(WebStorage, StorageThatRecoversIsNoLongerReportedRefused)
{
    FakeStore store;
    store.full = true;
    WebStorage storage(store, kKey);
    Platform::Preferences prefs(&storage);
    prefs.SetInt("WalletCoins", 30);
    prefs.Flush();
    ASSERT_TRUE(prefs.StorageRefused());
    store.full = false;
    // A new change after room has returned; the flush that succeeds clears the refusal.
    prefs.SetInt("WalletCoins", 31);
    prefs.Flush();
    EXPECT_FALSE(prefs.StorageRefused());
    EXPECT_NE(store.items[kKey].find("\"WalletCoins\": 31"), std::string::npos);
}

// The browser's quota error at a win, then room again: the win reaches the
// store at the end of the next frame, before any tap, and a reload finds it.
TEST(WebStorage, AWinRefusedByTheQuotaIsWrittenAtTheNextFrameOnceThereIsRoom)
{
    FakeStore store;
    {
        // Storage is declared before the engine that uses it, so it is destroyed after it.
        WebStorage storage(store, kKey);
        Platform::Devices devices;
        devices.storage = &storage;
        Platform::Engine engine(devices);
        engine.Frame(0.016f);
        store.full = true;
        engine.Prefs().SetInt("CurrentLevelKey", 2); // the win
        engine.Prefs().SetInt("CurrentLevelContinuesKey", 2);
        // The flush in this frame meets the full store; both values stay pending in memory.
        engine.Frame(0.016f);
        EXPECT_TRUE(engine.Prefs().StorageRefused());
        store.full = false;
        // Nothing is set between the two frames, so the write can only come from retrying the
        // refused one.
        engine.Frame(0.016f);
        EXPECT_FALSE(engine.Prefs().StorageRefused());
        EXPECT_NE(store.items[kKey].find("\"CurrentLevelKey\": 2"), std::string::npos);
    }
    // The engine is gone by now, so both values can come only from the store; the fallback 1 would
    // reveal a lost win.
    WebStorage storage(store, kKey);
    Platform::Preferences prefs(&storage);
    EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 2);
    EXPECT_EQ(prefs.GetInt("CurrentLevelContinuesKey", 1), 2);
}

} // namespace
