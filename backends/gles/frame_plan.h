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

// How a screen vertex is shaded.
enum class ScreenKind : int {
    Shape = 0, // a rectangle with round corners and soft edges (a shadow when soft)
    Glyph = 1, // a letter or icon from the font's distance field, with an outline
    Picture = 2, // a model picture from the picture atlas
};

// A screen vertex: pixels (origin bottom left), atlas coordinates, colour,
// its kind, and what the kind needs:
//   Shape    p: the point relative to the rectangle's centre and the
//            rectangle's half size, pixels; q: corner radius and edge
//            softness, pixels
//   Glyph    p: the outline's colour; q.x: its width in atlas pixels
//   Picture  nothing more (u, v in the picture atlas)
struct ScreenVertex {
    float x = 0.f, y = 0.f;
    float u = 0.f, v = 0.f;
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    float kind = 0.f;
    float p0 = 0.f, p1 = 0.f, p2 = 0.f, p3 = 0.f;
    float q0 = 0.f, q1 = 0.f;
};

// A model picture to draw into its cell of the picture atlas before the
// screen pass: a new one, a changed one, or one shown larger than before.
struct PictureRender {
    const Platform::Picture* picture = nullptr;
    int x = 0, y = 0; // the cell's corner in the atlas, pixels from its bottom left
    int size = 0; // the cell's side, pixels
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
    const Platform::Font* font = nullptr; // whose atlas the glyph vertices sample
    std::vector<PictureRender> pictureRenders; // before the screen pass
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

// The picture atlas's size in pixels: model pictures are drawn into it.
constexpr int kPictureAtlasWidth = 2048;
constexpr int kPictureAtlasHeight = 1024;

// A model picture as a frame of its own: its shapes and figures, lit,
// before a camera that frames it, on a clear background.
void DescribePicture(const Platform::Picture& picture, Platform::FrameDescription& out);

class FramePlanner {
public:
    // Fills plan for a viewport of width x height pixels; reuses its lists.
    void Plan(const Platform::FrameDescription& frame, int width, int height, ScenePlan& plan);
    // Forgets where pictures were drawn (the atlas was lost with its context).
    void ForgetPictures() { _cells.clear(); }

private:
    void PlanCamera(const Platform::FrameDescription& frame, ScenePlan& plan) const;
    void PlanMeshes(const Platform::FrameDescription& frame);
    void PlanFigures(const Platform::FrameDescription& frame);
    void Gather(ScenePlan& plan);
    void PlanParticles(const Platform::FrameDescription& frame, ScenePlan& plan) const;
    void PlanWorldText(const Platform::FrameDescription& frame, ScenePlan& plan);
    void PlanUi(const Platform::FrameDescription& frame, ScenePlan& plan);
    void PlanUiItems(const Platform::FrameDescription& frame, ScenePlan& plan);
    void PlanImage(const Platform::Ui::DrawItem& item, const Platform::Ui::DrawList& ui, ScenePlan& plan);
    // The picture's cell in the atlas for a side of that many pixels, asking
    // for it to be drawn when it is new, changed or too small.
    const Platform::Rect* PictureCell(const Platform::Picture& picture, float pixels, ScenePlan& plan);
    std::vector<Instance>& Bucket(Pass pass, Shape shape)
    {
        return _buckets[static_cast<std::size_t>(pass) * kShapeCount + static_cast<std::size_t>(shape)];
    }

    std::array<std::vector<Instance>, kPassCount * kShapeCount> _buckets;
    std::vector<glm::mat4> _figurePose; // per figure: its fall or roll, in world space

    // A world label placed on screen this frame, nearest first.
    struct PlacedLabel {
        std::uint32_t label = 0; // into FrameDescription::ui.worldTexts
        float depth = 0.f;
        Platform::Rect box; // pixels
    };
    std::vector<PlacedLabel> _labels;
    std::vector<Platform::Rect> _taken;

    struct Cell {
        const Platform::Picture* picture = nullptr;
        std::uint32_t revision = 0;
        int size = 0;
        Platform::Rect rect; // in atlas texture coordinates
        int x = 0, y = 0;
    };
    std::vector<Cell> _cells;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    bool _atlasRestarted = false;
};

} // namespace Ornel::Backends::Gles
