#pragma once
// The controls over a replay, in the screens' style: a card along the
// bottom of the safe area (clear of the game's own top bar) that says
// "Replay" and the time, over pause and play, the speed (1x, 2x, 4x), a
// scrubber and close; and, for a replay someone shared, a card that offers
// the game once the replay has played.
//
// They are built into the replay's own engine, on a canvas above every
// screen, and take no pointer there: the viewer hit-tests them itself, so
// the recorded touches the replay plays and the viewer's own never meet.

#include "platform/engine.h"
#include "platform/ui.h"

namespace Ornel::Content {

namespace ReplayNames {
inline constexpr const char* Root = "ReplayControls";
inline constexpr const char* PlayButton = "ReplayPlayButton";
inline constexpr const char* SpeedButton = "ReplaySpeedButton";
inline constexpr const char* Scrubber = "ReplayScrubber";
inline constexpr const char* CloseButton = "ReplayCloseButton";
inline constexpr const char* PlayGameButton = "ReplayPlayGameButton";
} // namespace ReplayNames

struct ReplayControls {
    Platform::Ref<Platform::Object> root;
    Platform::Ref<Platform::RectTransform> play; // pause and play
    Platform::Ref<Platform::Image> playIcon;
    Platform::Ref<Platform::RectTransform> speed;
    Platform::Ref<Platform::TextLabel> speedLabel;
    Platform::Ref<Platform::RectTransform> scrubber; // the whole strip a finger can take
    Platform::Ref<Platform::RectTransform> track; // the line it moves along
    Platform::Ref<Platform::Image> played; // the track's filled part
    Platform::Ref<Platform::RectTransform> knob;
    Platform::Ref<Platform::TextLabel> time;
    Platform::Ref<Platform::RectTransform> close;
    Platform::Ref<Platform::Object> offer; // shared replays: "your turn"
    Platform::Ref<Platform::RectTransform> playGame;
};

// Builds them under a root that survives scene loads; shared adds the offer (hidden).
ReplayControls BuildReplayControls(Platform::Engine& engine, bool shared);

// The icons the play button shows (the icon face's names).
namespace ReplayIcons {
inline constexpr const char* Pause = "pause";
inline constexpr const char* Play = "play_arrow";
inline constexpr const char* Again = "replay"; // at the end: from the start again
} // namespace ReplayIcons

} // namespace Ornel::Content
