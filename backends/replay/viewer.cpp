/*
 * Plays a recorded level in a second game session and turns touches on the display into seeks,
 * pauses and requests. Restart builds a fresh replayer and session and steps them through the
 * boot; StepOne then moves them on one recorded frame at a time, for playing and seeking alike.
 * Frame ties it together: touches first, then either one seek or a run of timed steps, then the
 * controls and the drawing. There is no session before Restart, so Open must succeed before Frame
 * is called. The constructor takes the game's static instances aside and the destructor puts them
 * back once the session is gone.
 */
#include "backends/replay/viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flow/game_manager.h"
#include "level/level_manager.h"
#include "level/player_controller.h"
#include "screens/ui_manager.h"

namespace Ornel::Backends::Replay {
namespace {

// Frames a displayed frame may play: past that a slow machine watches the
// replay slower rather than fall further behind.
constexpr int kMaxStepsPerFrame = 16;
constexpr float kScrubSlack = 60.f; // UI pixels either side of the strip a finger still takes

// Draws through the game's renderer, which outlives every replay.
class BorrowedRenderer final : public Platform::IRenderer {
public:
    explicit BorrowedRenderer(Platform::IRenderer& renderer)
        : _renderer(renderer)
    {
    }
    void Render(const Platform::FrameDescription& frame) override { _renderer.Render(frame); }

private:
    Platform::IRenderer& _renderer;
};

// A replay reports to nobody.
class Nowhere final : public Platform::IAnalyticsTransport {
public:
    bool Send(const Platform::AnalyticsEvent&) override { return true; }
};

// Cuts to whole seconds and lets the minutes grow past 59: 125.9 gives 2:05, and a negative time
// gives 0:00.
std::string Clock(float seconds)
{
    const int whole = static_cast<int>(std::max(0.f, seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

} // namespace

// The braces fill the fields in declaration order, so this list must follow the struct's. The
// copies are taken before the statics are cleared.
ReplayViewer::Instances ReplayViewer::Instances::TakeAside()
{
    Instances taken {Framewright::Core::GameManager::Instance, Ornel::Core::LevelManager::Instance,
        Ornel::Core::PlayerController::Instance, Framewright::UI::UIManager::Instance};
    Framewright::Core::GameManager::Instance = nullptr;
    Ornel::Core::LevelManager::Instance = nullptr;
    Ornel::Core::PlayerController::Instance = nullptr;
    Framewright::UI::UIManager::Instance = nullptr;
    return taken;
}

// Overwrites whatever the statics hold, null included, so the replay's objects must be gone by
// then.
void ReplayViewer::Instances::GiveBack() const
{
    Framewright::Core::GameManager::Instance = game;
    Ornel::Core::LevelManager::Instance = level;
    Ornel::Core::PlayerController::Instance = player;
    Framewright::UI::UIManager::Instance = ui;
}

ReplayViewer::ReplayViewer(Record record, Origin origin, Platform::IRenderer& renderer)
    : _record(std::make_shared<const Record>(std::move(record)))
    , _origin(origin)
    , _renderer(renderer)
    , _game(Instances::TakeAside())
{
    // Each entry is the running time at the end of a frame: deltas of 0.02, 0.5 and 0.02 give
    // about 0.02, 0.353 and 0.373. FrameAt searches this list by halves, so it must never
    // decrease.
    float total = 0.f;
    _seconds.reserve(_record->deltas.size());
    for (const float d : _record->deltas) {
        total += std::min(d, 1.f / 3.f); // as the engine takes it
        _seconds.push_back(total);
    }
    _displayWidth = _record->width;
    _displayHeight = _record->height;
}

ReplayViewer::~ReplayViewer()
{
    // The replay's objects clear the instances they hold as they go.
    _session.reset();
    _replayer.reset();
    _game.GiveBack();
}

bool ReplayViewer::Restart(std::string& problem)
{
    // The old session goes before its replayer, which gave it its store and content, and before a
    // new session whose objects use the same static instances. Play state and speed are left
    // alone, so a seek back keeps them.
    _session.reset();
    _replayer = std::make_unique<Replayer>(_record);
    SessionParts parts;
    parts.storage = _replayer->MakeStore();
    auto audio = std::make_unique<Platform::RecordingAudioDevice>();
    audio->keepEvents = false;
    parts.audio = std::move(audio);
    parts.analytics = std::make_unique<Nowhere>();
    // The session owns its parts, so it gets a wrapper that can die with it while the game's
    // renderer lives on.
    parts.renderer = std::make_unique<BorrowedRenderer>(_renderer);
    _session = std::make_unique<Session>(std::move(parts), _record->seed, _replayer->Content());
    Platform::Engine& engine = _session->GetEngine();
    // Size, insets and replayer are all in place before Open, so the boot already runs under the
    // recorded conditions.
    engine.GetInput().SetScreenSize(_record->width, _record->height);
    engine.GetInput().SetSafeAreaInsets(_record->insets);
    _replayer->Attach(engine);
    if (!_session->Open()) {
        problem = "This replay cannot be played: the game has no first scene.";
        return false;
    }
    // The boot, up to the level's first frame.
    while (_replayer->GetPhase() == Replayer::Phase::Boot) {
        // The result is not looked at because the phase ends the loop: a replayer that refuses a
        // frame during the boot must also leave the Boot phase.
        StepOne();
    }
    if (_replayer->GetPhase() == Replayer::Phase::Failed) {
        problem = "This replay cannot be played: " + _replayer->Problem() + ".";
        return false;
    }
    // Built anew each time, since the previous controls belonged to the previous session's engine.
    _controls = Content::BuildReplayControls(engine, _origin == Origin::Shared);
    _due = 0.f;
    return true;
}

bool ReplayViewer::Open(std::string& problem)
{
    if (!Restart(problem)) {
        return false;
    }
    // Lays the controls out now, because the first Frame tests its touches against their
    // rectangles before it reaches its own layout.
    ShowControls();
    return true;
}

// False means the replayer gave no frame and the session did not move; Seek and Frame stop on it.
bool ReplayViewer::StepOne()
{
    float delta = 0.f;
    if (!_replayer->BeforeFrame(delta)) {
        return false;
    }
    _session->Step(delta);
    return true;
}

int ReplayViewer::Position() const
{
    return _replayer ? _replayer->Frame() : 0;
}

float ReplayViewer::Seconds() const
{
    const int at = Position();
    // Position counts frames played, so after three frames the time is entry 2, and before the
    // first it is zero.
    return at <= 0 || _seconds.empty() ? 0.f : _seconds[static_cast<std::size_t>(at - 1)];
}

int ReplayViewer::ScreenWidth() const
{
    return _session ? _session->GetEngine().GetInput().ScreenWidth() : _record->width;
}

int ReplayViewer::ScreenHeight() const
{
    return _session ? _session->GetEngine().GetInput().ScreenHeight() : _record->height;
}

void ReplayViewer::SetDisplay(int width, int height)
{
    // At least one pixel each way keeps the scale in Letterbox above zero.
    _displayWidth = std::max(1, width);
    _displayHeight = std::max(1, height);
}

Platform::Rect ReplayViewer::Letterbox() const
{
    const auto w = static_cast<float>(ScreenWidth());
    const auto h = static_cast<float>(ScreenHeight());
    const auto dw = static_cast<float>(_displayWidth);
    const auto dh = static_cast<float>(_displayHeight);
    if (w == dw && h == dh) {
        return {0.f, 0.f, dw, dh};
    }
    // The smaller ratio fits both ways: a 720x1280 replay on a 1080x1600 display scales by 1.25 to
    // 900x1600, with 90 pixels left free on each side.
    const float scale = std::min(dw / w, dh / h);
    const float sw = std::floor(w * scale);
    const float sh = std::floor(h * scale);
    return {std::floor((dw - sw) * 0.5f), std::floor((dh - sh) * 0.5f), sw, sh};
}

void ReplayViewer::Seek(int frame)
{
    frame = std::clamp(frame, 0, Frames());
    // Going from frame 500 to 480 costs a boot and 480 steps, while going from 480 to 500 costs
    // 20.
    if (frame < Position()) {
        std::string problem;
        if (!Restart(problem)) {
            _request = Request::Close; // it played before: nothing else can go wrong
            return;
        }
    }
    while (Position() < frame && StepOne()) { }
    // Time owed from before the seek would otherwise carry the replay past the frame sought.
    _due = 0.f;
}

void ReplayViewer::SetPlaying(bool playing)
{
    // Play at the end starts again from the beginning.
    if (playing && Position() >= Frames()) {
        Seek(0);
    }
    _playing = playing;
    _due = 0.f;
}

void ReplayViewer::SetSpeed(int speed)
{
    // A speed not in the list becomes 1. Tapped relies on this when it looks up the current speed
    // and steps to the next entry.
    _speed = std::find(std::begin(Speeds), std::end(Speeds), speed) != std::end(Speeds) ? speed : 1;
}

ReplayViewer::Request ReplayViewer::TakeRequest()
{
    const Request r = _request;
    _request = Request::None;
    return r;
}

bool ReplayViewer::Hit(const Platform::Ref<Platform::RectTransform>& rect, Platform::Vec2 point) const
{
    const Platform::RectTransform* r = rect.Get();
    // Being active in the hierarchy matters: a control hidden through a parent must not take taps.
    return r != nullptr && r->GetObject().ActiveInHierarchy() && r->Contains(point);
}

int ReplayViewer::FrameAt(float seconds) const
{
    // The first frame that ends at or after that time.
    const auto it = std::lower_bound(_seconds.begin(), _seconds.end(), seconds);
    // The result counts frames as Position does, hence the added one: with ends at 0.02, 0.353 and
    // 0.373, a time of 0.1 finds index 1 and returns 2. A time past the last end returns the full
    // count.
    return static_cast<int>(it - _seconds.begin()) + (it == _seconds.end() ? 0 : 1);
}

void ReplayViewer::Scrub(Platform::Vec2 point)
{
    const Platform::RectTransform* track = _controls.track.Get();
    if (track == nullptr) {
        return;
    }
    const Platform::Rect r = track->ScreenRect();
    const float t = r.width > 0.f ? std::clamp((point.x - r.x) / r.width, 0.f, 1.f) : 0.f;
    // Only notes the target; Frame does the seek. The left end is handled apart because FrameAt(0)
    // would give frame 1 rather than the start.
    _scrubTarget = t <= 0.f ? 0 : FrameAt(t * TotalSeconds());
}

void ReplayViewer::Tapped(Platform::Vec2 point)
{
    if (Hit(_controls.play, point)) {
        SetPlaying(!_playing);
    } else if (Hit(_controls.speed, point)) {
        const auto it = std::find(std::begin(Speeds), std::end(Speeds), _speed);
        SetSpeed(it + 1 == std::end(Speeds) ? Speeds[0] : *(it + 1));
    } else if (Hit(_controls.close, point)) {
        _request = _origin == Origin::Shared ? Request::PlayGame : Request::Close;
    } else if (Hit(_controls.playGame, point)) {
        _request = Request::PlayGame;
    }
}

// The touches, from display pixels into the replay's screen.
void ReplayViewer::Touches()
{
    _pointer.BeginFrame();
    const Platform::Rect box = Letterbox();
    const float sx = box.width > 0.f ? static_cast<float>(ScreenWidth()) / box.width : 1.f;
    const float sy = box.height > 0.f ? static_cast<float>(ScreenHeight()) / box.height : 1.f;
    for (const Platform::PointerAction& a : _pointer.Actions()) {
        // With a 720-wide replay shown 900 wide from x 90, a touch at 540 becomes (540 - 90) * 0.8
        // = 360, the middle of the replay's screen.
        const Platform::Vec2 p {(a.position.x - box.x) * sx, (a.position.y - box.y) * sy};
        using Kind = Platform::PointerAction::Kind;
        switch (a.kind) {
        case Kind::Down: {
            _pressed = true;
            _pressAt = p;
            const Platform::RectTransform* strip = _controls.scrubber.Get();
            Platform::Rect area = strip != nullptr ? strip->ScreenRect() : Platform::Rect {};
            // The slack is vertical only: a strip from y 100 to 120 takes a finger from 40 to 180.
            area.y -= kScrubSlack;
            area.height += 2.f * kScrubSlack;
            _scrubbing = strip != nullptr && area.Contains(p);
            if (_scrubbing) {
                Scrub(p);
            }
            break;
        }
        case Kind::Move:
            if (_scrubbing) {
                Scrub(p);
            }
            break;
        case Kind::Up:
            if (_scrubbing) {
                Scrub(p);
            } else if (_pressed) {
                // The tap counts where the finger went down, even if it slid away since, which
                // matches the pressed look in ShowControls.
                Tapped(_pressAt);
            }
            _pressed = false;
            _scrubbing = false;
            break;
        case Kind::Cancel:
            // Drops the press without a tap, but a scrub target already noted is still sought.
            _pressed = false;
            _scrubbing = false;
            break;
        }
    }
}

void ReplayViewer::Frame(float realSeconds)
{
    Touches();
    if (_scrubTarget >= 0) {
        // Once a frame however fast the finger moves: each seek back plays
        // the record from its start.
        Seek(_scrubTarget);
        _scrubTarget = -1;
    } else if (_playing && !_scrubbing) {
        // At 2x, 0.016 real seconds add 0.032 recorded ones. With frames of 0.02 that plays one
        // and leaves 0.012 owed for the next call. While a finger holds the strip nothing is
        // added, yet _playing stays set, so playback resumes on release.
        _due += std::max(0.f, realSeconds) * static_cast<float>(_speed);
        int steps = 0;
        while (Position() < Frames() && steps < kMaxStepsPerFrame) {
            // The same cap as in the constructor, so that pacing agrees with the times shown.
            const float next = std::min(_record->deltas[static_cast<std::size_t>(Position())], 1.f / 3.f);
            if (_due < next) {
                break;
            }
            _due -= next;
            if (!StepOne()) {
                break;
            }
            ++steps;
        }
        if (steps == kMaxStepsPerFrame) {
            // Reaching the step limit forgets the remaining debt; kept, it would grow on a slow
            // machine and later play out as a rush.
            _due = 0.f;
        }
    }
    if (Position() >= Frames()) {
        // Covers a scrub to the end as well as playing up to it, so the next tap on play starts
        // over.
        _playing = false;
    }
    ShowControls();
    _session->Draw();
}

void ReplayViewer::ShowControls()
{
    const Content::ReplayControls& c = _controls;
    const bool ended = Position() >= Frames();
    if (auto* icon = c.playIcon.Get()) {
        icon->sprite = std::string("icon/")
            + (_playing     ? Content::ReplayIcons::Pause
                    : ended ? Content::ReplayIcons::Again
                            : Content::ReplayIcons::Play);
    }
    // A clear pressed look, as the screens' buttons have: the viewer holds
    // the finger, so it draws it.
    for (const auto* control : {&c.play, &c.speed, &c.close, &c.playGame}) {
        Platform::RectTransform* rect = control->Get();
        auto* button = rect != nullptr ? rect->GetObject().GetComponent<Platform::Button>() : nullptr;
        if (button == nullptr) {
            continue;
        }
        const bool held = _pressed && !_scrubbing && Hit(*control, _pressAt);
        button->normalTint = held ? button->pressedTint : Platform::Colour::White();
        const float scale = held ? button->pressedScale : 1.f;
        rect->GetTransform().SetLocalScale({scale, scale, 1.f});
    }
    if (auto* label = c.speedLabel.Get()) {
        label->text = std::to_string(_speed) + "x";
    }
    const float total = TotalSeconds();
    const float fraction = total > 0.f ? std::clamp(Seconds() / total, 0.f, 1.f) : 0.f;
    if (auto* played = c.played.Get()) {
        played->SetFillAmount(fraction);
    }
    if (auto* knob = c.knob.Get()) {
        const Platform::RectTransform* track = c.track.Get();
        const float width = track != nullptr ? track->Size().x : 0.f;
        // The knob moves by the played share of the track: a quarter of an 800-wide track puts it
        // at 200.
        knob->anchoredPosition = {fraction * width, 0.f};
    }
    if (auto* time = c.time.Get()) {
        time->text = Clock(Seconds()) + " / " + Clock(total);
    }
    if (auto* offer = c.offer.Get()) {
        if (offer->ActiveSelf() != ended) {
            offer->SetActive(ended);
        }
    }
    // Comes after every change above, so that the drawing and the next frame's touches see the
    // same rectangles.
    Platform::Ui::UpdateLayout(GetEngine());
}

} // namespace Ornel::Backends::Replay
