#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace Platform {
namespace {

// 0 to 1, with NaN read as 0 so one bad value cannot poison a colour.
float Unit(float v)
{
    return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
}

// Maps an element's own UI units to screen pixels: screen = origin + scale * local.
struct Placement {
    Vec2 origin {0.f};
    Vec2 scale {1.f};
    Rect local; // the own rectangle in own units
};

Rect ToScreen(const Placement& p)
{
    const Vec2 a = p.origin + p.scale * p.local.Min();
    const Vec2 b = p.origin + p.scale * p.local.Max();
    const Vec2 lo = glm::min(a, b);
    const Vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Placement ScreenPlacement(Engine& engine, float scaleFactor)
{
    const float w = static_cast<float>(std::max(engine.GetInput().ScreenWidth(), 0));
    const float h = static_cast<float>(std::max(engine.GetInput().ScreenHeight(), 0));
    Placement p;
    p.scale = Vec2(scaleFactor);
    p.local = {0.f, 0.f, w / scaleFactor, h / scaleFactor};
    return p;
}

Placement CanvasPlacement(const Canvas& canvas)
{
    return ScreenPlacement(canvas.GetEngine(), canvas.ScaleFactor());
}

// Places rect inside the parent's placement.
Placement Place(const Placement& parent, const RectTransform& rect)
{
    const Rect& pr = parent.local;
    const Vec2 aMin = pr.Min() + rect.anchorMin * pr.Size();
    const Vec2 aMax = pr.Min() + rect.anchorMax * pr.Size();
    const Vec2 size = (aMax - aMin) + rect.sizeDelta;
    const Vec2 pivotAt = aMin + (aMax - aMin) * rect.pivot + rect.anchoredPosition;
    const Vec3 s = rect.GetTransform().LocalScale();
    Placement p;
    p.origin = parent.origin + parent.scale * pivotAt;
    p.scale = parent.scale * Vec2(s.x, s.y);
    p.local = {-rect.pivot.x * size.x, -rect.pivot.y * size.y, size.x, size.y};
    return p;
}

// The placement of the object's layout space: a canvas gives the screen, a
// RectTransform its own rectangle, anything else passes its parent's on.
Placement PlacementOf(const Object& object)
{
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        return CanvasPlacement(*canvas);
    }
    Placement parent;
    if (object.Parent() != nullptr) {
        parent = PlacementOf(*object.Parent());
    } else {
        parent = ScreenPlacement(object.GetEngine(), 1.f);
    }
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        return Place(parent, *rect);
    }
    return parent;
}

template <typename T> T* LiveComponent(const Object& object)
{
    for (const auto& c : object.Components()) {
        if (c->IsActiveAndEnabled()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
    }
    return nullptr;
}

// Alpha and flags of the live groups on this one object.
struct GroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

GroupState GroupsOn(const Object& object)
{
    GroupState s;
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled()) {
            continue;
        }
        if (const auto* g = dynamic_cast<const AlphaGroup*>(c.get())) {
            s.alpha *= Unit(g->alpha);
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        }
    }
    return s;
}

GroupState GroupsAbove(const Object* object)
{
    GroupState s;
    for (const Object* o = object; o != nullptr; o = o->Parent()) {
        const GroupState here = GroupsOn(*o);
        s.alpha *= here.alpha;
        s.interactable = s.interactable && here.interactable;
        s.blocksRaycasts = s.blocksRaycasts && here.blocksRaycasts;
    }
    return s;
}

bool TakesPointers(const Object& object)
{
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled()) {
            continue;
        }
        const Component* p = c.get();
        if (const auto* image = dynamic_cast<const Image*>(p); image != nullptr && image->raycastTarget) {
            return true;
        }
        if (const auto* text = dynamic_cast<const TextLabel*>(p);
            text != nullptr && text->raycastTarget && !text->inWorld) {
            return true;
        }
        if (dynamic_cast<const IPointerDownHandler*>(p) != nullptr
            || dynamic_cast<const IPointerUpHandler*>(p) != nullptr
            || dynamic_cast<const IPointerClickHandler*>(p) != nullptr
            || dynamic_cast<const IBeginDragHandler*>(p) != nullptr
            || dynamic_cast<const IDragHandler*>(p) != nullptr
            || dynamic_cast<const IEndDragHandler*>(p) != nullptr) {
            return true;
        }
    }
    return false;
}

