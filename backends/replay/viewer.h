#pragma once
// Watching a level again. The record plays in a replay session of its own
// (its own engine, a scratch store, no sound, no analytics, nothing opened
// or vibrated) while the game's session waits, and is drawn in full through
// the game's renderer, with its controls over it: pause and play, 1x, 2x
// and 4x, a scrubber, close. The viewer takes the player's touches itself
// and never hands them to the replay, which plays only what was recorded.
//
// Seeking plays the record again from its start without drawing, as fast
// as the machine allows, then draws the frame sought; forward, it plays on
// from where it is. Either way it lands on the frame a replay played
// through would show.
//
// The game's static instances (the game manager, the level manager, the
// player, the UI manager) belong to one game at a time: the viewer takes
// them aside while it exists and gives them back when it goes, so the
// waiting game must run no frame meanwhile.
//
// The replay runs at the screen size it was recorded at; when the display
// differs, the front end draws it into a picture of that size and shows it
// scaled to fit (Letterbox), and the viewer maps the touches back.

#include <memory>
#include <string>
#include <vector>

#include "backends/common/session.h"
#include "backends/replay/record.h"
#include "backends/replay/replayer.h"
#include "content/replay_controls.h"
#include "platform/frame.h"
#include "platform/input.h"

namespace Framewright::Core {
class GameManager;
}
namespace Framewright::UI {
class UIManager;
}
namespace Ornel::Core {
class LevelManager;
class PlayerController;
} // namespace Ornel::Core

namespace Ornel::Backends::Replay {

class ReplayViewer {
public:
    enum class Origin : int {
        Watch, // the player's own level, from the win or lose screen
        Shared, // someone's, from an address: the game is offered at its end
    };
    enum class Request : int { None, Close, PlayGame };
    static constexpr int Speeds[] = {1, 2, 4};

    ReplayViewer(Record record, Origin origin, Platform::IRenderer& renderer);
    ~ReplayViewer();
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    // Plays the boot and stops, playing, on the level's first frame; false
    // with a sentence a player can read when the record cannot be played.
    bool Open(std::string& problem);

    // The display, in pixels, and the safe area on it.
    void SetDisplay(int width, int height);
    // Where the replay shows on the display, in pixels from the bottom left:
    // all of it when the sizes agree, else scaled to fit and centred.
    Platform::Rect Letterbox() const;
    // The replay's own screen: what the front end draws it at.
    int ScreenWidth() const;
    int ScreenHeight() const;

    // The viewer's own pointer, in display pixels: the front end pushes the
    // player's touches here while the viewer shows, never into a game.
    Platform::Input& Pointer() { return _pointer; }

    // One displayed frame, real seconds since the last: the touches first,
    // then the replay moves on by that time at its speed while it plays,
    // then it is drawn.
    void Frame(float realSeconds);

    // What the player asked of the front end since the last call.
    Request TakeRequest();

    // The controls, as the touches use them (and tests).
    void Seek(int frame);
    void SetPlaying(bool playing);
    bool Playing() const { return _playing; }
    void SetSpeed(int speed); // 1, 2 or 4
    int Speed() const { return _speed; }
    // Recorded frames played, and in all.
    int Position() const;
    int Frames() const { return _record->Frames(); }
    // The same in recorded seconds.
    float Seconds() const;
    float TotalSeconds() const { return _seconds.empty() ? 0.f : _seconds.back(); }
    Origin GetOrigin() const { return _origin; }

    // The replay's engine and last frame (state queries, tests).
    Platform::Engine& GetEngine() { return _session->GetEngine(); }
    const Platform::FrameDescription& LastFrame() const { return _session->LastFrame(); }

private:
    struct Instances {
        Framewright::Core::GameManager* game = nullptr;
        Ornel::Core::LevelManager* level = nullptr;
        Ornel::Core::PlayerController* player = nullptr;
        Framewright::UI::UIManager* ui = nullptr;
        static Instances TakeAside();
        void GiveBack() const;
    };

    bool Restart(std::string& problem);
    bool StepOne();
    void Touches();
    void Tapped(Platform::Vec2 point);
    void Scrub(Platform::Vec2 point);
    bool Hit(const Platform::Ref<Platform::RectTransform>& rect, Platform::Vec2 point) const;
    int FrameAt(float seconds) const;
    void ShowControls();

    std::shared_ptr<const Record> _record;
    Origin _origin;
    Platform::IRenderer& _renderer;
    Instances _game; // the waiting game's, given back at the end
    std::unique_ptr<Replayer> _replayer;
    std::unique_ptr<Session> _session;
    Content::ReplayControls _controls;
    std::vector<float> _seconds; // recorded seconds at the end of each frame
    Platform::Input _pointer;
    int _displayWidth = 0;
    int _displayHeight = 0;
    bool _playing = true;
    int _speed = 1;
    float _due = 0.f; // recorded seconds the replay is behind the display
    bool _scrubbing = false;
    int _scrubTarget = -1; // the frame a scrub asked for, sought once a frame
    Platform::Vec2 _pressAt {0.f};
    bool _pressed = false;
    Request _request = Request::None;
};

} // namespace Ornel::Backends::Replay
