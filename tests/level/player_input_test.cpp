// The player reaches the game only through the finger: a press, a drag past
// the threshold, moves and a release on the level's drag area.

#include <gtest/gtest.h>

#include <cmath>

#include "level/drag_area.h"
#include "platform/log.h"
#include "support/level_rig.h"

using namespace Ornel::Core;
using Framewright::Core::GameState;
using Platform::Vec2;
using Testing::LevelRig;

namespace {

// Two gestures, a bare tap and a press that moves by (4, 5), about 6.4 long, both end in a
// release, so neither may start the game and no press is left held for the checks.
TEST(FirstDrag, ATapOrASmallWiggleBeforeTheLevelStartsDoesNothing)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    const Vec2 at = rig.DragCentre();

    rig.Down(at);
    rig.Step();
    rig.Up(at);
    rig.Step();
    rig.Down(at);
    rig.Step();
    rig.Move(at + Vec2(4.f, 5.f)); // inside the drag threshold
    rig.Step();
    rig.Up(at + Vec2(4.f, 5.f));
    rig.Step(30);

    EXPECT_EQ(rig.game.log.Count("ACTION (Start Game)"), 0);
    EXPECT_EQ(rig.State(), GameState::InMenu);
    EXPECT_FALSE(rig.Level().IsGameOn());
    EXPECT_FALSE(rig.Player().IsGameOn());
    EXPECT_FALSE(rig.Player().IsMoving()) << "a press before the start is ignored";
    EXPECT_FALSE(rig.Player().IsMouseDown());
    EXPECT_EQ(rig.journal.Count("move"), 0);
}

// Turning the player off and on before the first touch costs it that first drag: the gesture that
// starts the game elsewhere leaves the state in the menu here. Re-enabling is therefore not a
// neutral step before the start.
TEST(FirstDrag, IsNotHeardOnceThePlayerWasDisabledEvenWhenEnabledAgain)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    rig.Player().SetEnabled(false);
    rig.Player().SetEnabled(true);
    rig.PressAndDrag();
    rig.Step(5);
    EXPECT_EQ(rig.game.log.Count("ACTION (Start Game)"), 0);
    EXPECT_EQ(rig.State(), GameState::InMenu);
}

TEST(FirstDrag, StartsTheGameAndSetsTheRunnerRunningWithTheFingerAlreadyHeld)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    // The checks follow without a Step in between, so PressAndDrag has to run the frames of its
    // gesture itself. Later moves and the release build on the position it returns.
    const Vec2 finger = rig.PressAndDrag();

    EXPECT_EQ(rig.game.log.Count("ACTION (Start Game)"), 1);
    EXPECT_EQ(rig.State(), GameState::InGame);
    EXPECT_TRUE(rig.Level().IsGameOn());
    EXPECT_TRUE(rig.Player().IsGameOn());
    EXPECT_TRUE(rig.Player().IsMouseDown());
    EXPECT_TRUE(rig.Player().IsMoving());
    // The first move phase began in the frame of the start.
    EXPECT_EQ(rig.journal.Count("move"), 1);
    EXPECT_TRUE(rig.Level().IsMoving());

    rig.Step(30);
    EXPECT_GT(rig.Player().GetTransform().Position().z, 0.5f) << "the held finger runs";

    // Lifting stops the runner; a second drag runs it again but starts nothing.
    rig.Up(finger);
    rig.Step();
    EXPECT_FALSE(rig.Player().IsMoving());
    EXPECT_FALSE(rig.Player().IsMouseDown());
    rig.PressAndDrag();
    EXPECT_TRUE(rig.Player().IsMoving());
    // The log is not cleared in this test, so a count still at 1 shows that the second drag added
    // no start.
    EXPECT_EQ(rig.game.log.Count("ACTION (Start Game)"), 1);
}

// The expected x is screenWidths times 12, held within plus and minus 8.5: the road's half width 9
// less half of the runner's width 1. So 0.25 gives 3, while 0.9 would give 10.8 and ends at 8.5.
struct SteerCase {
    const char* name;
    float screenWidths; // sideways travel of the finger, in drag-area widths
    float expectedX; // world x of the target
};

class Steering : public ::testing::TestWithParam<SteerCase> { };

