/*
 * Runs the game in a desktop window, or draws it into an offscreen picture for a screenshot.
 * Prepare opens the window and makes the renderer and devices, Begin ties them to the engine, and
 * then one hook before each frame polls, paces and records while one after it saves the picture
 * and shows the frame. Window events go to the game's input, or to the replay viewer while one is
 * up. A replay runs in its own loop inside the hook before the frame, so the game stands still
 * until it ends.
 */
#include "backends/desktop/desktop_front_end.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "backends/desktop/png.h"
#include "backends/gles/gl.h"
#include "backends/headless/replay_source.h"
#include "backends/openal/openal_audio.h"
#include "backends/replay/record.h"
#include "backends/system/web_opener.h"
#include "platform/engine.h"

namespace Ornel::Backends::Desktop {
namespace {

constexpr int kWindowWidth = 540; // portrait, screen coordinates
constexpr int kWindowHeight = 960;

void Complain(const std::string& message)
{
    std::fprintf(stderr, "ornel: %s\n", message.c_str());
}

// How to replay a recording: the options that shape the game, and headless.
std::string ReplayHint(const Options& o, const std::string& path, int width, int height)
{
    std::string hint = "ornel --headless --input " + path + " --seed " + std::to_string(o.seed) + " --screen "
        + std::to_string(width) + "x" + std::to_string(height);
    if (!o.scene.empty()) {
        hint += " --scene " + o.scene;
    }
    if (o.crowd >= 0) {
        hint += " --crowd " + std::to_string(o.crowd);
    }
    // A placeholder for the user to fill in: the replay has to begin from the store as it was at
    // the start of the recording, and the file at that path may have changed since.
    if (!o.prefs.empty()) {
        hint += " --prefs COPY-OF-THE-STARTING-PREFS";
    }
    return hint;
}

} // namespace

DesktopFrontEnd::DesktopFrontEnd(const Options& options)
    : _options(options)
{
    // Attached before Prepare hands _deviceLog to the web opener and the audio device, so that
    // what they log while starting up reaches stderr too.
    _deviceLogSink = _deviceLog.AddSink([](const Platform::LogLine& line) { Complain(line.text); });
}

DesktopFrontEnd::~DesktopFrontEnd()
{
    // Deleting GL objects needs a living context, so this is done only while the window is open.
    // _offscreen stays 0 unless MakeOffscreen ran.
    if (_offscreen != 0 && _window.IsOpen()) {
        glDeleteFramebuffers(1, &_offscreen);
        glDeleteRenderbuffers(1, &_offscreenColour);
        glDeleteRenderbuffers(1, &_offscreenDepth);
    }
}

bool DesktopFrontEnd::Prepare(SessionParts& parts, std::string& error)
{
    WindowSettings settings;
    if (Screenshotting()) {
        // Without --screen the picture is 540x960, not the 1080x1920 that Options holds by
        // default.
        _screenWidth = _options.screenGiven ? _options.width : kWindowWidth;
        _screenHeight = _options.screenGiven ? _options.height : kWindowHeight;
        // A small window: the picture itself is drawn offscreen at full size.
        settings.width = std::min(_screenWidth, kWindowWidth);
        // A 1080x1920 picture gets a 540x960 window; a 300x400 one gets a window of its own size.
        settings.height = std::min(_screenHeight, kWindowHeight);
        settings.vsync = false;
    } else if (_options.screenGiven) {
        settings.width = _options.width;
        settings.height = _options.height;
    }
    if (!_window.Open(settings, *this, error)) {
        return false;
    }
    // Made after the window, because the renderer's GL calls need the context that comes with it.
    auto renderer = std::make_unique<Gles::Renderer>();
    if (!renderer->Initialise(error)) {
        error = "cannot draw: " + error;
        return false;
    }
    if (Screenshotting()) {
        if (!MakeOffscreen(_screenWidth, _screenHeight)) {
            error = "cannot make an offscreen picture of " + std::to_string(_screenWidth) + "x"
                + std::to_string(_screenHeight) + " pixels";
            return false;
        }
    } else {
        // The game's screen is counted in framebuffer pixels, which can differ from the screen
        // coordinates the window was opened with.
        _window.FramebufferSize(_screenWidth, _screenHeight);
    }
    // Kept as a plain pointer before the ownership moves into parts, for reading pixels and
    // setting viewports later. It is good only as long as the owner of parts keeps the renderer.
    _renderer = renderer.get();
    _renderer->SetViewport(_screenWidth, _screenHeight);
    parts.renderer = std::move(renderer);
    parts.haptics = std::make_unique<DesktopHaptics>();
    parts.web = std::make_unique<DesktopWebOpener>(_deviceLog);
    if (!Screenshotting()) {
        // A picture needs no sound; a game played in the window does.
        parts.audio = OpenAudioDevice(_deviceLog);
    }
    return true;
}

bool DesktopFrontEnd::Begin(Platform::Engine& engine)
{
    // From here on window events reach the game; the callbacks drop them while this is null.
    _engine = &engine;
    engine.GetInput().SetScreenSize(_screenWidth, _screenHeight);
    if (!_options.record.empty()) {
        // How the game begins, for a replay on a store of its own.
        Replay::Record start;
        Replay::StampThisBuild(start);
        start.seed = _options.seed;
        start.width = _screenWidth;
        start.height = _screenHeight;
        start.crowd = _options.crowd;
        // Copied before the first frame runs, so the record holds the store the game started from
        // and not what play made of it.
        start.store.insert(engine.Prefs().Values().begin(), engine.Prefs().Values().end());
        std::string error;
        if (!_recorder.Open(_options.record,
                ReplayHint(_options, _options.record, _screenWidth, _screenHeight),
                RecordingStartLine(start, _options.scene), error)) {
            Complain(error);
            return false;
        }
        // The starting size goes in as frame 1, the way later changes of size go in under the
        // frame they take effect.
        _recorder.Screen(1, _screenWidth, _screenHeight);
    }
    _requests = std::make_unique<Replay::ReplayRequestsListener>(engine);
    // A message from a replay that could not be loaded has waited for the listener, which needs
    // the engine.
    if (!_tell.empty()) {
        _requests->Alert(_tell);
    }
    _lastFrame = _window.Now();
    return true;
}

// Builds a framebuffer with a colour and a depth buffer of the given size. If it turns out
// incomplete, the names stay in the members and the destructor deletes them.
bool DesktopFrontEnd::MakeOffscreen(int width, int height)
{
    glGenFramebuffers(1, &_offscreen);
    glBindFramebuffer(GL_FRAMEBUFFER, _offscreen);
    glGenRenderbuffers(1, &_offscreenColour);
    glBindRenderbuffer(GL_RENDERBUFFER, _offscreenColour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _offscreenColour);
    glGenRenderbuffers(1, &_offscreenDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _offscreenDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _offscreenDepth);
    // Asked while the picture is still bound; after the next line the answer would be about the
    // window's framebuffer.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// Returning false ends the run before this frame. The order matters: events and replays come
// first, then the screen size and the time step, and the recording last, when both are final. In a
// screenshot run delta stays as the caller set it.
bool DesktopFrontEnd::BeforeFrame(Platform::Engine& engine, int frame, float& delta)
{
    _frame = frame;
    _window.PollEvents();
    // A shared replay first; the level just played when the screens ask.
    bool open = !_window.CloseRequested();
    if (open && _watchFirst) {
        // Moved out and cleared before watching, so the shared replay is shown once and not again
        // on the next frame.
        Replay::Record record = std::move(*_watchFirst);
        _watchFirst.reset();
        open = Watch(std::move(record), Replay::ReplayViewer::Origin::Shared);
    }
    // open carries over from the replay above: if the window was closed during that one, this and
    // the sharing below are skipped.
    if (open && _requests->TakeWatch() && _levels != nullptr && _levels->HasLevel()) {
        open = Watch(_levels->TakeForRequest(), Replay::ReplayViewer::Origin::Watch);
    }
    if (open && _requests->TakeShare()) {
        Share();
    }
    if (!open || _window.CloseRequested()) {
        // The quit is put on the frame that will not run, and the flag keeps End from writing a
        // second one.
        _recorder.Quit(frame);
        _quitRecorded = true;
        return false;
    }
    if (!Screenshotting()) {
        int width = 0;
        int height = 0;
        _window.FramebufferSize(width, height);
        // A window can report a size of zero, for example while minimised; the last real size is
        // kept then.
        if ((width != _screenWidth || height != _screenHeight) && width > 0 && height > 0) {
            _screenWidth = width;
            _screenHeight = height;
            engine.GetInput().SetScreenSize(width, height);
            _recorder.Screen(frame, width, height);
        }
        // Waits before the clock is read, so the time slept is part of this frame's delta.
        Pace(engine);
        const double now = _window.Now();
        // The first frame has no earlier one to measure from and keeps the delta it was given.
        if (frame > 1) {
            delta = _clock.Next(now - _lastFrame);
        }
        _lastFrame = now;
    }
    _recorder.Time(frame, delta);
    // Everything this frame takes, from the script, the bot and the window.
    _recorder.Input(frame, engine.GetInput());
    // The session draws the frame into the picture or the window.
    glBindFramebuffer(GL_FRAMEBUFFER, _offscreen);
    _renderer->SetViewport(_screenWidth, _screenHeight);
    return true;
}

// Vsync paces where the display has it; the game's own target rate caps
// the rest (a display server without vsync would otherwise spin).
void DesktopFrontEnd::Pace(Platform::Engine& engine)
{
    Pace(engine.TargetFrameRate(), _lastFrame);
}

void DesktopFrontEnd::Pace(int target, double since)
{
    // A target of zero or less means no cap.
    if (target <= 0) {
        return;
    }
    // With a target of 50 a frame is due 20 ms after the last; if 15 ms have gone by, this sleeps
    // for the other 5.
    const double due = since + 1.0 / target;
    const double wait = due - _window.Now();
    // A wait of a second or more is not slept, so a start time ahead of the clock cannot hold the
    // window still.
    if (wait > 0.0 && wait < 1.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

void DesktopFrontEnd::AfterFrame(
    Platform::Engine& /*engine*/, int frame, const Platform::FrameDescription& /*description*/)
{
    // Saved before Present, which binds the window's framebuffer in place of the picture.
    if (Screenshotting() && frame == _options.frames && !_saved) {
        SaveScreenshot();
    }
    Present(_screenWidth, _screenHeight);
}

// A failure does not stop the run; it is remembered in _failed, and End turns that into a false
// result.
bool DesktopFrontEnd::SaveScreenshot()
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    std::string error;
    if (!_renderer->ReadPixels(pixels, width, height)) {
        Complain("cannot read the frame back from the GL context");
        _failed = true;
    } else if (!WritePng(_options.screenshot, pixels, width, height, error)) {
        Complain(error);
        _failed = true;
    } else {
        _saved = true;
    }
    return _saved;
}

// The replay's own loop: the game runs no frame meanwhile (its instances
// are the replay's), its sound holds, and focus changes wait for it.
bool DesktopFrontEnd::Watch(Replay::Record record, Replay::ReplayViewer::Origin origin)
{
    Platform::Engine& engine = *_engine;
    Platform::AudioEvent hold;
    hold.kind = Platform::AudioEvent::Kind::Pause;
    hold.pause = Platform::AudioPause::All;
    engine.GetDevices().audio->Submit(hold);
    _viewer = std::make_unique<Replay::ReplayViewer>(std::move(record), origin, *_renderer);
    std::string problem;
    bool open = true;
    // A replay that does not open leaves no viewer, so the loop below is passed over, the sound is
    // put back and the game goes on with the message shown.
    if (!_viewer->Open(problem)) {
        _viewer.reset();
        Complain(problem);
        _requests->Alert(problem);
    }
    int shown = 0;
    double last = _window.Now();
    while (_viewer) {
        _window.PollEvents();
        if (_window.CloseRequested()) {
            open = false;
            break;
        }
        int width = _screenWidth;
        int height = _screenHeight;
        if (!Screenshotting()) {
            _window.FramebufferSize(width, height);
            Pace(60, last);
        }
        const double now = _window.Now();
        // A screenshot steps by a fixed 1/fps, so at 60 fps its 30th frame shows half a second of
        // replay however fast the machine draws.
        const float delta
            = Screenshotting() ? 1.f / static_cast<float>(_options.fps) : static_cast<float>(now - last);
        last = now;
        _viewer->SetDisplay(width, height);
        // Into the window (or the screenshot's picture) when the replay's
        // screen is the display's; else into a picture of its own, scaled.
        const Platform::Rect box = _viewer->Letterbox();
        // Resize is called only when the sizes differ. If it fails, scaled is false and the replay
        // is drawn straight into the display's framebuffer.
        const bool scaled = (_viewer->ScreenWidth() != width || _viewer->ScreenHeight() != height)
            && _picture.Resize(_viewer->ScreenWidth(), _viewer->ScreenHeight());
        if (scaled) {
            _picture.Bind();
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, _offscreen);
        }
        _renderer->SetViewport(_viewer->ScreenWidth(), _viewer->ScreenHeight());
        _viewer->Frame(delta);
        if (scaled) {
            _picture.Show(_offscreen, width, height, static_cast<int>(box.x), static_cast<int>(box.y),
                static_cast<int>(box.width), static_cast<int>(box.height));
        }
        _renderer->SetViewport(width, height);
        // Counts the replay's frames and not the game's: with --frames 3 the third one shown is
        // saved. The count stays at 0 in a windowed run.
        if (Screenshotting() && ++shown == _options.frames) {
            glBindFramebuffer(GL_FRAMEBUFFER, _offscreen);
            SaveScreenshot();
            open = false; // the picture was the run's purpose
            break;
        }
        Present(width, height);
        // Whatever the viewer asks for closes it. open stays true, so the game carries on
        // afterwards.
        if (_viewer->TakeRequest() != Replay::ReplayViewer::Request::None) {
            _viewer.reset();
        }
    }
    _viewer.reset(); // the game's instances are its own again
    _picture.Release();
    // Puts back the pause state the engine holds, instead of simply resuming, because the game may
    // have had its sound paused before the replay.
    hold.pause = engine.GetAudioPause();
    engine.GetDevices().audio->Submit(hold);
    // A focus change kept back during the replay reaches the engine now and is recorded under the
    // frame about to run.
    if (_focusLater) {
        engine.SetFocus(*_focusLater);
        _recorder.Focus(_frame, *_focusLater);
        _focusLater.reset();
    }
    // The game's next frame is an ordinary one, not the time spent watching.
    _lastFrame = _window.Now();
    return open;
}

// The level just played, on the clipboard too (the run writes it where --share says).
void DesktopFrontEnd::Share()
{
    // Without a finished or running level to take, the clipboard keeps what it had.
    if (_levels != nullptr && _levels->HasLevel()) {
        _window.SetClipboard(Replay::Encode(_levels->TakeForRequest()));
    }
}

void DesktopFrontEnd::Present(int width, int height)
{
    // An offscreen picture is stretched over the whole window here as a preview; the file is
    // written from the picture at its full size.
    if (_offscreen != 0) {
        int windowWidth = 0;
        int windowHeight = 0;
        _window.FramebufferSize(windowWidth, windowHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _offscreen);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(
            0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    _window.SwapBuffers();
}

bool DesktopFrontEnd::PlaysUntilClosed() const
{
    return !Screenshotting();
}

bool DesktopFrontEnd::End(Platform::Engine& /*engine*/, int frames)
{
    bool ok = !_failed;
    if (Screenshotting() && !_saved) {
        Complain("the run ended after " + std::to_string(frames) + " frames, before frame "
            + std::to_string(_options.frames) + ": no screenshot saved");
        ok = false;
    }
    // frames have run, so the quit belongs to the next one: after 100 frames it is written at 101,
    // matching BeforeFrame, which names the frame that did not run.
    if (!_quitRecorded) {
        // The replay stops where this run stopped, whatever stopped it.
        _recorder.Quit(frames + 1);
    }
    std::string error;
    // Closing can fail too, and a recording that did not close properly makes the whole run count
    // as failed.
    if (!_recorder.Close(error)) {
        Complain(error);
        ok = false;
    }
    // The window stays open until this front end goes: the session's
    // renderer still needs its context to let go of its buffers.
    _engine = nullptr;
    return ok;
}

// The mouse is the game's finger, or the replay viewer's while one shows.
Platform::Input* DesktopFrontEnd::PointerInput()
{
    // Null before Begin and after End, though the window is open at both times. A screenshot run
    // takes no pointer at all, so a stray mouse cannot change the picture.
    if (_engine == nullptr || Screenshotting()) {
        return nullptr;
    }
    return _viewer ? &_viewer->Pointer() : &_engine->GetInput();
}

void DesktopFrontEnd::OnPointerDown(Platform::Vec2 pixels)
{
    if (Platform::Input* input = PointerInput()) {
        input->PushPointer(Platform::PointerAction::Kind::Down, pixels);
    }
}

void DesktopFrontEnd::OnPointerMove(Platform::Vec2 pixels)
{
    if (Platform::Input* input = PointerInput()) {
        input->PushPointer(Platform::PointerAction::Kind::Move, pixels);
    }
}

void DesktopFrontEnd::OnPointerUp(Platform::Vec2 pixels)
{
    if (Platform::Input* input = PointerInput()) {
        input->PushPointer(Platform::PointerAction::Kind::Up, pixels);
    }
}

void DesktopFrontEnd::OnKey(const std::string& name, bool down)
{
    if (_engine == nullptr || Screenshotting()) {
        return;
    }
    if (_viewer) {
        // Space plays and pauses a replay, Escape closes it.
        if (down && name == "Space") {
            _viewer->SetPlaying(!_viewer->Playing());
        } else if (down && name == "Escape") {
            _viewer.reset();
        }
        // While a replay shows, no key goes on to the game, not even one the viewer has no use
        // for.
        return;
    }
    if (down) {
        _engine->GetInput().PushKeyDown(name);
    } else {
        _engine->GetInput().PushKeyUp(name);
    }
}

void DesktopFrontEnd::OnFocus(bool focused)
{
    if (_engine == nullptr || Screenshotting()) {
        return;
    }
    if (_viewer) {
        // Only the latest change is kept: losing and regaining focus during a replay reaches the
        // game as one gain.
        _focusLater = focused;
        return;
    }
    _engine->SetFocus(focused);
    _recorder.Focus(_frame, focused); // before that frame runs
}

// Returns 2 when there is no display to open a window on, otherwise whatever the run returns. The
// display is asked about first, before a front end is made.
int RunDesktop(const Options& options)
{
    const std::string problem = Window::DisplayProblem();
    if (!problem.empty()) {
        std::fprintf(stderr,
            "ornel: cannot open the game's window: %s.\n"
            "Run it without a window with --headless, for example:\n"
            "  ornel --headless --bot careful --levels 5\n"
            "or give it a virtual display: xvfb-run -s '-screen 0 1280x1024x24' ornel ...\n",
            problem.c_str());
        return 2;
    }
    DesktopFrontEnd frontEnd(options);
    Options game = options;
    if (!options.replay.empty()) {
        // Shown in the viewer before the game; the game itself is the player's own.
        Replay::Record record;
        std::string message;
        // A replay that cannot be loaded does not end the program: the message goes to stderr now
        // and into the game once its listener is there.
        if (LoadReplay(options.replay, record, message) == Replay::DecodeResult::Ok) {
            frontEnd.WatchFirst(std::move(record));
        } else {
            std::fprintf(stderr, "ornel: %s The game starts as usual.\n", message.c_str());
            frontEnd.TellWhenReady(message);
        }
        // Cleared in the copy, so RunGame starts an ordinary game and the replay is left to the
        // front end.
        game.replay.clear();
    }
    return RunGame(game, &frontEnd);
}

} // namespace Ornel::Backends::Desktop
