// The renderer's planning half: shapes, batching, figure poses, outlines,
// the UI's fills and labels placed in the world. No GL context needed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/gles/frame_plan.h"
#include "backends/gles/meshes.h"
#include "platform/engine.h"

namespace {

using namespace Ornel::Backends::Gles;
using Platform::Colour;
using Platform::Vec3;

// A camera behind and above the origin looking down the track, as a level has it.
Platform::FrameDescription Scene()
{
    Platform::FrameDescription frame;
    Platform::FrameCamera camera;
    camera.pose.position = {0.f, 9.f, -11.f};
    // A positive turn about x tips the +z view direction downwards: 30 degrees gives a forward of
    // about (0, -0.5, 0.87).
    camera.pose.rotation = glm::angleAxis(glm::radians(30.f), Vec3(1.f, 0.f, 0.f));
    frame.cameras.push_back(camera);
    frame.screenSize = {540.f, 960.f};
    return frame;
}

// figure is an index into frame.figures, and the planner poses the mesh along with that figure. -1
// leaves the mesh standing on its own.
Platform::FrameMesh Mesh(Platform::PrimitiveKind kind, const Vec3& at, const Colour& colour, int figure = -1)
{
    Platform::FrameMesh m;
    m.primitive = kind;
    m.pose.position = at;
    m.color = colour;
    m.figure = figure;
    return m;
}

// Takes a point of the shape's own space to where the instance puts it. The w of 1 lets the
// model's translation count, so the default point gives the place of the shape's origin.
Vec3 Where(const Instance& instance, const Vec3& local = Vec3(0.f))
{
    return Vec3(instance.model * glm::vec4(local, 1.f));
}

// Gives the first batch of that pass and shape, or null if there is none. The pointer goes into
// plan.batches, so it holds only until the plan is filled again or destroyed.
const Batch* Find(const ScenePlan& plan, Pass pass, Shape shape)
{
    for (const Batch& b : plan.batches) {
        if (b.pass == pass && b.shape == shape) {
            return &b;
        }
    }
    return nullptr;
}

TEST(Shapes, MatchTheEngineBoundsAndFaceOutwards)
{
    const std::pair<Shape, Platform::PrimitiveKind> cases[] = {
        {Shape::Cube, Platform::PrimitiveKind::Cube},
        {Shape::Sphere, Platform::PrimitiveKind::Sphere},
        {Shape::Capsule, Platform::PrimitiveKind::Capsule},
        {Shape::Cylinder, Platform::PrimitiveKind::Cylinder},
        {Shape::Plane, Platform::PrimitiveKind::Plane},
        {Shape::Quad, Platform::PrimitiveKind::Quad},
    };
    for (const auto& [shape, kind] : cases) {
        const MeshData mesh = BuildShape(shape);
        ASSERT_GT(mesh.indices.size(), 0u) << Platform::ToString(kind);
        Vec3 lo(1e9f);
        Vec3 hi(-1e9f);
        for (std::size_t v = 0; v < mesh.VertexCount(); ++v) {
            // A vertex is six floats, three of position and then three of normal, hence the stride
            // of 6 here and the offsets 3 to 5 below.
            const Vec3 p(mesh.vertices[v * 6], mesh.vertices[v * 6 + 1], mesh.vertices[v * 6 + 2]);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const Platform::Bounds bounds = Platform::PrimitiveBounds(kind);
        // Compares the extents on all three axes at once; where the shape's centre lies is not
        // part of this check.
        EXPECT_NEAR(glm::length((hi - lo) - bounds.size), 0.f, 1e-4f) << Platform::ToString(kind);
        // Every triangle's winding agrees with its normals, so one cull mode fits all.
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            auto pos = [&](std::size_t i) {
                const std::size_t v = mesh.indices[i] * 6u;
                return Vec3(mesh.vertices[v], mesh.vertices[v + 1], mesh.vertices[v + 2]);
            };
            const std::size_t n = mesh.indices[t] * 6u;
            const Vec3 normal(mesh.vertices[n + 3], mesh.vertices[n + 4], mesh.vertices[n + 5]);
            // The cross product of two edges points to the side from which the corners run
            // anticlockwise, so a dot product below zero with the stored normal means a flipped
            // triangle. One of zero area gives 0 and passes, and the small tolerance absorbs
            // rounding.
            const Vec3 face = glm::cross(pos(t + 1) - pos(t), pos(t + 2) - pos(t));
            EXPECT_GE(glm::dot(face, normal), -1e-6f) << Platform::ToString(kind) << " triangle " << t / 3;
        }
    }
}

TEST(FramePlan, AThousandRunnersCostTheSameHandfulOfDrawsAsOne)
{
    auto plan = [](int runners) {
        Platform::FrameDescription frame = Scene();
        // A single default outline at index 0, shared by all the scanned heads below.
        frame.outlines.push_back({});
        for (int i = 0; i < runners; ++i) {
            Platform::FrameFigure figure;
            // Lays the runners out in rows of 20: runner 45 stands at x 5, z 2.
            figure.pose.position = {static_cast<float>(i % 20), 0.f, static_cast<float>(i / 20)};
            figure.state = nullptr;
            frame.figures.push_back(figure);
            const Vec3 at = figure.pose.position;
            frame.meshes.push_back(
                Mesh(Platform::PrimitiveKind::Capsule, at + Vec3(0.f, 0.9f, 0.f), Colour::White(), i));
            auto head = Mesh(Platform::PrimitiveKind::Sphere, at + Vec3(0.f, 1.85f, 0.f), Colour::Red(), i);
            // Runner 0 is scanned, so even the plan for one runner has a hull batch. Without it
            // the two batch counts below could not match.
            head.outline = i % 2 == 0 ? 0 : -1; // half of them scanned
            frame.meshes.push_back(head);
        }
        FramePlanner planner;
        ScenePlan out;
        planner.Plan(frame, 540, 960, out);
        return out;
    };
    const ScenePlan one = plan(1);
    const ScenePlan crowd = plan(1000);
    // Instances grow with the crowd while batches do not, because figures share batches by pass
    // and shape.
    EXPECT_EQ(crowd.batches.size(), one.batches.size());
    EXPECT_EQ(crowd.DrawCalls(), one.DrawCalls());
    EXPECT_LE(crowd.DrawCalls(), 8);
    // Torso, head, two eyes, two legs, a shadow each, and a hull for every scanned head.
    EXPECT_EQ(crowd.instances.size(), 1000u * 7u + 500u);
    const Batch* legs = Find(crowd, Pass::Opaque, Shape::Capsule);
    ASSERT_NE(legs, nullptr);
    // A torso and two legs for each of 1000 runners. The frame supplies just the torso and the
    // head; the planner adds the legs, eyes and shadow.
    EXPECT_EQ(legs->count, 3000u);
    // Passes come in drawing order, so the hulls and shadows land on finished figures.
    EXPECT_TRUE(std::is_sorted(crowd.batches.begin(), crowd.batches.end(),
        [](const Batch& a, const Batch& b) { return a.pass < b.pass; }));
}

TEST(FramePlan, FiguresFallForDieAndTurnOverForRoll)
{
    // A figure holds a pointer to its state's name, so these strings are declared outside the loop
    // and outlive the plans made from them.
    const std::string run = "Run";
    const std::string die = "Die";
    const std::string roll = "Roll";
    struct Case {
        const char* name;
        const std::string* state;
        float time;
        float minHeadY, maxHeadY; // where the head (1.85 up when standing) ends
    };
    // The roll takes 0.9 seconds, so 0.45 is half a turn. A head at 1.85 turned over about a point
    // at height h ends at 2h - 1.85, so the range of -0.1 to 0.1 puts the waist between 0.875 and
    // 0.975. The fall is checked at its start and after one second, where the head must lie within
    // half a unit of the ground.
    const Case cases[] = {
        {"standing", &run, 0.2f, 1.84f, 1.86f},
        {"just shot", &die, 0.f, 1.84f, 1.86f},
        {"fallen", &die, 1.f, 0.f, 0.5f},
        {"half a roll", &roll, 0.45f, -0.1f, 0.1f}, // upside down about the waist
        {"roll done", &roll, 0.9f, 1.84f, 1.86f},
    };
    for (const Case& c : cases) {
        Platform::FrameDescription frame = Scene();
        Platform::FrameFigure figure;
        figure.state = c.state;
        figure.stateTime = c.time;
        figure.speed = 1.f;
        frame.figures.push_back(figure);
        frame.meshes.push_back(Mesh(Platform::PrimitiveKind::Sphere, {0.f, 1.85f, 0.f}, Colour::Red(), 0));
        FramePlanner planner;
        ScenePlan plan;
        planner.Plan(frame, 540, 960, plan);
        const Batch* head = Find(plan, Pass::Opaque, Shape::Sphere);
        ASSERT_NE(head, nullptr) << c.name;
        const float y = Where(plan.instances[head->first]).y; // the head comes before its eyes
        EXPECT_GE(y, c.minHeadY) << c.name;
        EXPECT_LE(y, c.maxHeadY) << c.name;
    }
}

TEST(FramePlan, LegsSwingWithSpeedAndStayStillAtRest)
{
    auto feet = [](float speed) {
        Platform::FrameDescription frame = Scene();
        const std::string run = "Run";
        Platform::FrameFigure figure;
        figure.state = &run;
        figure.stateLength = 0.6f;
        figure.stateTime = 0.15f; // a quarter of the cycle: legs apart
        figure.speed = speed;
        // No torso mesh goes with this figure, so the capsule batch found below starts with the
        // legs and first and first + 1 are the two of them.
        frame.figures.push_back(figure);
        FramePlanner planner;
        ScenePlan plan;
        planner.Plan(frame, 540, 960, plan);
        const Batch* legs = Find(plan, Pass::Opaque, Shape::Capsule);
        // ASSERT_NE is not possible here: it returns without a value, and this lambda has to
        // return a pair.
        EXPECT_NE(legs, nullptr);
        // The bottom of each leg capsule.
        const Vec3 a = Where(plan.instances[legs->first], {0.f, -1.f, 0.f});
        const Vec3 b = Where(plan.instances[legs->first + 1], {0.f, -1.f, 0.f});
        return std::make_pair(a, b);
    };
    const auto [restA, restB] = feet(0.f);
    // At no speed the stride must vanish although stateTime is still a quarter into the cycle, so
    // the swing depends on speed as well as time.
    EXPECT_NEAR(restA.z, 0.f, 1e-4f);
    EXPECT_NEAR(restB.z, 0.f, 1e-4f);
    EXPECT_NEAR(restA.y, 0.f, 0.06f); // feet on the ground
    const auto [runA, runB] = feet(1.f);
    EXPECT_GT(std::fabs(runA.z - runB.z), 0.4f);
    EXPECT_LT(runA.z * runB.z, 0.f); // one forward, one back
}

TEST(FramePlan, ClearShapesDrawAfterOpaqueOnesAndOutlinesFollowTheirMesh)
{
    Platform::FrameDescription frame = Scene();
    // The see-through cube, with an alpha of 0.35, is added first on purpose: the planner has to
    // move it behind the opaque one and its outline.
    frame.meshes.push_back(Mesh(Platform::PrimitiveKind::Cube, {0.f, 1.f, 5.f}, {0.7f, 0.85f, 1.f, 0.35f}));
    frame.meshes.push_back(Mesh(Platform::PrimitiveKind::Cube, {0.f, 0.f, 0.f}, Colour::White()));
    Platform::FrameOutline outline;
    outline.color = {1.f, 0.2f, 0.15f, 1.f};
    outline.dilateShift = 1.f;
    frame.outlines.push_back(outline);
    // back() is the white cube, so the outline belongs to the opaque mesh and index 0 refers to
    // the outline just added.
    frame.meshes.back().outline = 0;
    FramePlanner planner;
    ScenePlan plan;
    planner.Plan(frame, 540, 960, plan);
    ASSERT_EQ(plan.batches.size(), 3u);
    EXPECT_EQ(plan.batches[0].pass, Pass::Opaque);
    EXPECT_EQ(plan.batches[1].pass, Pass::Outline);
    EXPECT_EQ(plan.batches[2].pass, Pass::Transparent);
    const Instance& hull = plan.instances[plan.batches[1].first];
    EXPECT_EQ(hull.color, outline.color);
    // The outline's dilateShift of 1 has to reach the hull as a positive widening, or the hull
    // would coincide with the mesh it surrounds.
    EXPECT_GT(hull.shade.y, 0.f);
    EXPECT_EQ(hull.shade.x, 0.f); // flat, not lit
}

TEST(FramePlan, NoCameraDrawsOnlyTheUi)
{
    Platform::FrameDescription frame;
    // There is a mesh to draw, so the empty batch list below comes from the lack of a camera and
    // not from an empty scene.
    frame.meshes.push_back(Mesh(Platform::PrimitiveKind::Cube, {0.f, 0.f, 0.f}, Colour::White()));
    FramePlanner planner;
    ScenePlan plan;
    planner.Plan(frame, 540, 960, plan);
    EXPECT_FALSE(plan.hasCamera);
    EXPECT_TRUE(plan.batches.empty());
    EXPECT_EQ(plan.DrawCalls(), 0);
}

TEST(FramePlan, ImageFillsCutTheirRectangle)
{
    struct Case {
        Platform::FillMethod method;
        float fill;
        float maxX, maxY; // the cut's far corner, 0 to 1 across the rectangle
        bool drawn;
    };
    const Case cases[] = {
        {Platform::FillMethod::Horizontal, 0.5f, 0.5f, 1.f, true},
        {Platform::FillMethod::Vertical, 0.25f, 1.f, 0.25f, true},
        {Platform::FillMethod::Horizontal, 0.f, 0.f, 0.f, false},
        {Platform::FillMethod::Radial360, 0.25f, 1.f, 1.f, true}, // the top-right quarter
    };
    for (const Case& c : cases) {
        Platform::Image image;
        image.fillMethod = c.method;
        image.SetFillAmount(c.fill);
        Platform::FrameDescription frame;
        Platform::Ui::DrawItem item;
        item.kind = Platform::Ui::DrawKind::Image;
        item.rect = {100.f, 200.f, 200.f, 100.f};
        // The corners run bottom left, bottom right, top right, top left, with y growing up the
        // screen. They repeat rect, and both have to describe the same rectangle.
        item.corners[0] = {100.f, 200.f};
        item.corners[1] = {300.f, 200.f};
        item.corners[2] = {300.f, 300.f};
        item.corners[3] = {100.f, 300.f};
        item.image = &image;
        frame.ui.items.push_back(item);
        FramePlanner planner;
        ScenePlan plan;
        planner.Plan(frame, 540, 960, plan);
        if (!c.drawn) {
            // A fill of nothing must leave no vertices at all, not a quad of zero width.
            EXPECT_TRUE(plan.screen.empty()) << c.fill;
            continue;
        }
        ASSERT_FALSE(plan.screen.empty());
        // The box around all the vertices drawn. The checks compare this box, so they do not
        // depend on how many triangles a cut is made of.
        float lx = 1e9f, ly = 1e9f, hx = -1e9f, hy = -1e9f;
        for (const ScreenVertex& v : plan.screen) {
            lx = std::min(lx, v.x);
            ly = std::min(ly, v.y);
            hx = std::max(hx, v.x);
            hy = std::max(hy, v.y);
        }
        if (c.method == Platform::FillMethod::Radial360) {
            EXPECT_NEAR(lx, 200.f, 0.5f); // from the centre
            EXPECT_NEAR(ly, 250.f, 0.5f);
        } else {
            EXPECT_NEAR(lx, 100.f, 1e-3f);
            EXPECT_NEAR(ly, 200.f, 1e-3f);
        }
        // Half across gives 100 + 200 * 0.5 = 200, and a quarter up gives 200 + 100 * 0.25 = 225.
        // The radial quarter reaches the far corner at (300, 300).
        EXPECT_NEAR(hx, 100.f + 200.f * c.maxX, 0.5f);
        EXPECT_NEAR(hy, 200.f + 100.f * c.maxY, 0.5f);
    }
}

// A glyph of the label's own plane: a unit square centred on the point.
Platform::Ui::DrawGlyph Square()
{
    Platform::Ui::DrawGlyph g;
    // The sides are 0.6 long, the same figure the labels in these tests use as their fontSize.
    g.corners[0] = {-0.3f, -0.3f};
    g.corners[1] = {0.3f, -0.3f};
    g.corners[2] = {0.3f, 0.3f};
    g.corners[3] = {-0.3f, 0.3f};
    g.uvMax = {1.f, 1.f};
    return g;
}

// Where each label's glyph landed on screen: the centre and height of its
// last quad (the glyph itself, drawn over its shadow).
std::vector<std::pair<Platform::Vec2, float>> Placed(const ScenePlan& plan)
{
    std::vector<std::pair<Platform::Vec2, float>> out;
    // A one-glyph label takes 12 vertices, six for the shadow and then six for the glyph, so the
    // walk starts at 6 and steps by 12. Vertices 0 and 2 of a quad are opposite corners, which is
    // enough for its centre and height. Labels of more glyphs would be read as several.
    for (std::size_t i = 6; i + 6 <= plan.screen.size(); i += 12) {
        const ScreenVertex& bl = plan.screen[i];
        const ScreenVertex& tr = plan.screen[i + 2];
        out.push_back({{(bl.x + tr.x) * 0.5f, (bl.y + tr.y) * 0.5f}, tr.y - bl.y});
    }
    return out;
}

TEST(FramePlan, WorldLabelsSitWhereTheCameraSeesThemAndShrinkWithDistance)
{
    Platform::FrameDescription frame = Scene();
    Platform::Engine engine;
    auto& label = engine.CreateObject("Number").AddComponent<Platform::TextLabel>();
    label.text = "7";
    label.fontSize = 0.6f;
    label.inWorld = true;
    frame.ui.worldGlyphs = {Square()};
    Platform::Ui::WorldText near;
    near.text = &label;
    near.position = {0.f, 2.5f, 0.f};
    near.glyphCount = 1;
    Platform::Ui::WorldText far = near;
    // The camera stands at z -11, so this label is 51 units along the track from it, the near one
    // 11, and the one at z -30 is 19 units behind.
    far.position = {0.f, 2.5f, 40.f};
    Platform::Ui::WorldText behind = near;
    behind.position = {0.f, 2.5f, -30.f};
    frame.ui.worldTexts = {near, far, behind};
    FramePlanner planner;
    ScenePlan plan;
    planner.Plan(frame, 540, 960, plan);
    auto placed = Placed(plan);
    ASSERT_EQ(placed.size(), 2u); // the one behind the camera is left out
    EXPECT_NEAR(placed[0].first.x, 270.f, 0.5f); // on the centre line
    EXPECT_GT(placed[1].first.y, placed[0].first.y); // further up the screen
    EXPECT_GT(placed[0].second, placed[1].second); // and smaller
    EXPECT_EQ(plan.screen.back().kind, static_cast<float>(ScreenKind::Glyph));

    // Bent sideways at the level's scale: the far label lands where the bent
    // point projects, the near one (before the bend starts) stays.
    frame.bend = {true, 0.002f, 0.f, 15.f};
    // The same planner and plan are used again. The new result replaces the old one, as the count
    // of two below confirms.
    planner.Plan(frame, 540, 960, plan);
    placed = Placed(plan);
    ASSERT_EQ(placed.size(), 2u);
    // At 11 units along the track the near label is short of the bend's start at 15, so it must
    // not move.
    EXPECT_NEAR(placed[0].first.x, 270.f, 0.5f);
    // 51 units ahead of the camera, 36 past the start: 0.002 * 36^2 aside.
    const glm::vec4 clip = plan.projection * plan.view * glm::vec4(2.592f, 2.5f, 40.f, 1.f);
    EXPECT_NEAR(placed[1].first.x, (clip.x / clip.w * 0.5f + 0.5f) * 540.f, 0.5f);
    // The unbent label sits at 270, so this makes sure the bend shows on screen by 20 pixels or
    // more and is not lost in the tolerance above.
    EXPECT_GT(placed[1].first.x, 290.f);
}

TEST(FramePlan, BendPointMovesAPointBySizeTimesTheSquareOfItsDistancePastTheStart)
{
    const Vec3 camera {0.f, 8.f, -11.f};
    struct Case {
        const char* name;
        Vec3 at;
        Platform::FrameBend bend;
        Vec3 expected;
    };
    // The fields of a bend are on or off, the sideways size, the vertical size and the start
    // distance. Distance is counted along z alone, so the camera's height of 8 plays no part. The
    // vertical size is taken away from y: 0.0005 * 1936 = 0.968 lowers 2 to 1.032. The point at z
    // -5 is exactly 6 ahead and so 0 past the start, and a point behind the camera stays put
    // although its squared distance would be large.
    const Case cases[] = {
        // 50 ahead, 44 past the start: 1936 square units.
        {"aside", {1.f, 0.f, 39.f}, {true, 0.002f, 0.f, 6.f}, {4.872f, 0.f, 39.f}},
        {"aside the other way and down", {0.f, 2.f, 39.f}, {true, -0.001f, 0.0005f, 6.f},
            {-1.936f, 1.032f, 39.f}},
        {"at the start", {3.f, 1.f, -5.f}, {true, 0.5f, 0.5f, 6.f}, {3.f, 1.f, -5.f}},
        {"behind the camera", {3.f, 1.f, -40.f}, {true, 0.5f, 0.5f, 0.f}, {3.f, 1.f, -40.f}},
        {"no bender", {1.f, 2.f, 90.f}, {false, 0.5f, 0.5f, 0.f}, {1.f, 2.f, 90.f}},
    };
    for (const Case& c : cases) {
        const Vec3 bent = BendPoint(c.at, c.bend, camera);
        EXPECT_NEAR(bent.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(bent.y, c.expected.y, 1e-3f) << c.name;
        // Compared exactly, since bending shifts a point in x and y and must leave z untouched.
        EXPECT_EQ(bent.z, c.expected.z) << c.name;
    }
    // The vertex stage gets the bender's sizes as they are.
    Platform::FrameDescription frame = Scene();
    frame.bend = {true, 0.002f, 0.0005f, 6.f};
    FramePlanner planner;
    ScenePlan plan;
    planner.Plan(frame, 540, 960, plan);
    EXPECT_EQ(plan.bend.horizontalSize, 0.002f);
    EXPECT_EQ(plan.bend.verticalSize, 0.0005f);
    EXPECT_EQ(plan.bend.startDistance, 6.f);
}

TEST(FramePlan, TheLastCameraEnabledDrawsAndTheOneBeforeItDrawsOnceItGoes)
{
    Platform::Engine engine;
    auto& track = engine.CreateObject("TrackCamera");
    track.GetTransform().SetPosition({0.f, 8.f, -11.f});
    auto& first = track.AddComponent<Platform::Camera>();
    first.clearColor = {0.1f, 0.2f, 0.3f, 1.f};
    auto& side = engine.CreateObject("SideCamera");
    side.GetTransform().SetPosition({30.f, 2.f, 5.f});
    // Turned to look along -x from x 30, so the point ahead, at x 20 with the same y and z, lies
    // 10 units straight in front.
    side.GetTransform().SetRotation(Platform::Maths::LookRotation({-1.f, 0.f, 0.f}));
    auto& second = side.AddComponent<Platform::Camera>();
    second.clearColor = {0.7f, 0.1f, 0.1f, 1.f};
    // The track camera keeps its default here, which the sky checks below show to be the skybox.
    // The plan's sky flag therefore tells which camera was used.
    second.clearToSkybox = false;

    // Where a point in front of the side camera lands: the middle of the
    // screen only when the side camera draws.
    const Vec3 ahead {20.f, 2.f, 5.f};
    // Describes the engine anew on each call, so a camera switched on or off in between shows in
    // the next plan.
    auto plan = [&] {
        Platform::FrameDescription frame;
        Platform::DescribeFrame(engine, frame);
        FramePlanner planner;
        ScenePlan out;
        planner.Plan(frame, 540, 960, out);
        return out;
    };
    auto centred = [&](const ScenePlan& p) {
        const glm::vec4 clip = p.projection * p.view * glm::vec4(ahead, 1.f);
        // Dividing by w puts the middle of the screen at 0, 0. The test on w comes first, because
        // a point behind the camera could otherwise divide to the middle as well.
        return clip.w > 0.f && std::fabs(clip.x / clip.w) < 1e-3f && std::fabs(clip.y / clip.w) < 1e-3f;
    };

    ScenePlan both = plan();
    ASSERT_TRUE(both.hasCamera);
    EXPECT_EQ(both.cameraPosition, Vec3(30.f, 2.f, 5.f));
    EXPECT_EQ(both.clearColor, second.clearColor);
    EXPECT_FALSE(both.sky);
    EXPECT_TRUE(centred(both));

    second.SetEnabled(false);
    ScenePlan alone = plan();
    EXPECT_EQ(alone.cameraPosition, Vec3(0.f, 8.f, -11.f));
    EXPECT_EQ(alone.clearColor, first.clearColor);
    EXPECT_TRUE(alone.sky);
    // Seen from the track camera the point is 20 units off to the side, so the projection has
    // changed along with the position and colour.
    EXPECT_FALSE(centred(alone));

    // Enabled again, the side camera is the last once more.
    second.SetEnabled(true);
    EXPECT_TRUE(centred(plan()));
}

TEST(FramePlan, AWorldLabelWithAGlyphBehindTheCameraIsDroppedWhole)
{
    // A camera looking along +x: its labels' glyphs run along -z, and a
    // sideways bend pushes the glyphs further along z back past the camera.
    Platform::FrameDescription frame;
    Platform::FrameCamera camera;
    camera.pose.rotation = Platform::Maths::LookRotation({1.f, 0.f, 0.f});
    frame.cameras.push_back(camera);
    // With a size of -1 and a start of 0, a point at z 3 moves by -(3 * 3) = -9 in x. Bending
    // still goes by z although this camera looks along x.
    frame.bend = {true, -1.f, 0.f, 0.f};
    Platform::Engine engine;
    auto& label = engine.CreateObject("Number").AddComponent<Platform::TextLabel>();
    label.text = "17";
    label.fontSize = 0.6f;
    label.inWorld = true;
    Platform::Ui::DrawGlyph second = Square();
    for (Platform::Vec2& corner : second.corners) {
        // The label stands at x 5, so 9 units back puts this glyph near x -4, behind the camera at
        // the origin, while the first glyph stays in front.
        corner.x -= 3.f; // 3 units further along z: bent 9 units back
    }
    // The straddling label takes the first two glyphs and the whole one the third, picked out by
    // firstGlyph and glyphCount.
    frame.ui.worldGlyphs = {Square(), second, Square()};
    Platform::Ui::WorldText straddling;
    straddling.text = &label;
    straddling.position = {5.f, 0.f, 0.f}; // its first glyph 5 units ahead, unbent
    straddling.firstGlyph = 0;
    straddling.glyphCount = 2;
    Platform::Ui::WorldText whole = straddling;
    // Its glyph spans z -0.8 to -0.2, all short of the start at 0, so nothing bends and the checks
    // below can project the plain position.
    whole.position = {5.f, 1.f, -0.5f}; // before the bend starts, and on screen
    whole.firstGlyph = 2;
    whole.glyphCount = 1;
    frame.ui.worldTexts = {straddling, whole};

    FramePlanner planner;
    ScenePlan plan;
    planner.Plan(frame, 540, 960, plan);
    const auto placed = Placed(plan);
    // Exactly one label may remain. Dropping only the glyph behind the camera would leave part of
    // the number on screen, and it would read as a different one.
    ASSERT_EQ(placed.size(), 1u) << "the straddling label's first glyph was kept";
    const glm::vec4 clip = plan.projection * plan.view * glm::vec4(whole.position, 1.f);
    EXPECT_NEAR(placed[0].first.x, (clip.x / clip.w * 0.5f + 0.5f) * 540.f, 0.5f);
    EXPECT_NEAR(placed[0].first.y, (clip.y / clip.w * 0.5f + 0.5f) * 960.f, 0.5f);
}

TEST(FramePlan, MaskedUiItemsDrawInRunsOfOneClip)
{
    Platform::FrameDescription frame;
    auto item = [](bool clipped, float x) {
        Platform::Ui::DrawItem i;
        i.kind = Platform::Ui::DrawKind::Image;
        i.rect = {x, 0.f, 10.f, 10.f};
        i.corners[0] = {x, 0.f};
        i.corners[1] = {x + 10.f, 0.f};
        i.corners[2] = {x + 10.f, 10.f};
        i.corners[3] = {x, 10.f};
        i.clipped = clipped;
        // The rectangle is filled in for unmasked items too; whether it applies is decided by
        // clipped alone.
        i.clip = {0.f, 0.f, 50.f, 50.f};
        return i;
    };
    // Items keep their order, so the last unmasked one cannot join the first: the four make runs
    // of one, two and one. Merging across the masked pair would change what is drawn over what.
    frame.ui.items = {item(false, 0.f), item(true, 10.f), item(true, 20.f), item(false, 30.f)};
    FramePlanner planner;
    ScenePlan plan;
    planner.Plan(frame, 540, 960, plan);
    ASSERT_EQ(plan.screenDraws.size(), 3u);
    EXPECT_FALSE(plan.screenDraws[0].clip);
    EXPECT_TRUE(plan.screenDraws[1].clip);
    EXPECT_EQ(plan.screenDraws[1].count, 12u); // both masked items
    // The run carries the clip its items share, so a masked item with another rectangle could not
    // belong to it.
    EXPECT_EQ(plan.screenDraws[1].clipRect, (Platform::Rect {0.f, 0.f, 50.f, 50.f}));
    EXPECT_FALSE(plan.screenDraws[2].clip);
}

} // namespace
