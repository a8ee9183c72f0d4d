/*
 * Drives a game session from browser callbacks. Start builds the WebGL context, renderer, session
 * and input trackers in that order, then hands Step to the browser's main loop; event handlers and
 * Step get this object back through their user data pointer. Each Frame measures the canvas, then
 * advances either the game or, while _viewer is set, a replay. Both draw through the session's one
 * renderer, so closing a replay must restore the viewport and the sound. The JSON queries share
 * _state as their buffer, so a result lasts only until the next query.
 */
#include "backends/web/browser/front_end.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "backends/openal/openal_audio.h"
#include "backends/web/analytics_queue.h"
#include "backends/web/back_gesture.h"
#include "backends/web/state_query.h"
#include "backends/web/web_storage.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace Ornel::Backends::Web {

namespace {

// A CSS selector, as emscripten's calls take it; page.cpp finds the same element by its bare id,
// so the two must change together.
constexpr const char* kCanvas = "#canvas";
constexpr const char* kPrefsKey = "ornel.prefs";
constexpr const char* kAnalyticsKey = "ornel.analytics";
constexpr std::size_t kAnalyticsCapacity = 200;

Platform::Log::Sink ConsoleSink()
{
    return [](const Platform::LogLine& line) {
        // Only Warning is singled out; a line of any other level goes to the plain console log.
        if (line.level == Platform::LogLevel::Warning) {
            Page::ConsoleWarn(line.text);
        } else {
            Page::ConsoleLog(line.text);
        }
    };
}

SessionParts MakeParts(KeyValueStore& store, Platform::Log& deviceLog)
{
    SessionParts parts;
    // emscripten's OpenAL: its audio context stays muted until the page's
    // first touch resumes it.
    parts.audio = OpenAudioDevice(deviceLog);
    parts.storage = std::make_unique<WebStorage>(store, kPrefsKey);
    parts.haptics = std::make_unique<PageHaptics>();
    parts.web = std::make_unique<PageWebOpener>();
    auto analytics
        = std::make_unique<AnalyticsQueue>(store, kAnalyticsKey, kAnalyticsCapacity, Page::ConsoleLog);
    // Set before the move below, which leaves analytics null.
    analytics->SetLog(&deviceLog);
    parts.analytics = std::move(analytics);
    parts.log = ConsoleSink();
    return parts;
}

FrontEnd* Self(void* userData)
{
    return static_cast<FrontEnd*>(userData);
}

} // namespace

// Connects the device log to the console before any device is made, so that warnings from
// MakeParts are seen. This relies on _deviceLog being declared ahead of _deviceLogSink, since
// members are built in declaration order.
FrontEnd::FrontEnd(std::uint64_t seed, std::string replay)
    : _deviceLogSink(_deviceLog.AddSink(ConsoleSink()))
    , _seed(seed)
    , _replay(std::move(replay))
{
}

FrontEnd::~FrontEnd()
{
    // The viewer draws through a renderer the session owns, and the recorder and the request
    // listener were built on the session's engine, so all three go before the session.
    _viewer.reset();
    _levels.reset();
    _requests.reset();
    _session.reset();
}

