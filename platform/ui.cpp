/*
 * Turns a tree of canvases and rectangles into positions on the screen, then uses these for
 * drawing and for finding what a pointer hits. RebuildStructure flattens each live canvas into a
 * node list with parents before children, and LayOut fills placement, alpha, flags and clip in one
 * forward walk. EnsureLayout guards the shared lists: a walk over nodes, drawing or hit testing,
 * calls it first, and it lays out again when the canvases, the screen or the recorded inputs
 * differ. Layout groups write their children's rectangles during that walk. The end of the code
 * holds scene-wide queries and tweens over the same fields.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine.h"

namespace Platform {
namespace {

using Detail::UiPlacement;

// 0 to 1, with NaN read as 0 so one bad value cannot poison a colour.
float Unit(float v)
{
    return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
}

// Goes round the rectangle from its minimum corner: (min x, min y), (max x, min y), (max x, max
// y), (min x, max y). Callers depend on out[0] and out[2] being opposite corners, as they average
// the two to get the centre.
void Corners(const UiPlacement& p, const Rect& local, Vec2 (&out)[4])
{
    out[0] = p.origin + p.matrix * Vec2(local.x, local.y);
    out[1] = p.origin + p.matrix * Vec2(local.x + local.width, local.y);
    out[2] = p.origin + p.matrix * Vec2(local.x + local.width, local.y + local.height);
    out[3] = p.origin + p.matrix * Vec2(local.x, local.y + local.height);
}

// The upright box around four corners. For a turned element it is larger than the element: a
// square of side 10 turned by 45 degrees gets a box about 14.1 wide.
Rect BoundsOf(const Vec2 (&c)[4])
{
    Vec2 lo = c[0];
    Vec2 hi = c[0];
    for (const Vec2& v : c) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A turned element yields its bounding box, so this suits clipping and rough extents, while exact
// hit tests go through Inside.
Rect ToScreen(const UiPlacement& p)
{
    Vec2 c[4];
    Corners(p, p.local, c);
    return BoundsOf(c);
}

// The inverse of what Corners does. On false, local is left unwritten, so callers must test the
// result before they read it.
bool ToLocal(const UiPlacement& p, Vec2 screen, Vec2& local)
{
    const float det = glm::determinant(p.matrix);
    if (!(std::fabs(det) > 1e-12f)) {
        return false; // squashed flat (or NaN): no point maps back
    }
    local = glm::inverse(p.matrix) * (screen - p.origin);
    return true;
}

// Tests in the element's own space, which stays exact under rotation and uneven scale. An element
// squashed flat contains nothing.
bool Inside(const UiPlacement& p, Vec2 screen)
{
    Vec2 local;
    return ToLocal(p, screen, local) && p.local.Contains(local);
}

// Rectangles that do not overlap give a size of zero instead of a negative one, so a clip nested
// in a disjoint clip has no area.
Rect Intersect(const Rect& a, const Rect& b)
{
    const Vec2 lo = glm::max(a.Min(), b.Min());
    const Vec2 hi = glm::min(a.Max(), b.Max());
    return {lo.x, lo.y, std::max(hi.x - lo.x, 0.f), std::max(hi.y - lo.y, 0.f)};
}

// The element's own turn and scale as seen on the screen: its local
// rotation and scale, looked at along z.
glm::mat2 OwnMatrix(const RectTransform& rect)
{
    // Keeps the x and y parts of the rotated x and y axes. A turn of 60 degrees about the y axis
    // leaves the x axis with x = 0.5, so the element looks half as wide; a turn of 180 degrees
    // mirrors it.
    const Transform& t = rect.GetTransform();
    const glm::mat3 r = glm::mat3_cast(t.LocalRotation());
    const Vec3 s = t.LocalScale();
    return glm::mat2(Vec2(r[0][0], r[0][1]) * s.x, Vec2(r[1][0], r[1][1]) * s.y);
}

// The whole screen as a placement. The local size is in layout units and the matrix scales it back
// to pixels: 1920 pixels at a factor of 2 give 960 units. The factor divides here, so it must not
// be zero; negative screen sizes count as zero.
UiPlacement ScreenPlacement(Engine& engine, float scaleFactor)
{
    const float w = static_cast<float>(std::max(engine.GetInput().ScreenWidth(), 0));
    const float h = static_cast<float>(std::max(engine.GetInput().ScreenHeight(), 0));
    UiPlacement p;
    p.matrix = glm::mat2(scaleFactor);
    p.local = {0.f, 0.f, w / scaleFactor, h / scaleFactor};
    return p;
}

UiPlacement CanvasPlacement(const Canvas& canvas)
{
    return ScreenPlacement(canvas.GetEngine(), canvas.ScaleFactor());
}

// The values that place an element: its own, or its landscape ones.
struct RectValues {
    // ReadInputs records this struct as raw words. A member that brings padding bytes could make
    // equal values compare as different.
    Vec2 anchorMin;
    Vec2 anchorMax;
    Vec2 pivot;
    Vec2 sizeDelta;
    Vec2 anchoredPosition;
};

RectValues ValuesOf(const RectTransform& r)
{
    // Filled by position, so the order here and in the overload below must follow the members of
    // RectValues.
    return {r.anchorMin, r.anchorMax, r.pivot, r.sizeDelta, r.anchoredPosition};
}

RectValues ValuesOf(const LandscapeLayout& l)
{
    return {l.anchorMin, l.anchorMax, l.pivot, l.sizeDelta, l.anchoredPosition};
}

// The uniform scale, at most 1, that fits a box of that size inside the
// parent's with margin to spare on every side.
float FitScale(Vec2 size, Vec2 parent, float margin)
{
    // A box of 400 by 100 in a parent of 300 by 300 with margin 10 has room for 280 by 280, so k
    // is the least of 1, 0.7 and 2.8, which is 0.7. A side of zero or less sets no limit.
    const Vec2 room = parent - Vec2(2.f * margin);
    float k = 1.f;
    if (size.x > 0.f) {
        k = std::min(k, room.x / size.x);
    }
    if (size.y > 0.f) {
        k = std::min(k, room.y / size.y);
    }
    // Too little room (or NaN) still leaves something to see and touch.
    return k > 0.05f ? k : 0.05f;
}

// How far to move a span [lo, hi] so it lies within [min, max], centred
// when it is wider.
float Inward(float lo, float hi, float min, float max)
{
    // With limits [0, 100], the span [90, 130] moves by -30 and the span [-20, 80] by 20. A span
    // of [0, 200] is too wide for [10, 90], so it moves by 50 - 100 = -50 and sticks out equally
    // at both ends.
    if (hi - lo > max - min) {
        return (min + max) * 0.5f - (lo + hi) * 0.5f;
    }
    return lo < min ? min - lo : (hi > max ? max - hi : 0.f);
}

// Places an element with those values inside the parent's placement. With
// a fit, it is shrunk about its pivot (on top of its own scale) and moved
// in until it lies inside the parent with the fit's margin.
UiPlacement Place(const UiPlacement& parent, const RectTransform& rect, const RectValues& v,
    const ShrinkToFit* fit = nullptr)
{
    // Anchors are fractions of the parent's rectangle, measured from its minimum corner. That
    // corner is seldom zero, because a parent's local space has its origin at the parent's pivot.
    const Rect& pr = parent.local;
    const Vec2 aMin = pr.Min() + v.anchorMin * pr.Size();
    const Vec2 aMax = pr.Min() + v.anchorMax * pr.Size();
    // Between anchors that coincide, sizeDelta is the whole size; between anchors that are apart,
    // it is added to the gap. In a parent 100 wide, anchors 0 and 1 with a sizeDelta of -20 give
    // 80.
    const Vec2 size = (aMax - aMin) + v.sizeDelta;
    // The pivot's point in the parent's space. With a parent from 0 to 100, both anchors at 0.5
    // and an anchoredPosition of 10, it is 60; a size of 40 and a pivot of 0.5 then cover 40 to
    // 80.
    Vec2 pivotAt = aMin + (aMax - aMin) * v.pivot + v.anchoredPosition;
    float k = 1.f;
    if (fit != nullptr) {
        const float margin = fit->margin > 0.f ? fit->margin : 0.f;
        k = FitScale(size, pr.Size(), margin);
        // The shrunk box in the parent's units, before the element's own turn and scale, which
        // come in with the matrix below. The pivot keeps its place while the box shrinks, and
        // Inward then moves the box as a whole.
        const Vec2 lo = pivotAt - k * v.pivot * size;
        const Vec2 hi = lo + k * size;
        const Vec2 min = pr.Min() + Vec2(margin);
        const Vec2 max = pr.Max() - Vec2(margin);
        pivotAt += Vec2(Inward(lo.x, hi.x, min.x, max.x), Inward(lo.y, hi.y, min.y, max.y));
    }
    UiPlacement p;
    p.origin = parent.origin + parent.matrix * pivotAt;
    // The factor k goes into the matrix and not into the size, so the descendants shrink along
    // with the element and are still laid out in its full, unshrunk rectangle.
    p.matrix = parent.matrix * (k * OwnMatrix(rect));
    // The local origin is the pivot, which is why the matrix turns and scales the element about
    // that point.
    p.local = {-v.pivot.x * size.x, -v.pivot.y * size.y, size.x, size.y};
    return p;
}

// Uses the element's own values alone. Landscape values and shrinking to fit are chosen by
// UiSystem::LayOut, which calls the longer overload.
UiPlacement Place(const UiPlacement& parent, const RectTransform& rect)
{
    return Place(parent, rect, ValuesOf(rect));
}

// An icon's code point as UTF-8, for laying it out as one glyph.
std::string_view Utf8(char32_t cp, char (&buffer)[4])
{
    // The view points into the caller's buffer and has no terminating zero, so the buffer must
    // outlive it. As an example, 0xE88A takes the three-byte branch and becomes EE A2 8A.
    if (cp < 0x80) {
        buffer[0] = static_cast<char>(cp);
        return {buffer, 1};
    }
    if (cp < 0x800) {
        buffer[0] = static_cast<char>(0xC0 | (cp >> 6));
        buffer[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return {buffer, 2};
    }
    if (cp < 0x10000) {
        buffer[0] = static_cast<char>(0xE0 | (cp >> 12));
        buffer[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buffer[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return {buffer, 3};
    }
    buffer[0] = static_cast<char>(0xF0 | (cp >> 18));
    buffer[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    buffer[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buffer[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return {buffer, 4};
}

// The placement of the object's layout space, walked up from the object:
// for elements that no live canvas lays out.
UiPlacement PlacementOf(const Object& object)
{
    // A canvas ends the walk: it spans the screen whatever lies above it, and a RectTransform on
    // the same object is not applied.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        return CanvasPlacement(*canvas);
    }
    UiPlacement parent;
    if (object.Parent() != nullptr) {
        parent = PlacementOf(*object.Parent());
    } else {
        // With no canvas on the way up, the root's space is the screen at one unit per pixel.
        parent = ScreenPlacement(object.GetEngine(), 1.f);
    }
    // An object without a rectangle hands its parent's placement on, so it can sit between two
    // elements without affecting them.
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        return Place(parent, *rect);
    }
    return parent;
}

// Alpha and flags of the live groups on this one object.
struct GroupState {
    // The defaults are neutral: with no group added, nothing fades and nothing is switched off.
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Groups combine by multiplying alpha and by requiring all the flags. Two groups at 0.5 give
    // 0.25, and one group that is not interactable settles it for the whole chain. The order of
    // calls does not matter.
    void Add(const AlphaGroup& g)
    {
        alpha *= Unit(g.alpha);
        interactable = interactable && g.interactable;
        blocksRaycasts = blocksRaycasts && g.blocksRaycasts;
    }
};

// The walk starts at the object itself and goes to the root. LayOut gets the same result for nodes
// by handing it down from parent to child, and calls this just for what lies above a canvas.
GroupState GroupsAbove(const Object* object)
{
    GroupState s;
    if (object == nullptr) {
        return s;
    }
    const Drawables& drawables = object->GetEngine().GetDrawables();
    for (const Object* o = object; o != nullptr; o = o->Parent()) {
        if (!drawables.HasAlphaGroup(*o)) {
            continue; // no live group here: nothing to cast
        }
        for (const auto& c : o->Components()) {
            if (!c->IsActiveAndEnabled()) {
                continue;
            }
            if (const auto* g = As<AlphaGroup>(c.get())) {
                s.Add(*g);
            }
        }
    }
    return s;
}

// The colour's own alpha is limited before the product, so a value of 1.5 under a group alpha of
// 0.5 gives 0.5 and not 0.75. The alpha passed in is expected to be within 0 to 1 already.
Colour Faded(Colour c, float alpha)
{
    c.a = Unit(c.a) * alpha;
    return c;
}

// Multiplies channel by channel without limiting the result, so white leaves a colour as it is and
// a tint above 1 brightens it.
Colour Tinted(Colour c, const Colour& tint)
{
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// The handler interfaces are looked up across the class hierarchy, which needs dynamic_cast.
// AddSubtree asks this once per component when the structure is built and stores the answer as a
// part.
bool IsPointerHandler(const Component* p)
{
    return dynamic_cast<const IPointerDownHandler*>(p) != nullptr
        || dynamic_cast<const IPointerUpHandler*>(p) != nullptr
        || dynamic_cast<const IPointerClickHandler*>(p) != nullptr
        || dynamic_cast<const IBeginDragHandler*>(p) != nullptr
        || dynamic_cast<const IDragHandler*>(p) != nullptr
        || dynamic_cast<const IEndDragHandler*>(p) != nullptr;
}

// The direction of the local x axis as it appears on the screen: an axis pointing along (0, 1)
// gives 90.
float Degrees(const glm::mat2& m)
{
    return glm::degrees(std::atan2(m[0][1], m[0][0]));
}

// Sets the element's rectangle to the safe area as seen from its parent.
void FitSafeArea(RectTransform& rect, const UiPlacement& parent, const Rect& safe, const SafeAreaFitter& fit)
{
    Vec2 a;
    Vec2 b;
    const Vec2 size = parent.local.Size();
    // A parent that has no area, or is squashed flat, gives no fractions to work with. The
    // rectangle then keeps the values it had.
    if (!(size.x > 0.f && size.y > 0.f) || !ToLocal(parent, safe.Min(), a)
        || !ToLocal(parent, safe.Max(), b)) {
        return;
    }
    // Fractions of the parent: in one 1000 units wide, a safe area from 50 to 950 gives 0.05 and
    // 0.95. The min and max are needed because a turned or mirrored parent can swap the two
    // corners.
    const Vec2 lo = (glm::min(a, b) - parent.local.Min()) / size;
    const Vec2 hi = (glm::max(a, b) - parent.local.Min()) / size;
    // A side that is not fitted stays on the parent's edge, at 0 or 1.
    rect.anchorMin = {fit.left ? lo.x : 0.f, fit.bottom ? lo.y : 0.f};
    rect.anchorMax = {fit.right ? hi.x : 1.f, fit.top ? hi.y : 1.f};
    // With no offset and no extra size, the element covers exactly the span between its anchors.
    rect.sizeDelta = {0.f, 0.f};
    rect.anchoredPosition = {0.f, 0.f};
}

// Searches depth first, with an object before its children, and returns the first match. An
// inactive object hides its whole subtree from the search.
Object* FindIn(Object& object, std::string_view name)
{
    if (!object.ActiveSelf()) {
        return nullptr;
    }
    // An object with the right name but no rectangle is not a match, and the search goes on into
    // its children.
    if (object.Name() == name && object.GetComponent<RectTransform>() != nullptr) {
        return &object;
    }
    for (Object* child : object.Children()) {
        if (Object* found = FindIn(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// A value's bits as 32-bit words, so that NaN compares equal to itself.
template <typename T> void AppendWords(std::vector<std::uint32_t>& out, const T& value)
{
    // Sizes must be whole words because both sinks count in words. A bool would fail here, so it
    // goes through Flag or is pushed as a word of its own.
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0);
    const std::size_t at = out.size();
    out.resize(at + sizeof(T) / sizeof(std::uint32_t));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

// Sinks of UiSystem::ReadInputs: one records, the other compares with a
// record and stops at the first difference.
struct InputRecorder {
    // Offers the same operations as InputComparer, so a single ReadInputs serves both. An
    // operation added to one is needed in the other, with the same number of words written or
    // compared.
    std::vector<std::uint32_t>& out;
    template <typename T> void Add(const T& value) { AppendWords(out, value); }
    void Flag(bool value) { out.push_back(value ? 1u : 0u); }
    void Words(const std::vector<std::uint32_t>& words) { out.insert(out.end(), words.begin(), words.end()); }
    // Recording has nothing to stop for, so ReadInputs walks all nodes and the record is complete.
    bool Differs() const { return false; }
};

struct InputComparer {
    const std::vector<std::uint32_t>& record;
    // How many words have matched so far. After a full walk without a difference, InputsChanged
    // checks it against the record's length.
    std::size_t at = 0;
    bool differs = false;
    template <typename T> void Add(const T& value) { Compare(&value, sizeof(T) / sizeof(std::uint32_t)); }
    void Flag(bool value)
    {
        const std::uint32_t word = value ? 1u : 0u;
        Compare(&word, 1);
    }
    void Words(const std::vector<std::uint32_t>& words) { Compare(words.data(), words.size()); }
    void Compare(const void* words, std::size_t count)
    {
        // The length is tested before the memory is read, so running past the end of the record
        // counts as a difference. Once something differs, later calls do nothing and the position
        // stays put.
        if (differs || at + count > record.size()
            || std::memcmp(record.data() + at, words, count * sizeof(std::uint32_t)) != 0) {
            differs = true;
            return;
        }
        at += count;
    }
    bool Differs() const { return differs; }
};

// While a pass runs, queries from layout groups read what is there.
struct PassGuard {
    // Clears the flag in its destructor, so a pass that ends with an exception does not leave
    // queries blocked. It sets false instead of restoring the earlier value, so guards on one flag
    // must not be nested.
    bool& flag;
    explicit PassGuard(bool& f)
        : flag(f)
    {
        flag = true;
    }
    ~PassGuard() { flag = false; }
};

} // namespace

const char* ToString(ScreenMatchMode value)
{
    switch (value) {
    case ScreenMatchMode::MatchWidthOrHeight:
        return "MatchWidthOrHeight";
    case ScreenMatchMode::ShorterSide:
        return "ShorterSide";
    }
    // Reached for a value outside the enumerators, such as one cast from a number. As the switch
    // has no default, compilers can warn when a new enumerator lacks a case.
    return "Unknown";
}

// Takes a snapshot: later changes to the rectangle do not reach the landscape values.
void LandscapeLayout::CopyFrom(const RectTransform& rect)
{
    anchorMin = rect.anchorMin;
    anchorMax = rect.anchorMax;
    pivot = rect.pivot;
    sizeDelta = rect.sizeDelta;
    anchoredPosition = rect.anchoredPosition;
}

// This registration is what GroupsAbove asks about before it scans an object's components. It must
// stay paired with the removal in OnDisable, or a live group could be passed over.
void AlphaGroup::OnEnable()
{
    GetEngine().GetDrawables().AddAlphaGroup(GetObject());
}
void AlphaGroup::OnDisable()
{
    GetEngine().GetDrawables().RemoveAlphaGroup(GetObject());
}

// ---- Canvas -------------------------------------------------------------

float Canvas::ScaleFactor() const
{
    const Input& input = GetEngine().GetInput();
    const float w = static_cast<float>(input.ScreenWidth());
    const float h = static_cast<float>(input.ScreenHeight());
    // Without a usable screen or reference size the factor is 1. ScreenPlacement divides by the
    // factor, so it has to stay above zero. The negated test also catches NaN.
    if (!(w > 0.f && h > 0.f && referenceResolution.x > 0.f && referenceResolution.y > 0.f)) {
        return 1.f;
    }
    if (screenMatchMode == ScreenMatchMode::ShorterSide) {
        // Gives the same factor in portrait and landscape: a reference of 720 by 1280 on a screen
        // of 1080 by 1920, or of 1920 by 1080, gives 1080 / 720 = 1.5.
        return std::min(w, h) / std::min(referenceResolution.x, referenceResolution.y);
    }
    // Blend in log space so that matching halfway treats doubling and
    // halving alike.
    const float logW = std::log2(w / referenceResolution.x);
    // With a width ratio of 2 and a height ratio of 0.5, the logarithms are 1 and -1. Halfway
    // between them is 0, which gives a factor of 1, where averaging the ratios directly would give
    // 1.25.
    const float logH = std::log2(h / referenceResolution.y);
    return std::exp2(Maths::Lerp(logW, logH, Unit(matchWidthOrHeight)));
}

Rect Canvas::ScreenRect() const
{
    return ToScreen(CanvasPlacement(*this));
}

// In layout units, not pixels: a screen 1920 pixels wide at a factor of 1.5 is 1280 units wide.
Vec2 Canvas::Size() const
{
    return CanvasPlacement(*this).local.Size();
}

// Destruction normally disables first; this keeps the list clean regardless.
Canvas::~Canvas()
{
    GetEngine().GetDrawables().Remove(*this);
}

// The list this adds to is the one EnsureLayout compares with its layers, which is how a canvas
// that is switched on or off leads to a new structure.
void Canvas::OnEnable()
{
    GetEngine().GetDrawables().Add(*this);
}

void Canvas::OnDisable()
{
    GetEngine().GetDrawables().Remove(*this);
}

// ---- RectTransform --------------------------------------------------------

const UiPlacement& RectTransform::Placement() const
{
    Engine& engine = GetEngine();
    UiSystem& ui = engine.GetUi();
    // A query can set off a whole layout here. The reference returned points at the element's own
    // stored placement, so a later layout overwrites what it refers to.
    ui.EnsureLayout(engine);
    // LayOut stamps each rectangle it places. A different stamp means that the latest layout did
    // not reach this one, or not yet when a layout group asks during a pass, and the placement is
    // worked out by walking up the parents.
    if (_layoutStamp != ui.LayoutVersion()) {
        _placed = PlacementOf(GetObject()); // not under a live canvas
    }
    return _placed;
}

Vec2 RectTransform::Size() const
{
    return LocalRect().Size();
}

Rect RectTransform::LocalRect() const
{
    return Placement().local;
}

// The upright bounds of the element. For a turned one, ScreenCorners gives the true outline.
Rect RectTransform::ScreenRect() const
{
    return ToScreen(Placement());
}

void RectTransform::ScreenCorners(Vec2 (&out)[4]) const
{
    const UiPlacement& p = Placement();
    Corners(p, p.local, out);
}

// True for points inside the element as it is turned, so the empty corners of its bounding box do
// not count. Clipping and groups play no part here.
bool RectTransform::Contains(Vec2 screenPoint) const
{
    return Inside(Placement(), screenPoint);
}

bool RectTransform::ScreenToLocal(Vec2 screenPoint, Vec2& local) const
{
    return ToLocal(Placement(), screenPoint, local);
}

// Combines two sources: x and y are layout values relative to the anchors, while z is the
// transform's local position.
Vec3 RectTransform::AnchoredPosition3D() const
{
    return {anchoredPosition.x, anchoredPosition.y, GetTransform().LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vec3& position)
{
    anchoredPosition = {position.x, position.y};
    // Reads the whole position back first, so that the transform keeps its x and y and only z
    // changes.
    Vec3 local = GetTransform().LocalPosition();
    local.z = position.z;
    GetTransform().SetLocalPosition(local);
}

// The nearest rectangle above, passing over objects without one. It stops at a canvas, because
// elements directly below a canvas are laid out in the screen space and not in a rectangle of the
// canvas object.
RectTransform* RectTransform::ParentRect() const
{
    if (GetObject().GetComponent<Canvas>() != nullptr) {
        return nullptr;
    }
    for (const Object* o = GetObject().Parent(); o != nullptr; o = o->Parent()) {
        if (o->GetComponent<Canvas>() != nullptr) {
            return nullptr;
        }
        if (auto* rect = o->GetComponent<RectTransform>()) {
            return rect;
        }
    }
    return nullptr;
}

// Starts with the object itself and returns the nearest canvas, without asking whether that canvas
// is enabled.
Canvas* RectTransform::GetCanvas() const
{
    for (const Object* o = &GetObject(); o != nullptr; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

// ---- Image, TextLabel, Button ------------------------------------------------

const char* ToString(FillMethod value)
{
    switch (value) {
    case FillMethod::Horizontal:
        return "Horizontal";
    case FillMethod::Vertical:
        return "Vertical";
    case FillMethod::Radial360:
        return "Radial360";
    }
    return "Unknown";
}

// Keeps the stored amount within 0 to 1, with NaN read as 0, so readers of the field need no check
// of their own.
void Image::SetFillAmount(float amount)
{
    _fillAmount = Unit(amount);
}

void TextLabel::Layout(TextLayout& out) const
{
    TextStyle style;
    style.face = face;
    style.fontSize = fontSize;
    style.alignment = alignment;
    style.lineSpacing = lineSpacing;
    Rect area;
    // A label in the world ignores any rectangle on its object. Without a rectangle there is no
    // width to wrap at, so the area stays empty and wrapping is off.
    const RectTransform* rect = inWorld ? nullptr : GetComponent<RectTransform>();
    if (rect != nullptr) {
        area = rect->LocalRect();
        style.wrap = wrap;
    } else {
        style.wrap = false; // around the object's origin
    }
    GetEngine().GetUi().GetFont().Layout(text, style, area, out);
}

const TextLayout& TextLabel::WorldLayout(const Font& font) const
{
    TextStyle style;
    style.face = face;
    style.fontSize = fontSize;
    style.alignment = alignment;
    style.wrap = false;
    style.lineSpacing = lineSpacing;
    // A label that has not changed keeps its glyphs from frame to frame. Each style field that can
    // vary must be compared here, or a change to it would go on showing the old layout. The font
    // is not part of the test, so callers are expected to pass the same one each time.
    const bool same = _worldLaid && _worldText == text && _worldStyle.face == style.face
        && _worldStyle.fontSize == style.fontSize && _worldStyle.alignment == style.alignment
        && _worldStyle.lineSpacing == style.lineSpacing;
    if (!same) {
        font.Layout(text, style, Rect {}, _worldLayout);
        _worldText = text;
        _worldStyle = style;
        _worldLaid = true;
    }
    return _worldLayout;
}

// The size of the text on unbroken lines, in the label's own units. The text is laid out afresh on
// each call, so a caller that needs the size often should keep it.
Vec2 TextLabel::PreferredSize() const
{
    TextStyle style;
    style.face = face;
    style.fontSize = fontSize;
    style.wrap = false;
    style.lineSpacing = lineSpacing;
    TextLayout layout;
    GetEngine().GetUi().GetFont().Layout(text, style, Rect {}, layout);
    return layout.size;
}

TextLabel::~TextLabel()
{
    GetEngine().GetDrawables().Remove(*this);
}

void TextLabel::OnEnable()
{
    GetEngine().GetDrawables().Add(*this);
}

void TextLabel::OnDisable()
{
    GetEngine().GetDrawables().Remove(*this);
}

bool Button::IsInteractable() const
{
    return interactable && Ui::GroupsAllowInteraction(GetObject());
}

void Button::OnPointerClick(const PointerEventData&)
{
    // Tested at the moment of the click, so a button that was disabled, or whose group was
    // switched off, after the press does not raise onClick.
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Raise();
    }
}

// ---- layout groups ---------------------------------------------------------

const char* ToString(GridConstraint value)
{
    switch (value) {
    case GridConstraint::Flexible:
        return "Flexible";
    case GridConstraint::FixedColumnCount:
        return "FixedColumnCount";
    case GridConstraint::FixedRowCount:
        return "FixedRowCount";
    }
    return "Unknown";
}

void LayoutGroup::Place(RectTransform& child, float left, float top, Vec2 size)
{
    // Both anchors go to the parent's top left corner, so sizeDelta becomes the size and whatever
    // anchors the child had are overwritten.
    child.anchorMin = {0.f, 1.f};
    child.anchorMax = {0.f, 1.f};
    child.sizeDelta = size;
    // The arguments run right and down from that corner, while layout space has y going up. For
    // left 10, top 20, a size of 100 by 40 and a pivot of 0.5, the position is (10 + 50, -20 - 20)
    // = (60, -40).
    child.anchoredPosition = {left + child.pivot.x * size.x, -top - (1.f - child.pivot.y) * size.y};
}

// Writes the group's settings as words for ReadInputs. A setting that Arrange depends on belongs
// in here, since a change to it is otherwise not seen by the comparison. Subclasses put the base
// words first and add their own.
void LayoutGroup::Settings(std::vector<std::uint32_t>& out) const
{
    AppendWords(out, padding);
    AppendWords(out, childAlignment);
}

void RowLayoutGroup::Settings(std::vector<std::uint32_t>& out) const
{
    LayoutGroup::Settings(out);
    AppendWords(out, spacing);
    out.push_back(stretchAcross ? 1u : 0u);
}

void GridLayoutGroup::Settings(std::vector<std::uint32_t>& out) const
{
    LayoutGroup::Settings(out);
    AppendWords(out, cellSize);
    AppendWords(out, spacing);
    AppendWords(out, constraint);
    AppendWords(out, constraintCount);
}

// The same sum that the free function Place uses for a size. Once a group has pinned a child, its
// anchors coincide, the first term is zero and sizeDelta alone gives the size.
Vec2 LayoutGroup::CurrentSize(const RectTransform& child, Vec2 groupSize)
{
    return (child.anchorMax - child.anchorMin) * groupSize + child.sizeDelta;
}

void RowLayoutGroup::Arrange(Vec2 size, const std::vector<RectTransform*>& children)
{
    // Besides having nothing to do, an empty list would make the unsigned children.size() - 1
    // below wrap round.
    if (children.empty()) {
        return;
    }
    const Vec2 inner {size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    auto sizeOf = [&](const RectTransform& child) {
        Vec2 s = CurrentSize(child, size);
        // Stretching replaces the size across the row, or across the column when vertical, by the
        // inner size of the group. The size along it stays the child's own.
        if (stretchAcross) {
            (_vertical ? s.x : s.y) = _vertical ? inner.x : inner.y;
        }
        return s;
    };
    // Starts with the gaps, one fewer than the children, and then adds their lengths: three
    // children of 80 with a spacing of 10 make 20 + 240 = 260.
    float total = spacing * static_cast<float>(children.size() - 1);
    for (const RectTransform* child : children) {
        const Vec2 s = sizeOf(*child);
        total += _vertical ? s.y : s.x;
    }
    const float across = HorizontalFraction(childAlignment);
    const float down = VerticalFractionFromTop(childAlignment);
    if (_vertical) {
        // The free space is shared by the alignment. With 300 inside, a total of 260 and a
        // fraction of 0.5, the first child starts 20 after the padding. Children that need more
        // than there is make this negative and stick out on the side or sides the fraction
        // decides.
        float top = padding.top + (inner.y - total) * down;
        for (RectTransform* child : children) {
            // The size has to be read before Place, which overwrites the anchors and the sizeDelta
            // it is computed from.
            const Vec2 s = sizeOf(*child);
            Place(*child, padding.left + (inner.x - s.x) * across, top, s);
            top += s.y + spacing;
        }
    } else {
        float left = padding.left + (inner.x - total) * across;
        for (RectTransform* child : children) {
            const Vec2 s = sizeOf(*child);
            Place(*child, left, padding.top + (inner.y - s.y) * down, s);
            left += s.x + spacing;
        }
    }
}

void GridLayoutGroup::Grid(int childCount, float innerWidth, int& columns, int& rows) const
{
    const int n = std::max(childCount, 1);
    // At least 1, because the count is used as a divisor below.
    const int count = std::max(constraintCount, 1);
    switch (constraint) {
    case GridConstraint::FixedColumnCount:
        columns = count;
        break;
    case GridConstraint::FixedRowCount:
        // Rounds up, so seven children in three rows need 9 / 3 = 3 columns. The number of rows is
        // worked out again at the end and can be lower than asked: four children with a count of 3
        // give 2 columns and then 2 rows.
        columns = (n + count - 1) / count;
        break;
    case GridConstraint::Flexible:
    default: {
        const float pitch = cellSize.x + spacing.x;
        // There is one gap fewer than there are columns, so one spacing is added to the width
        // before dividing. A width of 320 with cells of 100 and a spacing of 10 gives 330 / 110 =
        // 3. Where the pitch is not positive, everything goes into one row.
        const float fit = pitch > 0.f ? std::floor((innerWidth + spacing.x) / pitch) : static_cast<float>(n);
        // NaN and huge values stay in range before the conversion.
        columns = fit >= 1.f ? static_cast<int>(std::min(fit, static_cast<float>(n))) : 1;
        break;
    }
    }
    // No more columns than children, so that the block is no wider than what fills it. A fixed
    // count of 5 with three children aligns as three columns.
    columns = std::clamp(columns, 1, n);
    rows = (n + columns - 1) / columns;
}

void GridLayoutGroup::Arrange(Vec2 size, const std::vector<RectTransform*>& children)
{
    if (children.empty()) {
        return;
    }
    const Vec2 inner {size.x - padding.left - padding.right, size.y - padding.top - padding.bottom};
    int columns = 1;
    int rows = 1;
    const int n = static_cast<int>(children.size());
    Grid(n, inner.x, columns, rows);
    // The size of the whole grid without outer gaps. The alignment moves this block as one, so a
    // last row that is not full stays lined up with the first column.
    const Vec2 block {static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x,
        static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
    const float left = padding.left + (inner.x - block.x) * HorizontalFraction(childAlignment);
    const float top = padding.top + (inner.y - block.y) * VerticalFractionFromTop(childAlignment);
    for (int k = 0; k < n; ++k) {
        const int column = k % columns;
        const int row = k / columns;
        // Cells fill row by row from the top left. The child takes the cell size, and its former
        // size is overwritten.
        Place(*children[static_cast<std::size_t>(k)],
            left + static_cast<float>(column) * (cellSize.x + spacing.x),
            top + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
    }
}

// ---- the layout and its walks ----------------------------------------------------

void UiSystem::RebuildStructure()
{
    // The parts and nodes hold plain pointers to components and objects. They must be rebuilt
    // before use once an object or component they refer to has been removed, which is what the
    // dirty flag stands for.
    _nodes.clear();
    _parts.clear();
    _layers.clear();
    // Uses the list that EnsureLayout has just filled, sorted by sortOrder. The layers keep this
    // order, so drawing goes forward through them and hit testing backward.
    for (Canvas* canvas : _canvasScratch) {
        Layer layer;
        layer.canvas = canvas;
        layer.begin = static_cast<std::uint32_t>(_nodes.size());
        AddSubtree(canvas->GetObject(), -1, true);
        layer.end = static_cast<std::uint32_t>(_nodes.size());
        _layers.push_back(layer);
    }
    _structureDirty = false;
}

void UiSystem::AddSubtree(Object& object, int parent, bool isRoot)
{
    if (!isRoot && object.GetComponent<Canvas>() != nullptr) {
        return; // a nested canvas is a layer of its own, drawn only while it is enabled
    }
    Node node;
    node.object = &object;
    node.parent = parent;
    // The root of a layer covers the screen through its canvas, so its own RectTransform is left
    // out and gets no stamp from LayOut.
    node.rect = isRoot ? nullptr : object.GetComponent<RectTransform>();
    node.firstPart = static_cast<std::uint32_t>(_parts.size());
    // What each component is, worked out once here instead of every frame.
    for (const auto& owned : object.Components()) {
        Component* c = owned.get();
        // A component gets one kind from this chain, tested in this order. LayoutGroup stands for
        // its subclasses as well, which LayOut then reaches through the virtual Arrange.
        if (As<Image>(c) != nullptr) {
            _parts.push_back({PartKind::Image, c});
        } else if (As<TextLabel>(c) != nullptr) {
            _parts.push_back({PartKind::Text, c});
        } else if (As<AlphaGroup>(c) != nullptr) {
            _parts.push_back({PartKind::Group, c});
        } else if (As<RectMask>(c) != nullptr) {
            _parts.push_back({PartKind::Mask, c});
        } else if (As<LayoutGroup>(c) != nullptr) {
            _parts.push_back({PartKind::Layout, c});
        } else if (As<SafeAreaFitter>(c) != nullptr) {
            _parts.push_back({PartKind::SafeArea, c});
        } else if (As<ShrinkToFit>(c) != nullptr) {
            _parts.push_back({PartKind::Fit, c});
        } else if (As<LandscapeLayout>(c) != nullptr) {
            _parts.push_back({PartKind::Landscape, c});
        }
        // Tested apart from the chain, because one component can be a button and a pointer handler
        // at once and then needs both parts.
        if (As<Button>(c) != nullptr) {
            _parts.push_back({PartKind::Button, c});
        }
        if (IsPointerHandler(c)) {
            _parts.push_back({PartKind::Handler, c});
        }
    }
    node.partCount = static_cast<std::uint32_t>(_parts.size()) - node.firstPart;
    // The node goes in before its children, which makes the index valid as their parent and puts a
    // whole subtree in one unbroken run after its root. LayOut, BuildDrawList and the search for
    // children depend on that order. Inactive objects are added too, since LayOut decides on
    // visibility.
    const int index = static_cast<int>(_nodes.size());
    _nodes.push_back(node);
    // Index loop: the list is read, never changed.
    const auto& children = object.Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        AddSubtree(*children[i], index, false);
    }
}

void UiSystem::EnsureLayout(Engine& engine)
{
    // A layout group may ask for a size while LayOut is running. Starting again from here would
    // change the node list under the loop in progress.
    if (_inPass) {
        return;
    }
    Ui::Canvases(engine, _canvasScratch);
    bool sameLayers = _canvasScratch.size() == _layers.size();
    // Compares the order as well as the members, so a changed sortOrder that moves one canvas past
    // another also rebuilds the layers.
    for (std::size_t i = 0; sameLayers && i < _layers.size(); ++i) {
        sameLayers = _layers[i].canvas == _canvasScratch[i];
    }
    if (!sameLayers) {
        MarkStructureDirty();
    }
    const Input& input = engine.GetInput();
    // These are the values stored by the last LayOut. They are compared on each call, so a turned
    // or resized screen is noticed without waiting for a check of the inputs.
    if (input.ScreenWidth() != _screenWidth || input.ScreenHeight() != _screenHeight
        || !(input.SafeArea() == _safeArea)) {
        _layoutValid = false;
    }
    if (_structureDirty) {
        RebuildStructure();
    }
    // The full comparison is made once each time _checkInputs is set. Further queries after that
    // find the flag cleared and cost little.
    if (_layoutValid && _checkInputs) {
        if (_busyChecks > 0) {
            // A screen that changes all the time (a looping hint) is laid
            // out at each check without comparing, as comparing would only
            // add to its cost; now and then it is compared again.
            --_busyChecks;
            _layoutValid = false;
        } else if (InputsChanged()) {
            _layoutValid = false;
            // Counts the checks that found a change since the last one that found none. The count
            // is not reset when a busy stretch starts, so if the comparison after that stretch
            // finds another change, the next stretch follows at once.
            if (++_changedChecks >= kBusyAfter) {
                _busyChecks = kBusyChecks;
            }
        } else {
            _changedChecks = 0;
        }
    }
    _checkInputs = false;
    if (!_layoutValid) {
        LayOut(engine);
        // Recorded after the layout because LayOut itself writes to rectangles, through
        // FitSafeArea and Arrange. A record taken earlier would differ at the next check although
        // nobody had changed anything.
        _inputs.clear();
        // During a busy stretch the record stays empty, as no check reads it. The check that
        // counts down to zero lays out and records, so the one after it has something to compare
        // with.
        if (_busyChecks == 0) {
            InputRecorder record {_inputs};
            ReadInputs(record);
        }
    }
}

// Feeds the values that the layout depends on to the sink, in a fixed order. The recorder and the
// comparer must see the same sequence, so a value that LayOut starts to use has to be added here,
// once for both.
template <typename Sink> void UiSystem::ReadInputs(Sink& sink)
{
    for (const Layer& layer : _layers) {
        const Canvas& canvas = *layer.canvas;
        sink.Add(canvas.referenceResolution);
        sink.Add(canvas.screenMatchMode);
        sink.Add(canvas.matchWidthOrHeight);
        const Object& root = canvas.GetObject();
        // Groups above the canvas object are not nodes of this layer, so their combined effect is
        // read separately.
        const GroupState above = root.Parent() != nullptr ? GroupsAbove(root.Parent()) : GroupState {};
        sink.Add(above.alpha);
        sink.Flag(above.interactable);
        sink.Flag(above.blocksRaycasts);
        for (std::uint32_t i = layer.begin; i < layer.end && !sink.Differs(); ++i) {
            const Node& n = _nodes[i];
            sink.Flag(n.object->ActiveSelf());
            if (n.rect != nullptr) {
                // The transform's rotation and scale are inputs and its position is not, because
                // Place takes the position from the anchors.
                sink.Add(ValuesOf(*n.rect));
                const Transform& t = n.rect->GetTransform();
                sink.Add(t.LocalRotation());
                sink.Add(t.LocalScale());
            }
            for (std::uint32_t k = 0; k < n.partCount; ++k) {
                const Part& part = _parts[n.firstPart + k];
                switch (part.kind) {
                case PartKind::Image:
                case PartKind::Text:
                case PartKind::Button:
                case PartKind::Handler:
                    continue; // drawing and pointers read these afresh
                default:
                    break;
                }
                // The flag itself is recorded, so enabling or disabling a part counts as a change
                // even where it has no settings to read, as with a mask.
                const bool live = part.component->IsActiveAndEnabled();
                sink.Flag(live);
                if (!live) {
                    continue;
                }
                switch (part.kind) {
                case PartKind::Group: {
                    const auto& g = *static_cast<const AlphaGroup*>(part.component);
                    sink.Add(g.alpha);
                    sink.Flag(g.interactable);
                    sink.Flag(g.blocksRaycasts);
                    break;
                }
                case PartKind::Fit:
                    sink.Add(static_cast<const ShrinkToFit*>(part.component)->margin);
                    break;
                case PartKind::Landscape:
                    sink.Add(ValuesOf(*static_cast<const LandscapeLayout*>(part.component)));
                    break;
                case PartKind::SafeArea: {
                    const auto& f = *static_cast<const SafeAreaFitter*>(part.component);
                    sink.Flag(f.left);
                    sink.Flag(f.right);
                    sink.Flag(f.top);
                    sink.Flag(f.bottom);
                    break;
                }
                case PartKind::Layout:
                    _settingsScratch.clear();
                    static_cast<const LayoutGroup*>(part.component)->Settings(_settingsScratch);
                    sink.Words(_settingsScratch);
                    break;
                default:
                    break;
                }
            }
        }
    }
}

bool UiSystem::InputsChanged()
{
    InputComparer compare {_inputs};
    ReadInputs(compare);
    // Matching words are not enough: if the walk now yields fewer words than were recorded, for
    // example because a part was disabled near the end, the lengths tell them apart.
    return compare.differs || compare.at != _inputs.size();
}

void UiSystem::UpdateLayout(Engine& engine)
{
    // Throws the present layout away first, so this call lays out even if no input has changed.
    InvalidateLayout();
    EnsureLayout(engine);
}

void UiSystem::LayOut(Engine& engine)
{
    PassGuard guard(_inPass);
    // Raised before any element is placed, so that stamps written in this pass differ from those
    // of earlier ones, and a query made during the pass can tell which elements are done.
    ++_version;
    const Input& input = engine.GetInput();
    _screenWidth = input.ScreenWidth();
    _screenHeight = input.ScreenHeight();
    _safeArea = input.SafeArea();
    // A square screen counts as portrait.
    const bool landscape = _screenWidth > _screenHeight;
    for (const Layer& layer : _layers) {
        const Object& root = layer.canvas->GetObject();
        const UiPlacement rootPlacement = CanvasPlacement(*layer.canvas);
        const GroupState above = root.Parent() != nullptr ? GroupsAbove(root.Parent()) : GroupState {};
        // One forward pass is enough, since a parent comes before its children and its results are
        // final when they are reached.
        for (std::uint32_t i = layer.begin; i < layer.end; ++i) {
            Node& n = _nodes[i];
            const Node* parent = n.parent >= 0 ? &_nodes[static_cast<std::size_t>(n.parent)] : nullptr;
            n.visible = (parent == nullptr || parent->visible) && n.object->ActiveSelf();
            GroupState groups;
            const Part* layout = nullptr;
            const ShrinkToFit* fit = nullptr;
            const LandscapeLayout* wide = nullptr;
            bool mask = false;
            for (std::uint32_t k = 0; k < n.partCount; ++k) {
                const Part& part = _parts[n.firstPart + k];
                if (!part.component->IsActiveAndEnabled()) {
                    continue;
                }
                switch (part.kind) {
                case PartKind::Group:
                    groups.Add(*static_cast<const AlphaGroup*>(part.component));
                    break;
                case PartKind::Mask:
                    mask = true;
                    break;
                case PartKind::Layout:
                    // One layout part takes effect on each node: with several live ones, the last
                    // in component order replaces the others.
                    layout = &part;
                    break;
                case PartKind::Fit:
                    fit = static_cast<const ShrinkToFit*>(part.component);
                    break;
                case PartKind::Landscape:
                    wide = landscape ? static_cast<const LandscapeLayout*>(part.component) : nullptr;
                    break;
                case PartKind::SafeArea:
                    // Writes the anchors before the values are read below, so the fitted rectangle
                    // is used in this same pass. The root has no parent to be fitted to.
                    if (n.rect != nullptr && parent != nullptr) {
                        FitSafeArea(*n.rect, parent->placed, _safeArea,
                            *static_cast<const SafeAreaFitter*>(part.component));
                    }
                    break;
                default:
                    break;
                }
            }
            if (parent == nullptr) {
                n.placed = rootPlacement;
                n.alpha = above.alpha * groups.alpha;
                n.blocks = above.blocksRaycasts && groups.blocksRaycasts;
                n.interactable = above.interactable && groups.interactable;
                n.clipped = false;
            } else {
                if (n.rect != nullptr) {
                    // Landscape values replace all five of the element's own, while its rotation
                    // and scale still come from its transform.
                    const RectValues values = wide != nullptr ? ValuesOf(*wide) : ValuesOf(*n.rect);
                    n.placed = Place(parent->placed, *n.rect, values, fit);
                } else {
                    n.placed = parent->placed;
                }
                n.alpha = parent->alpha * groups.alpha;
                n.blocks = parent->blocks && groups.blocksRaycasts;
                n.interactable = parent->interactable && groups.interactable;
                n.clipped = parent->clipped;
                n.clip = parent->clip;
            }
            if (n.rect != nullptr) {
                // Copied to the component so that queries such as ScreenRect need no search for
                // the node.
                n.rect->_placed = n.placed;
                n.rect->_layoutStamp = _version;
            }
            // A node without a rectangle carries its parent's placement. Masking or arranging with
            // that would use the parent's area as if it were the node's own.
            const bool hasRectangle = parent == nullptr || n.rect != nullptr;
            if (mask && hasRectangle) {
                // The clip is an upright box, so a turned mask clips to its bounds. It applies to
                // the mask's own node as well as to its descendants, and nested masks leave what
                // they have in common.
                const Rect own = ToScreen(n.placed);
                n.clip = n.clipped ? Intersect(n.clip, own) : own;
                n.clipped = true;
            }
            if (layout != nullptr && hasRectangle) {
                // The children follow in the node list: each child's subtree
                // is skipped by walking to the next node with this parent.
                _childScratch.clear();
                // The subtree ends at the first node whose parent comes before i. With parents -1,
                // 0, 1, 0 for nodes 0 to 3 and i = 1, node 2 is inside and node 3, whose parent is
                // 0, ends the loop.
                for (std::uint32_t j = i + 1; j < layer.end && _nodes[j].parent >= static_cast<int>(i); ++j) {
                    const Node& child = _nodes[j];
                    // Inactive children are left out, so the others close the gap.
                    if (child.parent == static_cast<int>(i) && child.rect != nullptr
                        && child.object->ActiveSelf()) {
                        _childScratch.push_back(child.rect);
                    }
                }
                // Changes the children's rectangles before the loop gets to them, so they are
                // placed with the new values in this pass.
                static_cast<LayoutGroup*>(layout->component)->Arrange(n.placed.local.Size(), _childScratch);
            }
        }
    }
    _layoutValid = true;
}

// Tells whether a node can be hit at all. A live pointer handler is enough, even on a node that
// draws nothing, while images and labels count when they are raycast targets. Labels in the world
// are not hit through their node.
bool UiSystem::TakesPointers(const Node& node) const
{
    for (std::uint32_t k = 0; k < node.partCount; ++k) {
        const Part& part = _parts[node.firstPart + k];
        if (!part.component->IsActiveAndEnabled()) {
            continue;
        }
        switch (part.kind) {
        case PartKind::Image:
            if (static_cast<const Image*>(part.component)->raycastTarget) {
                return true;
            }
            break;
        case PartKind::Text: {
            const auto* text = static_cast<const TextLabel*>(part.component);
            if (text->raycastTarget && !text->inWorld) {
                return true;
            }
            break;
        }
        case PartKind::Handler:
            return true;
        default:
            break;
        }
    }
    return false;
}

// A neutral press with a fixed address, so that BuildDrawList can bind a reference to it for the
// nodes that are not held.
const UiSystem::Press UiSystem::kNoPress {};

// Scales points on the screen about the button's centre, so a button and everything below it
// shrink as one piece. With the centre at 100 and a scale of 0.9, a corner at 150 moves to 145.
void UiSystem::Press::Apply(Vec2 (&c)[4]) const
{
    if (scale != 1.f) {
        for (Vec2& v : c) {
            v = centre + (v - centre) * scale;
        }
    }
}

// Takes its glyphs from _textScratch, so it must follow directly on the font layout that filled
// it. The boxes are in the node's local space and get the same placement and press as the node,
// which keeps the text in line with a turned element.
void UiSystem::AddGlyphs(const Node& node, const Press& press, Ui::DrawItem& item, Ui::DrawList& out) const
{
    item.firstGlyph = static_cast<std::uint32_t>(out.glyphs.size());
    for (const LaidGlyph& g : _textScratch.glyphs) {
        Ui::DrawGlyph drawn;
        Corners(node.placed, g.box, drawn.corners);
        press.Apply(drawn.corners);
        drawn.uvMin = g.uvMin;
        drawn.uvMax = g.uvMax;
        out.glyphs.push_back(drawn);
    }
    item.glyphCount = static_cast<std::uint32_t>(out.glyphs.size()) - item.firstGlyph;
}

Ui::DrawItem UiSystem::Placed(
    Ui::DrawKind kind, const Node& node, const Press& press, Colour colour, float opacity, int sortOrder)
{
    Ui::DrawItem item;
    item.kind = kind;
    Corners(node.placed, node.placed.local, item.corners);
    press.Apply(item.corners);
    // Measured on the corners after the press, so the upright bounds agree with what is drawn.
    item.rect = BoundsOf(item.corners);
    item.rotation = Degrees(node.placed.matrix);
    item.color = colour;
    // Pixels per local unit along the element's y axis: the canvas factor, the scales on the way
    // down and the press combined.
    item.unitPixels = glm::length(node.placed.matrix[1]) * press.scale;
    item.opacity = opacity;
    item.clipped = node.clipped;
    item.clip = node.clip;
    item.sortOrder = sortOrder;
    return item;
}

void UiSystem::AddText(const Node& node, const TextLabel& label, Colour colour, const Press& press,
    int sortOrder, Ui::DrawList& out)
{
    TextStyle style;
    style.face = label.face;
    style.fontSize = label.fontSize;
    style.alignment = label.alignment;
    style.wrap = label.wrap;
    style.lineSpacing = label.lineSpacing;
    // Laid out in the rectangle at rest. The press scales the finished glyphs afterwards, so lines
    // do not break differently while a button is held.
    _font.Layout(label.text, style, node.placed.local, _textScratch);
    Ui::DrawItem item = Placed(Ui::DrawKind::Text, node, press, colour, node.alpha, sortOrder);
    item.text = &label;
    item.fontPixels = label.fontSize * item.unitPixels;
    // Sets the glyph range in the item, so it has to come before the item is copied into the list.
    AddGlyphs(node, press, item, out);
    out.items.push_back(item);
}

void UiSystem::AddIcon(
    const Node& node, char32_t icon, const Press& press, Ui::DrawItem& item, Ui::DrawList& out)
{
    // The icon's em square, as large as the rectangle allows, centred.
    const Rect& r = node.placed.local;
    // In a rectangle of 80 by 50 the square has a side of 50 and starts 15 in from the left.
    const float side = std::min(r.width, r.height);
    const Rect square {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    TextStyle style;
    style.face = FontFace::Icons;
    style.fontSize = square.height;
    style.wrap = false;
    char bytes[4];
    // The text is a view into bytes, which lives until the end of this method and so covers the
    // call.
    _font.Layout(Utf8(icon, bytes), style, square, _textScratch);
    AddGlyphs(node, press, item, out);
}

// The element a finger holds down, if it is a button that shows it.
UiSystem::Press UiSystem::HeldButton(Engine& engine) const
{
    Press press;
    const PointerSystem& pointers = engine.Pointers();
    const Object* target = pointers.PressTarget();
    // A press that has turned into a drag no longer shows the button as held.
    if (!pointers.Pressed() || pointers.Dragging() || target == nullptr) {
        return press;
    }
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        const Node& n = _nodes[i];
        if (n.object != target || !n.visible || n.rect == nullptr) {
            continue;
        }
        for (std::uint32_t k = 0; k < n.partCount; ++k) {
            const Part& part = _parts[n.firstPart + k];
            if (part.kind != PartKind::Button || !part.component->IsActiveAndEnabled()) {
                continue;
            }
            const auto* button = static_cast<const Button*>(part.component);
            // Read afresh for each draw list: sliding off the button returns it to rest, and
            // sliding back shows it held again. The test uses the unscaled rectangle, so the
            // shrinking does not move the edge away from the finger.
            if (!(button->interactable && n.interactable)
                || !Inside(n.placed, engine.GetInput().PointerPosition())) {
                return press;
            }
            press.node = static_cast<int>(i);
            press.scale = std::clamp(button->pressedScale, 0.f, 2.f);
            press.tint = button->pressedTint;
            Vec2 c[4];
            Corners(n.placed, n.placed.local, c);
            // Opposite corners have the centre of the rectangle halfway between them, at any angle
            // and wherever the pivot is.
            press.centre = (c[0] + c[2]) * 0.5f;
            return press;
        }
        return press;
    }
    return press;
}

void UiSystem::BuildDrawList(Engine& engine, Ui::DrawList& out)
{
    // Has to come before HeldButton, which reads the nodes' visibility and placement.
    EnsureLayout(engine);
    out.Clear();
    out.font = &_font;
    const Press held = HeldButton(engine);
    for (const Layer& layer : _layers) {
        const int sortOrder = layer.canvas->sortOrder;
        // The held button's subtree follows it in the node list.
        std::uint32_t heldEnd = 0;
        for (std::uint32_t i = layer.begin; i < layer.end; ++i) {
            const Node& n = _nodes[i];
            if (held.node >= 0 && static_cast<std::uint32_t>(held.node) == i) {
                heldEnd = i + 1;
                while (heldEnd < layer.end && _nodes[heldEnd].parent >= held.node) {
                    ++heldEnd;
                }
            }
            // Before the held button is reached heldEnd is 0, and after its subtree i has passed
            // it, so the press applies to that subtree alone.
            const Press& press = i < heldEnd ? held : kNoPress;
            // Skips drawing for this node without leaving its subtree. Children of a hidden node
            // are hidden in their own right, and those of a node without a rectangle can still be
            // drawn.
            if (!n.visible || (n.parent >= 0 && n.rect == nullptr)) {
                continue;
            }
            const Button* button = nullptr;
            // Looked up before any image is drawn, because the button can come after the image in
            // the component order and its tint is needed first.
            for (std::uint32_t k = 0; k < n.partCount && button == nullptr; ++k) {
                const Part& part = _parts[n.firstPart + k];
                if (part.kind == PartKind::Button && part.component->IsActiveAndEnabled()) {
                    button = static_cast<const Button*>(part.component);
                }
            }
            const bool pressable = button != nullptr && button->interactable && n.interactable;
            for (std::uint32_t k = 0; k < n.partCount; ++k) {
                const Part& part = _parts[n.firstPart + k];
                if (!part.component->IsActiveAndEnabled()) {
                    continue;
                }
                if (part.kind == PartKind::Image) {
                    const auto* image = static_cast<const Image*>(part.component);
                    Colour colour = Faded(image->color, n.alpha);
                    float opacity = n.alpha * press.tint.a; // a tint that hides a face hides its shadow
                    if (button != nullptr) {
                        const Colour& tint = pressable ? button->normalTint : button->disabledTint;
                        colour = Tinted(colour, tint);
                        opacity *= tint.a;
                    }
                    colour = Tinted(colour, press.tint);
                    // Nothing would be seen, so no item is made. This is also what removes images
                    // under a group faded to zero.
                    if (colour.a <= 0.f) {
                        continue;
                    }
                    Ui::DrawItem item = Placed(Ui::DrawKind::Image, n, press, colour, opacity, sortOrder);
                    item.image = image;
                    if (!image->sprite.empty()) {
                        item.picture = _pictures.Find(image->sprite);
                        // An icon picture is drawn with glyphs from the icon font, so its glyph
                        // range is added to the image's own item.
                        if (item.picture != nullptr && item.picture->kind == Picture::Kind::Icon) {
                            AddIcon(n, item.picture->icon, press, item, out);
                        }
                    }
                    out.items.push_back(item);
                } else if (part.kind == PartKind::Text) {
                    const auto* label = static_cast<const TextLabel*>(part.component);
                    // Labels take on the held button's tint, but not its normal or disabled one,
                    // which apply to the images on the button's own object.
                    const Colour colour = Tinted(Faded(label->color, n.alpha), press.tint);
                    if (!label->inWorld && colour.a > 0.f && !label->text.empty()) {
                        AddText(n, *label, colour, press, sortOrder, out);
                    }
                }
            }
        }
    }
    // Labels in the world come from the list of live labels and not from the nodes, so they need
    // no canvas above them.
    for (const TextLabel* label : engine.GetDrawables().Labels()) {
        if (!label->inWorld) {
            continue;
        }
        // Such a label may have no node to read an alpha from, so the groups are gathered by
        // walking up from its object.
        const Colour colour = Faded(label->color, Ui::EffectiveAlpha(label->GetObject()));
        if (colour.a <= 0.f || label->text.empty()) {
            continue;
        }
        const TextLayout& laid = label->WorldLayout(_font);
        const Transform& t = label->GetTransform();
        Ui::WorldText world {label, t.Position(), t.Rotation(), t.LossyScale(), colour};
        world.firstGlyph = static_cast<std::uint32_t>(out.worldGlyphs.size());
        for (const LaidGlyph& g : laid.glyphs) {
            Ui::DrawGlyph drawn;
            // The glyphs stay in the label's own space. The position, rotation and scale stored in
            // the WorldText entry go with them for placing them in the scene.
            Corners(UiPlacement {}, g.box, drawn.corners);
            drawn.uvMin = g.uvMin;
            drawn.uvMax = g.uvMax;
            out.worldGlyphs.push_back(drawn);
        }
        world.glyphCount = static_cast<std::uint32_t>(out.worldGlyphs.size()) - world.firstGlyph;
        out.worldTexts.push_back(world);
    }
}

Object* UiSystem::Raycast(Engine& engine, Vec2 screenPoint)
{
    EnsureLayout(engine);
    // The last layer is drawn on top, so it is asked first. Testing before decrementing lets the
    // unsigned index stop at zero without wrapping.
    for (std::size_t l = _layers.size(); l-- > 0;) {
        const Layer& layer = _layers[l];
        // Reverse drawing order: later siblings and children first.
        for (std::uint32_t i = layer.end; i-- > layer.begin;) {
            const Node& n = _nodes[i];
            // A node that lets pointers through is passed over and the search goes on to what lies
            // beneath it.
            if (!n.visible || !n.blocks || (n.parent >= 0 && n.rect == nullptr)) {
                continue;
            }
            // A part of an element that a mask cuts off cannot be hit, even though the element's
            // rectangle still covers that point.
            if (n.clipped && !n.clip.Contains(screenPoint)) {
                continue;
            }
            if (TakesPointers(n) && Inside(n.placed, screenPoint)) {
                return n.object;
            }
        }
    }
    return nullptr;
}

// ---- Ui --------------------------------------------------------------------

namespace Ui {

const char* ToString(DrawKind value)
{
    switch (value) {
    case DrawKind::Image:
        return "Image";
    case DrawKind::Text:
        return "Text";
    }
    return "Unknown";
}

// Fills out with the live canvases by rising sortOrder, so the last is drawn on top and hit first.
// Canvases with an equal sortOrder keep the order of the live list.
void Canvases(const Engine& engine, std::vector<Canvas*>& out)
{
    out.clear();
    const auto& live = engine.GetDrawables().Canvases();
    out.assign(live.begin(), live.end());
    // Insertion sort: stable, few canvases, and no temporary buffer per frame.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        while (j > 0 && out[j - 1]->sortOrder > c->sortOrder) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = c;
    }
}

void BuildDrawList(Engine& engine, DrawList& out)
{
    engine.GetUi().BuildDrawList(engine, out);
}

void UpdateLayout(Engine& engine)
{
    engine.GetUi().UpdateLayout(engine);
}

Object* Raycast(Engine& engine, Vec2 screenPoint)
{
    return engine.GetUi().Raycast(engine, screenPoint);
}

// Includes a group on the object itself. The walk reads the groups as they are now and needs no
// layout.
float EffectiveAlpha(const Object& object)
{
    return GroupsAbove(&object).alpha;
}

bool GroupsAllowInteraction(const Object& object)
{
    return GroupsAbove(&object).interactable;
}

bool BlocksRaycasts(const Object& object)
{
    return GroupsAbove(&object).blocksRaycasts;
}

// Looks through the loaded scenes in order and then the persistent one, so a name found in both
// comes from a loaded scene.
Object* FindByName(Engine& engine, std::string_view name)
{
    for (const auto& scene : engine.Scenes().LoadedScenes()) {
        for (Object* root : scene->Roots()) {
            if (Object* found = FindIn(*root, name)) {
                return found;
            }
        }
    }
    for (Object* root : engine.Scenes().PersistentScene().Roots()) {
        if (Object* found = FindIn(*root, name)) {
            return found;
        }
    }
    return nullptr;
}

namespace {

// Where an object is, for a person reading a message: its names up to the root.
std::string PathOf(const Object& object)
{
    std::string path = object.Name();
    for (const Object* o = object.Parent(); o != nullptr; o = o->Parent()) {
        path = o->Name() + "/" + path;
    }
    return path;
}

// An object counts as being within itself.
bool Within(const Object* object, const Object& ancestor)
{
    for (; object != nullptr; object = object->Parent()) {
        if (object == &ancestor) {
            return true;
        }
    }
    return false;
}

// Where a press lands: the nearest handler from the object upward.
Object* PressedBy(Object* object)
{
    return PointerSystem::FindHandlerUpward<IPointerDownHandler, IPointerUpHandler, IPointerClickHandler>(
        object);
}

std::string Number(float v)
{
    return std::to_string(static_cast<long>(std::lround(v)));
}

} // namespace

bool Reachable(Engine& engine, const Object& target, Vec2& centre, std::string& why)
{
    const auto* rect = target.GetComponent<RectTransform>();
    if (rect == nullptr) {
        why = "it has no rectangle on screen";
        return false;
    }
    // Written before the checks below, so the caller has the point even when one of them fails.
    // Only a target without a rectangle leaves it untouched.
    centre = Centre(*rect);
    const Input& input = engine.GetInput();
    const auto width = static_cast<float>(input.ScreenWidth());
    const auto height = static_cast<float>(input.ScreenHeight());
    // Written as a negated test so that a NaN centre also counts as off the screen. Points exactly
    // on the edge are accepted.
    if (!(centre.x >= 0.f && centre.y >= 0.f && centre.x <= width && centre.y <= height)) {
        why = "its centre (" + Number(centre.x) + ", " + Number(centre.y) + ") is off the "
            + std::to_string(input.ScreenWidth()) + "x" + std::to_string(input.ScreenHeight()) + " screen";
        return false;
    }
    // No hit means that nothing is in the way, and a hit on the target or something inside it
    // still belongs to the target.
    Object* hit = engine.Pointers().Raycast(engine, centre);
    if (hit == nullptr || Within(hit, target)) {
        return true;
    }
    // Something else may cover the centre and still pass the press to the same place. If the
    // target is a label on a button and the hit is the button's background, both lead up to the
    // button. The cast is needed because the handler search takes a non-const object.
    Object* own = PressedBy(const_cast<Object*>(&target));
    if (own != nullptr && PressedBy(hit) == own) {
        return true;
    }
    why = "its centre is under " + PathOf(*hit);
    return false;
}

Vec2 Centre(const RectTransform& rect)
{
    // The middle of the element's own rectangle, wherever it is turned.
    Vec2 c[4];
    rect.ScreenCorners(c);
    return (c[0] + c[2]) * 0.5f;
}

} // namespace Ui

// ---- tweens ----------------------------------------------------------------

namespace Tweening {

// The getter and setter hold a reference to the rectangle, so they must not run after it has been
// destroyed. The same goes for the other tweens here and their components.
Tween AnchorPos(RectTransform& rect, const Vec2& end, float duration)
{
    return rect.GetEngine().Tweens().To(
        &rect.GetTransform(), rect.GetObject().Id(), [&rect] { return rect.anchoredPosition; },
        [&rect](const Vec2& p) { rect.anchoredPosition = p; }, end, duration);
}

// Goes through the paired accessors, so x and y move the layout position while z moves the
// transform.
Tween AnchorPos3D(RectTransform& rect, const Vec3& end, float duration)
{
    return rect.GetEngine().Tweens().To(
        &rect.GetTransform(), rect.GetObject().Id(), [&rect] { return rect.AnchoredPosition3D(); },
        [&rect](const Vec3& p) { rect.SetAnchoredPosition3D(p); }, end, duration);
}

// Touches x alone, which leaves y free to be set or animated by something else meanwhile.
Tween AnchorPosX(RectTransform& rect, float endX, float duration)
{
    return rect.GetEngine().Tweens().To(
        &rect.GetTransform(), rect.GetObject().Id(), [&rect] { return rect.anchoredPosition.x; },
        [&rect](float x) { rect.anchoredPosition.x = x; }, endX, duration);
}

Tween Color(Image& image, const Colour& end, float duration)
{
    return image.GetEngine().Tweens().To(
        &image, image.GetObject().Id(), [&image] { return image.color; },
        [&image](const Colour& c) { image.color = c; }, end, duration);
}

// Writes just the alpha, so the other channels can change during the fade.
Tween Fade(Image& image, float endAlpha, float duration)
{
    return image.GetEngine().Tweens().To(
        &image, image.GetObject().Id(), [&image] { return image.color.a; },
        [&image](float a) { image.color.a = a; }, endAlpha, duration);
}

// Uses the setter, so an end value or an overshoot outside 0 to 1 is held at the limit.
Tween FillAmount(Image& image, float end, float duration)
{
    return image.GetEngine().Tweens().To(
        &image, image.GetObject().Id(), [&image] { return image.FillAmount(); },
        [&image](float f) { image.SetFillAmount(f); }, end, duration);
}

// A group's alpha is one of the values in ReadInputs, so a fade makes the input check find a
// change and lay out again. The colour of an image or a label is read when drawing and does not
// have that cost.
Tween Fade(AlphaGroup& group, float end, float duration)
{
    return group.GetEngine().Tweens().To(
        &group, group.GetObject().Id(), [&group] { return group.alpha; },
        [&group](float a) { group.alpha = a; }, end, duration);
}

Tween Color(TextLabel& label, const Colour& end, float duration)
{
    return label.GetEngine().Tweens().To(
        &label, label.GetObject().Id(), [&label] { return label.color; },
        [&label](const Colour& c) { label.color = c; }, end, duration);
}

Tween Fade(TextLabel& label, float endAlpha, float duration)
{
    return label.GetEngine().Tweens().To(
        &label, label.GetObject().Id(), [&label] { return label.color.a; },
        [&label](float a) { label.color.a = a; }, endAlpha, duration);
}

} // namespace Tweening
} // namespace Platform
