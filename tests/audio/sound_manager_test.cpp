/*
 * Drives the sound manager inside a rig of the game's managers and judges it by the events its
 * recording audio device collects and by the lines logged. Most tests shape the sound list through
 * the callback given to the rig or store a setting in advance, then play effects and read back
 * clips, pitches and volumes. The device keeps its events from the rig's start, so what happens at
 * launch is in the record too, and expected lists have to account for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/flow_rig.h"

using namespace Framewright::Core;
using Testing::FlowRig;
using Testing::Managers;
using Kind = Platform::AudioEvent::Kind;

namespace {

// Gives a reference to the live setting, so a change made through it reaches the sound manager.
// The pointer is not checked: the type must be one the settings hold.
SettingsBoolValue& Setting(FlowRig& rig, SettingsValueType type)
{
    return *rig.m.settings->GetSettingsBoolValue(type);
}

TEST(SoundManager, EffectsFollowTheirSettingAtOnce)
{
    FlowRig rig;
    SoundManager& sound = *rig.m.sound;
    Setting(rig, SettingsValueType::SoundSfx).SetValue(false);
    for (SfxType type : {SfxType::Win, SfxType::Lose, SfxType::Coin, SfxType::Score}) {
        sound.PlaySfx(type);
    }
    EXPECT_FALSE(sound.CanSfx());
    EXPECT_TRUE(rig.audio.OneShots().empty());

    Setting(rig, SettingsValueType::SoundSfx).SetValue(true);
    sound.PlaySfx(SfxType::Coin);
    sound.PlaySfx(SfxType::Coin); // same frame: both sound
    EXPECT_EQ(rig.audio.OneShots(), (std::vector<std::string> {"sfx/Coin", "sfx/Coin"}));
}

TEST(SoundManager, TheAmbientTrackLoopsAndStopsAndRestartsWithItsSetting)
{
    FlowRig rig;
    // Rebuilds the whole history of tracks started and stopped at each call, so later expectations
    // repeat the earlier entries. One-shots are left out.
    auto plays = [&] {
        std::vector<std::string> out;
        for (const auto& e : rig.audio.events) {
            if (e.kind == Kind::Play) {
                out.push_back(e.clip + (e.loop ? " looping" : ""));
            } else if (e.kind == Kind::Stop) {
                out.push_back("stop");
            }
        }
        return out;
    };
    // The test has started nothing yet: the track begins by itself at launch.
    EXPECT_EQ(plays(), std::vector<std::string> {"ambient looping"});
    EXPECT_TRUE(rig.m.sound->ambientAudioSource->IsPlaying());

    Setting(rig, SettingsValueType::SoundAmbient).Toggle();
    EXPECT_FALSE(rig.m.sound->CanAmbient());
    EXPECT_FALSE(rig.m.sound->ambientAudioSource->IsPlaying());
    Setting(rig, SettingsValueType::SoundAmbient).Toggle();
    EXPECT_EQ(plays(), (std::vector<std::string> {"ambient looping", "stop", "ambient looping"}));
}

TEST(SoundManager, AStoredOffKeepsTheAmbientTrackSilentFromLaunch)
{
    FlowRig rig({{"SettingsValueSoundAmbient", 0}});
    // No start at all is allowed, not even one that is stopped straight away, which the player
    // could hear as a blip.
    for (const auto& e : rig.audio.events) {
        EXPECT_NE(e.kind, Kind::Play);
    }
    EXPECT_FALSE(rig.m.sound->CanAmbient());
}

TEST(SoundManager, RandomPitchStaysInItsBandAndAFixedEntryKeepsTheLastPitch)
{
    FlowRig rig({}, [](Managers& m) {
        for (SfxSound& s : m.sound->sfxSounds) {
            // Only Coin varies: an offset of 0.25 allows pitches from 0.75 to 1.25. Every other
            // entry leaves the source's pitch as it finds it.
            s.randomPitch = s.type == SfxType::Coin;
            s.pitchOffset = 0.25f;
            s.volume = s.type == SfxType::Win ? 0.5f : 1.2f;
        }
        // The source's volume multiplies the entry's: Win plays at 0.8 * 0.5 = 0.4 and Coin at 0.8
        // * 1.2 = 0.96, so an entry volume above 1 is not cut down to 1.
        m.sound->sfxAudioSource->SetVolume(0.8f);
    });
    SoundManager& sound = *rig.m.sound;
    sound.PlaySfx(SfxType::Win); // before any random pitch: the source's own
    float lastPitch = 1.f;
    for (int i = 0; i < 200; ++i) {
        sound.PlaySfx(SfxType::Coin);
    }
    sound.PlaySfx(SfxType::Win);

    std::vector<Platform::AudioEvent> shots;
    for (const auto& e : rig.audio.events) {
        if (e.kind == Kind::PlayOneShot) {
            shots.push_back(e);
        }
    }
    // One Win, 200 Coins and a closing Win. The loop below skips both ends, so the band is
    // measured on Coins alone.
    ASSERT_EQ(shots.size(), 202u);
    EXPECT_FLOAT_EQ(shots.front().pitch, 1.f);
    EXPECT_FLOAT_EQ(shots.front().volume, 0.8f * 0.5f);
    float low = 2.f;
    float high = 0.f;
    for (std::size_t i = 1; i + 1 < shots.size(); ++i) {
        low = std::min(low, shots[i].pitch);
        high = std::max(high, shots[i].pitch);
        EXPECT_FLOAT_EQ(shots[i].volume, 0.8f * 1.2f);
        lastPitch = shots[i].pitch;
    }
    EXPECT_GE(low, 0.75f);
    EXPECT_LE(high, 1.25f);
    EXPECT_LT(low, 0.85f) << "the band is used, not one value";
    EXPECT_GT(high, 1.15f);
    // The closing Win has no random pitch, so it sounds at whatever the last Coin left on the
    // source.
    EXPECT_FLOAT_EQ(shots.back().pitch, lastPitch);
}

// The parameter is the pitch offset. At 1.5 the plain band would run from -0.5 to 2.5, and at 4
// from -3 to 5, so a good share of the draws falls below zero and has to be raised to the floor.
class WidePitchBand : public ::testing::TestWithParam<float> { };

// Offsets above 1 are allowed designer data; the pitch still never reaches
// zero, which sound devices reject, and the band above 1 is kept.
TEST_P(WidePitchBand, NeverReachesZero)
{
    const float offset = GetParam();
    FlowRig rig({}, [offset](Managers& m) {
        for (SfxSound& s : m.sound->sfxSounds) {
            s.randomPitch = true;
            s.pitchOffset = offset;
        }
    });
    for (int i = 0; i < 200; ++i) {
        rig.m.sound->PlaySfx(SfxType::Coin);
    }
    float low = 10.f;
    float high = 0.f;
    int plays = 0;
    for (const auto& e : rig.audio.events) {
        if (e.kind == Kind::PlayOneShot) {
            ++plays;
            low = std::min(low, e.pitch);
            high = std::max(high, e.pitch);
        }
    }
    ASSERT_EQ(plays, 200);
    EXPECT_FLOAT_EQ(low, SfxSound::MinPitch) << "the floor is reached, not passed";
    EXPECT_GT(SfxSound::MinPitch, 0.f);
    // Raising the low end must not squeeze the top: some of the 200 pitches have to pass 2.2 for
    // an offset of 1.5, and 4.2 for an offset of 4.
    EXPECT_GT(high, 1.f + offset * 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Offsets, WidePitchBand, ::testing::Values(1.5f, 4.f));

TEST(SoundManager, AnEffectWithoutAnEntryIsReportedOnceAndTheWinStillAdvances)
{
    FlowRig rig({}, [](Managers& m) { m.sound->sfxSounds.erase(m.sound->sfxSounds.begin()); }); // no Win
    Platform::LogCapture log(*rig.engine);
    rig.m.manager->StartGame();
    rig.m.manager->WinGame();
    // The second win looks for the missing entry again without a second report, and both wins
    // still move the level on.
    rig.m.manager->WinGame();
    EXPECT_EQ(log.Count("Sound Win has no entry in the sound list"), 1);
    EXPECT_EQ(rig.m.levels->CurrentLevelIndex(), 3);
    EXPECT_TRUE(rig.audio.OneShots().empty());
}

TEST(SoundManager, AListNamingATypeTwicePlaysTheFirstEntry)
{
    FlowRig rig({}, [](Managers& m) {
        SfxSound extra;
        extra.type = SfxType::Coin;
        extra.clip = Platform::MakeClip("sfx/Coin2", 0.2f);
        // Added at the end, so the original Coin entry stays first; the different clip name shows
        // which of the two played.
        m.sound->sfxSounds.push_back(extra);
    });
    rig.m.sound->PlaySfx(SfxType::Coin);
    EXPECT_EQ(rig.audio.OneShots(), std::vector<std::string> {"sfx/Coin"});
    EXPECT_EQ(rig.log.Count("Sound list names Coin twice; the first entry plays"), 1);
}

} // namespace
