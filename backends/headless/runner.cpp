#include "backends/headless/runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "backends/common/analytics_file.h"
#include "backends/common/file_storage.h"
#include "backends/headless/replay_source.h"
#include "backends/replay/level_recorder.h"
#include "backends/replay/replayer.h"
#include "backends/replay/requests.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace Ornel::Backends {
namespace {

// Records every sound in the trace, then hands it to the sound device, or
// else to the recording device (which keeps no events: a long run would
// only grow it).
class TracingAudio : public Platform::IAudioDevice {
public:
    TracingAudio(Trace& trace, std::unique_ptr<Platform::IAudioDevice> device)
        : _trace(trace)
        , _device(std::move(device))
    {
        _next.keepEvents = false;
    }
    void Submit(const Platform::AudioEvent& e) override
    {
        static const char* kinds[] = {"play", "oneshot", "stop", "volume", "pitch"};
        // What is heard: a silenced play is no sound.
        const bool played
            = e.kind == Platform::AudioEvent::Kind::Play || e.kind == Platform::AudioEvent::Kind::PlayOneShot;
        // The fields are built only when a trace is written: a run without one allocates nothing here.
        if (_trace.Enabled() && ((played && !e.mute) || e.kind == Platform::AudioEvent::Kind::Stop)) {
            _trace.Record("sound",
                {{"kind", kinds[static_cast<int>(e.kind)]}, {"source", e.source}, {"clip", e.clip},
                    {"volume", Round(e.volume)}, {"pitch", Round(e.pitch)}});
        }
        if (_device) {
            _device->Submit(e);
        } else {
            _next.Submit(e);
        }
    }

private:
    static double Round(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }
    Trace& _trace;
    std::unique_ptr<Platform::IAudioDevice> _device;
    Platform::RecordingAudioDevice _next;
};

// Records every analytics event in the trace, then hands it to the service
// (none: the event goes nowhere else).
class TracingAnalytics : public Platform::IAnalyticsTransport {
public:
    TracingAnalytics(Trace& trace, std::unique_ptr<Platform::IAnalyticsTransport> next)
        : _trace(trace)
        , _next(std::move(next))
    {
    }
    bool Send(const Platform::AnalyticsEvent& e) override
    {
        if (_trace.Enabled()) {
            _trace.Record(
                "analytics", {{"status", e.status}, {"progression", e.progression}, {"score", e.score}});
        }
        return _next == nullptr || _next->Send(e);
    }

private:
    Trace& _trace;
    std::unique_ptr<Platform::IAnalyticsTransport> _next;
};

// An input script is a small text file.
constexpr std::size_t MaxScriptBytes = 16 * 1024 * 1024;

// The level in play's record, as the text a shared address carries.
bool ShareLevel(const Replay::Record& level, bool played, const std::string& path)
{
    if (!played) {
        std::fprintf(stderr, "ornel: no level was played: nothing to write to %s\n", path.c_str());
        return false;
    }
    const std::string text = Replay::Encode(level) + "\n";
    std::FILE* file = std::fopen(path.c_str(), "w");
    const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "ornel: cannot write the level's record to %s\n", path.c_str());
        return false;
    }
    return true;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "ornel: %s\n%s", message.c_str(), Usage());
    return 2;
}

} // namespace

HeadlessGame::HeadlessGame(const Options& options)
    : _options(options)
{
}

