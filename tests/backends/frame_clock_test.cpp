// Real frame times become steady steps: one delta for a steady display,
// real time kept within a step and a half, a stall one long step.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "backends/replay/frame_clock.h"

using Ornel::Backends::Replay::FrameClock;

namespace {

TEST(FrameClock, ASteadyDisplayGivesFewStepsAndRealTimeIsKept)
{
    struct Case {
        const char* name;
        double hertz;
        double jitter; // seconds either way, every other frame
        std::size_t steps; // distinct deltas at most (the very first frame is taken as it comes)
    };
    for (const Case c : {Case {"60 Hz", 60.0, 0.0, 1}, Case {"60 Hz, a callback's jitter", 60.0, 0.0012, 2},
             Case {"120 Hz", 120.0, 0.0004, 2}, Case {"90 Hz", 90.0, 0.0, 3},
             Case {"144 Hz", 144.0, 0.0, 3}}) {
        FrameClock clock;
        std::set<float> deltas;
        double real = 0.0;
        double given = 0.0;
        for (int frame = 0; frame < 3600; ++frame) {
            const double dt = 1.0 / c.hertz + (frame % 2 == 0 ? c.jitter : -c.jitter);
            real += dt;
            const float d = clock.Next(dt);
            given += d;
            deltas.insert(d);
            ASSERT_LE(std::fabs(real - given), FrameClock::Slack * FrameClock::Unit + 1e-6)
                << c.name << " " << frame;
        }
        EXPECT_LE(deltas.size(), c.steps)
            << c.name << ": " << *deltas.begin() * 960.f << " .. " << *deltas.rbegin() * 960.f;
    }
}

TEST(FrameClock, AStallIsOneLongStepAndTheNextFramesAreSteadyAgain)
{
    FrameClock clock;
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(clock.Next(1.0 / 60.0), 16.f / 960.f);
    }
    EXPECT_FLOAT_EQ(clock.Next(2.0), 2.0f);
    EXPECT_FLOAT_EQ(clock.Next(1.0 / 60.0), 16.f / 960.f);
    EXPECT_FLOAT_EQ(clock.Next(-1.0), 0.f) << "time never runs back";
    EXPECT_FLOAT_EQ(clock.Next(1.0 / 60.0), 16.f / 960.f);
}

} // namespace
