/*
 * Turns what is asked of a source into AudioEvents and tracks playback by arithmetic, since the
 * device reports nothing back. Play, Stop and the setters change the source's own state first,
 * then pass an event to Submit, which stamps it with the source's id and current silence.
 * IsPlaying works out the playhead from the position, clock reading and pitch that Play and
 * SetPitch leave behind.
 */
#include "platform/audio.h"

#include <cmath>

#include "platform/devices.h"
#include "platform/engine.h"

namespace Platform {

namespace {
constexpr std::size_t kClipNameRoom = 64; // longer clip names still play, after one allocation
} // namespace

const char* ToString(AudioGroup group)
{
    switch (group) {
    case AudioGroup::Effects:
        return "Effects";
    case AudioGroup::Ambient:
        return "Ambient";
    }
    return "Unknown";
}

namespace {
// Keeps the sound's sequence apart from the game's and the drawing's.
constexpr std::uint64_t kSoundStream = 0xc2b2ae3d27d4eb4full;
} // namespace

AudioMixer::AudioMixer(Engine& engine, std::uint64_t seed)
    : _engine(&engine)
    , _random(seed ^ kSoundStream)
{
}

void AudioMixer::SetMuted(AudioGroup group, bool muted)
{
    if (IsMuted(group) == muted) {
        return;
    }
    // The bit must change before the walk, because Submit reads it through IsSilenced. Volume and
    // pitch go out unchanged; only the event's mute flag differs.
    _muted = muted ? (_muted | Bit(group)) : (_muted & ~Bit(group));
    // A settings switch, not a per-frame path: the walk is fine.
    for (AudioSource* source : _engine->FindObjectsOfType<AudioSource>(true)) {
        if (source->group == group && source->IsPlaying()) {
            AudioEvent e;
            e.kind = AudioEvent::Kind::Volume;
            e.volume = source->_volume;
            e.pitch = source->_pitch;
            source->Submit(e);
        }
    }
}

void AudioSource::OnAttached()
{
    _id = GetEngine().TakeAudioSourceId();
    _clipEvent.clip.reserve(kClipNameRoom);
}

AudioEvent& AudioSource::ClipEvent(AudioEvent::Kind kind, const AudioClip& played)
{
    // The string is moved out first so that its buffer survives the reset, which clears leftovers
    // such as loop from an earlier Play.
    std::string name = std::move(_clipEvent.clip);
    name.assign(played.name);
    _clipEvent = AudioEvent {};
    _clipEvent.kind = kind;
    _clipEvent.clip = std::move(name);
    _clipEvent.length = played.length;
    return _clipEvent;
}

float AudioSource::Now() const
{
    // A clip does not play on while the sound is held.
    return GetEngine().AudioTime();
}

bool AudioSource::IsSilenced() const
{
    return mute || GetEngine().Mixer().IsMuted(group);
}

void AudioSource::Submit(AudioEvent& event) const
{
    event.source = _id;
    event.mute = IsSilenced();
    if (IAudioDevice* device = GetEngine().GetDevices().audio) {
        device->Submit(event);
    }
}

void AudioSource::SetVolume(float volume)
{
    _volume = std::clamp(volume, 0.f, 1.f);
    AudioEvent e;
    e.kind = AudioEvent::Kind::Volume;
    e.volume = _volume;
    e.pitch = _pitch;
    Submit(e);
}

void AudioSource::SetPitch(float pitch)
{
    if (_playing) {
        // Keep the playhead: the rest of the clip plays at the new speed.
        const float now = Now();
        // Bank the time played at the old pitch before replacing it. With a 6 second clip, 2
        // seconds at pitch 1 bank 2; at pitch 2 the remaining 4 take 2 seconds.
        _clipPosition += (now - _since) * std::fabs(_pitch);
        _since = now;
    }
    _pitch = pitch;
    AudioEvent e;
    e.kind = AudioEvent::Kind::Pitch;
    e.volume = _volume;
    e.pitch = _pitch;
    Submit(e);
}

void AudioSource::Play()
{
    if (!clip) {
        _playing = false;
        return;
    }
    _playing = true;
    // Holds the clip being played, so assigning another to clip meanwhile does not alter the
    // length IsPlaying tests.
    _playingClip = clip;
    _clipPosition = 0.f;
    _since = Now();
    AudioEvent& e = ClipEvent(AudioEvent::Kind::Play, *clip);
    e.volume = _volume;
    e.pitch = _pitch;
    e.loop = loop;
    Submit(e);
}

void AudioSource::Stop()
{
    _playing = false;
    _playingClip.reset();
    AudioEvent e;
    e.kind = AudioEvent::Kind::Stop;
    e.volume = _volume;
    e.pitch = _pitch;
    Submit(e);
}

bool AudioSource::IsPlaying() const
{
    if (!_playing || !_playingClip) {
        return false;
    }
    // None of these reach an end: a loop repeats, an unknown length cannot be compared, and pitch
    // 0 never advances the playhead.
    if (loop || _playingClip->length <= 0.f || _pitch == 0.f) {
        return true;
    }
    const float played = _clipPosition + (Now() - _since) * std::fabs(_pitch);
    return played < _playingClip->length;
}

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale)
{
    // Only the group's switch drops a one-shot; the source's own mute still sends it, flagged
    // silent.
    if (!shot || GetEngine().Mixer().IsMuted(group)) {
        return;
    }
    AudioEvent& e = ClipEvent(AudioEvent::Kind::PlayOneShot, *shot);
    // A negative scale counts as 0, but there is no upper limit: volume 0.5 with scale 3 sends
    // 1.5.
    e.volume = _volume * std::max(0.f, volumeScale);
    e.pitch = _pitch;
    Submit(e);
}

void AudioSource::OnEnable()
{
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable()
{
    // _playing stays true after a clip runs out by itself, so a Stop is sent then too.
    if (_playing) {
        Stop();
    }
}

} // namespace Platform
