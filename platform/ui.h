#pragma once
// UI elements: layout rectangles under a canvas, images, alpha groups, text
// labels (on screen and in the world), buttons, masks, layout groups and the
// safe area, plus the draw list the renderer reads and the look-ups that
// automation uses.
//
// Layout: a RectTransform is placed inside its parent's rectangle (the
// nearest ancestor RectTransform, or the canvas, whose rectangle is the
// whole screen). Anchors are fractions of the parent's rectangle, the pivot
// a fraction of the element's own, sizes and positions are UI units; the
// canvas scales UI units to screen pixels. The object's local scale and
// rotation apply about the pivot (a turn about z spins the element on the
// screen). Screen positions are in pixels with the origin at the bottom
// left, like the pointer input.
//
// The layout is worked out once and cached: layout groups and safe-area
// panels set their children's rectangles, then every element's place on
// screen is computed top down. Drawing, hit-testing and every rectangle
// query read that cache. It is worked out again when first asked after the
// hierarchy changed (objects made, destroyed, moved or reordered, components
// added, canvases switched), after the screen or its safe area changed, and
// at the start and the end of every frame when a value it read changed (a
// rectangle, a turn or scale, an element or part shown or hidden, a
// group's, fit's or panel's settings). A value written by hand in the
// middle of a frame (an anchored position, a scale) therefore shows in
// queries from the next frame on; Ui::UpdateLayout makes it show at once.
//
// Drawing order: canvases by sort order (ties in the order they were
// enabled), within a canvas depth first: a parent, then its children in
// sibling order, so later siblings and children draw over earlier ones.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/font.h"
#include "platform/maths.h"
#include "platform/object.h"
#include "platform/pointer.h"
#include "platform/tween.h"
#include "platform/ui_pictures.h"

namespace Platform {

class Engine;

namespace Detail {
// Maps an element's own UI units to screen pixels: screen = origin + matrix * local.
struct UiPlacement {
    Vec2 origin {0.f};
    glm::mat2 matrix {1.f};
    Rect local; // the own rectangle in own units, relative to the pivot
};
} // namespace Detail

// How a canvas turns UI units into screen pixels.
enum class ScreenMatchMode : int32_t {
    // Width and height blended by matchWidthOrHeight.
    MatchWidthOrHeight,
    // The screen's shorter side shows the reference's shorter side: a
    // portrait phone matches its width, a landscape one or a wide window
    // its height, so a thumb-sized button stays thumb-sized either way.
    ShorterSide,
};
const char* ToString(ScreenMatchMode value);

// Root of a screen hierarchy. Its rectangle is the whole screen; nested
// canvases start a layout root and a drawing layer of their own.
class Canvas final : public Component {
public:
    Vec2 referenceResolution {1080.f, 1920.f}; // UI units the layout is designed for
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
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
class RectTransform final : public Component {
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
    // The smallest screen rectangle, in pixels, around the element as it is
    // drawn (parents' scale and rotation included).
    Rect ScreenRect() const;
    // The element's corners on screen, in pixels: bottom left, bottom right,
    // top right, top left of its own rectangle.
    void ScreenCorners(Vec2 (&out)[4]) const;
    // Inside the element as it is drawn, rotation included.
    bool Contains(Vec2 screenPoint) const;
    // The screen point in own UI units relative to the pivot; false when the
    // element is squashed flat (no point maps back).
    bool ScreenToLocal(Vec2 screenPoint, Vec2& local) const;

    // Anchored position with the object's local z.
    Vec3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vec3& position);

    // The rectangle this one is laid out in: the nearest ancestor
    // RectTransform below the canvas, or none when the parent is the canvas.
    RectTransform* ParentRect() const;
    // The nearest canvas on this object or above it, or none.
    Canvas* GetCanvas() const;

private:
    friend class UiSystem;
    const Detail::UiPlacement& Placement() const;