bool FrontEnd::Start()
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.antialias = true;
    attributes.preserveDrawingBuffer = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    // Emscripten's handles are positive; zero or a negative number means that no context was made.
    if (context <= 0) {
        Page::ShowError("This browser cannot run WebGL 2, which the game needs to draw.");
        return false;
    }
    // GL calls go to the current context, so this has to come before the renderer initialises.
    emscripten_webgl_make_context_current(context);
    _context = static_cast<std::uintptr_t>(context);

    auto renderer = std::make_unique<Gles::Renderer>();
    std::string error;
    if (!renderer->Initialise(error)) {
        Page::ShowError("The game cannot draw in this browser: " + error);
        return false;
    }
    // Kept as a plain pointer before ownership passes to the parts and on to the session; it is
    // good only while the session lives.
    _renderer = renderer.get();
    SessionParts parts = MakeParts(_store, _deviceLog);
    parts.renderer = std::move(renderer);
    Content::ContentOptions content;
    content.shareButton = true; // the share sheet, or the clipboard
    _session = std::make_unique<Session>(std::move(parts), _seed, content);
    Platform::Engine& engine = _session->GetEngine();
    _pointer = std::make_unique<PointerTracker>(engine.GetInput());
    _levels
        = std::make_unique<Replay::LevelRecorder>(engine, Replay::LevelRecorder::Settings {_seed, -1, true});
    _requests = std::make_unique<Replay::ReplayRequestsListener>(engine);

    // Needs the session, the renderer and _pointer, and runs before Open so that the first scene
    // starts with the real screen size. It cannot return early here: _ratio starts at 0, and Ratio
    // always gives a positive number.
    FollowCanvas();
    if (!_session->Open()) {
        Page::ShowError("The game could not open its first scene.");
        return false;
    }
    // The handlers use the session and the trackers without checking them, so they are registered
    // only once all of these exist and the scene is open.
    Connect();
    Page::Publish(this);
    if (!_replay.empty()) {
        // Someone's replay first, then the game; a record that cannot be
        // played says why on the game's screens and the game starts.
        Replay::Record record;
        std::string message;
        if (Replay::Decode(_replay, record, message) == Replay::DecodeResult::Ok) {
            Watch(std::move(record), Replay::ReplayViewer::Origin::Shared);
        } else {
            Page::ConsoleWarn(message);
            _requests->Alert(message);
        }
        _replay.clear();
    }
    // Taken last, so that the time spent starting up is not counted in the first frame's step.
    _lastTime = emscripten_get_now();
    // A rate of 0 lets the browser's animation frames set the pace. With false as the last
    // argument the call returns at once, so this object has to outlive the caller of Start.
    emscripten_set_main_loop_arg(&FrontEnd::Step, this, 0, false);
    return true;
}

// The game waits, its sound held, while its instances are the replay's.
void FrontEnd::Watch(Replay::Record record, Replay::ReplayViewer::Origin origin)
{
    Platform::Engine& engine = _session->GetEngine();
    Platform::AudioEvent hold;
    hold.kind = Platform::AudioEvent::Kind::Pause;
    hold.pause = Platform::AudioPause::All;
    // Submitted straight to the audio device; CloseReplay later submits the pause that the engine
    // itself reports.
    engine.GetDevices().audio->Submit(hold);
    // Once _viewer is set, Pointer() leads to the viewer's tracker and the game's would never hear
    // the lift, so a held press is cancelled first.
    _pointer->Release();
    _viewer = std::make_unique<Replay::ReplayViewer>(std::move(record), origin, *_renderer);
    _viewerPointer = std::make_unique<PointerTracker>(_viewer->Pointer());
    // FollowCanvas passes the size on only when it changes, so a new tracker must be given the
    // present one here.
    _viewerPointer->SetCanvas(
        static_cast<float>(_cssWidth), static_cast<float>(_cssHeight), _pixelWidth, _pixelHeight);
    std::string problem;
    if (!_viewer->Open(problem)) {
        Page::ConsoleWarn(problem);
        // Closed before the alert, which is shown on the game's own screens.
        CloseReplay();
        _requests->Alert(problem);
    }
}

void FrontEnd::CloseReplay()
{
    _viewer.reset(); // the game's instances are its own again
    _viewerPointer.reset();
    _picture.Release();
    Platform::Engine& engine = _session->GetEngine();
    Platform::AudioEvent hold;
    hold.kind = Platform::AudioEvent::Kind::Pause;
    // The engine's own setting, not simply a resume: a game that was paused before the replay
    // stays paused after it.
    hold.pause = engine.GetAudioPause();
    engine.GetDevices().audio->Submit(hold);
    // WatchFrame left the viewport at the replay's screen size, and FollowCanvas would not correct
    // it until the canvas next changed.
    _renderer->SetViewport(_pixelWidth, _pixelHeight);
}

