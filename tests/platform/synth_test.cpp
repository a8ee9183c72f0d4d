// The sounds made in code: each clip is as long as its table says, sounds,
// never clips, ends without a step, and a loop meets its own start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/synth.h"

using namespace Platform;

namespace {

TEST(Synth, EveryClipHasItsLengthSoundsAndStaysInRange)
{
    // An empty table would let the loop below pass without checking a single clip.
    ASSERT_FALSE(Synth::Clips().empty());
    Log engineLog;
    std::vector<float> samples;
    std::vector<float> again;
    std::vector<std::int16_t> pcm;
    for (const Synth::ClipInfo& clip : Synth::Clips()) {
        SCOPED_TRACE(std::string(clip.name));
        ASSERT_TRUE(Synth::Render(clip.name, samples));
        ASSERT_EQ(static_cast<int>(samples.size()), clip.samples);
        EXPECT_FLOAT_EQ(Synth::Length(clip.name),
            static_cast<float>(samples.size()) / static_cast<float>(Synth::kSampleRate));
        EXPECT_FLOAT_EQ(Synth::Clip(engineLog, clip.name)->length, Synth::Length(clip.name));

        float peak = 0.f;
        double energy = 0.0;
        float largestStep = 0.f;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            ASSERT_TRUE(std::isfinite(samples[i])) << "sample " << i;
            peak = std::max(peak, std::fabs(samples[i]));
            // Summed in double, so that small squares are not lost as the total of a long clip
            // grows.
            energy += static_cast<double>(samples[i]) * samples[i];
            if (i > 0) {
                largestStep = std::max(largestStep, std::fabs(samples[i] - samples[i - 1]));
            }
        }
        const double rms = std::sqrt(energy / static_cast<double>(samples.size()));
        EXPECT_LE(peak, 0.9f) << "room left for overlapping sounds";
        EXPECT_GT(rms, 0.05) << "audible";

        Synth::ToPcm16(samples, pcm);
        // Compares magnitudes, so a deep negative sample counts as well. std::abs works on int
        // here, so even -32768 has a magnitude that fits.
        const auto loudest = *std::max_element(
            pcm.begin(), pcm.end(), [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_LT(std::abs(loudest), 32767) << "no 16-bit sample saturates";

        if (clip.loop) {
            // The jump from the last sample back to the first is measured against the clip's own
            // movement: with a largest step of 0.1, the seam may be up to 0.2.
            EXPECT_LE(std::fabs(samples.back() - samples.front()), 2.f * largestStep)
                << "the loop's end runs on into its start";
        } else {
            EXPECT_LE(std::fabs(samples.back()), 1e-3f) << "a one-shot ends in silence";
        }

        // The buffers are reused from clip to clip, so this also needs Render to replace the old
        // contents rather than add to them.
        ASSERT_TRUE(Synth::Render(clip.name, again));
        EXPECT_EQ(samples, again) << "the same sound on every start";
    }
}

TEST(Synth, AnUnknownClipIsSilentWithAWarning)
{
    // Filled beforehand, so that the empty vector below shows that a failed Render clears its
    // output.
    std::vector<float> samples {1.f, 2.f};
    EXPECT_FALSE(Synth::Render("sfx/nothing", samples));
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(Synth::Length("sfx/nothing"), 0.f);
    EXPECT_EQ(Synth::Find("sfx/nothing"), nullptr);

    Log engineLog;
    LogCapture log(engineLog);
    // An unknown name still gives a clip that can be dereferenced, with the name asked for and
    // length zero. The calls above take no log, so the one warning comes from here.
    const AudioClipRef clip = Synth::Clip(engineLog, "sfx/nothing");
    EXPECT_EQ(clip->name, "sfx/nothing");
    EXPECT_EQ(clip->length, 0.f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
}

} // namespace
