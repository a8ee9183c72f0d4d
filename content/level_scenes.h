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

#include "content/world_content.h"
#include "platform/maths.h"

namespace Platform {
class Engine;
}

namespace Ornel::Content {

// Designer values of one level scene.
struct LevelDesign {
    int index = 1; // the scene is "Level " followed by this

    // Phases
    Platform::Vec2 moveDuration {2.f, 4.f}; // seconds (least, greatest)
    Platform::Vec2 stopDuration {1.f, 2.f}; // seconds (least, greatest)
    float alarm = 0.5f; // seconds before a move phase ends
    Platform::Colour sliderNormalColor {1.f, 1.f, 1.f, 1.f};
    Platform::Colour sliderDangerColor {1.f, 0.15f, 0.1f, 1.f};

    // The player's runner
    float playerSpeed = 10.f; // world units per second
    float playerAcceleration = 5.f; // per second
    Platform::Vec2 playerTurnDelay {0.25f, 0.45f}; // seconds (least, greatest)
    float playerRoadWidth = 9.f; // world units: half the road the runner may use
    float dragMagnitude = 12.f; // world units per screen width of drag

    // The crowd
    int crowd = 24; // contestants
    int crowdColumns = 6; // contestants abreast in a row of the start grid
    float crowdHalfWidth = 7.5f; // world units: the grid spans [-w, w] in x
    float crowdFrontZ = 0.f; // world units: z of the grid's first row
    float crowdRowSpacing = 1.8f; // world units between rows
    float crowdStagger = 0.6f; // world units: odd rows shift sideways by this
    Platform::Vec2 npcSpeed {8.f, 10.f}; // world units per second (min, max)
    float npcAcceleration = 5.f; // per second
    Platform::Vec2 npcTurnDelay {0.25f, 0.45f}; // seconds (least, greatest)
    float npcRoadWidth = 6.f; // world units: destinations' sideways range
    float npcGoalDistance = 6.f; // world units: destinations ahead

    // The watcher
    float watcherStartZ = 20.f; // world units: where it stands at the head of the track
    float watcherSpeed = 6.f; // world units per second while its back is turned
    float watcherAcceleration = 4.f; // per second
    Platform::Vec2 watcherTurnDelay {0.3f, 0.5f}; // seconds (least, greatest)

    // Glass
    float glassZ = 35.f; // world units: z of the panes
    int glassPanes = 3; // panes across the track

    // Look
    Platform::Colour watcherColour {0.9f, 0.45f, 0.1f, 1.f};
    Platform::Colour playerColour {0.15f, 0.45f, 0.95f, 1.f};

    // Ambience
    float bendMagnitude = 0.002f; // largest bend: world units aside per squared world unit ahead
    float bendSpeed = 0.35f; // radians per second of the bend's swing (about 18 s a swing)
    float bendStartDistance = 6.f; // world units from the camera before the world bends
    float skyTransition = 8.f; // seconds from one sky colour to the next
    // Horizon and fog, then the top of the sky: soft daylight hues.
    std::vector<Platform::Colour> skyColors {{0.99f, 0.83f, 0.68f, 1.f}, {0.78f, 0.9f, 0.98f, 1.f},
        {0.98f, 0.76f, 0.82f, 1.f}, {0.82f, 0.95f, 0.86f, 1.f}};
    std::vector<Platform::Colour> skyTopColors {{0.36f, 0.62f, 0.95f, 1.f}, {0.3f, 0.55f, 0.92f, 1.f},
        {0.5f, 0.5f, 0.9f, 1.f}, {0.34f, 0.66f, 0.88f, 1.f}};

    // The track's pools (placed by AddWorld)
    WorldDesign world;
};

// The design of level 1 to 5; others fall back to level 1's.
const LevelDesign& LevelDesignFor(int level);

// Builds the scene of that design into the engine's scene being built.
void BuildLevelScene(Platform::Engine& engine, const LevelDesign& design);
inline void BuildLevelScene(Platform::Engine& engine, int level)
{
    BuildLevelScene(engine, LevelDesignFor(level));
}

// Where count contestants stand on the start grid, front row first, left to
// right; the player's spot at the origin stays free.
std::vector<Platform::Vec3> ContestantStarts(const LevelDesign& design, int count);

// Names other code finds the level's pieces by.
inline constexpr const char* DragAreaName = "DragArea";
inline constexpr const char* LevelManagerName = "LevelManager";
inline constexpr const char* PlayerName = "Player";
inline constexpr const char* WatcherName = "Enemy";

} // namespace Ornel::Content
