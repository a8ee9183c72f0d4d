#include "content/scenes.h"

#include <string>

#include "content/demo_scene.h"
#include "content/level_scenes.h"
#include "content/sample_scene.h"
#include "platform/engine.h"

namespace Ornel::Content {

void RegisterScenes(Platform::Engine& engine, const ContentOptions& options)
{
    Platform::SceneManager& scenes = engine.Scenes();
    const int crowd = options.crowd;
    scenes.Register("Splash", BuildBootScene); // 0: the game manager and the splash screen
    for (int level = 1; level <= 5; ++level) {
        scenes.Register("Level " + std::to_string(level),
            [level, crowd](Platform::Engine& e) { BuildLevelScene(e, level, crowd); });
    }
    scenes.Register(
        "Menu", [options](Platform::Engine& e) { BuildMenuScene(e, options); }); // the screens, with a level
    scenes.Register("Sample", BuildSampleScene); // the sample player, a framework demo
    scenes.Register("Demo", BuildDemoScene); // the engine layer on its own
}

} // namespace Ornel::Content