    mutable Detail::UiPlacement _placed;
    mutable std::uint64_t _layoutStamp = 0; // the layout pass _placed belongs to
};

enum class FillMethod : int32_t { Horizontal, Vertical, Radial360 };
const char* ToString(FillMethod value);

// A picture (or a plain rectangle) tinted with a colour, cut to its fill
// amount. A rectangle may have round corners and a soft shadow under it.
class Image final : public Component {
public:
    std::string sprite; // picture name (ui_pictures.h); empty: a plain rectangle
    Colour color; // tint and opacity, white by default
    bool raycastTarget = true; // takes pointers
    FillMethod fillMethod
        = FillMethod::Horizontal; // how a partial fill cuts the picture (from left, bottom, top)
    bool preserveAspect
        = true; // a model picture keeps its shape, as large as fits, centred (an icon always does)
    float cornerRadius = 0.f; // UI units; half the shorter side makes a pill or a disc
    float shadow = 0.f; // UI units of blur of a shadow cast a little below; 0: none
    Colour shadowColor {0.f, 0.f, 0.f, 0.35f}; // also scaled by the element's opacity

    // Shown part, 0 to 1; writes are clamped.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

private:
    float _fillAmount = 1.f;
};

// Opacity and interaction of a whole subtree.
class AlphaGroup final : public Component {
public:
    float alpha = 1.f; // opacity, 0 to 1; multiplies with the groups above
    bool interactable = true; // false: buttons beneath it do not fire
    bool blocksRaycasts = true; // false: the subtree is transparent to pointers

    // Its object is known to carry a live group while enabled, so a walk up
    // the hierarchy looks at the components of those objects alone.
    void OnEnable() override;
    void OnDisable() override;
};

// A text label: in its RectTransform on a canvas, or, with inWorld, at its
// object's transform in the 3D world (a number over a runner). Drawn with
// the embedded font (font.h).
class TextLabel final : public Component {
public:
    std::string text; // UTF-8
    Colour color; // white by default
    FontFace face = FontFace::Body; // Title for titles and big numbers
    float fontSize = 36.f; // line height: UI units on screen, world units in the world
    float outlineWidth = 0.f; // own units of outline around the letters; 0: none (at most fontSize / 6)
    Colour outlineColor {0.f, 0.f, 0.f, 0.75f}; // also scaled by the label's opacity
    // World labels: fully shown up to fadeNear world units from the camera,
    // gone from fadeFar on; both 0: never faded.
    float fadeNear = 0.f;
    float fadeFar = 0.f;
    TextAlignment alignment = TextAlignment::Centre; // within the rectangle, or around the world point
    bool wrap = true; // on screen: break lines at the rectangle's width (a world label never wraps)
    float lineSpacing = 1.f; // multiplies the distance between lines
    bool inWorld = false; // a 3D label placed by its transform, not by a canvas
    bool raycastTarget = false; // takes pointers (labels on buttons usually do not need to)

    // The label's lines and glyphs in own units: in its rectangle relative
    // to the pivot on screen, around the object's origin in the world.
    void Layout(TextLayout& out) const;
    // Width and height of the text without wrapping, in own units.
    Vec2 PreferredSize() const;

    ~TextLabel() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    // A world label's glyphs, laid out again only when its text or style
    // changes: runners' numbers stay the same for a whole level.
    const TextLayout& WorldLayout(const Font& font) const;
    mutable TextLayout _worldLayout;
    mutable std::string _worldText;
    mutable TextStyle _worldStyle;
    mutable bool _worldLaid = false;
};

// A pressable element: a tap on it raises onClick while it is interactable
// and no alpha group above it says otherwise. While a finger holds it, it
// and everything on it are drawn a little smaller and darker.
class Button final : public Component, public IPointerClickHandler {
public:
    bool interactable = true; // the pressable flag
    Colour normalTint = Colour::White(); // multiplies the own image's colour while pressable
    Colour disabledTint {0.78f, 0.78f, 0.78f, 0.5f}; // multiplies the own image's colour while not pressable
    Colour pressedTint {0.82f, 0.82f, 0.82f, 1.f}; // multiplies every colour on it while held
    float pressedScale = 0.94f; // of its size while held, about its centre
    Event<> onClick;

    // Own flag and every live alpha group above allow a press.
    bool IsInteractable() const;

