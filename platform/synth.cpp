/*
 * Computes sound clips as mono float samples from a fixed table of recipes. Each recipe pairs a
 * clip's name, sample count and loop flag with a function that fills a buffer; Render sizes the
 * buffer, runs the function and passes the result to Master, which sets the common level. The
 * recipe functions take their length from the buffer they receive, so it must be sized before they
 * run. Clips, Find and Length read the same table without rendering anything, and ToPcm16 turns
 * finished samples into integers.
 */
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/log.h"

namespace Platform::Synth {
namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
constexpr float kPeak = 0.8f; // headroom left for overlapping one-shots

constexpr int Samples(double seconds)
{
    return static_cast<int>(seconds * kSampleRate + 0.5);
}

// A fixed-seed generator for noise in sample data, so a clip is the same on
// every start; it is not game randomness.
class Noise {
public:
    float Next()
    {
        // These shifts and exclusive ors map zero to zero and no other value to it, so the
        // generator keeps running as long as the seed is not zero.
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 23) * 2.f - 1.f;
    }

private:
    std::uint32_t _state = 0x9e3779b9u;
};

// A sine oscillator whose frequency may change per sample.
struct Osc {
    float phase = 0.f; // cycles
    float Sine(float hz)
    {
        const float v = std::sin(kTwoPi * phase);
        Advance(hz);
        return v;
    }
    // A softened square: bright but not harsh.
    float Soft(float hz)
    {
        const float s = std::sin(kTwoPi * phase);
        Advance(hz);
        return std::tanh(3.f * s) * 0.8f;
    }
    // Runs from -1 at phase 0 to 1 at phase 0.5 and back. It starts at full depth, unlike Sine, so
    // a caller needs an envelope that opens from zero.
    float Triangle(float hz)
    {
        const float v = 4.f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.f;
        Advance(hz);
        return v;
    }
    void Advance(float hz)
    {
        // Adding up phase, instead of computing it from the time, lets the frequency change
        // without a jump in the wave. Keeping only the fraction holds precision in long clips.
        phase += hz / static_cast<float>(kSampleRate);
        phase -= std::floor(phase);
    }
};

float Decay(float t, float rate)
{
    return std::exp(-t * rate);
}

// A one-pole low-pass, for noise.
struct LowPass {
    float state = 0.f;
    float Step(float in, float hz)
    {
        // The share of the gap closed per sample. It stays between 0 and 1 for a positive cutoff,
        // so the filter cannot run away; at 900 Hz it is about 0.21. Only state carries over, so
        // the cutoff may change at each call.
        const float a = 1.f - std::exp(-kTwoPi * hz / static_cast<float>(kSampleRate));
        state += a * (in - state);
        return state;
    }
};

float Seconds(int i)
{
    return static_cast<float>(i) / static_cast<float>(kSampleRate);
}

// Notes played one after another, each with a quick attack and a decay.
void Notes(std::vector<float>& out, const std::vector<float>& hz, float noteSeconds, float decay, bool soft)
{
    Osc osc;
    Osc octave;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        // The last note takes whatever time is left: in Coin the second starts at 0.07 s and rings
        // to the end at 0.3 s. hz must hold at least one note, or size() - 1 wraps round.
        const std::size_t n = std::min(hz.size() - 1, static_cast<std::size_t>(t / noteSeconds));
        const float local = t - static_cast<float>(n) * noteSeconds;
        const float env = std::min(1.f, local * 400.f) * Decay(local, decay);
        const float f = hz[n];
        const float tone = soft ? osc.Soft(f) : osc.Sine(f);
        out[i] = env * (0.8f * tone + 0.2f * octave.Sine(2.f * f));
    }
}

void Click(std::vector<float>& out)
{
    Osc osc;
    Noise noise;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        out[i] = Decay(t, 60.f) * (0.7f * osc.Sine(1800.f) + 0.3f * noise.Next());
    }
}

void Coin(std::vector<float>& out)
{
    Notes(out, {987.77f, 1318.51f}, 0.07f, 9.f, true); // B5, E6
}

void Score(std::vector<float>& out)
{
    Osc osc;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        out[i] = std::min(1.f, t * 300.f) * Decay(t, 14.f) * osc.Sine(880.f + 2200.f * t);
    }
}

void Win(std::vector<float>& out)
{
    Notes(out, {523.25f, 659.25f, 783.99f, 1046.5f}, 0.18f, 2.5f, true); // C5 E5 G5 C6
}

