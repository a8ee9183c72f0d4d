#pragma once
// The sample scene ("Sample"): the sample player with its Test2, a weapon
// point, a sprite and a speed label. Space damages the player and X heals
// it. Opened on its own (--scene Sample), it brings its own game manager
// with the managers the sample player reads; opened from the game, that
// copy steps aside for the one already running.

namespace Platform {
class Engine;
}

namespace Ornel::Content {

void BuildSampleScene(Platform::Engine& engine);

} // namespace Ornel::Content