    void OnPointerClick(const PointerEventData& data) override;
};

// Clips what is drawn of its object and everything beneath it to its own
// rectangle, and lets no pointer reach them outside it: for scrolled or
// sliding content. Masks inside masks clip to the overlap. A rotated mask
// clips to the screen rectangle around it.
class RectMask final : public Component { };

// Space kept free around children, UI units.
struct Padding {
    float left = 0.f;
    float right = 0.f;
    float top = 0.f;
    float bottom = 0.f;
};

// Arranges the children of its element: every active child with a
// RectTransform, in sibling order, is placed from the element's top-left
// corner inward (its anchors are set to the top-left corner, its size and
// anchored position written). The children's own pivots are kept. Values
// written by hand to an arranged child are overwritten at the next layout.
class LayoutGroup : public Component {
public:
    Padding padding; // UI units between the element's edges and the children
    Alignment childAlignment = Alignment::TopLeft; // where the block of children sits when it is smaller

    // Places the children inside a rectangle of that size (own UI units).
    // The UI calls it during each layout, before the children are placed.
    virtual void Arrange(Vec2 size, const std::vector<RectTransform*>& children) = 0;
    // Appends what Arrange reads of the group itself, so that a change of
    // it is laid out again.
    virtual void Settings(std::vector<std::uint32_t>& out) const;

protected:
    // Puts child's rectangle at (left, top) from the group's top-left
    // corner, x to the right and top downward, with that size.
    static void Place(RectTransform& child, float left, float top, Vec2 size);
    // The child's current size, its anchors read against the group's size.
    static Vec2 CurrentSize(const RectTransform& child, Vec2 groupSize);
};

// One row (horizontal) or one column (vertical) of children, each keeping
// its own length along the row.
class RowLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.f; // UI units between neighbours
    bool stretchAcross = false; // children take the row's whole inner height (column: width)

    void Arrange(Vec2 size, const std::vector<RectTransform*>& children) override;
    void Settings(std::vector<std::uint32_t>& out) const override;

protected:
    explicit RowLayoutGroup(bool vertical)
        : _vertical(vertical)
    {
    }

private:
    bool _vertical;
};

class HorizontalLayoutGroup : public RowLayoutGroup {
public:
    HorizontalLayoutGroup()
        : RowLayoutGroup(false)
    {
    }
};

class VerticalLayoutGroup : public RowLayoutGroup {
public:
    VerticalLayoutGroup()
        : RowLayoutGroup(true)
    {
    }
};

enum class GridConstraint : int32_t {
    Flexible, // as many columns as fit the inner width (at least one)
    FixedColumnCount, // constraintCount columns
    FixedRowCount, // constraintCount rows
};
const char* ToString(GridConstraint value);

// Cells of one size, filled left to right, then top to bottom: a shop's items.
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize {100.f, 100.f}; // UI units; every child takes it
    Vec2 spacing {0.f, 0.f}; // UI units between columns (x) and rows (y)
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2; // columns or rows for the fixed constraints; below 1 reads as 1

    void Arrange(Vec2 size, const std::vector<RectTransform*>& children) override;
    void Settings(std::vector<std::uint32_t>& out) const override;
    // Columns and rows that many children take.
    void Grid(int childCount, float innerWidth, int& columns, int& rows) const;
};

// Keeps its element inside its parent's rectangle with margin UI units to
// spare on each side: shrinks it uniformly about its pivot when it is too
// large (never enlarges it), and moves it in when its anchors put it over
// an edge. The object's own scale is left alone (animations may own it):
// the fit multiplies with it. For cards that must fit any screen.
class ShrinkToFit final : public Component {
public:
    float margin = 0.f; // UI units of the parent kept free on every side
};

// Another place for its element while the screen is wider than tall (a
// landscape phone, a desktop window): these values replace the
// RectTransform's own, which hold in portrait. The RectTransform is not
// written, so whatever animates it in portrait still does.
class LandscapeLayout final : public Component {
public:
    Vec2 anchorMin {0.5f, 0.5f};
    Vec2 anchorMax {0.5f, 0.5f};
    Vec2 pivot {0.5f, 0.5f};
    Vec2 sizeDelta {100.f, 100.f};
    Vec2 anchoredPosition {0.f, 0.f};

    // Starts from the element's own values: change only what differs.
    void CopyFrom(const RectTransform& rect);
};

