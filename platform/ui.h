#pragma once
// UI elements: layout rectangles under a canvas, images, alpha groups, text
// labels (on screen and in the world) and buttons, plus the draw list the
// renderer reads and the look-ups that automation uses.
//
// Layout: a RectTransform is placed inside its parent's rectangle (the
// nearest ancestor RectTransform, or the canvas, whose rectangle is the
// whole screen). Anchors are fractions of the parent's rectangle, the pivot
// a fraction of the element's own, sizes and positions are UI units; the
// canvas scales UI units to screen pixels. Screen rectangles are in pixels
// with the origin at the bottom left, like the pointer input.
//
// Drawing order: canvases by sort order (ties in the order they were
// enabled), within a canvas depth first: a parent, then its children in
// sibling order, so later siblings and children draw over earlier ones.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/maths.h"
#include "platform/object.h"
#include "platform/pointer.h"
#include "platform/tween.h"

namespace Platform {

class Engine;

// An axis-aligned rectangle; x, y is its bottom-left corner.
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Root of a screen hierarchy. Its rectangle is the whole screen; nested
// canvases start a layout root and a drawing layer of their own.
class Canvas : public Component {
public:
    Vec2 referenceResolution {1080.f, 1920.f}; // UI units the layout is designed for
    float matchWidthOrHeight = 0.f; // 0: scale with the screen's width, 1: with its height
    int sortOrder = 0; // higher draws over lower, and takes pointers first

    // Screen pixels per UI unit on the current screen.
    float ScaleFactor() const;
    // The whole screen, in pixels.
    Rect ScreenRect() const;
    // The canvas's size in UI units.
    Vec2 Size() const;

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;
};

// A layout rectangle.
class RectTransform : public Component {
public:
    Vec2 anchorMin {0.5f, 0.5f}; // fraction of the parent's rectangle, (0, 0) bottom left
    Vec2 anchorMax {0.5f, 0.5f}; // fraction of the parent's rectangle
    Vec2 pivot {0.5f, 0.5f}; // fraction of the own rectangle the position refers to
    Vec2 sizeDelta {100.f, 100.f}; // UI units beyond the span of the anchors (the size when they meet)
    Vec2 anchoredPosition {0.f, 0.f}; // UI units from the anchors' reference point to the pivot

    // Width and height in the element's own UI units.
    Vec2 Size() const;
    // The own rectangle in own UI units, relative to the pivot.
    Rect LocalRect() const;
    // The rectangle on screen, in pixels, through the chain of parents
    // (object scale included).
    Rect ScreenRect() const;
    bool Contains(Vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }

    // Anchored position with the object's local z.
    Vec3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vec3& position);

    // The rectangle this one is laid out in: the nearest ancestor
    // RectTransform below the canvas, or none when the parent is the canvas.
    RectTransform* ParentRect() const;
    // The nearest canvas on this object or above it, or none.
    Canvas* GetCanvas() const;
};

enum class FillMethod : int32_t { Horizontal, Vertical, Radial360 };
const char* ToString(FillMethod value);

// A picture (or a plain rectangle) tinted with a colour, cut to its fill amount.
class Image : public Component {
public:
    std::string sprite; // picture name; empty: a plain rectangle
    Colour color; // tint and opacity, white by default
    bool raycastTarget = true; // takes pointers
    FillMethod fillMethod
        = FillMethod::Horizontal; // how a partial fill cuts the picture (from left, bottom, top)

    // Shown part, 0 to 1; writes are clamped.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

private:
    float _fillAmount = 1.f;
};

// Opacity and interaction of a whole subtree.
class AlphaGroup : public Component {
public:
    float alpha = 1.f; // opacity, 0 to 1; multiplies with the groups above
    bool interactable = true; // false: buttons beneath it do not fire
    bool blocksRaycasts = true; // false: the subtree is transparent to pointers
};

enum class TextAlignment : int32_t {
    TopLeft,
    Top,
    TopRight,
    Left,
    Centre,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};
const char* ToString(TextAlignment value);

