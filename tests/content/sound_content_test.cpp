// Every sound the scenes hand to sources and feedback players is one the
// game makes in code, and the device hears the length the samples have.

#include <gtest/gtest.h>

#include <vector>

#include "audio/sound_manager.h"
#include "content/scenes.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/feedback.h"
#include "platform/synth.h"

using namespace Platform;

namespace {

// Gathers the clips held by the loaded level's audio sources, feedback players and sound manager,
// then renders each by name and compares its stated length with the samples made. It then plays
// every effect through the sound manager and makes the same comparison on what the recording
// device received. The frames run first so the scene's objects exist before they are searched.
TEST(SoundContent, EveryClipIsSynthesizedAndTheDeviceHearsItsRenderedLength)
{
    RecordingAudioDevice audio;
    Engine engine {Devices {nullptr, &audio, nullptr, nullptr, nullptr}};
    Ornel::Content::RegisterScenes(engine);
    engine.Scenes().LoadScene("Level 1");
    for (int i = 0; i < 5; ++i) {
        engine.Frame(1.f / 60.f);
    }

    std::vector<AudioClipRef> clips;
    for (AudioSource* source : engine.FindObjectsOfType<AudioSource>(true)) {
        clips.push_back(source->clip);
    }
    for (FeedbackPlayer* player : engine.FindObjectsOfType<FeedbackPlayer>(true)) {
        for (const Feedback& f : player->feedbacks) {
            clips.push_back(f.clip);
        }
    }
    auto* sound = engine.FindObjectOfType<Framewright::Core::SoundManager>(true);
    ASSERT_NE(sound, nullptr);
    for (const auto& entry : sound->sfxSounds) {
        clips.push_back(entry.clip);
    }
    // Keeps the loop below from passing on a nearly empty list; unset clips count here too, as
    // they are skipped only later.
    ASSERT_GT(clips.size(), 10u);

    std::vector<float> samples;
    for (const AudioClipRef& clip : clips) {
        if (!clip) {
            continue; // a source that is handed its clip later
        }
        SCOPED_TRACE(clip->name);
        ASSERT_TRUE(Synth::Render(clip->name, samples));
        // Length is in seconds: a clip of 2 * kSampleRate samples must state 2.
        EXPECT_FLOAT_EQ(clip->length, static_cast<float>(samples.size()) / Synth::kSampleRate);
    }

    // Drops what loading and the first frames played, so only the effects requested below are
    // counted.
    audio.events.clear();
    for (const auto& entry : sound->sfxSounds) {
        sound->PlaySfx(entry.type);
    }
    std::size_t shots = 0;
    for (const AudioEvent& e : audio.events) {
        if (e.kind == AudioEvent::Kind::PlayOneShot) {
            ++shots;
            ASSERT_TRUE(Synth::Render(e.clip, samples)) << e.clip;
            EXPECT_FLOAT_EQ(e.length, static_cast<float>(samples.size()) / Synth::kSampleRate) << e.clip;
        }
    }
    // One shot per entry: an effect that stays silent or plays twice upsets the total.
    EXPECT_EQ(shots, sound->sfxSounds.size());
}

} // namespace
