// The game's sound holds while time stands still and while the window has
// no focus, and a source's clip does not play on while it is held.

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/engine.h"

using namespace Platform;

namespace {

struct Pausing : ::testing::Test {
    // Declared before the engine, which is given its address, so that it is destroyed after the
    // engine.
    RecordingAudioDevice audio;
    Engine engine {Devices {nullptr, &audio, nullptr, nullptr, nullptr}};

    int PauseEvents() const
    {
        return static_cast<int>(std::count_if(audio.events.begin(), audio.events.end(),
            [](const AudioEvent& e) { return e.kind == AudioEvent::Kind::Pause; }));
    }
};

// The steps share one engine, so each starts from the state the last one left and pauseEvents is a
// running total. Stopped time alone gives Game; lost focus gives All, whatever the time scale.
TEST_F(Pausing, TimeStandingStillAndFocusLossEachHoldTheSound)
{
    struct Step {
        const char* what;
        float timeScale;
        bool focus;
        AudioPause expected;
        int pauseEvents; // told to the device so far: only changes are told
    };
    const Step steps[] = {
        {"running", 1.f, true, AudioPause::None, 0},
        {"slow motion still sounds", 0.5f, true, AudioPause::None, 0},
        {"time stands still", 0.f, true, AudioPause::Game, 1},
        {"the same again tells nothing", 0.f, true, AudioPause::Game, 1},
        {"focus lost while paused", 0.f, false, AudioPause::All, 2},
        {"focus back, still paused", 0.f, true, AudioPause::Game, 3},
        {"time runs again", 1.f, true, AudioPause::None, 4},
        {"focus lost while running", 1.f, false, AudioPause::All, 5},
        {"time stopped without focus stays all held", 0.f, false, AudioPause::All, 5},
        {"both back at once", 1.f, true, AudioPause::None, 6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The order counts in the last step: time restarts while focus is still lost, so All
        // stays, and regaining focus then goes straight to None with one event. The other way
        // round would pass through Game and tell the device twice.
        engine.SetTimeScale(s.timeScale);
        engine.SetFocus(s.focus);
        EXPECT_EQ(engine.GetAudioPause(), s.expected);
        EXPECT_EQ(audio.pause, s.expected) << "the device is told at once, not at the next frame";
        EXPECT_EQ(PauseEvents(), s.pauseEvents);
        // Runs after the checks, so a pause event sent by the frame itself would upset the next
        // step's total.
        engine.Frame(0.1f);
    }
}

TEST_F(Pausing, AHeldClipDoesNotRunOutWhileHeld)
{
    auto& source = engine.CreateObject("Alarm").AddComponent<AudioSource>();
    source.clip = MakeClip("sfx/alarm", 1.f);
    source.Play();
    // Plays 0.6 s of the 1 s clip.
    for (int i = 0; i < 6; ++i) {
        engine.Frame(0.1f);
    }
    engine.SetTimeScale(0.f);
    for (int i = 0; i < 30; ++i) {
        engine.Frame(0.1f);
    }
    EXPECT_TRUE(source.IsPlaying()) << "three seconds held, 0.4 s of the clip still to play";
    // Audio time stopped at 0.6 s although 3.6 s of frames have run.
    EXPECT_NEAR(engine.AudioTime(), 0.6f, 1e-4f);
    engine.SetTimeScale(1.f);
    // Brings the clip to 0.9 s, still short of its end.
    for (int i = 0; i < 3; ++i) {
        engine.Frame(0.1f);
    }
    EXPECT_TRUE(source.IsPlaying());
    // Two frames go to 1.1 s; a single one would land on 1.0 s, where float rounding could decide
    // the result.
    for (int i = 0; i < 2; ++i) {
        engine.Frame(0.1f);
    }
    EXPECT_FALSE(source.IsPlaying());
}

} // namespace