// A text label: in its RectTransform on a canvas, or, with inWorld, at its
// object's transform in the 3D world (a number over a runner).
class TextLabel : public Component {
public:
    std::string text;
    Colour color; // white by default
    float fontSize = 36.f; // line height: UI units on screen, world units in the world
    TextAlignment alignment = TextAlignment::Centre; // within the rectangle, or around the world point
    bool inWorld = false; // a 3D label placed by its transform, not by a canvas
    bool raycastTarget = false; // takes pointers (labels on buttons usually do not need to)

    ~TextLabel() override;
    void OnEnable() override;
    void OnDisable() override;
};

// A pressable element: a tap on it raises onClick while it is interactable
// and no alpha group above it says otherwise.
class Button : public Component, public IPointerClickHandler {
public:
    bool interactable = true; // the pressable flag
    Colour disabledTint {0.78f, 0.78f, 0.78f, 0.5f}; // multiplies the own image's colour while not pressable
    Event<> onClick;

    // Own flag and every live alpha group above allow a press.
    bool IsInteractable() const;

    void OnPointerClick(const PointerEventData& data) override;
};

namespace Ui {

enum class DrawKind : int32_t { Image, Text };
const char* ToString(DrawKind value);

// One element to draw on screen, in drawing order.
struct DrawItem {
    DrawKind kind = DrawKind::Image;
    Rect rect; // screen pixels
    Colour color; // own colour times the alpha groups' (and a disabled tint)
    const Image* image = nullptr; // for images: sprite, fill
    const TextLabel* text = nullptr; // for texts: string, alignment
    float fontPixels = 0.f; // for texts: line height on screen
    int sortOrder = 0; // of the canvas it belongs to
};

// A label placed in the world.
struct WorldText {
    const TextLabel* text = nullptr;
    Vec3 position {0.f};
    Quat rotation {1.f, 0.f, 0.f, 0.f};
    Vec3 scale {1.f};
    Colour color; // own colour times the alpha groups'
};

struct DrawList {
    std::vector<DrawItem> items; // back to front
    std::vector<WorldText> worldTexts; // in hierarchy order
    void Clear()
    {
        items.clear();
        worldTexts.clear();
    }
};

// Fills out with every visible element (active, enabled, not fully
// transparent); reuses its buffers.
void BuildDrawList(Engine& engine, DrawList& out);

// The live canvases of the engine in drawing order (back to front).
void Canvases(const Engine& engine, std::vector<Canvas*>& out);

// Topmost element under the point that takes pointers: an active object
// with a RectTransform and a raycast-target image or text or a live pointer
// handler, outside any alpha group that lets pointers through. None if
// nothing is hit.
Object* Raycast(Engine& engine, Vec2 screenPoint);

// Opacity of the object: the product of the live alpha groups on it and above.
float EffectiveAlpha(const Object& object);
// False when a live alpha group on the object or above it is not interactable.
bool GroupsAllowInteraction(const Object& object);
// False when a live alpha group on the object or above it lets pointers through.
bool BlocksRaycasts(const Object& object);

// Automation: the first active object of that name, in hierarchy order,
// that carries a RectTransform; none if there is no such object.
Object* FindByName(Engine& engine, std::string_view name);
// Centre of the element on screen, in pixels.
Vec2 Centre(const RectTransform& rect);

} // namespace Ui

// UI tween shortcuts (see tween.h). Anchored-position tweens are keyed by the
// object's Transform, like the other transform tweens, so
// engine.Tweens().Kill(&rect.GetTransform()) stops every tween that moves or
// scales the element; the others are keyed by the component they animate.
namespace Tweening {

// Anchored position; the 3D form also moves the local z.
Tween AnchorPos(RectTransform& rect, const Vec2& end, float duration);
Tween AnchorPos3D(RectTransform& rect, const Vec3& end, float duration);
// Anchored x only; y is left to whatever else sets it.
Tween AnchorPosX(RectTransform& rect, float endX, float duration);

// Images: the whole colour, the opacity alone (colour kept), the fill.
Tween Color(Image& image, const Colour& end, float duration);
Tween Fade(Image& image, float endAlpha, float duration);
Tween FillAmount(Image& image, float end, float duration);

// An alpha group's opacity.
Tween Fade(AlphaGroup& group, float end, float duration);

// Text labels: the whole colour, or the opacity alone.
Tween Color(TextLabel& label, const Colour& end, float duration);
Tween Fade(TextLabel& label, float endAlpha, float duration);

} // namespace Tweening
} // namespace Platform
