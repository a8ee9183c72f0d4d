/*
 * Plays the game's clips through OpenAL. Opening renders the synthesizer's clips into buffers, and
 * a fixed pool of sources, one per voice, then plays them. An event goes from the device's Submit
 * to VoiceMixer, which picks a voice and calls back into the output by voice index. Open must
 * succeed before a mixer is built on the output, because the mixer sizes its table from VoiceCount
 * once. If opening fails, the caller gets the silent device instead.
 */
#include "backends/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

#include "backends/openal/voice_mixer.h"
#include "platform/log.h"
#include "platform/synth.h"

namespace Ornel::Backends {
namespace {

constexpr int kVoices = 32; // overlapping sounds at most

class OpenALOutput : public IVoiceOutput {
public:
    ~OpenALOutput() override { Close(); }

    // False with the reason in problem when no device could be used.
    bool Open(const std::string& deviceName, std::string& problem)
    {
        _device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
        if (_device == nullptr) {
            problem = deviceName.empty() ? "no sound device" : "no sound device named " + deviceName;
            return false;
        }
        // The context has to be current before the first al call below, since those calls act on
        // the current context. Close copes with both failures here: with no context it just closes
        // the device, otherwise it destroys the context too.
        _context = alcCreateContext(_device, nullptr);
        if (_context == nullptr || alcMakeContextCurrent(_context) == ALC_FALSE) {
            problem = "the sound device gave no context";
            Close();
            return false;
        }
        // Drops any error left from before, so the check at the end sees errors of this setup
        // alone.
        alGetError();
        std::vector<float> samples;
        std::vector<std::int16_t> pcm;
        // Buffers are pushed in the order of the clip list, which is how BufferOf finds them
        // again.
        for (const Platform::Synth::ClipInfo& clip : Platform::Synth::Clips()) {
            Platform::Synth::Render(clip.name, samples);
            Platform::Synth::ToPcm16(samples, pcm);
            ALuint buffer = 0;
            alGenBuffers(1, &buffer);
            // The size is in bytes, not samples. OpenAL copies the data, so pcm can be reused for
            // the next clip.
            alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), Platform::Synth::kSampleRate);
            _buffers.push_back(buffer);
        }
        _sources.resize(kVoices);
        alGenSources(kVoices, _sources.data());
        for (ALuint s : _sources) {
            // Every sound is heard as if at the listener: the game's sound is flat.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0.f, 0.f, 0.f);
        }
        // OpenAL keeps the first error until it is read, so this one check covers all the buffer
        // and source calls above.
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            problem
                = "the sound device refused the game's sounds (OpenAL error " + std::to_string(error) + ")";
            Close();
            return false;
        }
        return true;
    }

    int VoiceCount() const override { return static_cast<int>(_sources.size()); }

    bool Start(int voice, std::string_view clip, float gain, float pitch, bool loop, bool held) override
    {
        const ALuint buffer = BufferOf(clip);
        const ALuint s = _sources[static_cast<std::size_t>(voice)];
        // Stopped before anything else: OpenAL refuses a new buffer on a source that is playing or
        // paused, and an unknown clip must still leave the voice quiet.
        alSourceStop(s);
        if (buffer == 0) {
            return false;
        }
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        // Sources are reused, so gain, pitch and looping are set at each start; otherwise the last
        // clip's values would carry over.
        alSourcef(s, AL_GAIN, gain);
        alSourcef(s, AL_PITCH, pitch);
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        if (!held) {
            alSourcePlay(s);
        }
        return true;
    }
    void Stop(int voice) override { alSourceStop(_sources[static_cast<std::size_t>(voice)]); }
    void Hold(int voice) override { alSourcePause(_sources[static_cast<std::size_t>(voice)]); }
    void Resume(int voice) override
    {
        // A voice held before it ever sounded starts from its beginning.
        alSourcePlay(_sources[static_cast<std::size_t>(voice)]);
    }
    void SetGain(int voice, float gain) override
    {
        alSourcef(_sources[static_cast<std::size_t>(voice)], AL_GAIN, gain);
    }
    void SetPitch(int voice, float pitch) override
    {
        alSourcef(_sources[static_cast<std::size_t>(voice)], AL_PITCH, pitch);
    }
    // A paused source does not count as finished. A voice started held has not played yet and is
    // still stopped or initial, so it would count; the mixer therefore asks only about voices that
    // are not held.
    bool Finished(int voice) override
    {
        ALint state = AL_STOPPED;
        alGetSourcei(_sources[static_cast<std::size_t>(voice)], AL_SOURCE_STATE, &state);
        return state == AL_STOPPED || state == AL_INITIAL;
    }

private:
    // Returns 0, a name OpenAL never gives to a real buffer, when no clip matches.
    ALuint BufferOf(std::string_view clip) const
    {
        const auto& clips = Platform::Synth::Clips();
        for (std::size_t i = 0; i < clips.size() && i < _buffers.size(); ++i) {
            if (clips[i].name == clip) {
                return _buffers[i];
            }
        }
        return 0;
    }

    // The order matters: a buffer cannot be deleted while a source uses it, and a context should
    // not be current when it is destroyed. If the context could not be made current, both lists
    // are still empty and no al call runs. The pointers are reset so that the destructor can call
    // this again after a failed Open.
    void Close()
    {
        if (_context != nullptr) {
            if (!_sources.empty()) {
                alSourceStopv(static_cast<ALsizei>(_sources.size()), _sources.data());
                alDeleteSources(static_cast<ALsizei>(_sources.size()), _sources.data());
            }
            if (!_buffers.empty()) {
                alDeleteBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
            }
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(_context);
        }
        if (_device != nullptr) {
            alcCloseDevice(_device);
        }
        _sources.clear();
        _buffers.clear();
        _context = nullptr;
        _device = nullptr;
    }

    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    std::vector<ALuint> _buffers; // parallel to Synth::Clips()
    std::vector<ALuint> _sources;
};

class OpenALAudioDevice : public Platform::IAudioDevice {
public:
    explicit OpenALAudioDevice(std::unique_ptr<OpenALOutput> output)
        : _output(std::move(output))
        , _mixer(*_output)
    {
    }
    void Submit(const Platform::AudioEvent& event) override { _mixer.Submit(event); }

private:
    // Declared before the mixer, which keeps a reference to it: it is built first and destroyed
    // last.
    std::unique_ptr<OpenALOutput> _output;
    VoiceMixer _mixer;
};

} // namespace

std::unique_ptr<Platform::IAudioDevice> OpenAudioDevice(Platform::Log& log, const std::string& deviceName)
{
    auto output = std::make_unique<OpenALOutput>();
    std::string problem;
    if (!output->Open(deviceName, problem)) {
        log.Warning("Sound is off: " + problem + "; the game runs silent");
        return std::make_unique<SilentAudioDevice>();
    }
    return std::make_unique<OpenALAudioDevice>(std::move(output));
}

bool IsSilent(const Platform::IAudioDevice& device)
{
    return dynamic_cast<const SilentAudioDevice*>(&device) != nullptr;
}

} // namespace Ornel::Backends
