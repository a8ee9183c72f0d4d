/*
 * Checks audio sources, tweens, materials, particle systems and feedback players on an Engine
 * whose sound and vibration devices are recorders. A test sets up a component, lets time pass with
 * Run, and then reads the component's state or what the recorders were told. Timed behaviour is
 * checked shortly before and shortly after the moment it should end, which leaves room for whole
 * frames. The Feedbacks fixture adds a player and a particle system to the same setup, so one Play
 * can be followed to each kind of output.
 */
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/feedback.h"
#include "platform/particles.h"
#include "platform/render.h"

using namespace Platform;

namespace {

constexpr float kStep = 1.f / 60.f;

struct Media : ::testing::Test {
    // The engine is given the addresses of both recorders, so they are declared first and outlive
    // it.
    RecordingAudioDevice audio;
    RecordingHaptics haptics;
    Engine engine {Devices {.audio = &audio, .haptics = &haptics}};

    void Run(float seconds)
    {
        // Adding a half rounds to the nearest frame instead of cutting off, so a product just
        // under a whole number loses no frame. Run(0.15f) gives 9 frames.
        const int frames = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            engine.Frame(kStep);
        }
    }
};

// ---- audio -------------------------------------------------------------------

TEST_F(Media, ASourcePlaysForTheClipLengthAtItsPitch)
{
    auto& source = engine.CreateObject("alarm").AddComponent<AudioSource>();
    source.clip = MakeClip("alarm", 1.f);
    source.SetPitch(2.f);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // One second at pitch 2 lasts 30 frames: the source still plays after 24 and is done after 33.
    Run(0.4f);
    EXPECT_TRUE(source.IsPlaying());
    Run(0.15f);
    EXPECT_FALSE(source.IsPlaying()); // 1 s of clip at double speed

    source.loop = true;
    source.Play();
    Run(3.f);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(Media, ChangingPitchMidClipKeepsWhatWasAlreadyPlayed)
{
    auto& source = engine.CreateObject("s").AddComponent<AudioSource>();
    source.clip = MakeClip("tune", 1.f);
    source.Play();
    Run(0.5f);
    source.SetPitch(0.5f); // the remaining half second now takes a second
    // Still playing at 0.9 s and over at 1.1 s after the change. Stretching the whole clip to 2 s
    // instead would leave 1.5 s to go and fail the last check.
    Run(0.9f);
    EXPECT_TRUE(source.IsPlaying());
    Run(0.2f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(Media, ASourceTellsTheDeviceWhatItDoesUnderItsOwnId)
{
    auto& a = engine.CreateObject("a").AddComponent<AudioSource>();
    auto& b = engine.CreateObject("b").AddComponent<AudioSource>();
    ASSERT_NE(a.SourceId(), b.SourceId());
    a.clip = MakeClip("ambient", 10.f);
    a.loop = true;
    a.Play();
    a.SetVolume(0.1f);
    b.SetVolume(0.5f);
    b.PlayOneShot(MakeClip("coin", 0.2f), 0.5f);
    // A null clip sends the device nothing, so the calls here make five events: Play, two Volumes,
    // PlayOneShot and Stop.
    b.PlayOneShot(nullptr);
    a.Stop();

    using K = AudioEvent::Kind;
    ASSERT_EQ(audio.events.size(), 5u);
    const auto& e = audio.events;
    EXPECT_EQ(e[0].kind, K::Play);
    EXPECT_EQ(e[0].clip, "ambient");
    EXPECT_TRUE(e[0].loop);
    EXPECT_EQ(e[0].source, a.SourceId());
    EXPECT_EQ(e[1].kind, K::Volume);
    EXPECT_FLOAT_EQ(e[1].volume, 0.1f);
    EXPECT_EQ(e[3].kind, K::PlayOneShot);
    EXPECT_EQ(e[3].clip, "coin");
    EXPECT_FLOAT_EQ(e[3].volume, 0.25f); // source volume times the scale
    EXPECT_EQ(e[3].source, b.SourceId());
    EXPECT_EQ(e[4].kind, K::Stop);
    EXPECT_EQ(e[4].source, a.SourceId());
}

TEST_F(Media, ASourceWithoutAClipPlaysNothingAndADisabledOneStops)
{
    auto& source = engine.CreateObject("empty").AddComponent<AudioSource>();
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(audio.events.empty());

    source.clip = MakeClip("loop", 0.f); // unknown length: until stopped
    source.Play();
    Run(5.f);
    EXPECT_TRUE(source.IsPlaying());
    // Disabling tells the device to stop just as Stop does, which matters for a clip that would
    // not end by itself.
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio.events.back().kind, AudioEvent::Kind::Stop);
}

TEST_F(Media, AVolumeFadeReachesTheDeviceAndCanBeKilledBySource)
{
    auto& source = engine.CreateObject("alarm").AddComponent<AudioSource>();
    source.clip = MakeClip("alarm", 5.f);
    source.Play();
    bool stopped = false;
    // The callback captures locals by reference, which holds because the fade ends during the Run
    // below, while they are still in scope.
    Tweening::Volume(source, 0.f, 0.5f).OnComplete([&] {
        source.Stop();
        stopped = true;
    });
    Run(0.6f);
    EXPECT_TRUE(stopped);
    EXPECT_FLOAT_EQ(source.Volume(), 0.f);
    // Stop is the last event, so the fade sends no further volume once its callback has run.
    EXPECT_EQ(audio.events.back().kind, AudioEvent::Kind::Stop);

    source.Play();
    Tweening::Volume(source, 1.f, 0.5f).OnComplete([] { FAIL() << "killed fade completed"; });
    Run(0.1f);
    // The source's address is the key for its tweens. Killing after 0.1 s of the 0.5 s fade skips
    // the completion callback and leaves the volume part way.
    engine.Tweens().Kill(&source);
    Run(1.f);
    EXPECT_LT(source.Volume(), 1.f);
}

// ---- render state ----------------------------------------------------------

TEST_F(Media, AMaterialColourTweenStopsWhenItsMaterialIsKilled)
{
    auto& head = engine.CreateObject("head").AddComponent<MeshRenderer>();
    head.material.SetColor(Colour::Green());
    // Linear easing makes half the time half the way: red has risen to 0.5 and green fallen to
    // 0.5. The tolerance of 0.02 is a little more than one frame's change of 1/60.
    Tweening::Color(head, Colour::Red(), 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    const Colour mid = head.material.GetColor();
    EXPECT_NEAR(mid.r, 0.5f, 0.02f);
    EXPECT_NEAR(mid.g, 0.5f, 0.02f);
    // This tween is keyed by the material, not by the renderer it was started through.
    engine.Tweens().Kill(&head.material);
    Run(1.f);
    EXPECT_EQ(head.material.GetColor(), mid);

    // The sky's horizon, a material no object owns.
    Material& sky = engine.GetRenderSettings().skybox;
    // With no owning object, the tween is started on the engine's tweens directly with an empty
    // id, and the property name picks the one colour to change.
    Tweening::Color(engine.Tweens(), sky, ObjectId {}, "_EquatorColor", Colour::Black(), 0.5f);
    Run(0.6f);
    EXPECT_EQ(sky.GetColor("_EquatorColor"), Colour::Black());
    EXPECT_EQ(sky.GetColor(), Colour::White()); // other properties untouched
}

// ---- particles and feedback ------------------------------------------------

TEST_F(Media, AParticleSystemPlaysForItsDurationWhereItStands)
{
    Object& o = engine.CreateObject("dust");
    o.GetTransform().SetPosition({1.f, 0.f, 4.f});
    auto& dust = o.AddComponent<ParticleSystem>();
    dust.duration = 0.5f;
    dust.Play();
    dust.Emit(3);
    EXPECT_TRUE(dust.IsPlaying());
    EXPECT_EQ(dust.PlayCount(), 1);
    // Play emits the burst and Emit adds its three on top.
    EXPECT_EQ(dust.EmittedCount(), dust.burst + 3);
    EXPECT_EQ(dust.LastPosition(), Vec3(1.f, 0.f, 4.f));
    Run(0.6f);
    EXPECT_FALSE(dust.IsPlaying());
}

TEST_F(Media, AnEffectCopyThatDestroysItselfGoesWhenItsPlayIsOver)
{
    // The build delays waking until EndBuild. Without it the system would wake inside
    // AddComponent, before playOnAwake and the other settings below are in place.
    engine.BeginBuild();
    Object& copy = engine.CreateObject("impact");
    auto& effect = copy.AddComponent<ParticleSystem>();
    effect.playOnAwake = true;
    effect.destroyWhenDone = true;
    effect.duration = 0.5f;
    engine.EndBuild();
    // The id is taken while the object exists, since the reference may not be used after the
    // removal that IsAlive is asked about.
    const ObjectId id = copy.Id();
    EXPECT_EQ(effect.PlayCount(), 1);
    Run(0.4f);
    EXPECT_TRUE(engine.IsAlive(id));
    Run(0.2f);
    EXPECT_FALSE(engine.IsAlive(id));
}

struct Feedbacks : Media {
    // These initialisers run after the Media base is built, so the engine is ready. The engine
    // owns both components; the references last as long as their objects.
    FeedbackPlayer& player = engine.CreateObject("feedbacks").AddComponent<FeedbackPlayer>();
    ParticleSystem& burst = engine.CreateObject("burst").AddComponent<ParticleSystem>();

    void FillAll()
    {
        Feedback sound;
        sound.kind = Feedback::Kind::Sound;
        sound.clip = MakeClip("die", 0.5f);
        sound.volume = 0.7f;
        Feedback shake;
        shake.kind = Feedback::Kind::Shake;
        shake.intensity = 2.f;
        Feedback haptic;
        haptic.kind = Feedback::Kind::Haptic;
        Feedback particles;
        particles.kind = Feedback::Kind::Particles;
        particles.particles = &burst;
        player.feedbacks = {sound, shake, haptic, particles};
    }
};

TEST_F(Feedbacks, AnEmptyListPlaysNothing)
{
    player.Play();
    Feedback blank; // a sound without a clip
    Feedback noParticles;
    noParticles.kind = Feedback::Kind::Particles;
    player.feedbacks = {blank, noParticles};
    player.Play();
    // Both calls count as plays, the one with an empty list and the one whose entries have nothing
    // to play.
    EXPECT_EQ(player.PlayCount(), 2);
    EXPECT_TRUE(audio.events.empty());
    EXPECT_EQ(haptics.vibrations, 0);
    EXPECT_EQ(player.ShakeCount(), 0);
    EXPECT_TRUE(engine.GetRenderSettings().shakes.empty());
}

TEST_F(Feedbacks, EveryKindOfEffectPlays)
{
    FillAll();
    player.Play();
    ASSERT_EQ(audio.events.size(), 1u);
    EXPECT_EQ(audio.events[0].kind, AudioEvent::Kind::PlayOneShot);
    EXPECT_EQ(audio.events[0].clip, "die");
    EXPECT_FLOAT_EQ(audio.events[0].volume, 0.7f);
    EXPECT_EQ(player.ShakeCount(), 1);
    EXPECT_FLOAT_EQ(engine.GetRenderSettings().shakes.back().intensity, 2.f);
    EXPECT_EQ(haptics.vibrations, 1);
    EXPECT_EQ(burst.PlayCount(), 1);
}

TEST_F(Feedbacks, HapticsSwitchedOffSkipOnlyTheVibration)
{
    FillAll();
    engine.SetHapticsEnabled(false);
    player.Play();
    EXPECT_EQ(haptics.vibrations, 0);
    EXPECT_EQ(audio.events.size(), 1u);
    EXPECT_EQ(burst.PlayCount(), 1);

    // Particles whose object is gone are skipped.
    engine.Destroy(burst.GetObject());
    // Destroy waits for the end of a frame, so this is what really removes the particles. After it
    // burst may not be read, and the check below uses the vibration, which is the first one
    // counted.
    engine.Frame(kStep);
    engine.SetHapticsEnabled(true);
    player.Play();
    EXPECT_EQ(haptics.vibrations, 1);
}

} // namespace
