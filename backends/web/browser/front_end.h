#pragma once
// The game in a browser page: a session whose frames the browser's main-loop
// callback drives, drawn into the page's WebGL 2 canvas, with touch and
// mouse as the primary pointer, localStorage for stored data and the
// page's visibility as the application's focus.
//
// What it cannot do: quit (a page is closed by its player, so a quit asks
// nothing of the browser), or keep progress where the browser refuses
// storage (the game then plays from memory and says so).

#include <cstdint>
#include <memory>
#include <string>

#include "backends/common/session.h"
#include "backends/gles/gles_renderer.h"
#include "backends/gles/picture_target.h"
#include "backends/replay/frame_clock.h"
#include "backends/replay/level_recorder.h"
#include "backends/replay/requests.h"
#include "backends/replay/viewer.h"
#include "backends/web/browser/page.h"
#include "backends/web/drawing_resolution.h"
#include "backends/web/pointer_tracker.h"
#include "platform/log.h"

namespace Ornel::Backends::Web {

class FrontEnd {
public:
    // replay: a record from the page's address, shown before the game.
    FrontEnd(std::uint64_t seed, std::string replay);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Creates the canvas's WebGL 2 context and the renderer in it, then the
    // session; opens the first scene and hands the frames to the browser.
    // False, with the page told why, when it cannot.
    bool Start();

    // The state query, as JSON text valid until the next call.
    const char* StateJson();
    // Where the active UI object of that name sits on the page: its centre
    // in CSS pixels, as JSON {"x", "y"} (null when there is none), for
    // tests that tap it as a finger would.
    const char* LocateJson(const char* name);
    // The name of the UI object a press at that page point (CSS pixels)
    // would hit, as a JSON string (null over nothing).
    const char* HitJson(double x, double y);
    // The phone's back gesture (back_gesture.h): 0 when the game does not
    // take it and the page should leave; 1 when taken and a further back
    // would be taken too; 2 when taken and a further one would leave.
    int Back();

private:
    static void Step(void* self);
    void Frame();
    void FollowCanvas();
    void Connect();
    void Watch(Replay::Record record, Replay::ReplayViewer::Origin origin);
    void WatchFrame(float delta);
    void CloseReplay();
    // Where the pointer goes: the replay viewer while one shows, else the game.
    PointerTracker& Pointer() { return _viewer ? *_viewerPointer : *_pointer; }

    // The devices warn before the engine (and its log) exists.
    Platform::Log _deviceLog;
    Platform::Connection _deviceLogSink;
    LocalStorageStore _store;
    std::uint64_t _seed;
    Gles::Renderer* _renderer = nullptr; // the session's
    std::unique_ptr<Session> _session;
    std::unique_ptr<PointerTracker> _pointer;
    std::string _replay; // the address's record, until it has been read
    std::unique_ptr<Replay::LevelRecorder> _levels;
    std::unique_ptr<Replay::ReplayRequestsListener> _requests;
    std::unique_ptr<Replay::ReplayViewer> _viewer; // while a replay shows
    std::unique_ptr<PointerTracker> _viewerPointer;
    Gles::PictureTarget _picture; // a replay of another screen size
    Replay::FrameClock _clock;
    int _pixelWidth = 1;
    int _pixelHeight = 1;
    double _lastTime = 0.0;
    double _cssLeft = 0.0;
    double _cssTop = 0.0;
    double _cssWidth = 0.0;
    double _cssHeight = 0.0;
    double _ratio = 0.0; // framebuffer pixels per CSS pixel, as drawn
    DrawingResolution _resolution;
    bool _firstFrameDone = false;
    bool _backWanted = false; // as the page was last told
    std::uintptr_t _context = 0;
    std::string _state;
};

} // namespace Ornel::Backends::Web
