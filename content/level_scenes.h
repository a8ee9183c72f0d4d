#pragma once
// The five level scenes, "Level 1" to "Level 5": the level manager with the
// player's runner and its drag area, a crowd of contestants, the watcher
// with its fire point and shots, the finish-line template, a glass area,
// and the track's pools. The levels differ in crowd, pace and layout.
//
// Scene layout the level code relies on: the contestants sit beneath the
// level manager's object; the player's runner stands at the origin (its
// target starts there); the track runs along +z.

#include <vector>

#include "platform/maths.h"

namespace Platform {
class Engine;
class Object;
} // namespace Platform

namespace Ornel::Content {

// What sets one level scene apart: a row of the level table. What every
// level shares, and what the components' own defaults already give, is
// not repeated here. No member has a default, so a row that leaves a
// column out does not compile (-Wmissing-field-initializers).
struct LevelDesign {
    int index; // the scene is "Level " followed by this

    // Phases
    Platform::Vec2 moveDuration; // seconds (least, greatest)
    Platform::Vec2 stopDuration; // seconds (least, greatest)

    // The crowd and its start grid
    int crowd; // contestants; the bill pool is made for this many
    int crowdColumns; // contestants abreast in a row of the grid
    float crowdHalfWidth; // world units: the grid spans [-w, w] in x
    float crowdRowSpacing; // world units between rows
    Platform::Vec2 npcSpeed; // world units per second (min, max)
    float npcAcceleration; // per second
    float npcRoadWidth; // world units: destinations' sideways range
    float npcGoalDistance; // world units: destinations ahead

    // The watcher
    float watcherStartZ; // world units: where it stands at the head of the track
    float watcherSpeed; // world units per second while its back is turned

    // Glass
    float glassZ; // world units: z of the panes
    int glassPanes; // panes across the track

    // The track
    Platform::Colour groundColour;
    float billRoadWidth; // world units: sideways amplitude of the bills' weave
};

// The design of level 1 to 5; others fall back to level 1's.
const LevelDesign& LevelDesignFor(int level);

// Builds the scene of that design into the engine's scene being built, with
// crowdOverride contestants instead of the designed crowd when it is not
// negative.
void BuildLevelScene(Platform::Engine& engine, const LevelDesign& design, int crowdOverride = -1);
inline void BuildLevelScene(Platform::Engine& engine, int level, int crowdOverride = -1)
{
    BuildLevelScene(engine, LevelDesignFor(level), crowdOverride);
}

// The prize jar a level's finish line carries, beneath parent (for the
// jar's own benchmarks and tests).
void BuildPrizeJar(Platform::Engine& engine, Platform::Object& parent);

// Where count contestants stand on the start grid, front row first, left to
// right; the player's spot at the origin stays free.
std::vector<Platform::Vec3> ContestantStarts(const LevelDesign& design, int count);

// Names other code finds the level's pieces by.
inline constexpr const char* DragAreaName = "DragArea";
inline constexpr const char* LevelManagerName = "LevelManager";
inline constexpr const char* PlayerName = "Player";
inline constexpr const char* WatcherName = "Enemy";

} // namespace Ornel::Content
