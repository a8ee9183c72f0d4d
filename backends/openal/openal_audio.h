#pragma once
// Sound through OpenAL, on the desktop and in the browser (emscripten's
// OpenAL). Every clip of the game is synthesized into a buffer when the
// device opens; sources play them on a fixed set of voices.
//
// What it cannot do: clips the synthesizer does not know play silent; no
// sound device, or one that fails to open, gives a silent device and one
// warning, and the game runs on.

#include <memory>
#include <string>

#include "platform/devices.h"
#include "platform/log.h"

namespace Ornel::Backends {

// Accepts every event and plays nothing.
class SilentAudioDevice : public Platform::IAudioDevice {
public:
    void Submit(const Platform::AudioEvent&) override { }
};

// Opens the default sound device (deviceName empty) or the named one.
// Without one: a SilentAudioDevice, and a warning in log naming the cause.
std::unique_ptr<Platform::IAudioDevice> OpenAudioDevice(
    Platform::Log& log, const std::string& deviceName = {});

// Whether an IAudioDevice from OpenAudioDevice really sounds.
bool IsSilent(const Platform::IAudioDevice& device);

} // namespace Ornel::Backends
