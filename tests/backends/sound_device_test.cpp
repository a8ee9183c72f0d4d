// The sound device: which voice plays what, what holds while the game's
// sound is paused, that an effect's random pitch and volume reach the
// voice, and the silent fallback when no sound device opens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "backends/openal/openal_audio.h"
#include "backends/openal/voice_mixer.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/synth.h"

using namespace Platform;
using Ornel::Backends::IVoiceOutput;
using Ornel::Backends::VoiceMixer;

namespace {

// Clips made for these tests warn nowhere that matters.
Platform::Log testLog;

// A sound output that keeps each voice's state.
class FakeOutput : public IVoiceOutput {
public:
    // After Start a voice is either playing or held, never both. Setting finished leaves the other
    // flags as they are, so a voice that ran out still has playing set.
    struct State {
        std::string clip;
        float gain = 0.f;
        float pitch = 0.f;
        bool loop = false;
        bool playing = false; // sounding now
        bool held = false;
        bool finished = false; // set by the test: the clip ran out
    };
    // In the initialiser the inner name is the parameter and the outer one the member, which gets
    // that many empty states.
    explicit FakeOutput(int voices)
        : voices(static_cast<std::size_t>(voices))
    {
    }
    std::vector<State> voices;
    int starts = 0;

    int VoiceCount() const override { return static_cast<int>(voices.size()); }
    // A clip the synth does not know is refused and leaves the voice untouched.
    bool Start(int v, std::string_view clip, float gain, float pitch, bool loop, bool held) override
    {
        if (Synth::Find(clip) == nullptr) {
            return false;
        }
        ++starts;
        // The values follow the order of State's fields. A voice started held gets playing false
        // and held true, and finished is cleared for the new clip.
        voices[static_cast<std::size_t>(v)] = {std::string(clip), gain, pitch, loop, !held, held, false};
        return true;
    }
    // Clearing the whole state also empties the clip name, so Playing no longer finds the voice.
    void Stop(int v) override { voices[static_cast<std::size_t>(v)] = {}; }
    // Only the two flags change, so Resume carries on with the same clip, gain and pitch.
    void Hold(int v) override
    {
        voices[static_cast<std::size_t>(v)].held = true;
        voices[static_cast<std::size_t>(v)].playing = false;
    }
    void Resume(int v) override
    {
        voices[static_cast<std::size_t>(v)].held = false;
        voices[static_cast<std::size_t>(v)].playing = true;
    }
    void SetGain(int v, float gain) override { voices[static_cast<std::size_t>(v)].gain = gain; }
    void SetPitch(int v, float pitch) override { voices[static_cast<std::size_t>(v)].pitch = pitch; }
    // No time passes in this output, so a clip ends only when a test sets the flag.
    bool Finished(int v) override { return voices[static_cast<std::size_t>(v)].finished; }

    // Finds held voices too; what it leaves out are finished and stopped ones. The pointer leads
    // into voices, so it shows later changes to that voice, and it is null when no voice has the
    // clip.
    const State* Playing(std::string_view clip) const
    {
        for (const State& s : voices) {
            if (s.clip == clip && !s.finished) {
                return &s;
            }
        }
        return nullptr;
    }
    // Held voices are not counted, unlike in Playing.
    int Sounding() const
    {
        return static_cast<int>(
            std::count_if(voices.begin(), voices.end(), [](const State& s) { return s.playing; }));
    }
};

struct SoundDevice : ::testing::Test {
    // The order of these three matters: the mixer refers to the output and the engine points to
    // the mixer. They are built from the top down and destroyed from the bottom up, so none
    // outlives what it uses.
    FakeOutput output {8};
    VoiceMixer mixer {output};
    Engine engine {Devices {nullptr, &mixer, nullptr, nullptr, nullptr}};

