#pragma once
// A record of play: everything a replay needs to play a level again exactly
// as it was played, and nothing of the game's state beyond where the level
// began. A game is a pure function of its seed, its starting store and its
// input, so a record holds those: the run's settings, the store, what the
// engine held when the level's scene was about to be built (its generators,
// clocks, sound numbers and the game's state), then each frame's real delta
// and the input the frame took.
//
// Its text form is compact: a binary layout coded with learning models
// (backends/replay/range_coder.h), a checksum, and base64url, so it fits in
// a web address's fragment. It names the build that made it; a record of
// another build is recognised and refused, since its rules may differ.
//
// Decoding takes text from anyone: a damaged, truncated, oversized or
// hostile record is refused with a sentence a player can read, within
// bounded time and memory, and never half-filled.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/replay/input_script.h"
#include "platform/input.h"
#include "platform/random.h"

namespace Ornel::Backends::Replay {

// What the recorded game held as the level's scene was about to be built.
struct LevelStart {
    std::string scene; // the level scene's name ("Level 3")
    Platform::Random::State random {}; // the game's generator
    Platform::Random::State presentation {}; // particles and shakes
    Platform::Random::State sound {}; // what the mixer varies (pitches)
    float time = 0.f; // game clock, seconds
    float unscaledTime = 0.f; // real clock, seconds
    float timeScale = 1.f;
    std::uint32_t audioSources = 0; // the last audio source number given
    std::int32_t gameState = 0; // the game manager's state, as its enumeration stores it
    bool focus = true;
};

struct Record {
    // The build that made it.
    std::string version;
    std::uint32_t rules = 0;

    // The run: what the session was made with.
    std::uint64_t seed = 1;
    int width = 1080; // screen pixels at the start
    int height = 1920;
    Platform::ScreenInsets insets;
    int crowd = -1; // --crowd, -1: the levels' own
    bool shareButton = false; // the win and lose screens offered Share
    std::map<std::string, std::int32_t, std::less<>> store; // the preferences at the start

    // Where it starts: a level, or the boot scene when none.
    std::optional<LevelStart> level;

    // Frame by frame, from 1: the real delta each frame was given, and the
    // input pushed before it (an action's frame is the frame it reached).
    std::vector<float> deltas;
    std::vector<ScriptAction> actions;

    int Frames() const { return static_cast<int>(deltas.size()); }
};

// What a record may hold; the recorder stops a level's record there and
// the decoder refuses more.
struct Limits {
    static constexpr int Frames = 65536; // 18 minutes at 60 frames a second
    static constexpr std::size_t Actions = 65536;
    static constexpr std::size_t StoreKeys = 256;
    static constexpr std::size_t KeyLength = 128;
    static constexpr std::size_t NameLength = 64; // scene, key and UI object names
    static constexpr std::size_t DeltaValues = 4096; // distinct frame deltas
    static constexpr int Crowd = 1000;
    static constexpr std::size_t Text = 1024 * 1024; // characters of the text form
};

enum class DecodeResult : int { Ok, Damaged, TooLarge, OtherBuild };

// This build's identity, stamped on every record it encodes.
void StampThisBuild(Record& record);

// The text form: base64url, no padding.
std::string Encode(const Record& record);
// Record on success; otherwise why not, as a sentence a player can read
// ("This replay cannot be played: ..."), with record left as it was.
DecodeResult Decode(std::string_view text, Record& record, std::string& message);

// The binary form, and its body alone (what follows the identity), for the
// fuzz target: false with the problem for anything refused.
std::vector<std::uint8_t> EncodeBytes(const Record& record);
DecodeResult DecodeBytes(const std::vector<std::uint8_t>& bytes, Record& record, std::string& message);
bool DecodeBody(const std::uint8_t* data, std::size_t size, Record& record, std::string& problem);

} // namespace Ornel::Backends::Replay