// Level 1 steers 12 world units per drag-area width, on a road of half
// width 9 for a runner 1 wide.
TEST_P(Steering, TheTargetMovesByTheNormalisedDragWithinTheRoad)
{
    const SteerCase& c = GetParam();
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    const Vec2 finger = rig.PressAndDrag();
    const float width = rig.Player().dragArea->Width();
    ASSERT_GT(width, 0.f);

    // The offset counts from the point PressAndDrag returned, which is the drag's zero: the
    // NoTravel case moves there again and expects a target of 0. One frame is enough for the
    // target, though the runner takes longer to arrive.
    rig.Move(finger + Vec2(c.screenWidths * width, 0.f));
    rig.Step();
    EXPECT_NEAR(rig.Player().Target().x, c.expectedX, 1e-3f);

    // The runner follows without passing the target.
    float furthest = 0.f;
    // The largest distance is kept over all 90 frames because a runner that overshot and came back
    // would still pass the check of its final position.
    for (int i = 0; i < 90; ++i) {
        rig.Step();
        furthest = std::max(furthest, std::fabs(rig.Player().GetTransform().Position().x));
    }
    EXPECT_NEAR(rig.Player().GetTransform().Position().x, c.expectedX, 0.05f);
    EXPECT_LE(furthest, std::fabs(c.expectedX) + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Steering,
    ::testing::Values(SteerCase {"Right", 0.25f, 3.f}, SteerCase {"Left", -0.5f, -6.f},
        SteerCase {"NoTravel", 0.f, 0.f}, SteerCase {"PastTheRightEdge", 0.9f, 8.5f},
        SteerCase {"PastTheLeftEdge", -2.f, -8.5f}),
    [](const ::testing::TestParamInfo<SteerCase>& info) { return std::string(info.param.name); });

struct ScreenCase {
    const char* name;
    int width; // pixels, at the phone's 9:16
};

class SteeringOnScreen : public ::testing::TestWithParam<ScreenCase> { };

// The same swipe, a quarter of the drag area's width on the glass, steers
// the same on a small and on a dense phone.
TEST_P(SteeringOnScreen, AQuarterOfTheAreaIsAQuarterUnitOfDragOnEveryScreen)
{
    const ScreenCase& c = GetParam();
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    // The multiplication comes first, and the three widths give whole heights: 540 by 960, 1080 by
    // 1920 and 1440 by 2560. The size is set before the press, so the whole gesture is measured on
    // one screen.
    rig.Engine().GetInput().SetScreenSize(c.width, c.width * 16 / 9);
    DragArea& area = *rig.Player().dragArea;
    const float onGlass = area.GetComponent<Platform::RectTransform>()->ScreenRect().width;
    ASSERT_NEAR(onGlass, static_cast<float>(c.width), 1e-3f) << "the area spans the screen";

    const Vec2 finger = rig.PressAndDrag();
    // A quarter of the area is 135, 270 or 360 pixels on the three screens; divided by the area's
    // own width all become 0.25, and 0.25 times 12 gives the target 3.
    rig.Move(finger + Vec2(0.25f * onGlass, 0.f));
    rig.Step();
    EXPECT_NEAR(area.MouseDelta().x, 0.25f, 1e-4f);
    EXPECT_NEAR(rig.Player().Target().x, 3.f, 1e-3f) << "12 world units per area width";
}

INSTANTIATE_TEST_SUITE_P(Phones, SteeringOnScreen,
    ::testing::Values(ScreenCase {"Small", 540}, ScreenCase {"Common", 1080}, ScreenCase {"Dense", 1440}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST(Steering, ANewPressSteersFromWhereTheRunnerStands)
{
    LevelRig rig;
    ASSERT_TRUE(rig.settled);
    const float width = rig.Level().playerController->dragArea->Width();
    Vec2 finger = rig.PressAndDrag();
    rig.Move(finger + Vec2(0.25f * width, 0.f));
    rig.Step(90);
    rig.Up(finger + Vec2(0.25f * width, 0.f));
    rig.Step();
    const float stood = rig.Player().GetTransform().Position().x;
    ASSERT_NEAR(stood, 3.f, 0.05f);

    // Press and hold without moving: the target stays where the runner stood.
    finger = rig.DragCentre();
    // This press lands at the centre, a quarter of a width left of the release. Had the old drag's
    // displacement survived, the target would leave the runner's place. The check compares with
    // the measured position, not with 3, because the runner may stand up to 0.05 off.
    rig.Down(finger);
    rig.Step(5);
    EXPECT_NEAR(rig.Player().Target().x, stood, 1e-4f);
}

// The drag area's own arithmetic, on a rectangle of 200 by 100 UI units.
struct DragAreaRig : ::testing::Test {
    Platform::Engine engine;
    Ornel::Core::DragArea* area = nullptr;
    Ornel::UI::DragArea* plain = nullptr;
    int downs = 0, ups = 0, begins = 0;

    void SetUp() override
    {
        engine.GetInput().SetScreenSize(1080, 1920);
        engine.BeginBuild();
        Platform::Object& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<Platform::Canvas>();
        for (int i = 0; i < 2; ++i) {
            Platform::Object& o = engine.CreateObject(i == 0 ? "Area" : "Plain", &canvas);
            auto& rect = o.AddComponent<Platform::RectTransform>();
            rect.sizeDelta = {200.f, 100.f};
            // The centres lie 600 units apart and the rectangles are 200 wide, which leaves a gap
            // of 400: a gesture on one does not touch the other.
            rect.anchoredPosition = {i == 0 ? -300.f : 300.f, 0.f};
            if (i == 0) {
                area = &o.AddComponent<Ornel::Core::DragArea>();
            } else {
                plain = &o.AddComponent<Ornel::UI::DragArea>();
            }
        }
        engine.EndBuild();
        // Only area is subscribed to, so a gesture on plain must leave the counters at 0.
        area->OnMouseDown.Subscribe([this] { ++downs; });
        area->OnMouseUp.Subscribe([this] { ++ups; });
        area->OnBeginnDrag.Subscribe([this] { ++begins; });
    }
    // The press takes one frame; the second frame carries two moves. The first, 20 up, passes the
    // drag threshold and becomes the drag's origin, so the displacement is to minus (from + (0,
    // 20)). The finger stays down, and the test must push the release itself.
    void Gesture(Vec2 from, Vec2 to)
    {
        engine.GetInput().PushPointer(Platform::PointerAction::Kind::Down, from);
        engine.Frame(1.f / 60.f);
        engine.GetInput().PushPointer(Platform::PointerAction::Kind::Move, from + Vec2(0.f, 20.f));
        engine.GetInput().PushPointer(Platform::PointerAction::Kind::Move, to);
        engine.Frame(1.f / 60.f);
    }
};

TEST_F(DragAreaRig, TheDisplacementIsThePointersTravelOverTheRectanglesSize)
{
    EXPECT_FLOAT_EQ(area->Width(), 200.f);
    EXPECT_FLOAT_EQ(area->Height(), 100.f);
    EXPECT_EQ(area->GetNormalPos({50.f, 25.f}), Platform::Vec3(0.25f, 0.25f, 0.f));

    const Vec2 centre = Platform::Ui::Centre(*area->GetComponent<Platform::RectTransform>());
    Gesture(centre, centre + Vec2(50.f, 45.f));
    // Measured from where the drag began (20 pixels up), z always 0.
    EXPECT_TRUE(Platform::Maths::Near(area->MouseDelta(), Platform::Vec3(0.25f, 0.25f, 0.f)));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ups, 0);

    engine.GetInput().PushPointer(Platform::PointerAction::Kind::Up, centre);
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(area->MouseDelta(), Platform::Vec3(0.f)) << "the drag's end clears it";
}

TEST_F(DragAreaRig, TheReducedCopyMeasuresTheSameWithoutNotifications)
{
    const Vec2 centre = Platform::Ui::Centre(*plain->GetComponent<Platform::RectTransform>());
    // The end point is 20 up, like the drag's origin, so only the sideways part remains: -100 over
    // 200 is -0.5.
    Gesture(centre, centre + Vec2(-100.f, 20.f));
    EXPECT_TRUE(Platform::Maths::Near(plain->MouseDelta(), Platform::Vec3(-0.5f, 0.f, 0.f)));
    EXPECT_EQ(downs + ups + begins, 0);
    engine.GetInput().PushPointer(Platform::PointerAction::Kind::Up, centre);
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(plain->MouseDelta(), Platform::Vec3(0.f));
}

TEST(DragAreaSize, AnAreaWithoutARectangleWarnsAndMeasuresNothing)
{
    Platform::Engine engine;
    Platform::LogCapture log(engine);
    Platform::Object& o = engine.CreateObject("Bare");
    auto& area = o.AddComponent<Ornel::Core::DragArea>();
    // The warning is expected with no frame run: adding the component already raises it, which is
    // why the capture is set up first.
    EXPECT_EQ(log.Count("Drag area Bare has no size: drags are not measured"), 1);
    EXPECT_EQ(area.GetNormalPos({30.f, 40.f}), Platform::Vec3(0.f));
}

} // namespace
