#pragma once
// The frame description: everything a renderer needs to draw one frame, as
// plain read-only data. A session fills it after the engine's frame and hands
// it to the renderer; the renderer never sees the engine.
//
// Lifetime: the pointers inside (materials, names, UI items) point into the
// engine's objects and are valid only during IRenderer::Render.
// A description is kept between frames and updated from what changed: the
// meshes that moved or changed their look, those added and those gone,
// outlines and animators switched on or off. Filling reuses every list, so a
// steady frame allocates nothing.
//
// Units: world units and degrees in 3D; screen pixels (origin bottom left)
// for the UI; colours r, g, b, a from 0 to 1; seconds of scaled game time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/maths.h"
#include "platform/object.h"
#include "platform/pointer_map.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace Platform {

class Engine;
class Animator;

// A world pose: position, rotation and the object's world scale. World()
// gives the matching model matrix (scale, then rotate, then translate).
struct FramePose {
    Vec3 position {0.f};
    Quat rotation {1.f, 0.f, 0.f, 0.f};
    Vec3 scale {1.f};

    glm::mat4 World() const;
};

struct FrameCamera {
    FramePose pose; // scale is ignored
    float fieldOfView = 60.f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.f;
    Colour clearColor; // used when clearToSkybox is false
    bool clearToSkybox = true; // clear to the sky's colours instead
};

struct FrameMesh {
    ObjectId object; // the object carrying the renderer
    FramePose pose;
    PrimitiveKind primitive = PrimitiveKind::Cube; // drawn when mesh is empty
    const std::string* mesh = nullptr; // named mesh asset; empty for a primitive
    Bounds localBounds; // as last recomputed by the game
    const Material* material = nullptr; // every colour by property name
    Colour color; // the material's main colour ("_Color")
    int outline = -1; // index into FrameDescription::outlines, -1 for none
    int figure = -1; // index into FrameDescription::figures, -1 for none
};

// An animated figure: the object whose animator moves the meshes on it and
// beneath it, with what the animator is doing, so a renderer can pose them.
struct FrameFigure {
    ObjectId object; // the object carrying the animator
    FramePose pose;
    const std::string* state = nullptr; // the current state's name
    float stateTime = 0.f; // seconds since it was entered
    float stateLength = 0.f; // its designed length; 0 when it stays until left
    float speed = 0.f; // the "Speed" parameter
};

struct FrameSprite {
    ObjectId object;
    FramePose pose;
    const std::string* sprite = nullptr; // picture asset name
    Colour color;
    int sortingOrder = 0; // drawn after lower orders
};

// One live particle.
struct FrameParticle {
    Vec3 position {0.f}; // world
    Colour color; // faded along its life
    float size = 0.f; // world units across
    float age = 0.f; // seconds since emitted
    float lifetime = 0.f; // seconds it lives in all
};

// An outlined object: every mesh of it and of its children points here.
struct FrameOutline {
    ObjectId object;
    Colour color;
    float dilateShift = 1.f; // 0 (thin) to 1 (full width)
};

struct FrameFog {
    bool enabled = false;
    Colour color;
    float start = 0.f; // world units from the camera
    float end = 0.f;
};

struct FrameSky {
    const Material* skybox = nullptr; // all of the sky material's colours
    Colour equatorColor; // the skybox's "_EquatorColor"
    Colour ambientColor;
};

// The first live world bender; all zero without one.
struct FrameBend {
    bool enabled = false;
    float horizontalSize = 0.f;
    float verticalSize = 0.f;
    float startDistance = 0.f;
};

// The live post-processing volume of highest priority.
struct FramePostEffect {
    const std::string* profile = nullptr; // none: no effect
    float weight = 0.f; // 0 (off) to 1 (full)
};

struct FrameDescription {
    std::int64_t frame = 0; // frames described so far, this one included
    float time = 0.f; // game time, seconds
    Vec2 screenSize {0.f}; // pixels

    std::vector<FrameCamera> cameras; // in the order they were enabled
    std::vector<FrameMesh> meshes; // visible ones, in the order enabled
    std::vector<FrameSprite> sprites; // in the order enabled
    std::vector<FrameParticle> particles; // every live particle
    std::vector<FrameOutline> outlines;
    std::vector<FrameFigure> figures; // one per animator that has meshes
    FrameFog fog;
    FrameSky sky;
    FrameBend bend;
    FramePostEffect postEffect;
    // Displacement of every camera, in its own space (x right, y up),
    // world units: the sum of the shakes still running.
    Vec3 shakeOffset {0.f};

    // Screen UI back to front, and the labels placed in the world
    // (ui.worldTexts).
    Ui::DrawList ui;

    // Empties every list, keeping their storage; the next description is
    // made whole.
    void Clear();

    // What a description keeps between frames, so that describing it again
    // from the same engine costs what changed: the renderer behind each mesh,
    // where each renderer's mesh is (by the handle the renderer carries),
    // the object and the animator each mesh's outline and figure come from.
    // A description filled by DescribeFrame is changed only by it.
    struct Kept {
        std::uint32_t engine = 0; // the engine's number; 0 for none
        std::uint64_t describes = 0; // that engine's count of descriptions when made
        std::vector<const MeshRenderer*> renderers; // parallel to meshes
        std::vector<std::uint32_t> handles; // parallel to meshes
        std::vector<const Object*> outlined; // parallel: nearest object with an outline, or none
        std::vector<const Animator*> animated; // parallel: nearest animator, or none
        std::vector<std::uint32_t> slots; // by handle: index in meshes
        std::vector<std::uint32_t> freeHandles;
        std::vector<const Outline*> outlines; // parallel to outlines
        std::vector<const Animator*> figures; // parallel to figures
        PointerMap<int> outlineIndex; // outlined objects to their outline's index
        PointerMap<int> figureIndex; // animators to their figure's
    };
    Kept kept;
};

// Fills out from the engine's live drawables and render settings.
void DescribeFrame(Engine& engine, FrameDescription& out);

// The drawing device. A front end calls Render once after every frame.
class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render(const FrameDescription& frame) = 0;
};

// Draws nothing; records what the last frame would have drawn.
class RecordingRenderer : public IRenderer {
public:
    int frames = 0; // frames rendered
    std::size_t meshes = 0; // in the last frame
    std::size_t sprites = 0;
    std::size_t particles = 0;
    std::size_t labels = 0; // in-world labels
    std::size_t uiElements = 0; // screen images and texts
    bool hadCamera = false; // the last frame had a camera to draw with
    Vec3 shakeOffset {0.f};
    // The pictures the last frame's images showed: which object, which
    // picture (pictures live as long as the engine).
    struct ShownPicture {
        ObjectId image;
        const Picture* picture = nullptr;
    };
    std::vector<ShownPicture> pictures;

    void Render(const FrameDescription& frame) override;
};

} // namespace Platform