Colour Faded(Colour c, float alpha)
{
    c.a = Unit(c.a) * alpha;
    return c;
}

Colour Tinted(Colour c, const Colour& tint)
{
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// Depth first, a parent before its children: the drawing order.
void Collect(const Object& object, const Placement& parent, float parentAlpha, bool isRoot, int sortOrder,
    Ui::DrawList& out)
{
    if (!object.ActiveSelf()) {
        return;
    }
    if (!isRoot && object.GetComponent<Canvas>() != nullptr) {
        return; // a nested canvas is a layer of its own, drawn only while it is enabled
    }
    const float alpha = parentAlpha * GroupsOn(object).alpha;
    const RectTransform* rect = object.GetComponent<RectTransform>();
    Placement placed = parent;
    if (!isRoot && rect != nullptr) {
        placed = Place(parent, *rect);
    }
    if (isRoot || rect != nullptr) {
        const Rect screen = ToScreen(placed);
        const Button* button = LiveComponent<Button>(object);
        for (const auto& c : object.Components()) {
            if (!c->IsActiveAndEnabled()) {
                continue;
            }
            if (const auto* image = dynamic_cast<const Image*>(c.get())) {
                Colour colour = Faded(image->color, alpha);
                if (button != nullptr && !button->IsInteractable()) {
                    colour = Tinted(colour, button->disabledTint);
                }
                if (colour.a > 0.f) {
                    out.items.push_back(
                        {Ui::DrawKind::Image, screen, colour, image, nullptr, 0.f, sortOrder});
                }
            } else if (const auto* text = dynamic_cast<const TextLabel*>(c.get())) {
                const Colour colour = Faded(text->color, alpha);
                if (!text->inWorld && colour.a > 0.f && !text->text.empty()) {
                    out.items.push_back({Ui::DrawKind::Text, screen, colour, nullptr, text,
                        text->fontSize * std::fabs(placed.scale.y), sortOrder});
                }
            }
        }
    }
    // Index loop: the list is read, never changed, but keep it cheap.
    const auto& children = object.Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Collect(*children[i], placed, alpha, false, sortOrder, out);
    }
}

// Topmost hit in the subtree: children last to first, then the object.
Object* Hit(Object& object, const Placement& parent, bool isRoot, Vec2 point)
{
    if (!object.ActiveSelf()) {
        return nullptr;
    }
    if (!isRoot && object.GetComponent<Canvas>() != nullptr) {
        return nullptr;
    }
    if (!GroupsOn(object).blocksRaycasts) {
        return nullptr;
    }
    const RectTransform* rect = object.GetComponent<RectTransform>();
    Placement placed = parent;
    if (!isRoot && rect != nullptr) {
        placed = Place(parent, *rect);
    }
    const auto& children = object.Children();
    for (std::size_t i = children.size(); i-- > 0;) {
        if (Object* hit = Hit(*children[i], placed, false, point)) {
            return hit;
        }
    }
    if ((isRoot || rect != nullptr) && TakesPointers(object) && ToScreen(placed).Contains(point)) {
        return &object;
    }
    return nullptr;
}

Object* FindIn(Object& object, std::string_view name)
{
    if (!object.ActiveSelf()) {
        return nullptr;
    }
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

} // namespace

// ---- Canvas -------------------------------------------------------------

float Canvas::ScaleFactor() const
{
    const Input& input = GetEngine().GetInput();
    const float w = static_cast<float>(input.ScreenWidth());
    const float h = static_cast<float>(input.ScreenHeight());
    if (!(w > 0.f && h > 0.f && referenceResolution.x > 0.f && referenceResolution.y > 0.f)) {
        return 1.f;
    }
    // Blend in log space so that matching halfway treats doubling and
    // halving alike.
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    return std::exp2(Maths::Lerp(logW, logH, Unit(matchWidthOrHeight)));
}

Rect Canvas::ScreenRect() const
{
    return ToScreen(CanvasPlacement(*this));
}

Vec2 Canvas::Size() const
{
    return CanvasPlacement(*this).local.Size();
}

// Destruction normally disables first; this keeps the list clean regardless.
Canvas::~Canvas()
{
    GetEngine().GetDrawables().Remove(*this);
}

void Canvas::OnEnable()
{
    GetEngine().GetDrawables().Add(*this);
}

void Canvas::OnDisable()
{
    GetEngine().GetDrawables().Remove(*this);
}

// ---- RectTransform --------------------------------------------------------