void FrontEnd::WatchFrame(float delta)
{
    Replay::ReplayViewer& viewer = *_viewer;
    viewer.SetDisplay(_pixelWidth, _pixelHeight);
    const Platform::Rect box = viewer.Letterbox();
    // A replay recorded at the canvas's exact size is drawn directly, and Resize is not even
    // called. Any other size is drawn into _picture at the recorded size and then shown in the
    // letterbox; if Resize fails, the frame is drawn without the picture.
    const bool scaled = (viewer.ScreenWidth() != _pixelWidth || viewer.ScreenHeight() != _pixelHeight)
        && _picture.Resize(viewer.ScreenWidth(), viewer.ScreenHeight());
    if (scaled) {
        _picture.Bind();
    }
    // The viewer draws at the recorded screen size whether or not the picture is bound.
    _renderer->SetViewport(viewer.ScreenWidth(), viewer.ScreenHeight());
    viewer.Frame(delta);
    if (scaled) {
        _picture.Show(0, _pixelWidth, _pixelHeight, static_cast<int>(box.x), static_cast<int>(box.y),
            static_cast<int>(box.width), static_cast<int>(box.height));
    }
    // Left until the frame has been shown, because CloseReplay destroys the object that viewer
    // refers to; nothing after this may use it.
    if (viewer.TakeRequest() != Replay::ReplayViewer::Request::None) {
        CloseReplay();
    }
}

void FrontEnd::Step(void* self)
{
    Self(self)->Frame();
}

void FrontEnd::Frame()
{
    const double now = emscripten_get_now();
    // emscripten_get_now counts milliseconds; everything below works in seconds.
    const double real = (now - _lastTime) / 1000.0;
    _lastTime = now;
    _resolution.Frame(static_cast<float>(real)); // a late phone draws fewer pixels from the next frame
    FollowCanvas();
    if (_viewer) {
        // The viewer gets the real time passed, with a negative step raised to zero; the game's
        // step comes from _clock instead.
        WatchFrame(static_cast<float>(std::max(0.0, real)));
    } else {
        const float delta = _clock.Next(real);
        // The recorder is given the same delta as the session, and before the session runs it.
        _levels->BeforeFrame(delta);
        _session->Frame(delta);
        // Asked after the session's frame, so a request made during it is served at once.
        // TakeWatch stands first in the condition, so it is called even when no level is recorded.
        if (_requests->TakeWatch() && _levels->HasLevel()) {
            Watch(_levels->TakeForRequest(), Replay::ReplayViewer::Origin::Watch);
        }
        if (_requests->TakeShare() && _levels->HasLevel()) {
            Page::Share(Replay::Encode(_levels->TakeForRequest()));
        }
    }
    // The page is signalled once, after the first game or replay frame has run.
    if (!_firstFrameDone) {
        _firstFrameDone = true;
        Page::FirstFrame();
    }
    // The page keeps a history entry of its own while back is the game's;
    // a replay showing always takes it.
    const bool wanted = _viewer || WouldTakeBack(_session->GetEngine());
    if (wanted != _backWanted) {
        _backWanted = wanted;
        Page::BackWanted(wanted);
    }
}

// After a replay is closed or the game takes the gesture, the answer depends on what a further
// back would do. Closing a replay over a screen where the game would not take back gives 2.
int FrontEnd::Back()
{
    if (_viewer) {
        CloseReplay();
        // Recorded here because the return value already tells the page; otherwise the next Frame
        // would see a change and tell it again.
        _backWanted = WouldTakeBack(_session->GetEngine());
        return _backWanted ? 1 : 2;
    }
    Platform::Engine& engine = _session->GetEngine();
    if (!TakeBack(engine)) {
        return 0;
    }
    _backWanted = WouldTakeBack(engine);
    return _backWanted ? 1 : 2;
}

