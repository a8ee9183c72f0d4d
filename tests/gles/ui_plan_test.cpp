// The renderer's plan of the screen: rounded shapes and shadows, outlined
// text, pictures in their atlas cells, and the numbers over runners that
// fade with distance and never pile up or sit cut at the screen's edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/gles/frame_plan.h"
#include "platform/engine.h"

namespace {

using namespace Ornel::Backends::Gles;
using Platform::Colour;
using Platform::Vec2;
using Platform::Vec3;

// An image item on screen: its rectangle and how many pixels a UI unit is.
Platform::Ui::DrawItem ImageItem(const Platform::Image& image, Platform::Rect r, float unitPixels = 1.f)
{
    Platform::Ui::DrawItem item;
    item.kind = Platform::Ui::DrawKind::Image;
    item.rect = r;
    item.corners[0] = {r.x, r.y};
    item.corners[1] = {r.x + r.width, r.y};
    item.corners[2] = {r.x + r.width, r.y + r.height};
    item.corners[3] = {r.x, r.y + r.height};
    item.unitPixels = unitPixels;
    item.color = image.color;
    item.image = &image;
    return item;
}

Platform::Rect Bounds(const ScenePlan& plan, std::size_t first, std::size_t count)
{
    Vec2 lo(1e9f);
    Vec2 hi(-1e9f);
    for (std::size_t i = first; i < first + count; ++i) {
        lo = glm::min(lo, Vec2(plan.screen[i].x, plan.screen[i].y));
        hi = glm::max(hi, Vec2(plan.screen[i].x, plan.screen[i].y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TEST(UiPlan, RoundedCardsCastASoftShadowAndCarryTheirShapeToTheShader)
{
    Platform::Image card;
    card.cornerRadius = 20.f; // UI units; two pixels a unit on this screen
    card.shadow = 10.f;
    card.shadowColor = {0.f, 0.f, 0.f, 0.5f};
    Platform::FrameDescription frame;
    frame.ui.items = {ImageItem(card, {100.f, 200.f, 400.f, 300.f}, 2.f)};
    frame.ui.items[0].opacity = 0.5f;
    FramePlanner planner;
    ScenePlan plan;
    planner.Plan(frame, 1080, 1920, plan);
    ASSERT_EQ(plan.screen.size(), 12u); // the shadow's quad, then the card's

    const ScreenVertex& shadow = plan.screen[0];
    EXPECT_EQ(shadow.kind, static_cast<float>(ScreenKind::Shape));
    EXPECT_FLOAT_EQ(shadow.q1, 20.f); // its blur, in pixels, is its softness
    EXPECT_FLOAT_EQ(shadow.a, 0.25f); // its colour at the element's opacity
    const Platform::Rect under = Bounds(plan, 0, 6);
    EXPECT_GT(under.width, 400.f + 2.f * 20.f); // room for the blur on every side
    EXPECT_LT(under.Centre().y, 350.f); // cast below

    const ScreenVertex& face = plan.screen[6];
    EXPECT_EQ(face.kind, static_cast<float>(ScreenKind::Shape));
    EXPECT_FLOAT_EQ(face.q0, 40.f); // the radius in pixels
    EXPECT_FLOAT_EQ(face.p2, 200.f); // half the size
    EXPECT_FLOAT_EQ(face.p3, 150.f);
    EXPECT_FLOAT_EQ(face.p0, -200.f); // the first corner, seen from the centre
    EXPECT_FLOAT_EQ(face.p1, -150.f);
    EXPECT_EQ(Bounds(plan, 6, 6), (Platform::Rect {100.f, 200.f, 400.f, 300.f}));

    // A radius larger than the shape makes a pill, never more.
    card.cornerRadius = 1000.f;
    card.shadow = 0.f;
    planner.Plan(frame, 1080, 1920, plan);
    ASSERT_EQ(plan.screen.size(), 6u);
    EXPECT_FLOAT_EQ(plan.screen[0].q0, 150.f);
}

TEST(UiPlan, TextOutlinesAreMeasuredInTheAtlasAndKeptWithinItsReach)
{
    Platform::Engine engine;
    auto& label = engine.CreateObject("Title").AddComponent<Platform::TextLabel>();
    label.fontSize = 96.f;
    Platform::FrameDescription frame;
    frame.ui.font = &engine.GetUi().GetFont();
    const Platform::FontAtlas& atlas = frame.ui.font->Atlas();
    Platform::Ui::DrawGlyph glyph;
    glyph.corners[1] = {10.f, 0.f};
    glyph.corners[2] = {10.f, 10.f};
    glyph.corners[3] = {0.f, 10.f};
    frame.ui.glyphs = {glyph};
    Platform::Ui::DrawItem item;
    item.kind = Platform::Ui::DrawKind::Text;
    item.text = &label;
    item.glyphCount = 1;
    item.opacity = 0.5f;
    frame.ui.items = {item};
    struct Case {
        float width; // UI units
        float texels; // in the atlas
    } cases[] = {
        {0.f, 0.f}, {4.f, 4.f / 96.f * atlas.pixelHeight},
        {40.f, atlas.distanceRange - 1.f}, // as much as the field reaches
    };
    FramePlanner planner;
    ScenePlan plan;
    for (const Case& c : cases) {
        label.outlineWidth = c.width;
        planner.Plan(frame, 540, 960, plan);
        ASSERT_EQ(plan.screen.size(), 6u);
        const ScreenVertex& v = plan.screen[0];
        EXPECT_EQ(v.kind, static_cast<float>(ScreenKind::Glyph));
        EXPECT_NEAR(v.q0, c.texels, 1e-4f) << c.width;
        EXPECT_FLOAT_EQ(v.p3, c.width > 0.f ? label.outlineColor.a * 0.5f : 0.f) << c.width;
    }
}

TEST(UiPlan, AModelPictureIsDrawnIntoItsCellOncePerRevisionAndAnewWhenShownLarger)
{
    Platform::Picture red;
    red.kind = Platform::Picture::Kind::Model;
    red.shapes = {{Platform::PrimitiveKind::Capsule, Vec3(0.f, 0.9f, 0.f), {1.f, 0.f, 0.f, 0.f}, Vec3(0.6f),
        Colour::Red(), -1}};
    Platform::Image image;
    Platform::FrameDescription frame;
    frame.ui.items = {ImageItem(image, {100.f, 100.f, 200.f, 150.f})};
    frame.ui.items[0].picture = &red;
    FramePlanner planner;
    ScenePlan plan;

    planner.Plan(frame, 1080, 1920, plan);
    ASSERT_EQ(plan.pictureRenders.size(), 1u);
    const PictureRender first = plan.pictureRenders[0];
    EXPECT_EQ(first.picture, &red);
    EXPECT_EQ(first.size, 192); // 150 pixels shown, in steps of 64
    ASSERT_EQ(plan.screen.size(), 6u);
    // A square in the middle of the element, sampling the cell (bottom row first).
    EXPECT_EQ(Bounds(plan, 0, 6), (Platform::Rect {125.f, 100.f, 150.f, 150.f}));
    const ScreenVertex& bottomLeft = plan.screen[0];
    EXPECT_EQ(bottomLeft.kind, static_cast<float>(ScreenKind::Picture));
    EXPECT_FLOAT_EQ(bottomLeft.u, static_cast<float>(first.x) / kPictureAtlasWidth);
    EXPECT_FLOAT_EQ(bottomLeft.v, static_cast<float>(first.y) / kPictureAtlasHeight);

    planner.Plan(frame, 1080, 1920, plan);
    EXPECT_TRUE(plan.pictureRenders.empty()) << "drawn once";
    ++red.revision;
    planner.Plan(frame, 1080, 1920, plan);
    ASSERT_EQ(plan.pictureRenders.size(), 1u) << "drawn again when it changed";
    EXPECT_EQ(plan.pictureRenders[0].x, first.x);
    frame.ui.items[0] = ImageItem(image, {0.f, 0.f, 900.f, 900.f});
    frame.ui.items[0].picture = &red;
    planner.Plan(frame, 1080, 1920, plan);
    ASSERT_EQ(plan.pictureRenders.size(), 1u) << "drawn larger when shown larger";
    EXPECT_EQ(plan.pictureRenders[0].size, 512);
}

TEST(UiPlan, WhenThePictureAtlasFillsUpEveryPictureShownIsDrawnAnewWhereItIsSampled)
{
    // Twelve pictures at the largest size take more than the atlas holds.
    std::vector<Platform::Picture> pictures(12);
    Platform::Image image;
    Platform::FrameDescription frame;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        pictures[i].kind = Platform::Picture::Kind::Model;
        frame.ui.items.push_back(ImageItem(image, {0.f, 0.f, 600.f, 600.f}));
        frame.ui.items.back().picture = &pictures[i];
    }
    FramePlanner planner;
    ScenePlan plan;
    planner.Plan(frame, 2560, 1600, plan);
    // Each item samples the cell its picture was drawn into this frame.
    ASSERT_EQ(plan.screen.size(), 6u * pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const ScreenVertex& v = plan.screen[6 * i];
        const auto drawn = std::find_if(plan.pictureRenders.begin(), plan.pictureRenders.end(),
            [&](const PictureRender& r) { return r.picture == &pictures[i]; });
        ASSERT_NE(drawn, plan.pictureRenders.end()) << i;
        EXPECT_FLOAT_EQ(v.u, static_cast<float>(drawn->x) / kPictureAtlasWidth) << i;
        EXPECT_FLOAT_EQ(v.v, static_cast<float>(drawn->y) / kPictureAtlasHeight) << i;
        EXPECT_LE(drawn->x + drawn->size, kPictureAtlasWidth);
        EXPECT_LE(drawn->y + drawn->size, kPictureAtlasHeight);
    }
}

TEST(UiPlan, APictureIsFramedWholeByItsOwnCameraOnAClearBackground)
{
    Platform::Picture weapon;
    weapon.kind = Platform::Picture::Kind::Model;
    weapon.shapes = {{Platform::PrimitiveKind::Cylinder, Vec3(3.f, 1.4f, -2.f), {1.f, 0.f, 0.f, 0.f},
        Vec3(0.12f, 0.8f, 0.12f), Colour::White(), -1}};
    Platform::FrameDescription frame;
    DescribePicture(weapon, frame);
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_FALSE(frame.cameras[0].clearToSkybox);
    EXPECT_EQ(frame.cameras[0].clearColor.a, 0.f);
    EXPECT_FALSE(frame.fog.enabled);
    FramePlanner planner;
    ScenePlan plan;
    planner.Plan(frame, 256, 256, plan);
    ASSERT_EQ(plan.instances.size(), 1u);
    // The cylinder's ends both land inside the picture, and it fills a good part of it.
    const glm::mat4 viewProjection = plan.projection * plan.view;
    float lowest = 1.f;
    float highest = -1.f;
    for (const float y : {-1.f, 1.f}) {
        const glm::vec4 clip = viewProjection * plan.instances[0].model * glm::vec4(0.f, y, 0.f, 1.f);
        const Vec2 ndc = Vec2(clip) / clip.w;
        EXPECT_LT(std::abs(ndc.x), 1.f);
        EXPECT_LT(std::abs(ndc.y), 1.f);
        lowest = std::min(lowest, ndc.y);
        highest = std::max(highest, ndc.y);
    }
    EXPECT_GT(highest - lowest, 1.f);
}

// A number over a runner: one glyph of its own plane, 0.6 units across.
struct Numbers : ::testing::Test {
    Platform::Engine engine;
    Platform::TextLabel* label = nullptr;
    Platform::FrameDescription frame;
    FramePlanner planner;
    ScenePlan plan;

    void SetUp() override
    {
        label = &engine.CreateObject("Number").AddComponent<Platform::TextLabel>();
        label->text = "7";
        label->fontSize = 0.6f;
        label->inWorld = true;
        label->fadeNear = 20.f;
        label->fadeFar = 40.f;
        Platform::FrameCamera camera; // at the origin, looking down +z
        frame.cameras.push_back(camera);
        Platform::Ui::DrawGlyph g;
        g.corners[0] = {-0.3f, -0.3f};
        g.corners[1] = {0.3f, -0.3f};
        g.corners[2] = {0.3f, 0.3f};
        g.corners[3] = {-0.3f, 0.3f};
        frame.ui.worldGlyphs = {g};
    }

    void Add(const Vec3& at)
    {
        Platform::Ui::WorldText t;
        t.text = label;
        t.position = at;
        t.glyphCount = 1;
        frame.ui.worldTexts.push_back(t);
    }

    // The drawn numbers' opacities, by where they were asked, nearest first.
    std::vector<float> Shown()
    {
        planner.Plan(frame, 540, 960, plan);
        std::vector<float> out;
        for (std::size_t i = 6; i < plan.screen.size(); i += 12) { // each glyph over its drop shadow
            out.push_back(plan.screen[i].a);
        }
        return out;
    }
};

TEST_F(Numbers, FadeWithDistanceBetweenTheirNearAndFarDistances)
{
    Add({0.f, 0.f, 10.f}); // near: whole
    Add({0.f, 1.5f, 30.f}); // halfway: half faded
    Add({0.f, -1.5f, 45.f}); // past far: gone
    const std::vector<float> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FLOAT_EQ(shown[0], 1.f);
    EXPECT_NEAR(shown[1], 0.5f, 0.01f);
}

TEST_F(Numbers, NeverPileUpANearerNumberHidesOneBehindIt)
{
    Add({0.f, 0.f, 12.f}); // behind the next, a little to the side
    Add({0.05f, 0.f, 10.f});
    Add({1.5f, 0.f, 10.f}); // apart: shown
    EXPECT_EQ(Shown().size(), 2u);
    const Platform::Rect nearer = Bounds(plan, 6, 6);
    EXPECT_NEAR(nearer.Centre().x, 270.f + 0.05f / 10.f * plan.projection[0][0] * 270.f, 1.f);
}

TEST_F(Numbers, AreNeverCutByTheScreensEdgeAndFadeAsTheyNearIt)
{
    // The camera sees 60 degrees up and down; at 10 units ahead the screen's
    // right edge is about 3.25 units aside on a 540x960 view.
    const float edge = 10.f * std::tan(glm::radians(30.f)) * 540.f / 960.f;
    Add({edge, 0.f, 10.f}); // astride the edge: left out
    Add({edge - 0.35f, 0.f, 10.f}); // just inside: shown, faded
    Add({0.f, 0.f, 10.f}); // the middle: whole
    const std::vector<float> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GT(shown[0], 0.f);
    EXPECT_LT(shown[0], 1.f);
    EXPECT_FLOAT_EQ(shown[1], 1.f);
    for (const ScreenVertex& v : plan.screen) {
        EXPECT_LE(v.x, 540.f + 1.f); // the drop shadow may hang a pixel over
    }
}

} // namespace
