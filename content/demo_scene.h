#pragma once

namespace Platform {
class Engine;
}

namespace Ornel::Content {

// A small scene that exercises the engine layer alone: tweens, a trigger,
// a timed routine, template copies and deferred destruction.
void BuildDemoScene(Platform::Engine& engine);

} // namespace Ornel::Content