std::unique_ptr<HeadlessGame> HeadlessGame::Create(
    const Options& options, std::string& error, SessionParts own, FileCalls* calls)
{
    std::unique_ptr<HeadlessGame> game(new HeadlessGame(options));
    SessionParts parts;
    parts.renderer = std::move(own.renderer);
    parts.haptics = std::move(own.haptics);
    parts.web = std::move(own.web);
    std::unique_ptr<Platform::IAnalyticsTransport> analyticsFile;
    AnalyticsFile* analyticsWarnings = nullptr; // told the engine's log once there is one
    if (options.prefs.empty()) {
        parts.storage = std::move(own.storage); // a replay's scratch store, else memory
    } else {
        auto fileStorage = std::make_unique<FileStorage>(options.prefs, calls);
        std::string problem;
        if (!fileStorage->Usable(problem)) {
            error = "cannot use preferences file " + options.prefs + ": " + problem;
            return nullptr;
        }
        fileStorage->RemoveStaleTemporaries();
        parts.storage = std::move(fileStorage);
        // Analytics events are kept beside the preferences they belong to.
        auto file = std::make_unique<AnalyticsFile>(AnalyticsFile::BesidePrefs(options.prefs));
        analyticsWarnings = file.get();
        analyticsFile = std::move(file);
    }
    // Opening the trace empties its file, so it must not be one the run
    // reads or keeps: checked before anything is opened for writing.
    if (!options.trace.empty() && options.trace != "-") {
        const std::pair<std::string, const char*> kept[] = {{options.prefs, "the preferences file"},
            {options.prefs.empty() ? std::string() : AnalyticsFile::BesidePrefs(options.prefs),
                "the analytics file"},
            {options.input, "the input script"}};
        for (const auto& [path, what] : kept) {
            if (!path.empty() && SameFile(options.trace, path)) {
                error = "--trace " + options.trace + " is " + what + "; give the trace a file of its own";
                return nullptr;
            }
        }
    }
    Trace& trace = game->_trace;
    if (!trace.Open(options.trace, error)) {
        return nullptr;
    }
    HeadlessGame* run = game.get();
    parts.log = [run, &trace](const Platform::LogLine& line) {
        if (!run->_logging) {
            return;
        }
        run->WriteLine(line.text);
        if (!trace.Enabled()) {
            return;
        }
        trace.Record("log",
            {{"level", line.level == Platform::LogLevel::Warning ? "warning" : "info"}, {"text", line.text}});
    };
    parts.audio = std::make_unique<TracingAudio>(trace, std::move(own.audio));
    parts.analytics = std::make_unique<TracingAnalytics>(trace, std::move(analyticsFile));

    Content::ContentOptions content;
    content.crowd = options.crowd;
    content.shareButton = !options.share.empty();
    game->_session = std::make_unique<Session>(std::move(parts), options.seed, content);
    Platform::Engine& engine = game->GetEngine();
    if (analyticsWarnings != nullptr) {
        analyticsWarnings->SetLog(&engine.GetLog());
    }
    trace.SetEngine(&engine);
    engine.GetInput().SetScreenSize(options.width, options.height);
    game->_context = std::make_unique<RunContext>(RunContext {engine, trace, game->_stats, game->_options});

    RunContext& context = *game->_context;
    game->_sceneHook = engine.Scenes().sceneLoaded.Connect(
        [&context](Platform::Scene& scene, Platform::LoadSceneMode mode) {
            context.trace.Record("scene",
                {{"name", scene.Name()}, {"buildIndex", scene.BuildIndex()},
                    {"mode", mode == Platform::LoadSceneMode::Single ? "single" : "additive"}});
            ApplyCrowd(context, scene);
            AttachSceneHooks(context, scene);
        });
    if (!game->_session->Open(options.scene)) {
        error = "unknown scene '" + options.scene + "'";
        return nullptr;
    }
    AttachFlowHooks(context);
    return game;
}

HeadlessGame::~HeadlessGame()
{
    // The engine's teardown is not part of the run.
    _logging = false;
}

bool HeadlessGame::Finish(std::int64_t frames, std::string& error)
{
    GetEngine().Quit();
    nlohmann::ordered_json summary;
    summary["frames"] = frames;
    summary["levelsWon"] = _stats.levelsWon;
    summary["levelsLost"] = _stats.levelsLost;
    summary["bills"] = _stats.bills;
    SummaryFields(*_context, summary);
    summary["prefs"] = _options.prefs.empty() ? std::string("(memory)") : _options.prefs;
    _trace.Record("summary", summary);
    // The engine's teardown is not part of the run.
    const bool traced = _trace.Close(error);
    _logging = false;
    WriteLine(summary.dump());
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout) != 0) && _stdoutError == 0) {
        _stdoutError = errno != 0 ? errno : EIO;
    }
    if (_stdoutError != 0 && traced) {
        error = std::string("cannot write to standard output: ") + std::strerror(_stdoutError);
    }
    return traced && _stdoutError == 0;
}

void HeadlessGame::WriteLine(std::string_view text)
{
    errno = 0;
    if ((std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fputc('\n', stdout) == EOF)
        && _stdoutError == 0) {
        _stdoutError = errno != 0 ? errno : EIO;
    }
}

