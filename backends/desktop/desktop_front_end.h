#pragma once
// The game in a window: GLFW, OpenGL ES 3, the mouse as the finger.
//
// Interactive runs go at real time, paced to the game's target frame rate
// (and the display's vsync). Screenshot runs go at the fixed step, like a
// headless run, and draw into an offscreen picture of exactly --screen
// pixels, so the saved frame does not depend on the machine's speed or
// on the window's size.
//
// What it cannot do: vibrate (a logged no-op). Without a sound device it
// plays silent after one warning.

#include <memory>
#include <string>
#include <vector>

#include "backends/common/options.h"
#include "backends/desktop/desktop_haptics.h"
#include "backends/desktop/recorder.h"
#include "backends/desktop/window.h"
#include "backends/gles/gles_renderer.h"
#include "backends/headless/runner.h"
#include "platform/log.h"

namespace Ornel::Backends::Desktop {

class DesktopFrontEnd : public FrontEnd, private IWindowListener {
public:
    explicit DesktopFrontEnd(const Options& options);
    ~DesktopFrontEnd() override;

    bool Prepare(SessionParts& parts, std::string& error) override;
    bool Begin(Platform::Engine& engine) override;
    bool BeforeFrame(Platform::Engine& engine, int frame, float& delta) override;
    void AfterFrame(
        Platform::Engine& engine, int frame, const Platform::FrameDescription& description) override;
    bool End(Platform::Engine& engine, int frames) override;
    bool PlaysUntilClosed() const override;

private:
    void OnPointerDown(Platform::Vec2 pixels) override;
    void OnPointerMove(Platform::Vec2 pixels) override;
    void OnPointerUp(Platform::Vec2 pixels) override;
    void OnKey(const std::string& name, bool down) override;
    void OnFocus(bool focused) override;

    bool Screenshotting() const { return !_options.screenshot.empty(); }
    bool MakeOffscreen(int width, int height);
    void Present(int width, int height);
    void Pace(Platform::Engine& engine);

    const Options& _options;
    // The devices' own warnings (no sound device, a refused address) go to
    // standard error, not into the game's log and trace: a replay has no
    // such devices and must trace the same game.
    Platform::Log _deviceLog;
    Platform::Connection _deviceLogSink;
    Window _window;
    Gles::Renderer* _renderer = nullptr; // the session's
    Recorder _recorder;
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