Vec2 RectTransform::Size() const
{
    return LocalRect().Size();
}

Rect RectTransform::LocalRect() const
{
    return PlacementOf(GetObject()).local;
}

Rect RectTransform::ScreenRect() const
{
    return ToScreen(PlacementOf(GetObject()));
}

Vec3 RectTransform::AnchoredPosition3D() const
{
    return {anchoredPosition.x, anchoredPosition.y, GetTransform().LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vec3& position)
{
    anchoredPosition = {position.x, position.y};
    Vec3 local = GetTransform().LocalPosition();
    local.z = position.z;
    GetTransform().SetLocalPosition(local);
}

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

Canvas* RectTransform::GetCanvas() const
{
    for (const Object* o = &GetObject(); o != nullptr; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

// ---- Image, Button -------------------------------------------------------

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

void Image::SetFillAmount(float amount)
{
    _fillAmount = Unit(amount);
}

const char* ToString(TextAlignment value)
{
    switch (value) {
    case TextAlignment::TopLeft:
        return "TopLeft";
    case TextAlignment::Top:
        return "Top";
    case TextAlignment::TopRight:
        return "TopRight";
    case TextAlignment::Left:
        return "Left";
    case TextAlignment::Centre:
        return "Centre";
    case TextAlignment::Right:
        return "Right";
    case TextAlignment::BottomLeft:
        return "BottomLeft";
    case TextAlignment::Bottom:
        return "Bottom";
    case TextAlignment::BottomRight:
        return "BottomRight";
    }
    return "Unknown";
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
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Raise();
    }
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
    out.Clear();
    auto& canvases = engine.GetDrawables().CanvasScratch();
    Canvases(engine, canvases);
    for (const Canvas* canvas : canvases) {
        const Object& root = canvas->GetObject();
        const float above = root.Parent() != nullptr ? GroupsAbove(root.Parent()).alpha : 1.f;
        Collect(root, CanvasPlacement(*canvas), above, true, canvas->sortOrder, out);
    }
    for (const TextLabel* label : engine.GetDrawables().Labels()) {
        if (!label->inWorld) {
            continue;
        }
        const Colour colour = Faded(label->color, EffectiveAlpha(label->GetObject()));
        if (colour.a <= 0.f || label->text.empty()) {
            continue;
        }
        const Transform& t = label->GetTransform();
        out.worldTexts.push_back({label, t.Position(), t.Rotation(), t.LossyScale(), colour});
    }
}

Object* Raycast(Engine& engine, Vec2 screenPoint)
{
    auto& canvases = engine.GetDrawables().CanvasScratch();
    Canvases(engine, canvases);
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Object& root = canvases[i]->GetObject();
        if (root.Parent() != nullptr && !GroupsAbove(root.Parent()).blocksRaycasts) {
            continue;
        }
        if (Object* hit = Hit(root, CanvasPlacement(*canvases[i]), true, screenPoint)) {
            return hit;
        }
    }
    return nullptr;
}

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

Vec2 Centre(const RectTransform& rect)
{
    return rect.ScreenRect().Centre();
}

} // namespace Ui

// ---- tweens ----------------------------------------------------------------

namespace Tweening {

Tween AnchorPos(RectTransform& rect, const Vec2& end, float duration)
{
    return rect.GetEngine().Tweens().To(
        &rect.GetTransform(), rect.GetObject().Id(), [&rect] { return rect.anchoredPosition; },
        [&rect](const Vec2& p) { rect.anchoredPosition = p; }, end, duration);
}

Tween AnchorPos3D(RectTransform& rect, const Vec3& end, float duration)
{
    return rect.GetEngine().Tweens().To(
        &rect.GetTransform(), rect.GetObject().Id(), [&rect] { return rect.AnchoredPosition3D(); },
        [&rect](const Vec3& p) { rect.SetAnchoredPosition3D(p); }, end, duration);
}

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

Tween Fade(Image& image, float endAlpha, float duration)
{
    return image.GetEngine().Tweens().To(
        &image, image.GetObject().Id(), [&image] { return image.color.a; },
        [&image](float a) { image.color.a = a; }, endAlpha, duration);
}

Tween FillAmount(Image& image, float end, float duration)
{
    return image.GetEngine().Tweens().To(
        &image, image.GetObject().Id(), [&image] { return image.FillAmount(); },
        [&image](float f) { image.SetFillAmount(f); }, end, duration);
}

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