// Keeps a full-screen panel inside the screen's safe area (clear of a
// phone's notch and rounded corners): during each layout it sets its
// element's anchors to the safe area, seen from the parent's rectangle,
// and its size and position to zero. The parent is normally the canvas.
class SafeAreaFitter final : public Component {
public:
    bool left = true; // respect the inset on each side; false keeps that edge at the parent's
    bool right = true;
    bool top = true;
    bool bottom = true;
};

namespace Ui {

enum class DrawKind : int32_t { Image, Text };
const char* ToString(DrawKind value);

// One glyph to draw: a quad cut from the font atlas (DrawList::font).
struct DrawGlyph {
    Vec2 corners[4]; // bottom left, bottom right, top right, top left
    Vec2 uvMin {0.f}; // atlas coordinates of the top-left corner (v down from the top row)
    Vec2 uvMax {0.f}; // and of the bottom-right corner
};

// One element to draw on screen, in drawing order.
struct DrawItem {
    DrawKind kind = DrawKind::Image;
    Rect rect; // screen pixels: the smallest rectangle around the element
    Vec2 corners[4]; // the element's own corners on screen: bottom left, bottom right, top right, top left
    float rotation = 0.f; // degrees, anticlockwise on screen, about the element's pivot
    Colour color; // own colour times the alpha groups' (and a disabled, normal or pressed tint)
    float unitPixels = 1.f; // screen pixels per UI unit of the element (its scale included)
    float opacity = 1.f; // the alpha groups' product and the tints' opacity, for shadows and outlines
    const Image* image = nullptr; // for images: sprite, fill, corners, shadow
    const Picture* picture = nullptr; // for images: what the sprite names; none for a plain rectangle
    const TextLabel* text = nullptr; // for texts: string, alignment, outline
    float fontPixels = 0.f; // for texts: line height on screen
    // For texts, and for images showing an icon: the glyphs in DrawList::glyphs.
    std::uint32_t firstGlyph = 0;
    std::uint32_t glyphCount = 0;
    bool clipped = false; // a mask above cuts the element
    Rect clip; // for clipped items: only this screen rectangle shows
    int sortOrder = 0; // of the canvas it belongs to
};

// A label placed in the world.
struct WorldText {
    const TextLabel* text = nullptr; // its fade distances and outline too
    Vec3 position {0.f};
    Quat rotation {1.f, 0.f, 0.f, 0.f};
    Vec3 scale {1.f};
    Colour color; // own colour times the alpha groups'
    std::uint32_t firstGlyph = 0; // in DrawList::worldGlyphs, in the label's own plane (x right, y up)
    std::uint32_t glyphCount = 0;
};

struct DrawList {
    std::vector<DrawItem> items; // back to front
    std::vector<WorldText> worldTexts; // in hierarchy order
    std::vector<DrawGlyph> glyphs; // screen pixels
    std::vector<DrawGlyph> worldGlyphs; // world labels' own units
    const Font* font = nullptr; // the glyphs' atlas: font->Atlas()
    void Clear()
    {
        items.clear();
        worldTexts.clear();
        glyphs.clear();
        worldGlyphs.clear();
    }
};

// Fills out with every visible element (active, enabled, not fully
// transparent); reuses its buffers.
void BuildDrawList(Engine& engine, DrawList& out);

// Works the layout out now, so values written during this frame show in
// the next query.
void UpdateLayout(Engine& engine);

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
// Automation: whether a finger tapping the element's centre reaches it, as
// a player's would. It does when the centre lies on the screen and what
// takes pointers there is the element, something on it, or nothing, or
// hands the tap to the same handler the element's own tap goes to. When it
// does not, why says what is wrong, naming what is in the way.
bool Reachable(Engine& engine, const Object& target, Vec2& centre, std::string& why);

} // namespace Ui

// The engine's UI state: the embedded font and the cached layout. Reached
// through Engine::GetUi(); the Ui:: functions above use it.
class UiSystem {
public:
    UiSystem() = default;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    const Font& GetFont() const { return _font; }
    // The pictures images show by sprite name.
    PictureLibrary& Pictures() { return _pictures; }
    const PictureLibrary& Pictures() const { return _pictures; }