// The canvas fills the page; its framebuffer follows its CSS size times the
// device pixel ratio as the drawing resolution caps it, checked every frame
// so a rotation, a zoom or a new cap is seen at the next frame.
void FrontEnd::FollowCanvas()
{
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    Page::CanvasRect(left, top, width, height);
    const double ratio = _resolution.Ratio(emscripten_get_device_pixel_ratio());
    // Stored ahead of the early return: a canvas can move without changing size, and mouse
    // positions and LocateJson depend on its corner.
    _cssLeft = left;
    _cssTop = top;
    if (width == _cssWidth && height == _cssHeight && ratio == _ratio) {
        return;
    }
    _cssWidth = width;
    _cssHeight = height;
    _ratio = ratio;
    // Rounded to the nearest pixel, so 390 CSS pixels at a ratio of 1.75 (682.5) give 683. The
    // floor of 1 keeps the framebuffer from being empty when the canvas has no size.
    const int pixelWidth = std::max(1, static_cast<int>(std::lround(width * ratio)));
    const int pixelHeight = std::max(1, static_cast<int>(std::lround(height * ratio)));
    _pixelWidth = pixelWidth;
    _pixelHeight = pixelHeight;
    emscripten_set_canvas_element_size(kCanvas, pixelWidth, pixelHeight);
    Platform::Input& input = _session->GetEngine().GetInput();
    input.SetScreenSize(pixelWidth, pixelHeight);
    _renderer->SetViewport(pixelWidth, pixelHeight);
    _pointer->SetCanvas(static_cast<float>(width), static_cast<float>(height), pixelWidth, pixelHeight);
    if (_viewerPointer) {
        _viewerPointer->SetCanvas(
            static_cast<float>(width), static_cast<float>(height), pixelWidth, pixelHeight);
    }
    Platform::ScreenInsets insets;
    Page::SafeAreaInsets(insets.left, insets.right, insets.top, insets.bottom);
    // The page gives insets in CSS pixels while the input's screen is in framebuffer pixels: 47 at
    // a ratio of 2 becomes 94.
    const auto scale = static_cast<float>(ratio);
    insets.left *= scale;
    insets.right *= scale;
    insets.top *= scale;
    insets.bottom *= scale;
    input.SetSafeAreaInsets(insets);
}

void FrontEnd::Connect()
{
    // The handlers capture nothing, which lets them convert to the plain function pointers
    // emscripten takes; the front end arrives as self.
    const auto touch = [](int type, const EmscriptenTouchEvent* event, void* self) -> EM_BOOL {
        PointerTracker& pointer = Self(self)->Pointer();
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& t = event->touches[i];
            // An event lists the other fingers on the screen too; only those that changed belong
            // to this event type.
            if (!t.isChanged) {
                continue;
            }
            // Already relative to the canvas, since the canvas is the target, so no corner is
            // subtracted as it is for the mouse.
            const auto x = static_cast<float>(t.targetX);
            const auto y = static_cast<float>(t.targetY);
            switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                pointer.TouchStart(t.identifier, x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                pointer.TouchMove(t.identifier, x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                pointer.TouchEnd(t.identifier, x, y);
                break;
            // Only four touch events are registered, so what remains is a cancel.
            default:
                pointer.TouchCancel(t.identifier, x, y);
                break;
            }
        }
        return EM_TRUE; // no scrolling, zooming or emulated mouse events
    };
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, touch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, touch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, touch);

    // Presses start on the canvas; moves and releases are followed on the
    // whole window, so a release outside the canvas still lets go.
    const auto mouse = [](int type, const EmscriptenMouseEvent* event, void* self) -> EM_BOOL {
        FrontEnd& front = *Self(self);
        PointerTracker& pointer = front.Pointer();
        // Moves and releases are reported for the window, so positions are taken from the viewport
        // and the canvas's corner subtracted: 250 with the canvas at 100 gives 150.
        const auto x = static_cast<float>(event->clientX - front._cssLeft);
        const auto y = static_cast<float>(event->clientY - front._cssTop);
        // Button 0 is the main button; presses of the others are ignored.
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && event->button == 0) {
            pointer.MouseDown(x, y);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            pointer.MouseMove(x, y);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && event->button == 0) {
            pointer.MouseUp(x, y);
        }
        return EM_FALSE;
    };
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouse);

    // A hidden page is an application without focus: the running game
    // pauses; the pointer is let go, since its lift will not reach us.
    const auto visibility = [](int, const EmscriptenVisibilityChangeEvent* event, void* self) -> EM_BOOL {
        FrontEnd& front = *Self(self);
        if (event->hidden) {
            front.Pointer().Release();
        }
        // A replay showing waits with the page; the game hears it once it is back.
        if (!front._viewer) {
            front._session->GetEngine().SetFocus(!event->hidden);
        }
        return EM_FALSE;
    };
    emscripten_set_visibilitychange_callback(this, EM_TRUE, visibility);
}

