#pragma once
// The game in a window: GLFW, OpenGL ES 3, the mouse as the finger.
//
// Interactive runs go at real time, paced to the game's target frame rate
// (and the display's vsync). Screenshot runs go at the fixed step, like a
// headless run, and draw into an offscreen picture of exactly --screen
// pixels, so the saved frame does not depend on the machine's speed or
// on the window's size.
//
// The level in play is recorded as it goes; the win and lose screens'
// Watch shows it again (backends/replay/viewer.h) while the game waits.
// The frame times the game is given are steady steps of the measured ones
// (backends/replay/frame_clock.h), so a record of them stays small.
//
// What it cannot do: vibrate (a logged no-op). Without a sound device it
// plays silent after one warning. A replay plays silent.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/options.h"
#include "backends/desktop/desktop_haptics.h"
#include "backends/desktop/recorder.h"
#include "backends/desktop/window.h"
#include "backends/gles/gles_renderer.h"
#include "backends/gles/picture_target.h"
#include "backends/headless/runner.h"
#include "backends/replay/frame_clock.h"
#include "backends/replay/level_recorder.h"
#include "backends/replay/requests.h"
#include "backends/replay/viewer.h"
#include "platform/log.h"

namespace Ornel::Backends::Desktop {

class DesktopFrontEnd : public FrontEnd, private IWindowListener {
public:
    explicit DesktopFrontEnd(const Options& options);
    ~DesktopFrontEnd() override;

    // A record someone shared, shown before the game starts; then the game
    // is offered. Or a sentence saying why a record could not be, told
    // once the game's screens are up.
    void WatchFirst(Replay::Record record) { _watchFirst = std::move(record); }
    void TellWhenReady(std::string text) { _tell = std::move(text); }

    bool Prepare(SessionParts& parts, std::string& error) override;
    bool Begin(Platform::Engine& engine) override;
    bool BeforeFrame(Platform::Engine& engine, int frame, float& delta) override;
    void AfterFrame(
        Platform::Engine& engine, int frame, const Platform::FrameDescription& description) override;
    bool End(Platform::Engine& engine, int frames) override;
    bool PlaysUntilClosed() const override;
    void Recording(Replay::LevelRecorder& levels) override { _levels = &levels; }

private:
    void OnPointerDown(Platform::Vec2 pixels) override;
    void OnPointerMove(Platform::Vec2 pixels) override;
    void OnPointerUp(Platform::Vec2 pixels) override;
    void OnKey(const std::string& name, bool down) override;
    void OnFocus(bool focused) override;
    Platform::Input* PointerInput();

    bool Screenshotting() const { return !_options.screenshot.empty(); }
    bool MakeOffscreen(int width, int height);
    void Present(int width, int height);
    void Pace(Platform::Engine& engine);
    void Pace(int target, double since);
    bool SaveScreenshot();
    // The replay, until it closes; false when the window closed meanwhile.
    bool Watch(Replay::Record record, Replay::ReplayViewer::Origin origin);
    void Share();

    const Options& _options;
    // The devices' own warnings (no sound device, a refused address) go to
    // standard error, not into the game's log and trace: a replay has no
    // such devices and must trace the same game.
    Platform::Log _deviceLog;
    Platform::Connection _deviceLogSink;
    Window _window;
    Gles::Renderer* _renderer = nullptr; // the session's
    Recorder _recorder;
    Replay::LevelRecorder* _levels = nullptr; // the run's
    std::unique_ptr<Replay::ReplayRequestsListener> _requests;
    std::unique_ptr<Replay::ReplayViewer> _viewer; // while a replay shows
    std::optional<Replay::Record> _watchFirst;
    std::string _tell;
    std::optional<bool> _focusLater; // focus changes while a replay shows reach the game after it
    Gles::PictureTarget _picture; // a replay of another screen size
    Replay::FrameClock _clock;
    Platform::Engine* _engine = nullptr;
    int _frame = 0;
    int _screenWidth = 0;
    int _screenHeight = 0;
    double _lastFrame = 0.0;
    bool _saved = false;
    bool _quitRecorded = false;
    bool _failed = false;
    unsigned _offscreen = 0; // framebuffer for screenshots
    unsigned _offscreenColour = 0;
    unsigned _offscreenDepth = 0;
};

// The windowed program; returns the exit status (2 for usage errors and
// for a missing display).
int RunDesktop(const Options& options);

} // namespace Ornel::Backends::Desktop
