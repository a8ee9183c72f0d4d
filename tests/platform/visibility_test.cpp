// Whether a box in the world can show on screen: in the view of the camera
// that draws, bent and fogged the way the drawing bends and fogs it.

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/visibility.h"

using namespace Platform;

namespace {

struct View : ::testing::Test {
    Engine engine;
    Camera* camera = nullptr;

    void SetUp() override
    {
        engine.GetInput().SetScreenSize(1000, 1000);
        engine.GetRenderSettings().fog = false;
        camera = &engine.CreateObject("Camera").AddComponent<Camera>(); // at the origin, looking along +z
    }
    bool Seen(const Vec3& centre, float size = 1.f)
    {
        return MayBeSeen(engine, centre - 0.5f * size, centre + 0.5f * size);
    }
};

TEST_F(View, ABoxIsSeenOnlyInsideTheCamerasView)
{
    struct Case {
        const char* name;
        Vec3 centre;
        float size;
        bool seen;
    };
    // 60 degrees across: at 10 ahead the view reaches 5.77 to each side.
    const Case cases[] = {
        {"ahead", {0.f, 0.f, 10.f}, 1.f, true},
        {"behind", {0.f, 0.f, -10.f}, 1.f, false},
        {"wholly to the right", {7.f, 0.f, 10.f}, 1.f, false},
        {"reaching in from the right", {6.2f, 0.f, 10.f}, 1.f, true},
        {"wholly to the left", {-7.f, 0.f, 10.f}, 1.f, false},
        {"wholly above", {0.f, 7.f, 10.f}, 1.f, false},
        {"wholly below", {0.f, -7.f, 10.f}, 1.f, false},
        {"past the far clip", {0.f, 0.f, 1002.f}, 1.f, false},
        {"nearer than the near clip", {0.f, 0.f, 0.1f}, 0.1f, false},
        {"around the camera", {0.f, 0.f, 0.f}, 4.f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Seen(c.centre, c.size), c.seen) << c.name;
    }
}

TEST_F(View, WhatTheBendBringsIntoViewIsSeen)
{
    Object& o = engine.CreateObject("Bend");
    auto& bend = o.AddComponent<WorldBend>();
    bend.startDistance = 6.f;
    // 60 ahead the view reaches 34.6 aside; the box starts at 35.5.
    EXPECT_FALSE(Seen({36.f, 0.f, 60.f}));
    bend.horizontalSize = -0.002f; // 54 past the start: drawn up to 5.8 to the left
    EXPECT_TRUE(Seen({36.f, 0.f, 60.f}));
    bend.horizontalSize = 0.002f;
    EXPECT_FALSE(Seen({36.f, 0.f, 60.f})) << "bent further away";
    bend.verticalSize = 0.002f; // drawn lower
    bend.horizontalSize = 0.f;
    EXPECT_TRUE(Seen({0.f, 36.f, 60.f}));
}

TEST_F(View, WhatLiesWhollyPastTheFogsEndIsNotSeen)
{
    RenderSettings& settings = engine.GetRenderSettings();
    settings.fog = true;
    settings.fogStart = 20.f;
    settings.fogEnd = 50.f;
    EXPECT_FALSE(Seen({0.f, 0.f, 60.f}));
    EXPECT_TRUE(Seen({0.f, 0.f, 50.f}, 2.f)) << "reaching into the fog's end";
    EXPECT_TRUE(Seen({0.f, 0.f, 30.f}));
    settings.fog = false;
    EXPECT_TRUE(Seen({0.f, 0.f, 60.f}));
}

TEST_F(View, TheLastCameraEnabledDrawsAndWithoutOneNothingIsSeen)
{
    Object& other = engine.CreateObject("Other");
    other.GetTransform().SetRotation(Maths::Euler({0.f, 180.f, 0.f})); // looking back
    other.AddComponent<Camera>();
    EXPECT_FALSE(Seen({0.f, 0.f, 10.f})) << "the later camera looks away";
    other.SetActive(false);
    EXPECT_TRUE(Seen({0.f, 0.f, 10.f}));
    camera->GetObject().SetActive(false);
    EXPECT_FALSE(Seen({0.f, 0.f, 10.f})) << "no camera draws";
}

TEST_F(View, WithoutAScreenSizeEverythingCountsAsSeen)
{
    engine.GetInput().SetScreenSize(0, 0);
    EXPECT_TRUE(Seen({0.f, 0.f, -10.f}));
}

} // namespace