void Lose(std::vector<float>& out)
{
    Osc osc;
    Osc vibrato;
    const float notes[] = {392.f, 369.99f, 349.23f}; // G4 F#4 F4
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const int n = std::min(2, static_cast<int>(t / 0.3f));
        const float local = t - 0.3f * static_cast<float>(n);
        // The third note decays at half the rate, since it is held for 0.6 s and the others for
        // 0.3 s.
        const float hold = n == 2 ? Decay(local, 2.f) : Decay(local, 4.f);
        const float f = notes[n] * (1.f + 0.01f * vibrato.Sine(6.f));
        out[i] = std::min(1.f, local * 200.f) * hold * osc.Triangle(f);
    }
}

void StartGame(std::vector<float>& out)
{
    Osc osc;
    const float length = Seconds(static_cast<int>(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        out[i] = std::min(1.f, t * 100.f) * (1.f - t / length) * osc.Soft(300.f + 900.f * t / length);
    }
}

void Chime(std::vector<float>& out, float hz)
{
    Osc a;
    Osc b;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        out[i] = std::min(1.f, t * 500.f) * Decay(t, 6.f) * (0.6f * a.Sine(hz) + 0.4f * b.Sine(hz * 2.76f));
    }
}

void Creak(std::vector<float>& out)
{
    Noise noise;
    LowPass filter;
    Osc osc;
    const float length = Seconds(static_cast<int>(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const float body = filter.Step(noise.Next(), 900.f) * 3.f + 0.4f * osc.Triangle(110.f + 40.f * t);
        // Half a sine over the whole clip, so the sound swells from silence and sinks back to it.
        out[i] = std::sin(std::numbers::pi_v<float> * t / length) * body;
    }
}

void Shot(std::vector<float>& out)
{
    Noise noise;
    LowPass filter;
    Osc thump;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        // The cutoff slides from 3000 Hz to 500 Hz in the first 0.2 s and stays there, so the
        // crack dulls as it fades.
        const float crack = filter.Step(noise.Next(), 3000.f - 2500.f * std::min(1.f, t * 5.f));
        out[i]
            = std::min(1.f, t * 2000.f) * (Decay(t, 18.f) * crack * 1.5f + Decay(t, 12.f) * thump.Sine(70.f));
    }
}

void Bill(std::vector<float>& out)
{
    Noise noise;
    LowPass low;
    Osc tick;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const float n = noise.Next();
        const float rustle = n - low.Step(n, 2500.f); // the high part of the noise
        out[i] = std::min(1.f, t * 800.f) * Decay(t, 25.f) * (0.7f * rustle + 0.3f * tick.Sine(2600.f));
    }
}

void Finish(std::vector<float>& out)
{
    // Notes overwrites the buffer, so it has to run before the noise is added.
    Notes(out, {783.99f, 1046.5f}, 0.15f, 3.f, true); // G5 C6
    Noise noise;
    LowPass filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        out[i] += 0.25f * std::min(1.f, t * 10.f) * Decay(t, 3.f) * filter.Step(noise.Next(), 1500.f);
    }
}

// A two-tone siren sweeping 600 to 1200 Hz twice a clip. The mean frequency
// times the length is a whole number of cycles, so the loop has no seam.
void Alarm(std::vector<float>& out)
{
    Osc osc;
    const float length = Seconds(static_cast<int>(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        const float u = 2.f * t / length; // two sweeps a clip
        const float sweep = 1.f - std::fabs(2.f * (u - std::floor(u)) - 1.f); // 0 up to 1 and down
        // The mean is 900 Hz, which over 1.2 s makes 1080 cycles. A change to the length or the
        // range must keep that product whole, or the loop clicks.
        const float f = 600.f + 600.f * sweep;
        out[i] = 0.7f * osc.Sine(f) + 0.3f * std::sin(2.f * kTwoPi * osc.phase);
    }
}

// A slow pad: every frequency and every swell makes whole cycles over the
// clip, so it loops without a seam.
void Ambient(std::vector<float>& out)
{
    const float length = Seconds(static_cast<int>(out.size()));
    // Moves a pitch to the nearest one that fits: at 16 s, 130.81 Hz is 2092.96 cycles, so it
    // becomes 2093 cycles or 130.8125 Hz.
    auto whole = [length](float hz) { return std::round(hz * length) / length; };
    const float chord[] = {whole(130.81f), whole(164.81f), whole(196.f), whole(246.94f), whole(329.63f)};
    const float swell[] = {1.f, 2.f, 3.f, 2.f, 1.f}; // cycles per clip
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(static_cast<int>(i));
        float v = 0.f;
        for (int k = 0; k < 5; ++k) {
            // Each level moves between 0.2 and 1, and adding k staggers the swells. The sum may
            // pass 1, which Master corrects.
            const float amp = 0.6f + 0.4f * std::sin(kTwoPi * swell[k] * t / length + static_cast<float>(k));
            v += amp * std::sin(kTwoPi * chord[k] * t);
        }
        out[i] = v;
    }
}

