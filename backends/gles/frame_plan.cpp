#include "backends/gles/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace Ornel::Backends::Gles {
namespace {

using Platform::Colour;
using Platform::Vec3;

constexpr float kPi = std::numbers::pi_v<float>;

// The figure's parts in its own space (feet at the origin, facing +z).
constexpr Vec3 kHip {0.14f, 0.55f, 0.f}; // mirrored for the left leg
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

float SmoothStep(float t)
{
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

bool Is(const std::string* name, std::string_view wanted)
{
    return name != nullptr && *name == wanted;
}

// The fall or the roll of a figure, in its own space.
glm::mat4 FigureMotion(const Platform::FrameFigure& figure)
{
    if (Is(figure.state, "Die")) {
        const float k = SmoothStep(figure.stateTime / kFallSeconds);
        // Backwards, away from the watcher's shot, about the heels.
        return Translate({0.f, kLyingLift * k, 0.f}) * RotateX(-0.5f * kPi * k);
    }
    if (Is(figure.state, "Roll")) {
        const float turn = std::clamp(figure.stateTime / kRollSeconds, 0.f, 1.f);
        return Translate({0.f, kRollCentre, 0.f}) * RotateX(2.f * kPi * turn)
            * Translate({0.f, -kRollCentre, 0.f});
    }
    return glm::mat4(1.f);
}

ScreenVertex At(const Platform::Vec2& p, float u, float v, const Colour& c, float textured)
{
    return {p.x, p.y, u, v, c.r, c.g, c.b, c.a, textured};
}

// Corners bottom left, bottom right, top right, top left; atlas v runs down
// from the top row.
void AppendGlyph(std::vector<ScreenVertex>& out, const Platform::Vec2 (&p)[4],
    const Platform::Ui::DrawGlyph& g, const Colour& c)
{
    const ScreenVertex bl = At(p[0], g.uvMin.x, g.uvMax.y, c, 1.f);
    const ScreenVertex br = At(p[1], g.uvMax.x, g.uvMax.y, c, 1.f);
    const ScreenVertex tr = At(p[2], g.uvMax.x, g.uvMin.y, c, 1.f);
    const ScreenVertex tl = At(p[3], g.uvMin.x, g.uvMin.y, c, 1.f);
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

// A plain quad through four corners.
void AppendCorners(std::vector<ScreenVertex>& out, const Platform::Vec2 (&p)[4], const Colour& c)
{
    const ScreenVertex a = At(p[0], 0.f, 0.f, c, 0.f);
    const ScreenVertex b = At(p[1], 0.f, 0.f, c, 0.f);
    const ScreenVertex d = At(p[2], 0.f, 0.f, c, 0.f);
    const ScreenVertex e = At(p[3], 0.f, 0.f, c, 0.f);
    out.insert(out.end(), {a, b, d, a, d, e});
}

// A pie from the top, clockwise, for a radial fill.
void AppendPie(std::vector<ScreenVertex>& out, const Platform::Rect& r, float fill, const Colour& c)
{
    constexpr int kSteps = 48;
    const int steps = std::max(1, static_cast<int>(std::ceil(fill * kSteps)));
    const Platform::Vec2 centre = r.Centre();
    auto edge = [&](float t) {
        const float a = 0.5f * kPi - 2.f * kPi * fill * t;
        return ScreenVertex {centre.x + 0.5f * r.width * std::cos(a),
            centre.y + 0.5f * r.height * std::sin(a), 0.f, 0.f, c.r, c.g, c.b, c.a, 0.f};
    };
    const ScreenVertex mid {centre.x, centre.y, 0.f, 0.f, c.r, c.g, c.b, c.a, 0.f};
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
    const float ahead = std::max(0.f, world.z - camera.z - bend.startDistance);
    const float k = ahead * ahead;
    return {world.x + bend.horizontalSize * k, world.y - bend.verticalSize * k, world.z};
}

int ScenePlan::DrawCalls() const
{
    int calls = sky ? 1 : 0;
    calls += static_cast<int>(batches.size());
    calls += particles.empty() ? 0 : 1;
    calls += effectWeight > 0.f ? 1 : 0;
    calls += static_cast<int>(screenDraws.size());
    return calls;
}

void FramePlanner::Plan(const Platform::FrameDescription& frame, int width, int height, ScenePlan& plan)
{
    plan.width = width;
    plan.height = height;
    plan.instances.clear();
    plan.batches.clear();
    plan.particles.clear();
    plan.screen.clear();
    plan.screenDraws.clear();
    plan.font = frame.ui.font;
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
        PlanFigures(frame);
        PlanMeshes(frame);
        Gather(plan);
        PlanParticles(frame, plan);
        PlanWorldText(frame, plan);
    }
    PlanUi(frame, plan);
}

void FramePlanner::PlanCamera(const Platform::FrameDescription& frame, ScenePlan& plan) const
{
    plan.hasCamera = !frame.cameras.empty();
    plan.sky = false;
    plan.clearColor = Colour::Black();
    if (!plan.hasCamera) {
        return;
    }
    // The last camera enabled draws: a scene's own camera wins over one left
    // from before.
    const Platform::FrameCamera& camera = frame.cameras.back();
    const Platform::Quat rotation = camera.pose.rotation;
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
    plan.skyTop = skybox != nullptr && skybox->HasColor("_SkyColor")
        ? skybox->GetColor("_SkyColor")
        : Platform::Maths::Lerp(frame.sky.equatorColor, Colour {0.36f, 0.62f, 0.96f, 1.f}, 0.6f);
}

void FramePlanner::PlanFigures(const Platform::FrameDescription& frame)
{
    _figurePose.clear();
    for (const Platform::FrameFigure& figure : frame.figures) {
        const glm::mat4 root = figure.pose.World();
        const glm::mat4 motion = FigureMotion(figure);
        _figurePose.push_back(root * motion * glm::inverse(root));
        const glm::mat4 body = root * motion;

        const bool dead = Is(figure.state, "Die");
        const float speed = dead ? 0.f : std::clamp(figure.speed, 0.f, 1.f);
        const float cycle = figure.stateLength > 0.f ? figure.stateLength : 0.5f;
        const float phase = 2.f * kPi * figure.stateTime / cycle;
        for (const float side : {1.f, -1.f}) {
            // Right leg forward at a quarter of the cycle, where the right foot lands.
            const float swing = side * std::sin(phase) * kLegSwing * speed;
            Instance leg;
            leg.model = body * Translate({side * kHip.x, kHip.y, kHip.z}) * RotateX(-swing)
                * Translate({0.f, -kLegSize.y, 0.f}) * Scale(kLegSize);
            leg.color = kLegColour;
            Bucket(Pass::Opaque, Shape::Capsule).push_back(leg);
        }

        Instance shadow;
        const Vec3 at = figure.pose.position;
        const float size = kShadowSize * figure.pose.scale.x;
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
            continue;
        }
        if (mesh.figure >= 0 && static_cast<std::size_t>(mesh.figure) < _figurePose.size()) {
            model = _figurePose[static_cast<std::size_t>(mesh.figure)] * model;
        }
        Instance instance;
        instance.model = model;
        instance.color = mesh.color;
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
                eye.model = model * Translate({side * kEye.x, kEye.y, kEye.z}) * Scale(Vec3(kEyeSize));
                eye.color = kEyeColour;
                Bucket(Pass::Opaque, Shape::Sphere).push_back(eye);
            }
        }

