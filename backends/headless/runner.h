#pragma once
// The headless runner: the real game at a fixed step, driven by a script
// or a bot, as fast as the machine allows. It is a session with tracing
// devices and hooks (HeadlessGame) and a loop around it (RunHeadless).
//
// What it cannot do: it draws nothing (no window, no GL), plays no sound (the
// audio device only records and traces what it is asked), vibrates nothing
// and opens no web page (both recorded). Preferences go to the --prefs file,
// else to memory; analytics to analytics.jsonl beside that file.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/common/options.h"
#include "backends/common/session.h"
#include "backends/headless/trace.h"
#include "backends/replay/input_script.h"
#include "platform/engine.h"

namespace Framewright::Core {
class GameManager;
} // namespace Framewright::Core

namespace Ornel::Core {
class LevelManager;
} // namespace Ornel::Core

namespace Ornel::Backends::Replay {
class LevelRecorder;
} // namespace Ornel::Backends::Replay

namespace Ornel::Backends {

// What the summary line reports.
struct RunStats {
    int levelsWon = 0;
    int levelsLost = 0;
    std::vector<int> bills; // one entry per level played, win or lose
    int currentBills = 0;
};

struct RunContext;

// What the game-side hooks reach the run through. The scenes' handlers share
// it, so it lives as long as the last of them; the summary clears it, and the
// engine's teardown after the summary records nothing.
struct RunLink {
    RunContext* context = nullptr; // none outside the run
    Platform::Ref<Framewright::Core::GameManager> manager; // the game manager subscribed to
    Platform::Ref<Core::LevelManager> level; // the level scene's manager, loaded last
};

struct RunContext {
    Platform::Engine& engine;
    Trace& trace;
    RunStats& stats;
    const Options& options;
    std::shared_ptr<RunLink> link = std::make_shared<RunLink>();

    // What the hooks found as scenes loaded: none before, and none once gone.
    Framewright::Core::GameManager* Manager() const { return link->manager.Get(); }
    Core::LevelManager* Level() const { return link->level.Get(); }
};

// Plays in place of a finger: runs before every frame.
class Bot {
public:
    virtual ~Bot() = default;
    virtual void BeforeFrame(RunContext& context) = 0;
};

// None for "none"; the bots live with the level code's runner hooks.
std::unique_ptr<Bot> MakeBot(const std::string& name);

// Game-side trace and statistics hooks, attached once after the engine is
// set up and again after every scene load.
void AttachFlowHooks(RunContext& context);
void AttachSceneHooks(RunContext& context, Platform::Scene& scene);
// Applies --crowd to a freshly loaded level scene.
void ApplyCrowd(RunContext& context, Platform::Scene& scene);
// Final indices, coins for the summary.
void SummaryFields(RunContext& context, nlohmann::ordered_json& summary);

// What surrounds the run where there is more than a fixed-step loop: the
// window. It sees every frame but plays only through the engine's input.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Before the session exists: opens what it needs and gives its own
    // parts (renderer, haptics, web opener, a sound device behind the
    // trace's); false with a message ends the run with status 1.
    virtual bool Prepare(SessionParts& parts, std::string& error) = 0;
    // Once the first scene is open; false (with a message already given)
    // ends the run with status 1.
    virtual bool Begin(Platform::Engine& engine) = 0;
    // Before each frame, after the script and the bot: pushes the window's
    // input and may replace delta (the fixed or scripted step) with the
    // measured one. False ends the run before this frame (the window closed).
    virtual bool BeforeFrame(Platform::Engine& engine, int frame, float& delta) = 0;
    // After each frame, with what it looked like.
    virtual void AfterFrame(
        Platform::Engine& engine, int frame, const Platform::FrameDescription& description)
        = 0;
    // A run given neither --frames nor --levels goes on until the front end
    // stops it (true) or is a short demo (false).
    virtual bool PlaysUntilClosed() const { return false; }
    // The recorder of the levels played, once the game has begun: what a
    // front end shows again when the player asks to watch.
    virtual void Recording(Replay::LevelRecorder& /*levels*/) { }
    // After the last frame and the game's quit; false ends with status 1.
    virtual bool End(Platform::Engine& engine, int frames) = 0;
};

// A session set up as a headless run: preferences from --prefs (memory
// otherwise), analytics beside them, the trace and its hooks, the log on
// standard output, the first scene opened. The frame loop is the caller's.
struct FileCalls;

class HeadlessGame {
public:
    // None, with a message naming the problem, for a usage error.
    // own: a front end's parts; its sound device, if any, plays behind the trace.
    // calls: the preferences file's system calls (a test's, to fail or
    // watch them), else the real ones.
    static std::unique_ptr<HeadlessGame> Create(
        const Options& options, std::string& error, SessionParts own = {}, FileCalls* calls = nullptr);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Session& GetSession() { return *_session; }
    Platform::Engine& GetEngine() { return _session->GetEngine(); }
    RunContext& Context() { return *_context; }
    const RunStats& Stats() const { return _stats; }

    // Ends the run after frames frames: quits the game, writes the summary
    // to the trace and, as the last line, to standard output. False, with
    // the reason, when the trace or standard output could not be written
    // whole.
    bool Finish(std::int64_t frames, std::string& error);
    void Finish(std::int64_t frames)
    {
        std::string ignored;
        Finish(frames, ignored);
    }

private:
    explicit HeadlessGame(const Options& options);
    // One line to standard output; the first failure is kept for Finish.
    void WriteLine(std::string_view text);

    Options _options;
    Trace _trace;
    RunStats _stats;
    bool _logging = true; // the log sink writes until the summary
    int _stdoutError = 0; // the first failed write to standard output, 0 when none
    std::unique_ptr<Session> _session;
    std::unique_ptr<RunContext> _context;
    // Ends before the context it writes to goes.
    Platform::Connection _sceneHook;
};

// Runs the program; returns the exit status (2 for usage errors). With a
// front end the same game runs inside it.
int RunGame(const Options& options, FrontEnd* frontEnd);
inline int RunHeadless(const Options& options)
{
    return RunGame(options, nullptr);
}

} // namespace Ornel::Backends
