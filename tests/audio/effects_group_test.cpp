// The sound switches: the effects switch silences every effect the player
// hears (the sound manager's, the feedback players', the alarm), the ambient
// switch the ambient track alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/feedback.h"
#include "support/level_rig.h"

namespace {

using Kind = Platform::AudioEvent::Kind;

// Clips the device was asked to make heard.
std::vector<std::string> Heard(const Platform::RecordingAudioDevice& device)
{
    std::vector<std::string> out;
    for (const auto& e : device.events) {
        if ((e.kind == Kind::Play || e.kind == Kind::PlayOneShot) && !e.mute) {
            out.push_back(e.clip);
        }
    }
    return out;
}

bool AnyStartsWith(const std::vector<std::string>& clips, const std::string& prefix)
{
    for (const auto& c : clips) {
        if (c.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST(AudioMixer, AMutedGroupDropsOneShotsAndPlaysItsLoopsSilentlyUntilSwitchedBack)
{
    Platform::RecordingAudioDevice device;
    Platform::Engine engine(Platform::Devices {nullptr, &device, nullptr, nullptr, nullptr});
    Platform::Object& object = engine.CreateObject("Sounds");
    auto& alarm = object.AddComponent<Platform::AudioSource>();
    alarm.clip = Platform::MakeClip("alarm", 1.f);
    alarm.loop = true;
    auto& ambient = object.AddComponent<Platform::AudioSource>();
    ambient.group = Platform::AudioGroup::Ambient;
    ambient.clip = Platform::MakeClip("ambient", 10.f);
    ambient.loop = true;
    auto& feedback = object.AddComponent<Platform::FeedbackPlayer>();
    Platform::Feedback sound;
    sound.clip = Platform::MakeClip("thud", 0.2f);
    feedback.feedbacks = {sound};

    engine.Mixer().SetMuted(Platform::AudioGroup::Effects, true);
    alarm.Play();
    alarm.PlayOneShot(Platform::MakeClip("shot", 0.2f));
    feedback.Play();
    ambient.Play();
    EXPECT_EQ(Heard(device), std::vector<std::string> {"ambient"});
    ASSERT_FALSE(device.events.empty());
    EXPECT_TRUE(alarm.IsPlaying()); // silently, still in its place

    device.events.clear();
    engine.Mixer().SetMuted(Platform::AudioGroup::Effects, false);
    // The playing loop is told at once; the ambient track is not concerned.
    ASSERT_EQ(device.events.size(), 1u);
    EXPECT_EQ(device.events[0].source, alarm.SourceId());
    EXPECT_FALSE(device.events[0].mute);
    feedback.Play();
    EXPECT_EQ(Heard(device), std::vector<std::string> {"thud"});
}

TEST(SoundSwitches, EffectsOffSilencesEveryEffectOfALevelAndAmbientOffOnlyTheTrack)
{
    struct Case {
        const char* name;
        int sfx; // stored setting
        int ambient;
        bool effectsHeard;
        bool ambientHeard;
    };
    for (const Case& c : {Case {"EffectsOff", 0, 1, false, true}, Case {"AmbientOff", 1, 0, true, false}}) {
        SCOPED_TRACE(c.name);
        Testing::LevelRig rig({{"SettingsValueSoundSfx", c.sfx}, {"SettingsValueSoundAmbient", c.ambient}});
        ASSERT_TRUE(rig.settled);
        ASSERT_TRUE(rig.PlayCarefully());
        rig.Step(120); // the win sound, more shots and finishes
        const std::vector<std::string> heard = Heard(rig.game.audio);
        // The sound manager's, the runners' and watcher's feedbacks, the alarm.
        for (const char* prefix : {"sfx/Win", "sfx/Coin", "sfx/shot", "sfx/alarm", "sfx/finish"}) {
            EXPECT_EQ(AnyStartsWith(heard, prefix), c.effectsHeard) << prefix;
        }
        EXPECT_EQ(AnyStartsWith(heard, "ambient/"), c.ambientHeard);
    }
}

} // namespace
