/*
 * Puts one running game together and moves it on frame by frame. The constructor supplies a
 * renderer if none came, lends the devices to a new engine and registers the scenes; after that
 * each step advances the engine and its drawables, and each draw refills the same description and
 * renders it.
 */
#include "backends/common/session.h"

#include "content/scenes.h"

namespace Ornel::Backends {

Session::Session(SessionParts parts, std::uint64_t seed, const Content::ContentOptions& content)
    : _parts(std::move(parts))
{
    if (!_parts.renderer) {
        _parts.renderer = std::make_unique<Platform::RecordingRenderer>();
    }
    // Plain pointers: _parts keeps the ownership, and a part left empty goes in as null.
    Platform::Devices devices;
    devices.storage = _parts.storage.get();
    devices.audio = _parts.audio.get();
    devices.haptics = _parts.haptics.get();
    devices.web = _parts.web.get();
    devices.analytics = _parts.analytics.get();
    devices.log = _parts.log;
    _engine = std::make_unique<Platform::Engine>(devices, seed);
    Content::RegisterScenes(*_engine, content);
}

Session::~Session()
{
    // The engine goes first: its objects may still talk to the devices.
    _engine.reset();
}

bool Session::Open(std::string_view scene)
{
    Platform::SceneManager& scenes = _engine->Scenes();
    if (scene.empty()) {
        return scenes.LoadScene(0);
    }
    // Checked first: an unknown name must not reach the loader's warnings.
    return scenes.Exists(scene) && scenes.LoadScene(scene);
}

void Session::Frame(float realDeltaSeconds)
{
    Step(realDeltaSeconds);
    Draw();
}

void Session::Step(float realDeltaSeconds)
{
    _engine->Frame(realDeltaSeconds);
    // Read after the engine's frame, so the drawables move by that frame's scaled and unscaled
    // times.
    const Platform::Time& time = _engine->GetTime();
    _engine->GetDrawables().Step(time.deltaTime, time.unscaledDeltaTime, _engine->GetRenderSettings());
}

void Session::Draw()
{
    Platform::DescribeFrame(*_engine, _frame);
    _parts.renderer->Render(_frame);
}

} // namespace Ornel::Backends
