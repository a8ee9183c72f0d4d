/*
 * Builds a headless session with the asked crowd, then steps it a sixtieth of a second at a time.
 * The constructor connects its hooks first; StartLevel or ShowStartScreen then opens the session,
 * and Frame and Load drive it from there.
 */
#include "level_run.h"

#include "level/level_manager.h"

namespace Ornel::Bench {

LevelRun::LevelRun(int crowd, bool bot)
    : _useBot(bot)
{
    _options.headless = true;
    _options.crowd = crowd;
    _options.bot = "careful";
    Content::ContentOptions content;
    content.crowd = crowd;
    // The crowd goes in twice: through the content options here and through the run options that
    // the context carries to the hooks.
    _session = std::make_unique<Backends::Session>(Backends::SessionParts {}, _options.seed, content);
    Platform::Engine& engine = _session->GetEngine();
    engine.GetInput().SetScreenSize(_options.width, _options.height);
    _context
        = std::make_unique<Backends::RunContext>(Backends::RunContext {engine, _trace, _stats, _options});
    Backends::RunContext& context = *_context;
    // The hook keeps a reference to the context. _sceneHook is declared after _context, so it is
    // destroyed first.
    _sceneHook
        = engine.Scenes().sceneLoaded.Connect([&context](Platform::Scene& scene, Platform::LoadSceneMode) {
              Backends::ApplyCrowd(context, scene);
              Backends::AttachSceneHooks(context, scene);
          });
    Backends::AttachFlowHooks(context);
    _bot.handOverSeconds = 1e6f; // stays in the level after its outcome
}

bool LevelRun::StartLevel()
{
    if (!_session->Open()) {
        return false;
    }
    // Gives up after 1200 frames, 20 seconds of game time.
    for (int f = 0; f < 1200; ++f) {
        Frame();
        const Core::LevelManager* level = _context->Level();
        if (level != nullptr && level->IsGameOn()) {
            return true;
        }
    }
    return false;
}

bool LevelRun::ShowStartScreen(int frames)
{
    if (!_session->Open()) {
        return false;
    }
    for (int f = 0; f < frames; ++f) {
        Frame();
    }
    return _context->Level() != nullptr;
}

void LevelRun::Frame()
{
    if (_useBot) {
        // The bot acts first, so its touch is there for the frame that follows.
        _bot.BeforeFrame(*_context);
    }
    _session->Frame(kStep);
}

void LevelRun::Load(const std::string& scene)
{
    GetEngine().Scenes().LoadScene(scene);
    // Goes past Frame, so the bot does not act in the frame that builds the scene.
    _session->Frame(kStep);
}

} // namespace Ornel::Bench
