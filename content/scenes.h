#pragma once
// The game's scenes, built in code: the designer data of every scene.
// Build order gives the build indices: the first scene (0) holds the game
// manager with its managers and the splash screen.

namespace Platform {
class Engine;
}

namespace Ornel::Content {

// Registers every scene with the engine, in build order.
void RegisterScenes(Platform::Engine& engine);

// Scene builders, one per scene.
void BuildBootScene(Platform::Engine& engine);
void BuildLevel1(Platform::Engine& engine);
void BuildLevel2(Platform::Engine& engine);
void BuildLevel3(Platform::Engine& engine);
void BuildLevel4(Platform::Engine& engine);
void BuildLevel5(Platform::Engine& engine);
void BuildMenuScene(Platform::Engine& engine);

} // namespace Ornel::Content
