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

// An input script is a small text file: a directory, a device or a pipe
// is refused, and so is anything past this size.
constexpr std::size_t MaxScriptBytes = 16 * 1024 * 1024;

bool ReadFile(const std::string& path, std::string& text, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot read " + path + ": not a regular file";
        return false;
    }
    const std::string tooLarge
        = "cannot read " + path + ": larger than " + std::to_string(MaxScriptBytes >> 20) + " MB";
    if (static_cast<std::uint64_t>(st.st_size) > MaxScriptBytes) {
        ::close(fd);
        error = tooLarge;
        return false;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
        if (data.size() > MaxScriptBytes) {
            ::close(fd);
            error = tooLarge;
            return false;
        }
    }
    ::close(fd);
    text = std::move(data);
    return true;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "ornel: %s\n%s", message.c_str(), Usage());
    return 2;
}

// Feeds this frame's scripted actions to the input; a recorded frame time
// replaces delta.
void FeedScript(Platform::Engine& engine, const std::vector<ScriptAction>& script, std::size_t& next,
    std::int64_t frame, float& delta)
{
    Platform::Input& input = engine.GetInput();
    while (next < script.size() && script[next].frame <= frame) {
        const ScriptAction& a = script[next++];
        using Kind = ScriptAction::Kind;
        switch (a.kind) {
        case Kind::Down:
            input.PushPointer(Platform::PointerAction::Kind::Down, {a.x, a.y});
            break;
        case Kind::Move:
            input.PushPointer(Platform::PointerAction::Kind::Move, {a.x, a.y});
            break;
        case Kind::Up:
            input.PushPointer(Platform::PointerAction::Kind::Up, {a.x, a.y});
            break;
        case Kind::Cancel:
            input.PushPointer(Platform::PointerAction::Kind::Cancel, {a.x, a.y});
            break;
        case Kind::Key:
            input.PushKey(a.name);
            break;
        case Kind::KeyDown:
            input.PushKeyDown(a.name);
            break;
        case Kind::KeyUp:
            input.PushKeyUp(a.name);
            break;
        case Kind::Tap: {
            Platform::Object* target = Platform::Ui::FindByName(engine, a.name);
            auto* rect = target != nullptr ? target->GetComponent<Platform::RectTransform>() : nullptr;
            if (rect == nullptr) {
                engine.GetLog().Warning(
                    "Input line " + std::to_string(a.line) + ": no UI object named " + a.name + " to tap");
                break;
            }
            const Platform::Vec2 centre = Platform::Ui::Centre(*rect);
            input.PushPointer(Platform::PointerAction::Kind::Down, centre);
            input.PushPointer(Platform::PointerAction::Kind::Up, centre);
            break;
        }
        case Kind::Time:
            delta = a.x;
            break;
        case Kind::Focus:
            engine.SetFocus(a.on);
            break;
        case Kind::Screen:
            input.SetScreenSize(static_cast<int>(a.x), static_cast<int>(a.y));
            break;
        case Kind::Quit:
            engine.Quit();
            break;
        }
    }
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
    if (!options.prefs.empty()) {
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
        std::fwrite(line.text.data(), 1, line.text.size(), stdout);
        std::fputc('\n', stdout);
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
    const std::string text = summary.dump();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return traced;
}

int RunGame(const Options& options, FrontEnd* frontEnd)
{
    // Everything that can be refused is checked before the game starts.
    std::vector<ScriptAction> script;
    if (!options.input.empty()) {
        std::string text;
        std::string error;
        if (!ReadFile(options.input, text, error)) {
            return UsageError(error);
        }
        if (!ParseInputScript(text, script, error)) {
            return UsageError(options.input + ": " + error);
        }
    }
    std::string error;
    SessionParts own;
    if (frontEnd != nullptr && !frontEnd->Prepare(own, error)) {
        std::fprintf(stderr, "ornel: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<HeadlessGame> game = HeadlessGame::Create(options, error, std::move(own));
    if (!game) {
        return UsageError(error);
    }
    Platform::Engine& engine = game->GetEngine();
    if (frontEnd != nullptr && !frontEnd->Begin(engine)) {
        return 1;
    }
    std::unique_ptr<Bot> bot = MakeBot(options.bot);

    // A run with no end given is a short demo, or lasts until the window closes.
    const bool endless = options.frames < 0 && options.levels < 0;
    const bool untilClosed = frontEnd != nullptr && frontEnd->PlaysUntilClosed();
    std::int64_t frameLimit
        = endless && untilClosed ? std::numeric_limits<std::int64_t>::max() : FrameLimit(options);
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
        game->GetSession().Frame(delta);
        if (frontEnd != nullptr) {
            frontEnd->AfterFrame(engine, static_cast<int>(frame + 1), game->GetSession().LastFrame());
        }
        if (options.levels > 0 && stats.levelsWon + stats.levelsLost >= options.levels) {
            ++frame;
            break;
        }
        if (engine.QuitRequested()) {
            ++frame;
            break;
        }
    }
    // The game quits (and saves) before the front end closes its window.
    engine.Quit();
    const bool ended = frontEnd == nullptr || frontEnd->End(engine, static_cast<int>(frame));
    if (!game->Finish(frame, error)) {
        std::fprintf(stderr, "ornel: %s\n", error.c_str());
        return 1;
    }
    return ended ? 0 : 1;
}

} // namespace Ornel::Backends
