// The page's drawing size: how many pixels it draws per CSS pixel as frames
// keep time or run late, and a finger that a turn of the phone leaves over
// another place.

#include <gtest/gtest.h>

#include <vector>

#include "backends/web/drawing_resolution.h"
#include "backends/web/pointer_tracker.h"
#include "platform/input.h"

namespace {

using Ornel::Backends::Web::DrawingResolution;
using Ornel::Backends::Web::PointerTracker;
using Kind = Platform::PointerAction::Kind;

// Feeds that many seconds of frames of one length; how often the cap moved.
int Play(DrawingResolution& resolution, float seconds, float frame)
{
    int moves = 0;
    for (float t = 0.f; t < seconds; t += frame) {
        moves += resolution.Frame(frame) ? 1 : 0;
    }
    return moves;
}

TEST(DrawingResolution, AtMostTwoPixelsAPointAndLowerOnlyWhileFramesRunLate)
{
    DrawingResolution resolution;
    struct Device {
        double ratio;
        float drawn;
    } devices[] = {{1.0, 1.f}, {1.5, 1.5f}, {2.0, 2.f}, {3.0, 2.f}, {4.0, 2.f}, {0.0, 1.f}};
    for (const Device& d : devices) {
        EXPECT_FLOAT_EQ(resolution.Ratio(d.ratio), d.drawn) << d.ratio;
    }

    // Steady at 60 frames a second: nothing moves.
    EXPECT_EQ(Play(resolution, 10.f, 1.f / 60.f), 0);
    // A hidden page's one long frame is a pause, not load.
    EXPECT_FALSE(resolution.Frame(3.f));
    EXPECT_FLOAT_EQ(resolution.Cap(), 2.f);
    // At 30 a second the cap steps down a quarter at a time, no lower than one.
    EXPECT_GE(Play(resolution, 4.f, 1.f / 30.f), 1);
    EXPECT_LT(resolution.Cap(), 2.f);
    EXPECT_GT(resolution.Cap(), 1.f) << "a step at a time";
    Play(resolution, 30.f, 1.f / 20.f);
    EXPECT_FLOAT_EQ(resolution.Cap(), 1.f);
    EXPECT_FLOAT_EQ(resolution.Ratio(3.0), 1.f);
    // Keeping time again, it comes back up, to two at most.
    Play(resolution, 5.f, 1.f / 60.f);
    EXPECT_LT(resolution.Cap(), 1.5f) << "not at once";
    Play(resolution, 60.f, 1.f / 60.f);
    EXPECT_FLOAT_EQ(resolution.Cap(), 2.f);
}

struct Turned : ::testing::Test {
    Platform::Input input;
    PointerTracker tracker {input};
    void SetUp() override { tracker.SetCanvas(390.f, 844.f, 780, 1688); }
    std::vector<Kind> Frame()
    {
        input.BeginFrame();
        std::vector<Kind> kinds;
        for (const auto& a : input.Actions()) {
            kinds.push_back(a.kind);
        }
        return kinds;
    }
};

TEST_F(Turned, TurningThePhoneUnderAFingerEndsItsGestureWithoutATap)
{
    tracker.TouchStart(1, 200.f, 700.f);
    tracker.TouchMove(1, 210.f, 690.f);
    tracker.SetCanvas(844.f, 390.f, 1688, 780); // turned: the finger is over another place now
    EXPECT_FALSE(tracker.Held());
    tracker.TouchMove(1, 210.f, 300.f); // the same finger drives nothing more
    tracker.TouchEnd(1, 210.f, 300.f);
    EXPECT_EQ(Frame(), (std::vector<Kind> {Kind::Down, Kind::Move, Kind::Cancel}));
    // A new touch is the pointer again.
    tracker.TouchStart(2, 100.f, 100.f);
    EXPECT_EQ(Frame(), (std::vector<Kind> {Kind::Down}));
}

TEST_F(Turned, DrawingFinerOrCoarserUnderAFingerKeepsItsGesture)
{
    tracker.MouseDown(200.f, 700.f);
    tracker.SetCanvas(390.f, 844.f, 585, 1266); // the same page at 1.5 pixels a point
    EXPECT_TRUE(tracker.Held());
    tracker.MouseUp(200.f, 700.f);
    EXPECT_EQ(Frame(), (std::vector<Kind> {Kind::Down, Kind::Up}));
}

} // namespace