    // Engine side: the hierarchy under a canvas may have changed.
    void MarkStructureDirty()
    {
        _structureDirty = true;
        _layoutValid = false;
    }
    // Lays out again at the next query.
    void InvalidateLayout() { _layoutValid = false; }
    // Engine side, at the start and the end of a frame: the next query
    // compares what the last layout read with what is there now, and lays
    // out again only if anything differs.
    void NewFrame() { _checkInputs = true; }

    // A layout pass, if anything asked for one since the last.
    void EnsureLayout(Engine& engine);
    // A layout pass now.
    void UpdateLayout(Engine& engine);
    // Counts layout passes; an element placed by the current one carries it.
    std::uint64_t LayoutVersion() const { return _version; }

    void BuildDrawList(Engine& engine, Ui::DrawList& out);
    Object* Raycast(Engine& engine, Vec2 screenPoint);

private:
    enum class PartKind : std::uint8_t {
        Image,
        Text,
        Button,
        Group,
        Mask,
        Layout,
        SafeArea,
        Handler,
        Fit,
        Landscape
    };
    struct Part {
        PartKind kind;
        Component* component;
    };
    // One object under a canvas, in drawing order (pre-order).
    struct Node {
        Object* object = nullptr;
        RectTransform* rect = nullptr; // none for a plain holder, unused on the canvas's own object
        int parent = -1; // node index; -1 for a canvas's own object
        std::uint32_t firstPart = 0;
        std::uint32_t partCount = 0;
        // From the last layout pass.
        Detail::UiPlacement placed;
        Rect clip;
        float alpha = 1.f;
        bool visible = false; // active, and every ancestor too
        bool blocks = true; // no group on it or above lets pointers through
        bool interactable = true; // no group on it or above forbids presses
        bool clipped = false;
    };
    struct Layer {
        Canvas* canvas = nullptr;
        std::uint32_t begin = 0; // node range
        std::uint32_t end = 0;
    };

    // The pressed look of a held button and everything on it.
    struct Press {
        int node = -1; // the button's node; -1: nothing held
        Vec2 centre {0.f}; // screen pixels
        float scale = 1.f;
        Colour tint = Colour::White();
        void Apply(Vec2 (&corners)[4]) const;
    };
    static const Press kNoPress;

    void RebuildStructure();
    void AddSubtree(Object& object, int parent, bool isRoot);
    void LayOut(Engine& engine);
    // Hands the sink every value the layout reads that a hand may change
    // without the hierarchy telling: in node order, as 32-bit words.
    template <typename Sink> void ReadInputs(Sink& sink);
    bool InputsChanged();
    bool TakesPointers(const Node& node) const;
    Press HeldButton(Engine& engine) const;
    // An item on a node's placed rectangle, pressed as `press` says.
    static Ui::DrawItem Placed(
        Ui::DrawKind kind, const Node& node, const Press& press, Colour colour, float opacity, int sortOrder);
    void AddText(const Node& node, const TextLabel& label, Colour colour, const Press& press, int sortOrder,
        Ui::DrawList& out);
    void AddIcon(const Node& node, char32_t icon, const Press& press, Ui::DrawItem& item, Ui::DrawList& out);
    // The glyphs last laid out, placed with the node (and pressed), into the item.
    void AddGlyphs(const Node& node, const Press& press, Ui::DrawItem& item, Ui::DrawList& out) const;

    Font _font;
    PictureLibrary _pictures;
    std::vector<Node> _nodes;
    std::vector<Part> _parts;
    std::vector<Layer> _layers; // in drawing order
    std::vector<Canvas*> _canvasScratch;
    std::vector<RectTransform*> _childScratch;
    TextLayout _textScratch;
    std::uint64_t _version = 0;
    int _screenWidth = -1;
    int _screenHeight = -1;
    Rect _safeArea;
    bool _structureDirty = true;
    bool _layoutValid = false;
    bool _inPass = false;
    bool _checkInputs = false;
    static constexpr int kBusyAfter = 3; // checks in a row that found a change
    static constexpr int kBusyChecks = 60;
    int _changedChecks = 0;
    int _busyChecks = 0; // checks left that lay out without comparing
    std::vector<std::uint32_t> _inputs; // as the last layout left them
    std::vector<std::uint32_t> _settingsScratch;
};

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