const char* FrontEnd::LocateJson(const char* name)
{
    // While a replay shows, what it shows: its controls, its game.
    Platform::Engine& engine = _viewer ? _viewer->GetEngine() : _session->GetEngine();
    Platform::Object* object = Platform::Ui::FindByName(engine, name);
    auto* rect = object != nullptr ? object->GetComponent<Platform::RectTransform>() : nullptr;
    // A ratio of 0 means the canvas has not been measured yet, and the divisions below need one.
    if (rect == nullptr || _ratio <= 0.0) {
        _state = "null";
        return _state.c_str();
    }
    Platform::Vec2 centre = Platform::Ui::Centre(*rect);
    if (_viewer) {
        const Platform::Rect box = _viewer->Letterbox();
        // From the replay's screen to its place on the canvas. With a box 600 wide starting at 100
        // and a screen 1200 wide, a centre at 300 lands at 100 + 300 * 600 / 1200 = 250.
        centre = {box.x + centre.x * box.width / static_cast<float>(_viewer->ScreenWidth()),
            box.y + centre.y * box.height / static_cast<float>(_viewer->ScreenHeight())};
    }
    const double height = _pixelHeight;
    // Screen y runs up from the bottom and page y down from the top. At a height of 1600 and a
    // ratio of 2, a centre at y 400 sits 600 CSS pixels below the canvas's top.
    const nlohmann::ordered_json place
        = {{"x", _cssLeft + centre.x / _ratio}, {"y", _cssTop + (height - centre.y) / _ratio}};
    _state = place.dump();
    return _state.c_str();
}

const char* FrontEnd::HitJson(double x, double y)
{
    Platform::Engine& engine = _session->GetEngine();
    const double height = engine.GetInput().ScreenHeight();
    // The reverse of LocateJson's last step: 600 CSS pixels below the top, at a ratio of 2 and a
    // height of 1600, is y 400.
    const Platform::Vec2 point {
        static_cast<float>((x - _cssLeft) * _ratio), static_cast<float>(height - (y - _cssTop) * _ratio)};
    Platform::Object* hit = engine.Pointers().Raycast(engine, point);
    // Dumped as JSON so that quotes in a name are escaped; a miss is a bare null, distinct from an
    // object named "null".
    _state = hit != nullptr ? nlohmann::ordered_json(hit->Name()).dump() : "null";
    return _state.c_str();
}

const char* FrontEnd::StateJson()
{
    // While a replay shows, the game it plays, and where the replay is.
    nlohmann::ordered_json state = StateQuery(_viewer ? _viewer->GetEngine() : _session->GetEngine());
    if (_viewer) {
        state["replay"] = {{"frame", _viewer->Position()}, {"frames", _viewer->Frames()},
            {"seconds", _viewer->Seconds()}, {"totalSeconds", _viewer->TotalSeconds()},
            {"playing", _viewer->Playing()}, {"speed", _viewer->Speed()},
            {"shared", _viewer->GetOrigin() == Replay::ReplayViewer::Origin::Shared}};
    } else {
        // The key is present either way, so a reader can test it for null.
        state["replay"] = nullptr;
    }
    _state = state.dump();
    return _state.c_str();
}

} // namespace Ornel::Backends::Web
