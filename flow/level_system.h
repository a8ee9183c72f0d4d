#pragma once
// The player's place in the sequence of level scenes, kept between launches:
// the level index picks the scene ("Level 3"), the continues index counts
// the levels won and never goes back.

#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/event.h"

namespace Framewright::Core {

class LevelSystem : public Platform::Component {
public:
    // Stored keys: the counters themselves.
    static constexpr const char* CurrentLevelKey = "CurrentLevelKey";
    static constexpr const char* CurrentLevelContinuesKey = "CurrentLevelContinuesKey";

    // Designer data
    std::int32_t maxLevels = 5; // number of the last level scene
    std::int32_t startLevelsAt = 1; // first level scene; both counters when nothing is stored
    std::string levelName = "Level "; // prefix of level scene names, trailing blank included
    bool loopLevels = true; // after the last scene: back to startLevelsAt (true) or stay on maxLevels
    bool useContinuesLevels = true; // load, advance and store the continues index

    // Loads both counters from the store, as stored (no range check).
    void Reset();
    // Advances both counters after a won level and stores them at once.
    void WinCurrentLevel();
    // Puts the level index on a scene that exists (a stored index the
    // build has no scene for) and stores it, so the repair happens once.
    void RepairCurrentLevel(std::int32_t index);

    std::int32_t CurrentLevelIndex() const { return _currentLevelIndex; }
    std::int32_t CurrentLevelContinuesIndex() const { return _currentLevelContinuesIndex; }
    // levelName followed by the index ("Level 3").
    std::string CurrentLevelName() const;
    std::string CurrentLevelContinuesName() const;

    // Raised on every win that carries the level index past maxLevels,
    // after the index has been set back.
    Platform::Event<> ONAllLevelsDone;

private:
    std::int32_t _currentLevelIndex = 0;
    std::int32_t _currentLevelContinuesIndex = 0;
};

} // namespace Framewright::Core
