#pragma once
// The CPU half of the renderer: turns a frame description into the few
// instanced batches and vertex lists the GL half uploads and draws. No GL
// call here, so it is tested and measured without a context.
//
// Pass order: sky, opaque shapes, outlines (inverted hulls), blob shadows,
// transparent shapes (glass), particles, world labels, the screen effect,
// the UI. Every shape of one pass is one instanced draw, so a crowd costs
// the same handful of draw calls as a single runner.

#include <array>
#include <cstdint>
#include <vector>

#include "backends/gles/meshes.h"
#include "platform/frame.h"

namespace Ornel::Backends::Gles {

// One drawn shape: its model matrix and colour, and how it is shaded.
struct Instance {
    glm::mat4 model {1.f};
    Platform::Colour color;
    // x: lit (1) or flat (0); y: outline width in world units (hull pushed
    // out along its normals); z: 1 for a blob shadow (fades to its rim);
    // w: 1 for glass (rim, streaks and reflection over its tint).
    glm::vec4 shade {1.f, 0.f, 0.f, 0.f};
};

enum class Pass : int { Opaque, Outline, Shadow, Transparent, Count };
constexpr int kPassCount = static_cast<int>(Pass::Count);

struct Batch {
    Pass pass = Pass::Opaque;
    Shape shape = Shape::Cube;
    std::uint32_t first = 0; // into ScenePlan::instances
    std::uint32_t count = 0;
};

struct Billboard {
    Platform::Vec3 position {0.f};
    float size = 0.f; // world units across
    Platform::Colour color;
};

// A screen vertex: pixels (origin bottom left), atlas coordinates, colour,
// and whether the atlas is sampled (1) or the colour drawn plain (0).
struct ScreenVertex {
    float x = 0.f, y = 0.f;
    float u = 0.f, v = 0.f;
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    float textured = 0.f;
};

// A run of screen triangles drawn with one clip rectangle.
struct ScreenDraw {
    std::uint32_t first = 0; // into ScenePlan::screen
    std::uint32_t count = 0;
    bool clip = false;
    Platform::Rect clipRect; // pixels
};

struct ScenePlan {
    int width = 0; // viewport pixels
    int height = 0;

    bool hasCamera = false;
    glm::mat4 view {1.f};
    glm::mat4 projection {1.f};
    Platform::Vec3 cameraPosition {0.f};
    Platform::Vec3 cameraRight {1.f, 0.f, 0.f};
    Platform::Vec3 cameraUp {0.f, 1.f, 0.f};

    Platform::Colour clearColor;
    bool sky = false;
    Platform::Colour skyHorizon;
    Platform::Colour skyTop;
    Platform::Colour ambient;
    Platform::FrameFog fog;
    Platform::FrameBend bend;

    std::vector<Instance> instances; // batch by batch
    std::vector<Batch> batches; // in pass order
    std::vector<Billboard> particles;
    std::vector<ScreenVertex> screen; // world labels, then the UI
    const Platform::Font* font = nullptr; // whose atlas the textured vertices sample
    std::vector<ScreenDraw> screenDraws;
    float effectWeight = 0.f; // the alarm's screen effect, 0 to 1

    // Draw calls the GL half will issue for this plan.
    int DrawCalls() const;
};

// Bends a world position the way the vertex stage does: a point d world
// units ahead of the camera past the bender's start moves size * d^2 world
// units aside (and down by the vertical size likewise), as WorldBend says.
Platform::Vec3 BendPoint(
    const Platform::Vec3& world, const Platform::FrameBend& bend, const Platform::Vec3& camera);

class FramePlanner {
public:
    // Fills plan for a viewport of width x height pixels; reuses its lists.
    void Plan(const Platform::FrameDescription& frame, int width, int height, ScenePlan& plan);

private:
    void PlanCamera(const Platform::FrameDescription& frame, ScenePlan& plan) const;
    void PlanMeshes(const Platform::FrameDescription& frame);
    void PlanFigures(const Platform::FrameDescription& frame);
    void Gather(ScenePlan& plan);
    void PlanParticles(const Platform::FrameDescription& frame, ScenePlan& plan) const;
    void PlanWorldText(const Platform::FrameDescription& frame, ScenePlan& plan) const;
    void PlanUi(const Platform::FrameDescription& frame, ScenePlan& plan) const;
    std::vector<Instance>& Bucket(Pass pass, Shape shape)
    {
        return _buckets[static_cast<std::size_t>(pass) * kShapeCount + static_cast<std::size_t>(shape)];
    }

    std::array<std::vector<Instance>, kPassCount * kShapeCount> _buckets;
    std::vector<glm::mat4> _figurePose; // per figure: its fall or roll, in world space
};

} // namespace Ornel::Backends::Gles
