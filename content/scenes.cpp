#include "content/scenes.h"

#include "content/demo_scene.h"
#include "content/level_scenes.h"
#include "content/sample_scene.h"
#include "platform/engine.h"

namespace Ornel::Content {

void RegisterScenes(Platform::Engine& engine)
{
    Platform::SceneManager& scenes = engine.Scenes();
    scenes.Register("Splash", BuildBootScene); // 0: the game manager and the splash screen
    scenes.Register("Level 1", [](Platform::Engine& e) { BuildLevelScene(e, 1); });
    scenes.Register("Level 2", [](Platform::Engine& e) { BuildLevelScene(e, 2); });
    scenes.Register("Level 3", [](Platform::Engine& e) { BuildLevelScene(e, 3); });
    scenes.Register("Level 4", [](Platform::Engine& e) { BuildLevelScene(e, 4); });
    scenes.Register("Level 5", [](Platform::Engine& e) { BuildLevelScene(e, 5); });
    scenes.Register("Menu", BuildMenuScene); // the screens, loaded with a level
    scenes.Register("Sample", BuildSampleScene); // the sample player, a framework demo
    scenes.Register("Demo", BuildDemoScene); // the engine layer on its own
}

} // namespace Ornel::Content
