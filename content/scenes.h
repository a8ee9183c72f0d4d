#pragma once
// The game's scenes, built in code: the designer data of every scene.
// Build order gives the build indices: the first scene (0) holds the game
// manager with its managers and the splash screen.

namespace Platform {
class Engine;
}

namespace Ornel::Content {

// What a run may change in the designed scenes.
struct ContentOptions {
    int crowd = -1; // contestants per level instead of the designed crowd; negative: as designed
    bool shareButton = false; // the win and lose screens offer Share (where the front end can send a level)
};

// Registers every scene with the engine, in build order; the level builders
// keep their copy of options.
void RegisterScenes(Platform::Engine& engine, const ContentOptions& options = {});

// Scene builders, one per scene.
void BuildBootScene(Platform::Engine& engine);
void BuildMenuScene(Platform::Engine& engine, const ContentOptions& options = {});

// The game manager with every manager it holds. The first one built becomes
// the instance that survives scene loads; a copy in a level scene loads the
// menu scene beside the level and removes itself, so a level opened on its
// own still has a game manager and its menus.
void BuildGameManager(Platform::Engine& engine);

} // namespace Ornel::Content
