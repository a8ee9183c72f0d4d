#pragma once
// The game's sounds, made in code: no sound file ships. Every clip has a
// fixed sample count, so its length is known without rendering it; the
// clips the content hands to audio sources (Synth::Clip) and the samples a
// sound device renders (Synth::Render) come from the same table, so the
// lengths the game counts with are the lengths that sound.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace Platform {
class Log;
}

namespace Platform::Synth {

inline constexpr int kSampleRate = 24000; // mono, per second

struct ClipInfo {
    std::string_view name; // what audio events carry
    int samples = 0; // at kSampleRate
    bool loop = false; // made to repeat without a seam
};

// Every clip the game can ask for, in a fixed order.
const std::vector<ClipInfo>& Clips();
// The clip of that name; nullptr for a name not in the table.
const ClipInfo* Find(std::string_view name);
// Seconds at pitch 1; 0 for an unknown name.
float Length(std::string_view name);

// Renders the clip into out (resized to its sample count), samples in
// [-1, 1]; false, and out emptied, for an unknown name.
bool Render(std::string_view name, std::vector<float>& out);
// 16-bit samples for a device buffer.
void ToPcm16(const std::vector<float>& in, std::vector<std::int16_t>& out);

// A clip asset of that name with its synthesized length. An unknown name
// gives a clip of unknown length (0) and a warning in log.
AudioClipRef Clip(Log& log, std::string_view name);

} // namespace Platform::Synth
