/*
 * Turns a frame description into flat lists for drawing: instances grouped into batches,
 * particles, and screen-space triangles. Plan empties the old lists, sets up the camera, then
 * handles figures, meshes, particles, world text and last the UI. That order matters, because
 * figures leave matrices that meshes look up by index, and world text is projected with the
 * camera's matrices. Atlas cells for model pictures outlive a frame, so a picture is queued for
 * rendering only when its cell is new or its revision differs. DescribePicture builds such a
 * description from a picture's own shapes and figures, with a camera fitted around them.
 */
#include "backends/gles/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace Ornel::Backends::Gles {
namespace {

using Platform::Colour;
using Platform::Vec3;

constexpr float kPi = std::numbers::pi_v<float>;

// The figure's parts in its own space (feet at the origin, facing +z).
constexpr Vec3 kHip {0.14f, 0.55f, 0.f}; // mirrored for the left leg
// The height of 0.3 serves twice: as the capsule's vertical scale and as the distance its centre
// hangs below the hip, which puts the top of the leg exactly at the hip.
constexpr Vec3 kLegSize {0.2f, 0.3f, 0.2f}; // a capsule 0.6 tall
constexpr float kLegSwing = 0.7f; // radians at full speed
constexpr Colour kLegColour {0.22f, 0.24f, 0.33f, 1.f};
constexpr float kFallSeconds = 0.35f; // from upright to lying
constexpr float kLyingLift = 0.25f; // keeps the fallen torso above the ground
constexpr float kRollCentre = 0.9f; // height the roll turns about
constexpr float kRollSeconds = 0.9f; // one turn
constexpr float kShadowSize = 1.3f; // disc across, in figure units
constexpr Colour kShadowColour {0.f, 0.f, 0.05f, 0.28f};
constexpr Colour kEyeColour {0.1f, 0.1f, 0.14f, 1.f};
constexpr Vec3 kEye {0.17f, 0.08f, 0.42f}; // on a unit head, mirrored for the left eye
constexpr float kEyeSize = 0.16f; // of the head
constexpr float kOutlineWidth = 0.025f; // world units at no dilation
constexpr float kOutlineDilate = 0.06f; // more at full dilation

glm::mat4 Scale(const Vec3& s)
{
    return glm::scale(glm::mat4(1.f), s);
}
glm::mat4 Translate(const Vec3& t)
{
    return glm::translate(glm::mat4(1.f), t);
}
glm::mat4 RotateX(float radians)
{
    return glm::rotate(glm::mat4(1.f), radians, {1.f, 0.f, 0.f});
}

// Eases from 0 to 1 with no slope at either end, and holds there for input outside that range. An
// input of 0.25 gives 0.0625 * 2.5 = 0.15625.
float SmoothStep(float t)
{
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

// A null name matches nothing, so a figure without a state neither falls nor rolls.
bool Is(const std::string* name, std::string_view wanted)
{
    return name != nullptr && *name == wanted;
}

// The fall or the roll of a figure, in its own space.
glm::mat4 FigureMotion(const Platform::FrameFigure& figure)
{
    if (Is(figure.state, "Die")) {
        // After kFallSeconds k stays at 1 and the figure remains lying. Halfway, at 0.175 seconds,
        // k is 0.5: a tilt of 45 degrees and a lift of 0.125.
        const float k = SmoothStep(figure.stateTime / kFallSeconds);
        // Backwards, away from the watcher's shot, about the heels.
        return Translate({0.f, kLyingLift * k, 0.f}) * RotateX(-0.5f * kPi * k);
    }
    if (Is(figure.state, "Roll")) {
        // Held at one full turn, so a state that lasts longer than kRollSeconds ends upright. The
        // matrices apply from right to left: the roll's centre goes down to the origin, the body
        // turns, and the centre goes back up.
        const float turn = std::clamp(figure.stateTime / kRollSeconds, 0.f, 1.f);
        return Translate({0.f, kRollCentre, 0.f}) * RotateX(2.f * kPi * turn)
            * Translate({0.f, -kRollCentre, 0.f});
    }
    return glm::mat4(1.f);
}

// An outline of that fraction of the line height, in the atlas's distance
// pixels: what the distance field can draw, a pixel short of its reach.
float OutlineTexels(float fractionOfLine, const Platform::Font& font)
{
    // With an atlas line of 48 pixels and a distance range of 4, a fraction of 0.05 gives 2.4
    // pixels, while 0.1 would give 4.8 and is held at 3. A range of 1 or less leaves no outline at
    // all.
    const Platform::FontAtlas& atlas = font.Atlas();
    return std::clamp(fractionOfLine * atlas.pixelHeight, 0.f, std::max(atlas.distanceRange - 1.f, 0.f));
}

ScreenVertex At(const Platform::Vec2& p, float u, float v, const Colour& c, ScreenKind kind)
{
    // Sets only what all kinds share. The callers fill the other fields by kind: glyphs put their
    // outline's colour and width there, shapes their local corner, half size, radius and softness.
    ScreenVertex s;
    s.x = p.x;
    s.y = p.y;
    s.u = u;
    s.v = v;
    s.r = c.r;
    s.g = c.g;
    s.b = c.b;
    s.a = c.a;
    s.kind = static_cast<float>(kind);
    return s;
}

// A glyph quad through its corners (bottom left, bottom right, top right,
// top left) with an outline of that many atlas pixels; atlas v runs down
// from the top row.
void AppendGlyph(std::vector<ScreenVertex>& out, const Platform::Vec2 (&p)[4],
    const Platform::Ui::DrawGlyph& g, const Colour& c, const Colour& outline = {0.f, 0.f, 0.f, 0.f},
    float outlineWidth = 0.f)
{
    ScreenVertex v[4] = {At(p[0], g.uvMin.x, g.uvMax.y, c, ScreenKind::Glyph),
        At(p[1], g.uvMax.x, g.uvMax.y, c, ScreenKind::Glyph),
        At(p[2], g.uvMax.x, g.uvMin.y, c, ScreenKind::Glyph),
        At(p[3], g.uvMin.x, g.uvMin.y, c, ScreenKind::Glyph)};
    for (ScreenVertex& s : v) {
        s.p0 = outline.r;
        s.p1 = outline.g;
        s.p2 = outline.b;
        s.p3 = outline.a;
        s.q0 = outlineWidth;
    }
    // Two triangles that share the diagonal from corner 0 to corner 2. There are no indices, so
    // every quad takes six vertices.
    out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// A rectangle's shape: its corners on screen, the same corners relative to
// its centre in its own frame, its half size, corner radius and edge
// softness (pixels).
struct ShapeQuad {
    Platform::Vec2 corners[4];
    Platform::Vec2 local[4];
    Platform::Vec2 half {0.f};
    float radius = 0.f;
    float soft = 0.75f; // a pixel and a half of edge: smooth, not blurred
};

void AppendShape(std::vector<ScreenVertex>& out, const ShapeQuad& q, const Colour& c)
{
    ScreenVertex v[4];
    // Only the position and the local corner differ between the four vertices. Interpolating the
    // local corner tells each pixel where it lies in the shape, while half size, radius and
    // softness stay constant across the quad.
    for (int i = 0; i < 4; ++i) {
        v[i] = At(q.corners[i], 0.f, 0.f, c, ScreenKind::Shape);
        v[i].p0 = q.local[i].x;
        v[i].p1 = q.local[i].y;
        v[i].p2 = q.half.x;
        v[i].p3 = q.half.y;
        v[i].q0 = q.radius;
        v[i].q1 = q.soft;
    }
    out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// The shape of an element from its four corners: centre, axes and half size.
struct Frame2 {
    Platform::Vec2 centre {0.f};
    Platform::Vec2 axisX {1.f, 0.f};
    Platform::Vec2 axisY {0.f, 1.f};
    Platform::Vec2 half {0.f};
};

Frame2 FrameOf(const Platform::Vec2 (&c)[4])
{
    // The axes come from the edges, so a rotated element works too. Corners are expected as bottom
    // left, bottom right, top right, top left: (0,0), (4,0), (4,2), (0,2) give the centre (2,1)
    // and the half size (2,1). A side of zero length keeps its default axis, as dividing by it
    // would give no direction.
    Frame2 f;
    f.centre = (c[0] + c[2]) * 0.5f;
    const Platform::Vec2 x = c[1] - c[0];
    const Platform::Vec2 y = c[3] - c[0];
    f.half = {glm::length(x) * 0.5f, glm::length(y) * 0.5f};
    if (f.half.x > 0.f) {
        f.axisX = x / (2.f * f.half.x);
    }
    if (f.half.y > 0.f) {
        f.axisY = y / (2.f * f.half.y);
    }
    return f;
}

// A quad about the frame's centre with that half size; local holds its
// corners in the frame's own coordinates.
ShapeQuad QuadAbout(const Frame2& f, Platform::Vec2 half, Platform::Vec2 shift = Platform::Vec2(0.f))
{
    ShapeQuad q;
    const Platform::Vec2 signs[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
    for (int i = 0; i < 4; ++i) {
        q.local[i] = signs[i] * half;
        q.corners[i] = f.centre + shift + f.axisX * q.local[i].x + f.axisY * q.local[i].y;
    }
    // This is the frame's half size, not the one passed in. A quad can thus be drawn larger than
    // the shape it describes, which leaves room for a soft edge.
    q.half = f.half;
    return q;
}

// A pie from the top, clockwise, for a radial fill.
void AppendPie(std::vector<ScreenVertex>& out, const Platform::Rect& r, float fill, const Colour& c)
{
    constexpr int kSteps = 48;
    // A fill of 0.5 takes 24 steps and a fill of 0.01 takes one, so no step spans more than 7.5
    // degrees.
    const int steps = std::max(1, static_cast<int>(std::ceil(fill * kSteps)));
    const Platform::Vec2 centre = r.Centre();
    auto vertex = [&](Platform::Vec2 p) {
        ScreenVertex v = At(p, 0.f, 0.f, c, ScreenKind::Shape);
        v.p2 = v.p3 = 1.0e6f; // no edge of its own: the polygon is the shape
        return v;
    };
    auto edge = [&](float t) {
        // The angle starts at 90 degrees, straight up, and decreases, which is clockwise with y
        // pointing up. A fill of 0.25 ends at 0 degrees, pointing right. Width and height scale
        // separately, so a rectangle that is not square gives part of an ellipse.
        const float a = 0.5f * kPi - 2.f * kPi * fill * t;
        return vertex({centre.x + 0.5f * r.width * std::cos(a), centre.y + 0.5f * r.height * std::sin(a)});
    };
    const ScreenVertex mid = vertex(centre);
    for (int i = 0; i < steps; ++i) {
        out.insert(out.end(),
            {mid, edge(static_cast<float>(i) / static_cast<float>(steps)),
                edge(static_cast<float>(i + 1) / static_cast<float>(steps))});
    }
}

} // namespace

Vec3 BendPoint(const Vec3& world, const Platform::FrameBend& bend, const Vec3& camera)
{
    if (!bend.enabled) {
        return world;
    }
    // Nothing moves up to startDistance ahead of the camera; past it the shift grows with the
    // square of the distance. With the camera at z 0, a start of 10 and a vertical size of 0.001,
    // a point at z 30 sinks by 0.001 * 400 = 0.4. Distance is measured along world z, whichever
    // way the camera looks.
    const float ahead = std::max(0.f, world.z - camera.z - bend.startDistance);
    const float k = ahead * ahead;
    return {world.x + bend.horizontalSize * k, world.y - bend.verticalSize * k, world.z};
}

int ScenePlan::DrawCalls() const
{
    // Rendering pictures into the atlas is not part of this count.
    int calls = sky ? 1 : 0;
    calls += static_cast<int>(batches.size());
    calls += particles.empty() ? 0 : 1;
    calls += effectWeight > 0.f ? 1 : 0;
    calls += static_cast<int>(screenDraws.size());
    return calls;
}

// Fills a plan that may be reused from frame to frame: the lists are cleared, not replaced, which
// keeps their capacity. Without a camera the world's lists stay empty, but the UI is still
// planned.
void FramePlanner::Plan(const Platform::FrameDescription& frame, int width, int height, ScenePlan& plan)
{
    plan.width = width;
    plan.height = height;
    plan.instances.clear();
    plan.batches.clear();
    plan.particles.clear();
    plan.screen.clear();
    plan.screenDraws.clear();
    plan.pictureRenders.clear();
    plan.font = frame.ui.font;
    // Gather copies the buckets without emptying them, so without this the instances of the last
    // frame would be drawn again.
    for (auto& bucket : _buckets) {
        bucket.clear();
    }

    PlanCamera(frame, plan);
    plan.fog = frame.fog;
    plan.bend = frame.bend;
    plan.ambient = frame.sky.ambientColor;
    plan.effectWeight
        = frame.postEffect.profile != nullptr ? std::clamp(frame.postEffect.weight, 0.f, 1.f) : 0.f;
    if (plan.hasCamera) {
        // Figures must come before meshes, which read _figurePose, and Gather must follow both,
        // since they only fill the buckets.
        PlanFigures(frame);
        PlanMeshes(frame);
        Gather(plan);
        PlanParticles(frame, plan);
        PlanWorldText(frame, plan);
    }
    // Planned last, so that the UI's triangles come after the world's text in the same lists.
    PlanUi(frame, plan);
}

void FramePlanner::PlanCamera(const Platform::FrameDescription& frame, ScenePlan& plan) const
{
    plan.hasCamera = !frame.cameras.empty();
    plan.sky = false;
    plan.clearColor = Colour::Black();
    // The matrices are left as they were in this case, so whoever reads the plan has to check
    // hasCamera first.
    if (!plan.hasCamera) {
        return;
    }
    // The last camera enabled draws: a scene's own camera wins over one left
    // from before.
    const Platform::FrameCamera& camera = frame.cameras.back();
    const Platform::Quat rotation = camera.pose.rotation;
    // The shake is given along the camera's own axes, so it is rotated before it is added. The
    // shaken position is also the one that bending and distance fading measure from.
    const Vec3 position = camera.pose.position + rotation * frame.shakeOffset;
    const glm::mat4 world = Translate(position) * glm::mat4_cast(rotation);
    // The world has +z ahead of the camera; GL looks down -z.
    plan.view = Scale({1.f, 1.f, -1.f}) * glm::inverse(world);
    const float aspect
        = plan.height > 0 ? static_cast<float>(plan.width) / static_cast<float>(plan.height) : 1.f;
    plan.projection
        = glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip);
    plan.cameraPosition = position;
    plan.cameraRight = rotation * Vec3(1.f, 0.f, 0.f);
    plan.cameraUp = rotation * Vec3(0.f, 1.f, 0.f);
    plan.clearColor = camera.clearColor;
    plan.sky = camera.clearToSkybox;
    plan.skyHorizon = frame.sky.equatorColor;
    const Platform::Material* skybox = frame.sky.skybox;
    // Without a skybox colour the top of the sky is the horizon's colour taken six tenths of the
    // way to a fixed blue.
    plan.skyTop = skybox != nullptr && skybox->HasColor("_SkyColor")
        ? skybox->GetColor("_SkyColor")
        : Platform::Maths::Lerp(frame.sky.equatorColor, Colour {0.36f, 0.62f, 0.96f, 1.f}, 0.6f);
}

void FramePlanner::PlanFigures(const Platform::FrameDescription& frame)
{
    // Gets one entry per figure, in the frame's order, because meshes name their figure by its
    // index.
    _figurePose.clear();
    for (const Platform::FrameFigure& figure : frame.figures) {
        const glm::mat4 root = figure.pose.World();
        const glm::mat4 motion = FigureMotion(figure);
        // Meshes already carry world poses, so the motion has to apply to points in the world: the
        // inverse takes them into the figure's space, the motion moves them there, and root puts
        // them back. The legs below are built in the figure's space and use root * motion alone.
        _figurePose.push_back(root * motion * glm::inverse(root));
        const glm::mat4 body = root * motion;

        const bool dead = Is(figure.state, "Die");
        const float speed = dead ? 0.f : std::clamp(figure.speed, 0.f, 1.f);
        // A state without a length swings on a half-second cycle, which also avoids dividing by
        // zero.
        const float cycle = figure.stateLength > 0.f ? figure.stateLength : 0.5f;
        const float phase = 2.f * kPi * figure.stateTime / cycle;
        for (const float side : {1.f, -1.f}) {
            // Right leg forward at a quarter of the cycle, where the right foot lands.
            const float swing = side * std::sin(phase) * kLegSwing * speed;
            Instance leg;
            // From right to left: the capsule is sized, lowered until its top is at the origin,
            // swung, and moved to the hip. Swinging before that lowering would turn it about its
            // middle. The negative angle carries a foot below the hip towards +z, which is
            // forwards.
            leg.model = body * Translate({side * kHip.x, kHip.y, kHip.z}) * RotateX(-swing)
                * Translate({0.f, -kLegSize.y, 0.f}) * Scale(kLegSize);
            leg.color = kLegColour;
            Bucket(Pass::Opaque, Shape::Capsule).push_back(leg);
        }

        Instance shadow;
        const Vec3 at = figure.pose.position;
        const float size = kShadowSize * figure.pose.scale.x;
        // Built from the position alone, so the shadow stays flat while the figure turns, falls or
        // rolls. The lift of 0.02 keeps it from sharing a plane with ground at the figure's feet,
        // where the two would flicker.
        shadow.model = Translate({at.x, at.y + 0.02f, at.z}) * Scale({size, 1.f, size});
        shadow.color = kShadowColour;
        shadow.shade = {0.f, 0.f, 1.f, 0.f};
        Bucket(Pass::Shadow, Shape::Disc).push_back(shadow);
    }
}

void FramePlanner::PlanMeshes(const Platform::FrameDescription& frame)
{
    for (const Platform::FrameMesh& mesh : frame.meshes) {
        Shape shape = Shape::Cube;
        glm::mat4 model = mesh.pose.World();
        if (mesh.mesh != nullptr && !mesh.mesh->empty()) {
            // No mesh assets ship: a named mesh shows as its bounds.
            model = model * Translate(mesh.localBounds.center) * Scale(mesh.localBounds.size);
        } else if (!ShapeFor(mesh.primitive, shape)) {
            // A primitive with no shape to draw is left out altogether, along with its outline.
            continue;
        }
        // Any other index leaves the mesh where its own pose puts it.
        if (mesh.figure >= 0 && static_cast<std::size_t>(mesh.figure) < _figurePose.size()) {
            model = _figurePose[static_cast<std::size_t>(mesh.figure)] * model;
        }
        Instance instance;
        instance.model = model;
        instance.color = mesh.color;
        // An alpha of exactly 0.99 still counts as opaque. The same flag picks the pass, sets the
        // glass shading and rules out eyes.
        const bool clear = mesh.color.a < 0.99f;
        if (clear) {
            instance.shade.w = 1.f; // what the world draws see-through is glass
        }
        Bucket(clear ? Pass::Transparent : Pass::Opaque, shape).push_back(instance);
        if (shape == Shape::Sphere && mesh.figure >= 0 && !clear) {
            // Eyes on a figure's head show which way it faces: the watcher
            // turned to the track looks at the player.
            for (const float side : {1.f, -1.f}) {
                Instance eye;
                // Placed in the sphere's own space, so the eyes follow the head's size, its pose
                // and the figure's motion. Each opaque sphere with a figure index counts as a
                // head.
                eye.model = model * Translate({side * kEye.x, kEye.y, kEye.z}) * Scale(Vec3(kEyeSize));
                eye.color = kEyeColour;
                Bucket(Pass::Opaque, Shape::Sphere).push_back(eye);
            }
        }

        if (mesh.outline >= 0 && static_cast<std::size_t>(mesh.outline) < frame.outlines.size()) {
            const Platform::FrameOutline& outline = frame.outlines[static_cast<std::size_t>(mesh.outline)];
            // The hull shares the mesh's matrix and shape but replaces the whole shade, so an
            // outline round a see-through mesh is not glass. Its width runs from 0.025 at no
            // shift, through 0.055 at 0.5, to 0.085 at full shift.
            Instance hull = instance;
            hull.color = outline.color;
            hull.shade
                = {0.f, kOutlineWidth + kOutlineDilate * std::clamp(outline.dilateShift, 0.f, 1.f), 0.f, 0.f};
            Bucket(Pass::Outline, shape).push_back(hull);
        }
    }
}

void FramePlanner::Gather(ScenePlan& plan)
{
    // Batches come out by pass and then by shape, in the numeric order of the two enums, so
    // reordering those enums reorders the batches.
    for (int pass = 0; pass < kPassCount; ++pass) {
        for (int shape = 0; shape < kShapeCount; ++shape) {
            const auto& bucket = Bucket(static_cast<Pass>(pass), static_cast<Shape>(shape));
            if (bucket.empty()) {
                continue;
            }
            // The start is read before the bucket is appended, so these two steps cannot swap.
            // Three cubes followed by two spheres in a pass give the ranges (0, 3) and (3, 2).
            plan.batches.push_back({static_cast<Pass>(pass), static_cast<Shape>(shape),
                static_cast<std::uint32_t>(plan.instances.size()),
                static_cast<std::uint32_t>(bucket.size())});
            plan.instances.insert(plan.instances.end(), bucket.begin(), bucket.end());
        }
    }
}

void FramePlanner::PlanParticles(const Platform::FrameDescription& frame, ScenePlan& plan) const
{
    for (const Platform::FrameParticle& p : frame.particles) {
        // Particles that would not show are dropped here, so a frame with no others needs no draw
        // call for particles.
        if (p.size > 0.f && p.color.a > 0.f) {
            plan.particles.push_back({p.position, p.size, p.color});
        }
    }
}

void FramePlanner::PlanWorldText(const Platform::FrameDescription& frame, ScenePlan& plan)
{
    // Works in two passes. The first projects each label to learn its box and depth; the second
    // goes from near to far, keeps the labels that fit and appends their glyphs. Choosing needs
    // the depths of all labels first, hence the list in between.
    const Platform::Ui::DrawList& ui = frame.ui;
    if (ui.worldTexts.empty()) {
        return;
    }
    const glm::mat4 viewProjection = plan.projection * plan.view;
    // The matrix entry is the cotangent of half the vertical field of view. At 60 degrees and a
    // height of 1000 pixels this gives 1.732 * 500 = 866, so one unit at depth 10 covers about 87
    // pixels.
    const float focal
        = plan.projection[1][1] * 0.5f * static_cast<float>(plan.height); // pixels per unit at depth 1
    const Colour shadow {0.f, 0.f, 0.f, 0.55f};
    const auto width = static_cast<float>(plan.width);
    const auto height = static_cast<float>(plan.height);
    auto project = [&](const Vec3& point, Platform::Vec2& screen, float* depth = nullptr) {
        // The bend is applied before projecting, so that a label stays with the bent world around
        // it.
        const glm::vec4 clip
            = viewProjection * glm::vec4(BendPoint(point, plan.bend, plan.cameraPosition), 1.f);
        // For a perspective projection w is the depth ahead of the camera. Close to zero the
        // division below would throw the point far off screen, and behind the camera it would
        // mirror it.
        if (clip.w <= 0.1f) {
            return false;
        }
        screen = {(clip.x / clip.w * 0.5f + 0.5f) * width, (clip.y / clip.w * 0.5f + 0.5f) * height};
        if (depth != nullptr) {
            *depth = clip.w;
        }
        return true;
    };
    // Turned to face the camera, so a number reads the right way round
    // whichever way its runner faces.
    auto glyphCorners
        = [&](const Platform::Ui::WorldText& label, const Platform::Ui::DrawGlyph& g, Platform::Vec2(&p)[4]) {
              const Vec3 right = plan.cameraRight * label.scale.x;
              const Vec3 up = plan.cameraUp * label.scale.y;
              for (int k = 0; k < 4; ++k) {
                  if (!project(label.position + right * g.corners[k].x + up * g.corners[k].y, p[k])) {
                      return false;
                  }
              }
              return true;
          };

    // Where each label would land, and how near it is.
    _labels.clear();
    for (std::uint32_t i = 0; i < ui.worldTexts.size(); ++i) {
        const Platform::Ui::WorldText& label = ui.worldTexts[i];
        // Labels whose glyph range runs past the list are skipped, as the loops below index it
        // without a further check.
        if (label.text == nullptr || label.glyphCount == 0
            || label.firstGlyph + label.glyphCount > ui.worldGlyphs.size()) {
            continue;
        }
        Platform::Vec2 centre;
        float depth = 0.f;
        // The order of the two tests matters, because depth is set only when the projection
        // succeeds. With a focal value of 866, a font size and scale of 1 at depth 250 give about
        // 3.5 pixels, so that label is dropped.
        if (!project(label.position, centre, &depth)
            || label.text->fontSize * label.scale.y * focal / depth < 4.f) {
            continue; // behind the camera, or too small to read
        }
        // Starting at opposite extremes lets the first corner set both ends of the box.
        Platform::Vec2 lo(std::numeric_limits<float>::max());
        Platform::Vec2 hi(std::numeric_limits<float>::lowest());
        bool visible = true;
        for (std::uint32_t k = 0; k < label.glyphCount && visible; ++k) {
            Platform::Vec2 p[4];
            visible = glyphCorners(label, ui.worldGlyphs[label.firstGlyph + k], p);
            for (const Platform::Vec2& v : p) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
        }
        if (visible) {
            _labels.push_back({i, depth, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}});
        }
    }
    // Nearest first: a nearer number hides one it would pile onto.
    std::sort(_labels.begin(), _labels.end(), [](const PlacedLabel& a, const PlacedLabel& b) {
        // Equal depths fall back to the label's index. std::sort does not keep the order of
        // equals, so without this two such labels could trade places, and with them which one is
        // hidden.
        return a.depth < b.depth || (a.depth == b.depth && a.label < b.label);
    });

    const auto first = static_cast<std::uint32_t>(plan.screen.size());
    _taken.clear();
    for (const PlacedLabel& placed : _labels) {
        const Platform::Ui::WorldText& label = ui.worldTexts[placed.label];
        const Platform::TextLabel& text = *label.text;
        const Platform::Rect& box = placed.box;
        // Wholly on screen, or not at all: no number cut by the edge; fading
        // out as it nears one.
        const float edge
            = std::min({box.x, box.y, width - (box.x + box.width), height - (box.y + box.height)});
        // The fade begins half a label's height from the edge: a box 40 high has a margin of 20,
        // so at 5 pixels from the edge it shows at a quarter of its strength. The minimum of 1
        // keeps a flat box from dividing by zero.
        const float margin = std::max(box.height * 0.5f, 1.f);
        if (edge < 0.f) {
            continue;
        }
        // The padded box is both tested and stored, so two labels need a gap of at least 4 pixels
        // along one axis. Boxes that merely touch do not count as overlapping.
        const Platform::Rect padded {box.x - 2.f, box.y - 2.f, box.width + 4.f, box.height + 4.f};
        bool covered = false;
        for (const Platform::Rect& other : _taken) {
            covered = covered
                || (padded.x < other.x + other.width && other.x < padded.x + padded.width
                    && padded.y < other.y + other.height && other.y < padded.y + padded.height);
        }
        if (covered) {
            continue;
        }
        float fade = std::clamp(edge / margin, 0.f, 1.f);
        // A far distance that is not beyond the near one turns this fade off and avoids dividing
        // by zero. With 20 and 40, a label 30 away keeps half its strength.
        if (text.fadeFar > text.fadeNear) {
            const float distance = glm::length(label.position - plan.cameraPosition);
            fade *= 1.f - SmoothStep((distance - text.fadeNear) / (text.fadeFar - text.fadeNear));
        }
        // Must come before the box is stored in _taken, or a label nobody sees would hide one
        // behind it.
        if (fade <= 0.f) {
            continue;
        }
        _taken.push_back(padded);
        Colour colour = label.color;
        colour.a *= fade;
        const bool outlined = text.outlineWidth > 0.f && plan.font != nullptr;
        Colour outline = text.outlineColor;
        // Multiplied by the faded alpha, so the outline disappears together with its text.
        outline.a *= colour.a;
        const float outlineWidth
            = outlined ? OutlineTexels(text.outlineWidth / text.fontSize, *plan.font) : 0.f;
        for (std::uint32_t k = 0; k < label.glyphCount; ++k) {
            const Platform::Ui::DrawGlyph& g = ui.worldGlyphs[label.firstGlyph + k];
            Platform::Vec2 p[4];
            // The result can be ignored: the first pass kept only labels whose corners all
            // project, and the camera has not changed since.
            glyphCorners(label, g, p);
            if (outlined) {
                AppendGlyph(plan.screen, p, g, colour, outline, outlineWidth);
                continue;
            }
            // A soft drop shadow keeps light numbers readable on a light road.
            const float drop = std::max(1.f, (p[2].y - p[1].y) * 0.08f);
            Platform::Vec2 s[4] = {p[0], p[1], p[2], p[3]};
            for (Platform::Vec2& v : s) {
                v += Platform::Vec2(drop, -drop);
            }
            // Appended before the glyph itself, so the glyph covers its own shadow. A neighbour's
            // shadow can still fall on the glyph before it.
            AppendGlyph(plan.screen, s, g, {shadow.r, shadow.g, shadow.b, shadow.a * colour.a});
            AppendGlyph(plan.screen, p, g, colour);
        }
    }
    const auto count = static_cast<std::uint32_t>(plan.screen.size()) - first;
    // All labels share one unclipped draw, and none is added when every label was dropped.
    if (count > 0) {
        plan.screenDraws.push_back({first, count, false, {}});
    }
}

const Platform::Rect* FramePlanner::PictureCell(
    const Platform::Picture& picture, float pixels, ScenePlan& plan)
{
    // Cells come in steps of 64 pixels up to 512: crisp where shown,
    // drawn again only when shown much larger.
    const int wanted = std::clamp((static_cast<int>(std::ceil(pixels)) + 63) / 64 * 64, 64, 512);
    Cell* cell = nullptr;
    for (Cell& c : _cells) {
        // A picture is known by its address, so it must stay in place for as long as its cell is
        // to be found again.
        if (c.picture == &picture) {
            cell = &c;
            break;
        }
    }
    // A cell larger than needed is kept, so a picture that shrinks is not drawn again. The
    // outgrown entry stays in the list, but its null picture matches no later lookup.
    if (cell != nullptr && cell->size < wanted) {
        cell->picture = nullptr; // outgrown: its space stays unused until the atlas starts again
        cell = nullptr;
    }
    if (cell == nullptr) {
        // Cells fill shelves from left to right. A shelf is as tall as its tallest cell: after one
        // holding cells of 64 and 128, the next starts 128 further on.
        if (_shelfX + wanted > kPictureAtlasWidth) {
            _shelfX = 0;
            _shelfY += _shelfHeight;
            _shelfHeight = 0;
        }
        if (_shelfY + wanted > kPictureAtlasHeight) {
            // Full: start again; what this frame placed already is placed anew.
            _cells.clear();
            _shelfX = _shelfY = _shelfHeight = 0;
            // Coordinates handed out earlier this frame are no longer valid; PlanUi reads this
            // flag to plan them anew.
            _atlasRestarted = true;
        }
        Cell made;
        made.picture = &picture;
        made.size = wanted;
        made.x = _shelfX;
        made.y = _shelfY;
        made.rect = {static_cast<float>(made.x) / static_cast<float>(kPictureAtlasWidth),
            static_cast<float>(made.y) / static_cast<float>(kPictureAtlasHeight),
            static_cast<float>(wanted) / static_cast<float>(kPictureAtlasWidth),
            static_cast<float>(wanted) / static_cast<float>(kPictureAtlasHeight)};
        _shelfX += wanted;
        _shelfHeight = std::max(_shelfHeight, wanted);
        _cells.push_back(made);
        cell = &_cells.back();
    }
    // Marked as up to date as soon as the render is queued, so two images of one picture queue it
    // once. Whoever takes the plan has to carry out its renders, because a skipped one is not
    // queued again while the cell and revision stay the same.
    if (cell->revision != picture.revision) {
        cell->revision = picture.revision;
        plan.pictureRenders.push_back({&picture, cell->x, cell->y, cell->size});
    }
    // The pointer leads into _cells, which the next call may grow or clear, so it must be used
    // before then.
    return &cell->rect;
}

void FramePlanner::PlanUi(const Platform::FrameDescription& frame, ScenePlan& plan)
{
    // These sizes mark where the UI begins, so that planning it again removes its own triangles
    // and leaves the world's text alone.
    const std::size_t screenStart = plan.screen.size();
    const std::size_t drawsStart = plan.screenDraws.size();
    _atlasRestarted = false;
    PlanUiItems(frame, plan);
    if (_atlasRestarted) {
        // Pictures placed before the restart point at cells given away since.
        plan.screen.resize(screenStart);
        plan.screenDraws.resize(drawsStart);
        plan.pictureRenders.clear();
        for (Cell& c : _cells) {
            // The first attempt marked its cells as up to date, but its queued renders were just
            // thrown away. Zero makes the second attempt queue them again, which relies on a
            // picture's own revision not being zero.
            c.revision = 0;
        }
        PlanUiItems(frame, plan);
    }
}

void FramePlanner::PlanUiItems(const Platform::FrameDescription& frame, ScenePlan& plan)
{
    const Platform::Ui::DrawList& ui = frame.ui;
    // One run of triangles while the clip stays the same.
    auto open = [&plan](bool clip, const Platform::Rect& rect) {
        ScreenDraw& last = plan.screenDraws.back();
        if (last.count == 0) {
            last.clip = clip;
            last.clipRect = rect;
            return;
        }
        // The rectangles are compared only while clipping is on, so leftover values in unclipped
        // items do not split a run.
        if (last.clip != clip || (clip && !(last.clipRect == rect))) {
            plan.screenDraws.push_back({static_cast<std::uint32_t>(plan.screen.size()), 0, clip, rect});
        }
    };
    // open looks at the last draw, so one has to exist before the first item. Starting a fresh one
    // at the current end also keeps the UI apart from the world's text.
    plan.screenDraws.push_back({static_cast<std::uint32_t>(plan.screen.size()), 0, false, {}});
    for (const Platform::Ui::DrawItem& item : ui.items) {
        // Whatever the item appends is measured against this and added to the draw's count below.
        // An item that shows nothing adds zero, and an empty draw can then be reused.
        const std::size_t before = plan.screen.size();
        open(item.clipped, item.clip);
        if (item.kind == Platform::Ui::DrawKind::Image) {
            PlanImage(item, ui, plan);
        } else if (item.firstGlyph + item.glyphCount <= ui.glyphs.size()) {
            const Platform::TextLabel* label = item.text;
            Colour outline {0.f, 0.f, 0.f, 0.f};
            float width = 0.f;
            // The outline's width is a share of the font size and is limited by the atlas, so
            // without a font or a positive size the text is drawn plain.
            if (label != nullptr && label->outlineWidth > 0.f && label->fontSize > 0.f
                && plan.font != nullptr) {
                outline = label->outlineColor;
                outline.a *= item.opacity;
                width = OutlineTexels(label->outlineWidth / label->fontSize, *plan.font);
            }
            for (std::uint32_t i = 0; i < item.glyphCount; ++i) {
                const Platform::Ui::DrawGlyph& g = ui.glyphs[item.firstGlyph + i];
                AppendGlyph(plan.screen, g.corners, g, item.color, outline, width);
            }
        }
        plan.screenDraws.back().count += static_cast<std::uint32_t>(plan.screen.size() - before);
    }
    // Left empty when there were no items, or when nothing visible followed the last change of
    // clip.
    if (plan.screenDraws.back().count == 0) {
        plan.screenDraws.pop_back();
    }
}

// Appends the shadow first and then exactly one of three things on top: an icon's glyphs, a model
// picture from the atlas, or a filled shape. An item without an image counts as full and has
// square corners.
void FramePlanner::PlanImage(
    const Platform::Ui::DrawItem& item, const Platform::Ui::DrawList& ui, ScenePlan& plan)
{
    const Platform::Image* image = item.image;
    const float fill = image != nullptr ? image->FillAmount() : 1.f;
    const auto method = image != nullptr ? image->fillMethod : Platform::FillMethod::Horizontal;
    if (fill <= 0.f) {
        return;
    }
    const Frame2 frame2 = FrameOf(item.corners);
    // Written as a negated test so that sizes that are not numbers are turned away along with
    // zero.
    if (!(frame2.half.x > 0.f && frame2.half.y > 0.f)) {
        return;
    }
    const float px = item.unitPixels;
    const float radius = image != nullptr
        ? std::clamp(image->cornerRadius * px, 0.f, std::min(frame2.half.x, frame2.half.y))
        : 0.f;

    // A soft shadow a little below, under the whole element.
    if (image != nullptr && image->shadow > 0.f && fill >= 1.f) {
        const float blur = image->shadow * px;
        Colour c = image->shadowColor;
        c.a *= item.opacity;
        // With a blur of 8 the quad grows by 12 pixels on each side and moves down by 2.8. The
        // shape it describes grows by only 2, which leaves 10 pixels around it for the soft edge.
        ShapeQuad shadow = QuadAbout(frame2, frame2.half + Platform::Vec2(blur * 1.5f), {0.f, -0.35f * blur});
        shadow.radius = radius + blur * 0.5f;
        shadow.half = frame2.half + Platform::Vec2(blur * 0.25f);
        shadow.soft = blur;
        AppendShape(plan.screen, shadow, c);
    }

    const Platform::Picture* picture = item.picture;
    // An icon is made of glyphs, so a partial fill does not cut it, and the corner radius affects
    // only its shadow.
    if (picture != nullptr && picture->kind == Platform::Picture::Kind::Icon) {
        if (item.firstGlyph + item.glyphCount <= ui.glyphs.size()) {
            for (std::uint32_t i = 0; i < item.glyphCount; ++i) {
                const Platform::Ui::DrawGlyph& g = ui.glyphs[item.firstGlyph + i];
                AppendGlyph(plan.screen, g.corners, g, item.color);
            }
        }
        return;
    }
    if (picture != nullptr && picture->kind == Platform::Picture::Kind::Model) {
        Platform::Vec2 half = frame2.half;
        if (image == nullptr || image->preserveAspect) {
            // The picture becomes a centred square on the shorter side: in an element of 200 by
            // 100 it covers 100 by 100 and asks for a cell of 128.
            half = Platform::Vec2(std::min(half.x, half.y));
        }
        const Platform::Rect* cell = PictureCell(*picture, 2.f * std::max(half.x, half.y), plan);
        if (cell == nullptr) {
            return;
        }
        const ShapeQuad q = QuadAbout(frame2, half);
        // The cell was drawn with GL's rows bottom up.
        const Platform::Vec2 uv[4] = {{cell->x, cell->y}, {cell->x + cell->width, cell->y},
            {cell->x + cell->width, cell->y + cell->height}, {cell->x, cell->y + cell->height}};
        ScreenVertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = At(q.corners[i], uv[i].x, uv[i].y, item.color, ScreenKind::Picture);
        }
        plan.screen.insert(plan.screen.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
        return;
    }

    ShapeQuad q = QuadAbout(frame2, frame2.half);
    q.radius = radius;
    // Moves corner `moved` a fill's way from corner `from` towards it, on screen and in the shape.
    auto cut = [&q, fill](int from, int moved) {
        q.corners[moved] = q.corners[from] + (q.corners[moved] - q.corners[from]) * fill;
        q.local[moved] = q.local[from] + (q.local[moved] - q.local[from]) * fill;
    };
    switch (method) {
    case Platform::FillMethod::Horizontal: // from the left edge
        cut(0, 1);
        cut(3, 2);
        AppendShape(plan.screen, q, item.color);
        break;
    case Platform::FillMethod::Vertical: // from the bottom edge
        cut(0, 3);
        cut(1, 2);
        AppendShape(plan.screen, q, item.color);
        break;
    case Platform::FillMethod::Radial360:
        // Fits the ellipse inside item.rect; the quad built above and its radius play no part
        // here.
        AppendPie(plan.screen, item.rect, fill, item.color);
        break;
    }
}

namespace {

// Corners of a primitive's bounds in the model's space.
void GrowBounds(const Platform::PictureShape& shape, Vec3& lo, Vec3& hi)
{
    const Platform::Bounds b = Platform::PrimitiveBounds(shape.primitive);
    // The three low bits of i pick the side along x, y and z, so 5 is the corner at +x, -y, +z.
    // All eight are needed, since after a rotation any of them can be the outermost.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = b.center
            + Vec3((i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.5f : -0.5f, (i & 4) != 0 ? 0.5f : -0.5f)
                * b.size;
        const Vec3 at = shape.position + shape.rotation * (corner * shape.scale);
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
}

} // namespace

void DescribePicture(const Platform::Picture& picture, Platform::FrameDescription& out)
{
    // Emptied first, so one description can serve picture after picture. What follows fills in the
    // shapes and figures while growing a box around them, then fits a camera to that box.
    out.Clear();
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(std::numeric_limits<float>::lowest());
    for (const Platform::PictureShape& shape : picture.shapes) {
        Platform::FrameMesh mesh;
        mesh.pose = {shape.position, shape.rotation, shape.scale};
        mesh.primitive = shape.primitive;
        mesh.color = shape.color;
        // Turned into -1 rather than passed on, because PlanMeshes gives eyes to a sphere by the
        // sign of its index alone.
        mesh.figure = shape.figure >= 0 && static_cast<std::size_t>(shape.figure) < picture.figures.size()
            ? shape.figure
            : -1;
        out.meshes.push_back(mesh);
        GrowBounds(shape, lo, hi);
    }
    for (const Platform::PictureFigure& f : picture.figures) {
        Platform::FrameFigure figure;
        figure.pose = {f.position, f.rotation, f.scale};
        out.figures.push_back(figure);
        // Its feet, with the legs the planner gives it, stand at its origin.
        const Vec3 foot = Vec3(kShadowSize * 0.3f) * f.scale;
        lo = glm::min(lo, f.position - Vec3(foot.x, 0.f, foot.z));
        hi = glm::max(hi, f.position + Vec3(foot.x, 0.f, foot.z));
    }
    // True only when nothing grew the box. It then shrinks to a point at the origin, in place of
    // the extreme starting values.
    if (!(lo.x <= hi.x)) {
        lo = hi = Vec3(0.f);
    }
    // A camera from viewFrom that takes in the whole model, a little narrow
    // so it reads as a still life, not a wide shot: as near as the box's
    // corners allow.
    const Vec3 centre = (lo + hi) * 0.5f;
    constexpr float kFieldOfView = 30.f;
    Vec3 from = picture.viewFrom;
    // Normalising a vector without length would give no usable direction, so such a view looks
    // from +z instead.
    if (!(glm::length(from) > 1e-4f)) {
        from = {0.f, 0.f, 1.f};
    }
    const Vec3 forward = -glm::normalize(from);
    Vec3 right = glm::cross(Vec3(0.f, 1.f, 0.f), forward);
    // Looking straight up or down makes the cross product vanish, and the x axis stands in for it.
    right = glm::length(right) > 1e-4f ? glm::normalize(right) : Vec3(1.f, 0.f, 0.f);
    const Vec3 up = glm::cross(forward, right);
    const float spread = std::tan(glm::radians(kFieldOfView) * 0.5f);
    float distance = 0.01f;
    float depth = 0.01f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner {
            (i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z};
        const Vec3 d = corner - centre;
        const float along = glm::dot(d, forward);
        const float aside = std::max(std::abs(glm::dot(d, right)), std::abs(glm::dot(d, up)));
        // A corner fits when its sideways offset is at most spread * (distance + along), and the
        // farthest distance any corner asks for wins. For a cube of side 2 seen head on, a near
        // corner has aside 1 and along -1; with spread 0.268 it needs 3.73 + 1 = 4.73. Both
        // directions use the same spread, which suits a square picture.
        distance = std::max(distance, aside / spread - along);
        depth = std::max(depth, std::abs(along));
    }
    distance *= 1.02f; // a breath of air around it
    Platform::FrameCamera camera;
    camera.pose.position = centre - forward * distance;
    // The columns are the camera's x, y and z axes in the world, with z pointing ahead as
    // PlanCamera expects.
    camera.pose.rotation = glm::quat_cast(glm::mat3(right, up, forward));
    camera.fieldOfView = kFieldOfView;
    // The planes enclose the box with half its depth to spare: the same cube, at 4.83 after the
    // extra margin, gets about 3.33 and 6.33. The floor keeps the near plane positive, as a
    // perspective projection requires.
    camera.nearClip = std::max(distance - depth * 1.5f, 0.01f);
    camera.farClip = distance + depth * 1.5f;
    camera.clearToSkybox = false;
    // Zero alpha leaves the area around the model see-through instead of filling it with a
    // background.
    camera.clearColor = {0.f, 0.f, 0.f, 0.f};
    out.cameras.push_back(camera);
    out.fog.enabled = false;
    out.sky.ambientColor = {0.6f, 0.6f, 0.65f, 1.f};
}

} // namespace Ornel::Backends::Gles
