#pragma once
// Render-facing state: plain data the renderer reads each frame, with the
// few operations the game uses. Nothing here draws.
//
// The scene-wide settings (fog, sky, ambient) are one RenderSettings held by
// the engine: engine.GetRenderSettings().

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/maths.h"
#include "platform/name_id.h"
#include "platform/object.h"

namespace Platform {

class Engine;
struct FrameDescription;
struct FrameDescriber;

class MeshRenderer;

// Colours by shader property name. Copied by value: a renderer owns its
// material; shared assets are held by std::shared_ptr (MaterialRef). A
// property is found by its NameId (the name's number); the main colour is
// "_Color" (Material::ColorId).
class Material {
public:
    static constexpr NameId ColorId {"_Color"};

    Material() = default;
    explicit Material(std::string materialName, const Colour& color = Colour::White())
        : name(std::move(materialName))
    {
        SetColor("_Color", color);
    }
    // A copy has the colours, not the renderer the original tells of changes.
    Material(const Material& other)
        : name(other.name)
        , _colors(other._colors)
        , _ids(other._ids)
    {
    }
    Material& operator=(const Material& other);

    std::string name;

    // White for a property never set.
    Colour GetColor(std::string_view property = "_Color") const { return GetColor(NameId(property)); }
    Colour GetColor(NameId property) const;
    void SetColor(std::string_view property, const Colour& color);
    void SetColor(const Colour& color) { SetColor(ColorId, "_Color", color); }
    // The property by its number, made under name if the material has none.
    void SetColor(NameId property, std::string_view name, const Colour& color);
    bool HasColor(std::string_view property) const;
    const std::vector<std::pair<std::string, Colour>>& Colors() const { return _colors; }

private:
    friend class MeshRenderer;
    void Changed();

    std::vector<std::pair<std::string, Colour>> _colors;
    std::vector<NameId> _ids; // parallel to _colors
    MeshRenderer* _owner = nullptr; // told of every change
};
using MaterialRef = std::shared_ptr<Material>;

enum class PrimitiveKind : std::int32_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad, None };
const char* ToString(PrimitiveKind kind);

// Axis-aligned box in local space.
struct Bounds {
    Vec3 center {0.f};
    Vec3 size {0.f}; // full extents
    Vec3 Min() const { return center - size * 0.5f; }
    Vec3 Max() const { return center + size * 0.5f; }
};

// Local bounds of a primitive of unit size, as the renderer draws it.
Bounds PrimitiveBounds(PrimitiveKind kind);

class MeshRenderer final : public Component {
public:
    MeshRenderer() { material._owner = this; }

    // What is drawn, read when the renderer is enabled and again at
    // RecalculateBounds.
    std::string mesh; // a named mesh asset; empty draws the primitive
    PrimitiveKind primitive = PrimitiveKind::Cube; // drawn when mesh is empty
    Vec3 meshSize {1.f}; // extents of the named mesh in local units (its asset data)
    Vec3 meshCenter {0.f}; // centre of the named mesh in local units
    Material material; // owned by this renderer; a change shows from the next frame drawn

    // Drawn at all.
    bool Visible() const { return _visible; }
    void SetVisible(bool visible);

    // Local bounds as last recomputed.
    const Bounds& LocalBounds() const { return _bounds; }
    // Recomputes the local bounds from the mesh or primitive, and takes
    // what is drawn again.
    void RecalculateBounds();

    void Awake() override { RecalculateBounds(); }
    // Drawn renderers are listed for the renderer while enabled.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Drawables;
    friend class Material;
    friend struct FrameDescriber;
    void LookChanged();

    Bounds _bounds;
    bool _visible = true;
    // Kept by the engine's drawables while listed: where the frame
    // description holds it, and the lists of what changed it sits in.
    PoseLink _moved {this};
    std::uint32_t _frameHandle = 0xFFFFFFFFu;
    std::uint32_t _addedSlot = 0xFFFFFFFFu;
    std::uint32_t _changedSlot = 0xFFFFFFFFu;
};

class SpriteRenderer final : public Component {
public:
    std::string sprite; // picture asset name
    Colour color = Colour::White(); // tint
    int sortingOrder = 0; // drawn after lower orders

    Colour Color() const { return color; }
    void SetColor(const Colour& c) { color = c; }

    // Drawn sprites are listed for the renderer while enabled.
    void OnEnable() override;
    void OnDisable() override;
};

// A camera-shake request from a feedback player.
struct ShakeRequest {
    float intensity = 0.f; // camera displacement at the start, world units
    float duration = 0.f; // seconds
    float time = 0.f; // game time when asked
};

// Scene-wide drawing settings.
struct RenderSettings {
    bool fog = true;
    Colour fogColor {0.5f, 0.5f, 0.5f, 1.f};
    float fogStart = 20.f; // world units from the camera
    float fogEnd = 120.f; // world units from the camera
    Colour ambientColor {0.4f, 0.4f, 0.4f, 1.f};
    Material skybox {"Skybox"}; // carries "_EquatorColor" among its colours
    // Shakes asked and not yet taken by the drawables' step, oldest first;
    // only the latest few are kept.
    std::vector<ShakeRequest> shakes;
    static constexpr std::size_t kMaxShakes = 8;
    void AddShake(const ShakeRequest& shake);

    Colour FogColor() const { return fogColor; }
    void SetFogColor(const Colour& c) { fogColor = c; }
};

// A screen effect blended in by its weight.
class PostProcessVolume : public Component {
public:
    std::string profile; // the effect's asset name
    float weight = 1.f; // 0 (off) to 1 (full)
    int priority = 0; // higher wins where volumes overlap

    float Weight() const { return weight; }
    void SetWeight(float w) { weight = Maths::Clamp01(w); }

    void OnEnable() override;
    void OnDisable() override;
};

// Draws an outline around the object's renderers while enabled.
class Outline final : public Component {
public:
    Colour outlineColor = Colour::White();
    float dilateShift = 1.f; // 0 (thin) to 1 (full width)

    Colour OutlineColor() const { return outlineColor; }
    void SetOutlineColor(const Colour& c) { outlineColor = c; }
    float DilateShift() const { return dilateShift; }
    void SetDilateShift(float v) { dilateShift = v; }

    // Listed for the renderer from creation to destruction; drawn while enabled.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Bends the drawn world sideways with distance from the camera: a point d
// world units ahead of the camera, past startDistance, is drawn
// horizontalSize * (d - startDistance)^2 world units aside (and likewise
// verticalSize downwards). Only drawing bends; the game's positions do not.
class WorldBend : public Component {
public:
    float horizontalSize = 0.f; // sideways bend, in the bender's units
    float verticalSize = 0.f; // downward bend, in the bender's units
    float startDistance = 0.f; // world units before bending starts

    float HorizontalSize() const { return horizontalSize; }
    void SetHorizontalSize(float v) { horizontalSize = v; }

    void OnEnable() override;
    void OnDisable() override;
};

class Camera final : public Component {
public:
    float fieldOfView = 60.f; // vertical, degrees
    float nearClip = 0.3f; // world units
    float farClip = 1000.f; // world units
    Colour clearColor {0.19f, 0.3f, 0.47f, 1.f};
    bool clearToSkybox = true; // draw the sky instead of the clear colour

    // Listed for the renderer while enabled.
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Platform
