/*
 * Keeps the two level counters in memory and in the preferences. Reset has to run before a win is
 * counted, because both counters are zero until it loads them. Wins and repairs write their result
 * back in the same call, and the scene names are built from the values in memory.
 */
#include "flow/level_system.h"

#include <limits>

namespace Framewright::Core {
namespace {

// Stored counters are taken as they are; one step past the largest value
// stays there instead of overflowing.
std::int32_t Next(std::int32_t value)
{
    return value < std::numeric_limits<std::int32_t>::max() ? value + 1 : value;
}

} // namespace

void LevelSystem::Reset()
{
    Platform::Preferences& prefs = GetEngine().Prefs();
    _currentLevelIndex = prefs.GetInt(CurrentLevelKey, startLevelsAt);
    if (useContinuesLevels) {
        _currentLevelContinuesIndex = prefs.GetInt(CurrentLevelContinuesKey, startLevelsAt);
    }
}

void LevelSystem::WinCurrentLevel()
{
    Platform::Preferences& prefs = GetEngine().Prefs();
    _currentLevelIndex = Next(_currentLevelIndex);
    if (useContinuesLevels) {
        _currentLevelContinuesIndex = Next(_currentLevelContinuesIndex);
        prefs.SetInt(CurrentLevelContinuesKey, _currentLevelContinuesIndex);
    }
    // With levels 1 to 5, winning level 5 gives 6, which becomes 1 when looping and 5 otherwise.
    if (_currentLevelIndex > maxLevels) {
        _currentLevelIndex = loopLevels ? startLevelsAt : maxLevels;
        // Handlers run before the store is written: they see the new index in memory, the old one
        // in the preferences.
        ONAllLevelsDone.Raise();
    }
    prefs.SetInt(CurrentLevelKey, _currentLevelIndex);
}

void LevelSystem::RepairCurrentLevel(std::int32_t index)
{
    _currentLevelIndex = index;
    GetEngine().Prefs().SetInt(CurrentLevelKey, _currentLevelIndex);
}

std::string LevelSystem::CurrentLevelName() const
{
    return levelName + std::to_string(_currentLevelIndex);
}

std::string LevelSystem::CurrentLevelContinuesName() const
{
    return levelName + std::to_string(_currentLevelContinuesIndex);
}

} // namespace Framewright::Core
