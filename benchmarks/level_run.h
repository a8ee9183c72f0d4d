#pragma once
// A level played by the careful bot through a real session, as the headless
// runner plays it but without its trace or log: what a benchmark measures
// is the game's own frame.

#include <memory>
#include <string>

#include "backends/common/options.h"
#include "backends/common/session.h"
#include "backends/headless/bots.h"
#include "backends/headless/runner.h"
#include "backends/headless/trace.h"

namespace Ornel::Bench {

constexpr float kStep = 1.f / 60.f;

class LevelRun {
public:
    // crowd < 0: the level's designed crowd. Without the bot nobody touches
    // the screen: the game stays on its start screen.
    explicit LevelRun(int crowd, bool bot = true);

    Backends::Session& GetSession() { return *_session; }
    Platform::Engine& GetEngine() { return _session->GetEngine(); }

    // Boots the game and plays until the first level has started; false if
    // it never does.
    bool StartLevel();
    // Boots the game and plays frames frames without touching it: the start
    // screen stands over the first level. False if no level came.
    bool ShowStartScreen(int frames);
    // One frame with the bot's finger.
    void Frame();
    // Loads the scene and runs the frame that builds it.
    void Load(const std::string& scene);

private:
    Backends::Options _options;
    Backends::Trace _trace; // never opened: records nothing
    Backends::RunStats _stats;
    std::unique_ptr<Backends::Session> _session;
    std::unique_ptr<Backends::RunContext> _context;
    Backends::CarefulBot _bot;
    bool _useBot = true;
    Platform::Connection _sceneHook;
};

} // namespace Ornel::Bench