// render receives a zeroed buffer of info.samples entries. It is a plain function pointer, so the
// lambdas in the table may not capture.
struct Recipe {
    ClipInfo info;
    void (*render)(std::vector<float>&);
};

const std::vector<Recipe>& Recipes()
{
    static const std::vector<Recipe> recipes = {
        {{"sfx/Click", Samples(0.1), false}, Click},
        {{"sfx/Win", Samples(1.6), false}, Win},
        {{"sfx/Lose", Samples(1.2), false}, Lose},
        {{"sfx/StartGame", Samples(0.6), false}, StartGame},
        {{"sfx/Coin", Samples(0.3), false}, Coin},
        {{"sfx/Score", Samples(0.2), false}, Score},
        {{"sfx/TakeHostage", Samples(0.5), false}, [](std::vector<float>& o) { Chime(o, 440.f); }},
        {{"sfx/TakeKey", Samples(0.4), false}, [](std::vector<float>& o) { Chime(o, 1320.f); }},
        {{"sfx/OpenDoor", Samples(0.8), false}, Creak},
        {{"sfx/shot", Samples(0.4), false}, Shot},
        {{"sfx/bill", Samples(0.15), false}, Bill},
        {{"sfx/finish", Samples(0.8), false}, Finish},
        {{"sfx/alarm", Samples(1.2), true}, Alarm},
        {{"ambient/track", Samples(16.0), true}, Ambient},
    };
    return recipes;
}

// Scales the clip to the common peak and, for one-shots, fades the last few
// milliseconds so that no clip ends on a step.
void Master(std::vector<float>& out, bool loop)
{
    float peak = 0.f;
    for (float v : out) {
        peak = std::max(peak, std::fabs(v));
    }
    if (peak > 0.f) {
        const float gain = kPeak / peak;
        for (float& v : out) {
            v *= gain;
        }
    }
    if (!loop) {
        // 120 samples: the last is multiplied by 0, the one before by 1/120, and so on. Loops are
        // left alone, because a dip at the end would be heard at each repeat.
        const std::size_t fade = std::min(out.size(), static_cast<std::size_t>(Samples(0.005)));
        for (std::size_t i = 0; i < fade; ++i) {
            out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
    }
}

} // namespace

const std::vector<ClipInfo>& Clips()
{
    // Built once and kept for the life of the program, so the pointers Find returns stay valid.
    static const std::vector<ClipInfo> clips = [] {
        std::vector<ClipInfo> out;
        for (const Recipe& r : Recipes()) {
            out.push_back(r.info);
        }
        return out;
    }();
    return clips;
}

const ClipInfo* Find(std::string_view name)
{
    for (const ClipInfo& c : Clips()) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

float Length(std::string_view name)
{
    const ClipInfo* c = Find(name);
    return c == nullptr ? 0.f : static_cast<float>(c->samples) / static_cast<float>(kSampleRate);
}

bool Render(std::string_view name, std::vector<float>& out)
{
    out.clear();
    for (const Recipe& r : Recipes()) {
        if (r.info.name == name) {
            out.assign(static_cast<std::size_t>(r.info.samples), 0.f);
            r.render(out);
            Master(out, r.info.loop);
            return true;
        }
    }
    return false;
}

void ToPcm16(const std::vector<float>& in, std::vector<std::int16_t>& out)
{
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The clamp keeps values past full scale from wrapping. A sample of 0.8 becomes 26214, and
        // -1 becomes -32767.
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(in[i], -1.f, 1.f) * 32767.f));
    }
}

AudioClipRef Clip(Log& log, std::string_view name)
{
    if (Find(name) == nullptr) {
        log.Warning("No sound is made for clip " + std::string(name) + "; it plays silent");
    }
    return MakeClip(std::string(name), Length(name));
}

} // namespace Platform::Synth