        if (mesh.outline >= 0 && static_cast<std::size_t>(mesh.outline) < frame.outlines.size()) {
            const Platform::FrameOutline& outline = frame.outlines[static_cast<std::size_t>(mesh.outline)];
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
    for (int pass = 0; pass < kPassCount; ++pass) {
        for (int shape = 0; shape < kShapeCount; ++shape) {
            const auto& bucket = Bucket(static_cast<Pass>(pass), static_cast<Shape>(shape));
            if (bucket.empty()) {
                continue;
            }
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
        if (p.size > 0.f && p.color.a > 0.f) {
            plan.particles.push_back({p.position, p.size, p.color});
        }
    }
}

void FramePlanner::PlanWorldText(const Platform::FrameDescription& frame, ScenePlan& plan) const
{
    const Platform::Ui::DrawList& ui = frame.ui;
    if (ui.worldTexts.empty()) {
        return;
    }
    const auto first = static_cast<std::uint32_t>(plan.screen.size());
    const glm::mat4 viewProjection = plan.projection * plan.view;
    const float focal
        = plan.projection[1][1] * 0.5f * static_cast<float>(plan.height); // pixels per unit at depth 1
    const Colour shadow {0.f, 0.f, 0.f, 0.55f};
    for (const Platform::Ui::WorldText& label : ui.worldTexts) {
        if (label.text == nullptr || label.glyphCount == 0
            || label.firstGlyph + label.glyphCount > ui.worldGlyphs.size()) {
            continue;
        }
        const Vec3 at = BendPoint(label.position, plan.bend, plan.cameraPosition);
        const glm::vec4 centre = viewProjection * glm::vec4(at, 1.f);
        if (centre.w <= 0.1f || label.text->fontSize * label.scale.y * focal / centre.w < 4.f) {
            continue; // behind the camera, or too small to read
        }
        // Turned to face the camera, so a number reads the right way round
        // whichever way its runner faces.
        const Vec3 right = plan.cameraRight * label.scale.x;
        const Vec3 up = plan.cameraUp * label.scale.y;
        auto project = [&](const Platform::Vec2& local, Platform::Vec2& screen) {
            const Vec3 world
                = BendPoint(label.position + right * local.x + up * local.y, plan.bend, plan.cameraPosition);
            const glm::vec4 clip = viewProjection * glm::vec4(world, 1.f);
            if (clip.w <= 0.1f) {
                return false;
            }
            screen = {(clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(plan.width),
                (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(plan.height)};
            return true;
        };
        const std::size_t labelStart = plan.screen.size();
        bool visible = true;
        for (std::uint32_t i = 0; i < label.glyphCount && visible; ++i) {
            const Platform::Ui::DrawGlyph& g = ui.worldGlyphs[label.firstGlyph + i];
            Platform::Vec2 p[4];
            for (int k = 0; k < 4 && visible; ++k) {
                visible = project(g.corners[k], p[k]);
            }
            if (!visible) {
                break;
            }
            // A soft drop shadow keeps light numbers readable on a light road.
            const float drop = std::max(1.f, (p[2].y - p[1].y) * 0.08f);
            Platform::Vec2 s[4] = {p[0], p[1], p[2], p[3]};
            for (Platform::Vec2& v : s) {
                v += Platform::Vec2(drop, -drop);
            }
            AppendGlyph(plan.screen, s, g, {shadow.r, shadow.g, shadow.b, shadow.a * label.color.a});
            AppendGlyph(plan.screen, p, g, label.color);
        }
        if (!visible) {
            plan.screen.resize(labelStart);
        }
    }
    const auto count = static_cast<std::uint32_t>(plan.screen.size()) - first;
    if (count > 0) {
        plan.screenDraws.push_back({first, count, false, {}});
    }
}

void FramePlanner::PlanUi(const Platform::FrameDescription& frame, ScenePlan& plan) const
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
        if (last.clip != clip || (clip && !(last.clipRect == rect))) {
            plan.screenDraws.push_back({static_cast<std::uint32_t>(plan.screen.size()), 0, clip, rect});
        }
    };
    plan.screenDraws.push_back({static_cast<std::uint32_t>(plan.screen.size()), 0, false, {}});
    for (const Platform::Ui::DrawItem& item : ui.items) {
        const std::size_t before = plan.screen.size();
        open(item.clipped, item.clip);
        if (item.kind == Platform::Ui::DrawKind::Image) {
            const float fill = item.image != nullptr ? item.image->FillAmount() : 1.f;
            const auto method
                = item.image != nullptr ? item.image->fillMethod : Platform::FillMethod::Horizontal;
            if (fill <= 0.f) {
                continue;
            }
            const Platform::Vec2(&c)[4] = item.corners;
            Platform::Vec2 cut[4] = {c[0], c[1], c[2], c[3]};
            switch (method) {
            case Platform::FillMethod::Horizontal: // from the left edge
                cut[1] = c[0] + (c[1] - c[0]) * fill;
                cut[2] = c[3] + (c[2] - c[3]) * fill;
                AppendCorners(plan.screen, cut, item.color);
                break;
            case Platform::FillMethod::Vertical: // from the bottom edge
                cut[3] = c[0] + (c[3] - c[0]) * fill;
                cut[2] = c[1] + (c[2] - c[1]) * fill;
                AppendCorners(plan.screen, cut, item.color);
                break;
            case Platform::FillMethod::Radial360:
                AppendPie(plan.screen, item.rect, fill, item.color);
                break;
            }
        } else if (item.firstGlyph + item.glyphCount <= ui.glyphs.size()) {
            for (std::uint32_t i = 0; i < item.glyphCount; ++i) {
                const Platform::Ui::DrawGlyph& g = ui.glyphs[item.firstGlyph + i];
                AppendGlyph(plan.screen, g.corners, g, item.color);
            }
        }
        plan.screenDraws.back().count += static_cast<std::uint32_t>(plan.screen.size() - before);
    }
    if (plan.screenDraws.back().count == 0) {
        plan.screenDraws.pop_back();
    }
}

} // namespace Ornel::Backends::Gles
