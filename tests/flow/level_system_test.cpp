/*
 * Checks how LevelSystem moves its two counters on a win and keeps them in the store. A case seeds
 * the stored values, sets the flags, loads the counters with Reset and then wins a number of
 * times. The level index is set back at the last level, while the continues counter keeps rising.
 * A final Reset reads the store again and must give the same numbers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "flow/level_system.h"
#include "platform/engine.h"

using Framewright::Core::LevelSystem;

namespace {

struct LevelCase {
    const char* name;
    // Empty means the key is absent before the test, which is not the same as a stored 0.
    std::optional<int> storedLevel;
    std::optional<int> storedContinues;
    bool loopLevels;
    bool useContinues;
    int wins;
    int level; // after the wins
    int continues;
    int allDone; // times ONAllLevelsDone was raised
    std::optional<int> storedContinuesAfter; // none: never written
};

class LevelSequence : public ::testing::TestWithParam<LevelCase> { };

TEST_P(LevelSequence, AdvancesWrapsAndStoresBothCounters)
{
    const LevelCase& c = GetParam();
    Platform::Engine engine;
    if (c.storedLevel) {
        engine.Prefs().SetInt(LevelSystem::CurrentLevelKey, *c.storedLevel);
    }
    if (c.storedContinues) {
        engine.Prefs().SetInt(LevelSystem::CurrentLevelContinuesKey, *c.storedContinues);
    }
    auto& levels = engine.CreateObject("levels").AddComponent<LevelSystem>();
    // Both flags are set before Reset, because useContinuesLevels affects loading: when it is off,
    // a stored 7 stays untouched in the store and the counter reads 0.
    levels.loopLevels = c.loopLevels;
    levels.useContinuesLevels = c.useContinues;
    int allDone = 0;
    levels.ONAllLevelsDone.Subscribe([&] {
        // Raised after the index has been set back.
        EXPECT_LE(levels.CurrentLevelIndex(), levels.maxLevels);
        ++allDone;
    });

    levels.Reset();
    for (int i = 0; i < c.wins; ++i) {
        levels.WinCurrentLevel();
    }

    EXPECT_EQ(levels.CurrentLevelIndex(), c.level);
    EXPECT_EQ(levels.CurrentLevelContinuesIndex(), c.continues);
    EXPECT_EQ(allDone, c.allDone);
    EXPECT_EQ(levels.CurrentLevelName(), "Level " + std::to_string(c.level));
    EXPECT_EQ(levels.CurrentLevelContinuesName(), "Level " + std::to_string(c.continues));
    // Loading alone writes nothing, so the level key is checked only after a win.
    if (c.wins > 0) {
        EXPECT_EQ(engine.Prefs().GetInt(LevelSystem::CurrentLevelKey, -1), c.level);
    }
    if (c.storedContinuesAfter) {
        EXPECT_EQ(engine.Prefs().GetInt(LevelSystem::CurrentLevelContinuesKey, -1), *c.storedContinuesAfter);
    } else {
        EXPECT_FALSE(engine.Prefs().HasKey(LevelSystem::CurrentLevelContinuesKey));
    }

    // Both counters were stored at the win, so a reset gives them back.
    levels.Reset();
    EXPECT_EQ(levels.CurrentLevelIndex(), c.level);
    EXPECT_EQ(levels.CurrentLevelContinuesIndex(), c.continues);
}

// Three wins on level 5 without looping leave the index at 5, raise ONAllLevelsDone each time and
// take the continues counter from 5 to 8. A stored 9 is kept on loading, but one win turns it into
// 1, not 10. At 2147483647 the continues counter stays where it is.
INSTANTIATE_TEST_SUITE_P(Cases, LevelSequence,
    ::testing::Values(LevelCase {"FirstLaunch", {}, {}, true, true, 0, 1, 1, 0, {}},
        LevelCase {"FourToFive", 4, 4, true, true, 1, 5, 5, 0, 5},
        LevelCase {"LastLevelWrapsToTheFirst", 5, 5, true, true, 1, 1, 6, 1, 6},
        LevelCase {"WithoutLoopingStaysOnTheLast", 5, 5, false, true, 3, 5, 8, 3, 8},
        LevelCase {"WithoutContinues", 2, 7, true, false, 1, 3, 0, 0, 7},
        LevelCase {"StoredAboveTheLastIsLoadedAsStored", 9, 12, true, true, 0, 9, 12, 0, 12},
        LevelCase {"StoredAboveTheLastWrapsOnTheNextWin", 9, 12, true, true, 1, 1, 13, 1, 13},
        LevelCase {"LargestStoredContinuesDoesNotOverflow", 1, 2147483647, true, true, 1, 2, 2147483647, 0,
            2147483647}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST(LevelSystem, CountersReadZeroUntilTheFirstReset)
{
    Platform::Engine engine;
    auto& levels = engine.CreateObject("levels").AddComponent<LevelSystem>();
    EXPECT_EQ(levels.CurrentLevelIndex(), 0);
    EXPECT_EQ(levels.CurrentLevelContinuesIndex(), 0);
    // Zero is no level. Reset must run before the index is used, and with an empty store it gives
    // 1.
    levels.Reset();
    EXPECT_EQ(levels.CurrentLevelIndex(), 1);
    // Reset reads the store and writes nothing.
    EXPECT_TRUE(engine.Prefs().Values().empty());
}

} // namespace