    // Creates the source with its clip set but does not start it.
    AudioSource& Source(const char* name, const char* clip, bool loop)
    {
        auto& s = engine.CreateObject(name).AddComponent<AudioSource>();
        s.clip = Synth::Clip(testLog, clip);
        s.loop = loop;
        return s;
    }
};

TEST_F(SoundDevice, TimeStandingStillHoldsTracksButLetsEffectsSound)
{
    AudioSource& ambient = Source("Ambient", "ambient/track", true);
    AudioSource& sfx = Source("Sfx", "sfx/Click", false);
    ambient.Play();
    sfx.PlayOneShot(sfx.clip);

    engine.SetTimeScale(0.f);
    EXPECT_TRUE(output.Playing("ambient/track")->held);
    EXPECT_TRUE(output.Playing("sfx/Click")->playing) << "the click that paused the game is heard whole";

    sfx.PlayOneShot(Synth::Clip(testLog, "sfx/Coin"));
    EXPECT_TRUE(output.Playing("sfx/Coin")->playing) << "a pause screen's buttons still sound";
    AudioSource& alarm = Source("Alarm", "sfx/alarm", true);
    alarm.Play();
    EXPECT_TRUE(output.Playing("sfx/alarm")->held) << "a track started while paused waits";

    engine.SetFocus(false);
    EXPECT_EQ(output.Sounding(), 0) << "without focus nothing sounds";
    engine.SetFocus(true);
    // There are two separate reasons to hold a voice. Focus coming back removes one, so the effect
    // sounds again, while the track stays held by the time scale that is still 0.
    EXPECT_TRUE(output.Playing("sfx/Coin")->playing);
    EXPECT_TRUE(output.Playing("ambient/track")->held);

    engine.SetTimeScale(1.f);
    // The track, the click, the coin and the alarm. The two effects are still there because nobody
    // marked them finished.
    EXPECT_EQ(output.Sounding(), 4);
    EXPECT_FALSE(output.Playing("sfx/alarm")->held);
}

TEST_F(SoundDevice, AnEffectsRandomPitchAndVolumeReachTheVoice)
{
    using Framewright::Core::SfxSound;
    AudioSource& source = Source("Sfx", "sfx/Click", false);
    source.SetVolume(0.5f);
    SfxSound varied;
    varied.clip = Synth::Clip(testLog, "sfx/Coin");
    // Times the source's volume of 0.5 this gives the gain of 0.7 expected below. The offset of
    // 0.25 gives pitches from 0.75 to 1.25.
    varied.volume = 1.4f;
    varied.pitchOffset = 0.25f;
    SfxSound plain = varied;
    plain.clip = Synth::Clip(testLog, "sfx/Score");
    plain.randomPitch = false;

    // Both start outside the band, so the first round replaces them.
    float lowest = 2.f;
    float highest = 0.f;
    for (int i = 0; i < 40; ++i) {
        for (auto& v : output.voices) {
            // Each round starts two effects, so the eight voices would be full after four rounds.
            // It also makes Playing skip the old coin and find the one just started.
            v.finished = true; // the last round's effects have ended
        }
        varied.Play(source);
        const FakeOutput::State* coin = output.Playing("sfx/Coin");
        ASSERT_NE(coin, nullptr);
        EXPECT_FLOAT_EQ(coin->pitch, source.Pitch());
        EXPECT_GE(coin->pitch, 0.75f);
        EXPECT_LE(coin->pitch, 1.25f);
        EXPECT_FLOAT_EQ(coin->gain, 0.7f) << "the source's volume times the entry's";
        lowest = std::min(lowest, coin->pitch);
        highest = std::max(highest, coin->pitch);

        plain.Play(source);
        // The coin's voice is still in place, because this effect went to another one. With
        // randomPitch off the source keeps the pitch the coin gave it.
        EXPECT_FLOAT_EQ(output.Playing("sfx/Score")->pitch, coin->pitch) << "keeps the last effect's pitch";
    }
    // With pitches spread evenly over the band, three in ten fall below 0.9, so forty rounds
    // without one are next to impossible.
    EXPECT_LT(lowest, 0.9f) << "the pitch varies across the band";
    EXPECT_GT(highest, 1.1f);
}

TEST_F(SoundDevice, ASourcesClipRestartsStopsWithItsEffectsAndFollowsItsVolumeAndPitch)
{
    AudioSource& alarm = Source("Alarm", "sfx/alarm", true);
    AudioSource& other = Source("Other", "sfx/Click", false);
    alarm.Play();
    alarm.PlayOneShot(Synth::Clip(testLog, "sfx/shot"));
    other.PlayOneShot(other.clip);
    alarm.Play();
    // One voice each for the alarm, its shot and the other source's click; a restart that took a
    // new voice would make four.
    EXPECT_EQ(mixer.BusyVoices(), 3) << "playing again restarts the clip on one voice";

    alarm.SetVolume(0.25f);
    alarm.SetPitch(0.f);
    EXPECT_FLOAT_EQ(output.Playing("sfx/alarm")->gain, 0.25f);
    EXPECT_FLOAT_EQ(output.Playing("sfx/alarm")->pitch, VoiceMixer::kMinPitch) << "no voice plays at pitch 0";
    // mute is a plain field, so the SetVolume after it is what carries the silence to the voice:
    // gain 0 although the volume is 1.
    alarm.mute = true;
    alarm.SetVolume(1.f);
    EXPECT_FLOAT_EQ(output.Playing("sfx/alarm")->gain, 0.f);

    alarm.Stop();
    EXPECT_EQ(output.Playing("sfx/alarm"), nullptr);
    EXPECT_EQ(output.Playing("sfx/shot"), nullptr);
    EXPECT_NE(output.Playing("sfx/Click"), nullptr) << "another source's effect plays on";
}

TEST_F(SoundDevice, WhenEveryVoiceIsBusyTheOldestEffectGivesWay)
{
    AudioSource& ambient = Source("Ambient", "ambient/track", true);
    AudioSource& sfx = Source("Sfx", "sfx/Click", false);
    ambient.Play();
    // With the track these seven fill all eight voices. Win goes first, which makes it the oldest
    // effect, though the track is older still and must not be the one to go.
    for (int i = 0; i < 7; ++i) {
        sfx.PlayOneShot(Synth::Clip(testLog, i == 0 ? "sfx/Win" : "sfx/Coin"));
    }
    ASSERT_EQ(mixer.BusyVoices(), 8);
    sfx.PlayOneShot(Synth::Clip(testLog, "sfx/Lose"));
    EXPECT_EQ(mixer.BusyVoices(), 8);
    EXPECT_EQ(output.Playing("sfx/Win"), nullptr) << "the oldest effect was cut";
    EXPECT_NE(output.Playing("ambient/track"), nullptr) << "the track plays on";
    EXPECT_NE(output.Playing("sfx/Lose"), nullptr);

    // Voices that ran out are reused before any is cut.
    for (auto& v : output.voices) {
        // Six coins end here, leaving the track and Lose. Score takes one of the freed voices, so
        // three are busy.
        v.finished = v.clip == "sfx/Coin";
    }
    sfx.PlayOneShot(Synth::Clip(testLog, "sfx/Score"));
    EXPECT_EQ(mixer.BusyVoices(), 3);
    EXPECT_NE(output.Playing("sfx/Lose"), nullptr);
}

TEST(SoundDeviceOpening, WithoutASoundDeviceTheGameRunsSilentWithOneWarning)
{
    // Has to exist before the device is opened, or the warning would be missed.
    LogCapture log(testLog);
    auto device = Ornel::Backends::OpenAudioDevice(testLog, "no such sound device");
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(Ornel::Backends::IsSilent(*device));
    // An assertion, because the next lines read the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("silent"), std::string::npos) << log.Lines()[0].text;

    // Declared after the device and so destroyed before it; the engine holds only a plain pointer
    // to it.
    Engine engine {Devices {nullptr, device.get(), nullptr, nullptr, nullptr}};
    auto& source = engine.CreateObject("Sfx").AddComponent<AudioSource>();
    source.clip = Synth::Clip(testLog, "sfx/Win");
    source.Play();
    engine.SetTimeScale(0.f);
    engine.Frame(0.1f);
    EXPECT_EQ(log.Lines().size(), 1u) << "one warning, not one per sound";
}

TEST(SoundDeviceOpening, OpenALPlaysTheGamesSoundsOnItsNullDriver)
{
    // OpenAL Soft's null driver mixes without a sound card.
    setenv("ALSOFT_DRIVERS", "null", 1);
    LogCapture log(testLog);
    auto device = Ornel::Backends::OpenAudioDevice(testLog);
    // Needed only while the device opens; removed at once so that it does not reach later tests in
    // this process.
    unsetenv("ALSOFT_DRIVERS");
    // OpenAL may lack this driver on some machines. That says nothing about the game, so the test
    // is skipped and the reason given.
    if (Ornel::Backends::IsSilent(*device)) {
        GTEST_SKIP() << "OpenAL opened no device here: " << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
    EXPECT_TRUE(log.Lines().empty());
    Engine engine {Devices {nullptr, device.get(), nullptr, nullptr, nullptr}};
    auto& ambient = engine.CreateObject("Ambient").AddComponent<AudioSource>();
    ambient.clip = Synth::Clip(testLog, "ambient/track");
    ambient.loop = true;
    ambient.Play();
    // Sends each of the game's clips to the real device while the track plays. Nothing can be
    // heard or measured here, so the empty log at the end is the proof that no clip or call was
    // complained about.
    for (const Synth::ClipInfo& clip : Synth::Clips()) {
        ambient.PlayOneShot(Synth::Clip(testLog, clip.name), 0.5f);
    }
    ambient.SetPitch(1.2f);
    engine.SetTimeScale(0.f);
    engine.SetFocus(false);
    engine.SetFocus(true);
    engine.SetTimeScale(1.f);
    ambient.Stop();
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