int RunGame(const Options& options, FrontEnd* frontEnd)
{
    // Everything that can be refused is checked before the game starts.
    std::vector<ScriptAction> script;
    if (!options.input.empty()) {
        std::string text;
        std::string error;
        if (!ReadTextFile(options.input, MaxScriptBytes, text, error)) {
            return UsageError(error);
        }
        if (!ParseInputScript(text, script, error)) {
            return UsageError(options.input + ": " + error);
        }
    }
    // A replay is the record's game: its seed, screen and crowd, on a store of its own.
    Options run = options;
    std::unique_ptr<Replay::Replayer> replayer;
    if (!options.replay.empty()) {
        Replay::Record record;
        std::string message;
        if (LoadReplay(options.replay, record, message) != Replay::DecodeResult::Ok) {
            if (frontEnd == nullptr) {
                std::fprintf(stderr, "ornel: %s\n", message.c_str());
                return 2;
            }
            std::fprintf(stderr, "ornel: %s The game starts as usual.\n", message.c_str());
            run.replay.clear();
        } else {
            run.seed = record.seed;
            run.width = record.width;
            run.height = record.height;
            run.crowd = record.crowd;
            replayer = std::make_unique<Replay::Replayer>(std::move(record));
        }
    }
    std::string error;
    SessionParts own;
    if (frontEnd != nullptr && !frontEnd->Prepare(own, error)) {
        std::fprintf(stderr, "ornel: %s\n", error.c_str());
        return 1;
    }
    if (replayer) {
        own.storage = replayer->MakeStore();
    }
    std::unique_ptr<HeadlessGame> game = HeadlessGame::Create(run, error, std::move(own));
    if (!game) {
        return UsageError(error);
    }
    Platform::Engine& engine = game->GetEngine();
    if (replayer) {
        engine.GetInput().SetSafeAreaInsets(replayer->GetRecord().insets);
        replayer->Attach(engine);
    }
    if (frontEnd != nullptr && !frontEnd->Begin(engine)) {
        return 1;
    }
    std::unique_ptr<Bot> bot = MakeBot(run.bot);
    Replay::LevelRecorder recorder(engine, {run.seed, run.crowd, !run.share.empty()});
    // A Share tap writes the level where --share says; so does the run's end, when none came.
    Replay::ReplayRequestsListener requests(engine);
    bool sharedByTap = false;
    if (frontEnd != nullptr) {
        frontEnd->Recording(recorder);
    }

    // A run with no end given is a short demo, or lasts until the window closes.
    const bool endless = run.frames < 0 && run.levels < 0;
    const bool untilClosed = frontEnd != nullptr && frontEnd->PlaysUntilClosed();
    // A replay lasts as long as its record.
    std::int64_t frameLimit
        = endless && (untilClosed || replayer) ? std::numeric_limits<std::int64_t>::max() : FrameLimit(run);
    if (endless && !script.empty()) {
        // A script longer than the demo plays to its last line: a recorded
        // session replays whole, up to its quit.
        frameLimit = std::max<std::int64_t>(frameLimit, script.back().frame);
    }
    const float step = 1.f / static_cast<float>(options.fps);
    const RunStats& stats = game->Stats();
    std::size_t nextAction = 0;
    std::int64_t frame = 0;
    for (; frame < frameLimit; ++frame) {
        float delta = step;
        if (replayer && !replayer->BeforeFrame(delta)) {
            break; // played through, or gone another way
        }
        FeedScript(engine, script, nextAction, frame + 1, delta);
        if (bot) {
            bot->BeforeFrame(game->Context());
        }
        if (frontEnd != nullptr && !frontEnd->BeforeFrame(engine, static_cast<int>(frame + 1), delta)) {
            engine.Quit();
        }
        if (engine.QuitRequested()) {
            break; // a quit before this frame: it does not run
        }
        recorder.BeforeFrame(delta);
        game->GetSession().Frame(delta);
        if (requests.TakeShare() && !run.share.empty()) {
            sharedByTap = ShareLevel(recorder.TakeForRequest(), recorder.HasLevel(), run.share);
        }
        if (frontEnd != nullptr) {
            frontEnd->AfterFrame(engine, static_cast<int>(frame + 1), game->GetSession().LastFrame());
        }
        if (run.levels > 0 && stats.levelsWon + stats.levelsLost >= run.levels) {
            ++frame;
            break;
        }
        if (engine.QuitRequested()) {
            ++frame;
            break;
        }
    }
    bool shared = true;
    if (!run.share.empty() && !sharedByTap) {
        shared = ShareLevel(recorder.Take(), recorder.HasLevel(), run.share);
    }
    bool replayed = true;
    if (replayer && replayer->GetPhase() == Replay::Replayer::Phase::Failed) {
        std::fprintf(
            stderr, "ornel: the replay went another way than its record: %s\n", replayer->Problem().c_str());
        replayed = false;
    }
    // The game quits (and saves) before the front end closes its window.
    engine.Quit();
    const bool ended = frontEnd == nullptr || frontEnd->End(engine, static_cast<int>(frame));
    if (!game->Finish(frame, error)) {
        std::fprintf(stderr, "ornel: %s\n", error.c_str());
        return 1;
    }
    return ended && shared && replayed ? 0 : 1;
}

} // namespace Ornel::Backends
