/*
 * Assigns audio events to a fixed table of voices and drives the output to match. An entry
 * describes the output voice of the same index, so the two must change together. A play event gets
 * a voice from FreeVoice, starts it and then fills in the entry; later events find it by source
 * id. The pause mode is remembered, so a clip played during a pause can start held. Voices that
 * ran out are noticed when the next play looks for a free one.
 */
#include "backends/openal/voice_mixer.h"

#include <algorithm>

namespace Ornel::Backends {

using Platform::AudioEvent;
using Platform::AudioPause;

VoiceMixer::VoiceMixer(IVoiceOutput& output)
    : _output(output)
    , _voices(static_cast<std::size_t>(std::max(0, output.VoiceCount())))
{
}

float VoiceMixer::PitchOf(float pitch)
{
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

int VoiceMixer::BusyVoices() const
{
    return static_cast<int>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.busy; }));
}

// At most one voice can match, because Submit releases a source's old clip before it starts the
// new one. Returns -1 when there is none.
int VoiceMixer::MainVoice(std::uint32_t source) const
{
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        const Voice& v = _voices[i];
        if (v.busy && !v.oneShot && v.source == source) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void VoiceMixer::Release(int voice)
{
    _output.Stop(voice);
    _voices[static_cast<std::size_t>(voice)] = Voice {};
}

// Returns -1 only when the table is empty. With a track started 1st and one-shots started 3rd and
// 5th on a full table, the one-shot started 3rd is stolen; with tracks alone, the oldest track is.
int VoiceMixer::FreeVoice()
{
    // Voices that ran out are free again.
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        if (v.busy && !v.held && _output.Finished(static_cast<int>(i))) {
            v = Voice {};
        }
    }
    int oldestShot = -1;
    int oldest = -1;
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        const Voice& v = _voices[i];
        const int index = static_cast<int>(i);
        if (!v.busy) {
            return index;
        }
        if (v.oneShot
            && (oldestShot < 0 || v.started < _voices[static_cast<std::size_t>(oldestShot)].started)) {
            oldestShot = index;
        }
        if (oldest < 0 || v.started < _voices[static_cast<std::size_t>(oldest)].started) {
            oldest = index;
        }
    }
    // All busy: a short effect gives way before a track does.
    const int stolen = oldestShot >= 0 ? oldestShot : oldest;
    if (stolen >= 0) {
        Release(stolen);
    }
    return stolen;
}

// Submit calls this for a voice not yet in the table, so it must set busy and oneShot first.
bool VoiceMixer::ShouldHold(const Voice& voice) const
{
    return voice.busy && (_pause == AudioPause::All || (_pause == AudioPause::Game && !voice.oneShot));
}

void VoiceMixer::ApplyPause()
{
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        const bool hold = ShouldHold(v);
        // Unchanged voices are skipped because resuming a sounding OpenAL source would restart it.
        // Going from All to Game resumes the one-shots and leaves the tracks held.
        if (hold == v.held) {
            continue;
        }
        v.held = hold;
        if (hold) {
            _output.Hold(static_cast<int>(i));
        } else {
            _output.Resume(static_cast<int>(i));
        }
    }
}

void VoiceMixer::Submit(const AudioEvent& e)
{
    switch (e.kind) {
    case AudioEvent::Kind::Play:
    case AudioEvent::Kind::PlayOneShot: {
        const bool oneShot = e.kind == AudioEvent::Kind::PlayOneShot;
        // Done before FreeVoice, so the source's own old voice is free and no other has to be
        // stolen.
        if (!oneShot) {
            // A source plays one clip; playing again restarts it.
            if (const int main = MainVoice(e.source); main >= 0) {
                Release(main);
            }
        }
        const int voice = FreeVoice();
        if (voice < 0) {
            return;
        }
        Voice v;
        v.busy = true;
        v.oneShot = oneShot;
        v.source = e.source;
        v.held = ShouldHold(v);
        // On failure the entry stays empty, as FreeVoice left it, and the voice can be used again.
        if (!_output.Start(voice, e.clip, Gain(e), PitchOf(e.pitch), !oneShot && e.loop, v.held)) {
            return;
        }
        v.started = ++_starts;
        _voices[static_cast<std::size_t>(voice)] = v;
        return;
    }
    case AudioEvent::Kind::Stop:
        // The source's clip and its one-shots; effects of no source (0) are never stopped.
        if (e.source == 0) {
            return;
        }
        for (std::size_t i = 0; i < _voices.size(); ++i) {
            if (_voices[i].busy && _voices[i].source == e.source) {
                Release(static_cast<int>(i));
            }
        }
        return;
    case AudioEvent::Kind::Volume:
        if (const int main = MainVoice(e.source); main >= 0) {
            _output.SetGain(main, Gain(e));
        }
        return;
    case AudioEvent::Kind::Pitch:
        if (const int main = MainVoice(e.source); main >= 0) {
            _output.SetPitch(main, PitchOf(e.pitch));
        }
        return;
    case AudioEvent::Kind::Pause:
        _pause = e.pause;
        ApplyPause();
        return;
    }
}

} // namespace Ornel::Backends
