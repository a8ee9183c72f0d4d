#pragma once
// One running game: the engine, the devices it talks to, the game's
// registered scenes and the renderer. Every front end (the desktop window,
// the browser page, the headless runner) makes one and calls Frame once
// per displayed frame. What belongs to one front end alone (window events,
// an input script, a bot, a trace, a fixed step) happens around it: input
// is pushed into GetEngine().GetInput() before Frame.

#include <cstdint>
#include <memory>
#include <string_view>

#include "content/scenes.h"
#include "platform/devices.h"
#include "platform/engine.h"
#include "platform/frame.h"
#include "platform/log.h"

namespace Ornel::Backends {

// The devices and the renderer a session owns; any left empty gets the
// engine's headless recorder (and a RecordingRenderer).
struct SessionParts {
    std::unique_ptr<Platform::IStorage> storage;
    std::unique_ptr<Platform::IAudioDevice> audio;
    std::unique_ptr<Platform::IHaptics> haptics;
    std::unique_ptr<Platform::IWebOpener> web;
    std::unique_ptr<Platform::IAnalyticsTransport> analytics;
    std::unique_ptr<Platform::IRenderer> renderer;
    // Hears every log line from the engine's first one on (the console, a trace).
    Platform::Log::Sink log = nullptr;
};

class Session {
public:
    // seed: the run's seed; the game's generator and the presentation's
    // (particles, shakes) both come from it. content: what the run changes
    // in the designed scenes.
    explicit Session(
        SessionParts parts = {}, std::uint64_t seed = 1, const Content::ContentOptions& content = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Platform::Engine& GetEngine() { return *_engine; }
    Platform::IRenderer& Renderer() { return *_parts.renderer; }

    // Loads the first scene: the boot scene, or the one named. False, with
    // nothing loaded, for a name the game does not have.
    bool Open(std::string_view scene = {});

    // One frame, in this order:
    //   1. the engine's frame (the input pushed since the last one included);
    //   2. particles and camera shakes move on;
    //   3. the frame is described and handed to the renderer.
    void Frame(float realDeltaSeconds);
    // The two halves of a frame: a replay seeking runs frames without
    // drawing them, and draws a paused one again.
    void Step(float realDeltaSeconds);
    void Draw();

    // The description of the last frame drawn.
    const Platform::FrameDescription& LastFrame() const { return _frame; }

private:
    // Declared before the engine: the devices outlive its teardown.
    SessionParts _parts;
    std::unique_ptr<Platform::Engine> _engine;
    Platform::FrameDescription _frame;
};

} // namespace Ornel::Backends
