// The menu scene, loaded beside every level by the level's game-manager
// copy. The screens fill it.

#include "content/scenes.h"
#include "platform/engine.h"

namespace Ornel::Content {

void BuildMenuScene(Platform::Engine& engine)
{
    (void)engine;
}

} // namespace Ornel::Content
