/*
 * Runs the UI against a real engine: layout, pointer ray-casts, the draw list, buttons, tweens and
 * taps by name. Each test starts with a fresh engine and one canvas from the fixture, and most
 * build their elements through its helpers. Element rectangles are given in canvas units and come
 * out in screen pixels through the canvas scale, and pointers are pushed in the same pixels. A
 * test that sets no screen size runs at 1080x1920, where one unit is one pixel. A rectangle once
 * read is cached until the next layout, so the screen size has to be set before the rectangles are
 * looked at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

using namespace Platform;

namespace {

constexpr float kStep = 1.f / 60.f;

// Compares field by field with a tolerance of a thousandth of a pixel, since scaled layouts rarely
// come out exact. A NaN in either rectangle fails the comparison and so counts as different.
bool NearRect(const Rect& a, const Rect& b)
{
    const float eps = 1e-3f;
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.width - b.width) < eps
        && std::fabs(a.height - b.height) < eps;
}

std::string Show(const Rect& r)
{
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", "
        + std::to_string(r.height) + "}";
}

// The tables below fill this by position, so the order of the fields is part of their meaning:
// swapping two of these Vec2s would still compile and quietly change every case.
struct Layout {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
};

// Hands back the same component it was given, so it can wrap AddComponent and still yield the
// reference. Callers use it right after adding the component, before any rectangle is read from
// it.
RectTransform& Apply(RectTransform& rect, const Layout& l)
{
    rect.anchorMin = l.anchorMin;
    rect.anchorMax = l.anchorMax;
    rect.pivot = l.pivot;
    rect.sizeDelta = l.sizeDelta;
    rect.anchoredPosition = l.anchoredPosition;
    return rect;
}

struct UiElements : ::testing::Test {
    Engine engine;
    // Both pointers only refer to what the engine owns; SetUp fills them anew for each test.
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    void SetUp() override
    {
        canvasObject = &engine.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }

    // An element given by its rectangle in canvas units from the bottom left.
    Object& Element(const std::string& name, Rect r, Object* parent = nullptr)
    {
        // Without a parent the element goes directly on the fixture's canvas. With one, the
        // rectangle counts from the parent's bottom left corner, not from the canvas's.
        Object& o = engine.CreateObject(name, parent != nullptr ? parent : canvasObject);
        // With both anchors and the pivot in the bottom left corner nothing stretches, so
        // sizeDelta is the size itself and anchoredPosition is the lower left corner.
        Apply(o.AddComponent<RectTransform>(), {{0, 0}, {0, 0}, {0, 0}, {r.width, r.height}, {r.x, r.y}});
        return o;
    }

    // The image is left with its defaults, which draw it and let it take pointers; tests that need
    // otherwise change it through the returned reference.
    Image& Picture(const std::string& name, Rect r, Object* parent = nullptr)
    {
        return Element(name, r, parent).AddComponent<Image>();
    }

    std::string HitName(Vec2 p)
    {
        // A miss comes back as a null object and is turned into "none", so tables can expect a
        // miss the same way they expect a name.
        Object* hit = Ui::Raycast(engine, p);
        return hit != nullptr ? hit->Name() : "none";
    }

    void Tap(Vec2 p)
    {
        // Press and release are both queued before the one frame that handles them, so a click has
        // to come out of a single frame.
        engine.GetInput().PushPointer(PointerAction::Kind::Down, p);
        engine.GetInput().PushPointer(PointerAction::Kind::Up, p);
        engine.Frame(kStep);
    }
};

// ---- layout ---------------------------------------------------------------

TEST_F(UiElements, CanvasScalesUiUnitsWithTheScreen)
{
    constexpr auto kBlend = ScreenMatchMode::MatchWidthOrHeight;
    constexpr auto kShorter = ScreenMatchMode::ShorterSide;
    // Blend cases mix the ratios width / 1080 and height / 1920: match 0 takes the first, match 1
    // the second. For 1920x1080 these are 1.778 and 0.5625, whose product is 1, so a match of 0.5
    // gives 1. Shorter-side cases divide the smaller screen side by 1080, so 844x390 gives 390 /
    // 1080 = 0.361.
    struct Case {
        int width, height;
        ScreenMatchMode mode;
        float match;
        float scale;
    } cases[] = {
        {1080, 1920, kBlend, 0.f, 1.f},
        {540, 960, kBlend, 0.f, 0.5f},
        {540, 960, kBlend, 1.f, 0.5f},
        {1920, 1080, kBlend, 0.f, 1920.f / 1080.f},
        {1920, 1080, kBlend, 1.f, 1080.f / 1920.f},
        {1920, 1080, kBlend, 0.5f, 1.f}, // halfway in log space: the geometric mean
        {0, 0, kBlend, 0.f, 1.f}, // no screen yet: no division by zero
        // The shorter side against the reference's shorter side, whatever the match.
        {1080, 1920, kShorter, 1.f, 1.f},
        {1440, 3200, kShorter, 0.f, 1440.f / 1080.f},
        {768, 1024, kShorter, 0.f, 768.f / 1080.f},
        {2400, 1080, kShorter, 0.f, 1.f},
        {844, 390, kShorter, 0.f, 390.f / 1080.f},
        {0, 0, kShorter, 0.f, 1.f},
    };
    for (const auto& c : cases) {
        engine.GetInput().SetScreenSize(c.width, c.height);
        canvas->screenMatchMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f)
            << c.width << "x" << c.height << " " << ToString(c.mode) << " match " << c.match;
        // The canvas covers the whole screen in pixels whatever its scale, and is simply empty
        // when there is no screen yet.
        EXPECT_TRUE(NearRect(
            canvas->ScreenRect(), {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
    }
}

TEST_F(UiElements, AnchorsPivotSizeAndPositionPlaceAnElementOnASmallerScreen)
{
    // Half the reference resolution: one UI unit is half a pixel.
    engine.GetInput().SetScreenSize(540, 960);
    // The size is the parent's size between the anchors plus sizeDelta, and the pivot is the point
    // of the element that is put in place. For the stretched case that is 1080 - 100 by 1920 - 100
    // = 980x1820 units about the centre (540, 960), so the corner is at (50, 50); halved, {25, 25,
    // 490, 910}.
    struct Case {
        const char* name;
        Layout layout;
        // In pixels, so half of what the layout says in units. The top right case puts its corner
        // at (1070, 1900) and its origin at (970, 1850), which becomes (485, 925).
        Rect screen;
    } cases[] = {
        {"centred", {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {0, 0}}, {220, 455, 100, 50}},
        {"stretched with a margin", {{0, 0}, {1, 1}, {.5f, .5f}, {-100, -100}, {0, 0}}, {25, 25, 490, 910}},
        {"bottom left", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {40, 60}}, {20, 30, 50, 50}},
        {"top right, pivot on the corner", {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}},
            {485, 925, 50, 25}},
        {"bottom strip", {{0, 0}, {1, 0}, {.5f, 0}, {0, 200}, {0, 0}}, {0, 0, 540, 100}},
        {"pivot moves the rectangle, not the point", {{.5f, .5f}, {.5f, .5f}, {0, 1}, {100, 100}, {0, 0}},
            {270, 430, 50, 50}},
    };
    for (const auto& c : cases) {
        // Elements of earlier cases stay on the canvas; siblings have no influence on each other's
        // rectangles.
        Object& o = engine.CreateObject(c.name, canvasObject);
        RectTransform& rect = Apply(o.AddComponent<RectTransform>(), c.layout);
        EXPECT_TRUE(NearRect(rect.ScreenRect(), c.screen)) << c.name << ": " << Show(rect.ScreenRect());
    }
}

TEST_F(UiElements, ChildrenAreLaidOutInTheirParentsRectangleWithItsScale)
{
    engine.GetInput().SetScreenSize(540, 960);
    // Bottom half of the canvas: 1080 x 960 units.
    Object& panel = engine.CreateObject("Panel", canvasObject);
    // The anchors span the full width and half the height, and sizeDelta adds nothing, which gives
    // the 1080 x 960 units.
    RectTransform& panelRect
        = Apply(panel.AddComponent<RectTransform>(), {{0, 0}, {1, .5f}, {.5f, .5f}, {0, 0}, {0, 0}});
    // Hangs from the middle of the panel's top edge.
    Object& child = engine.CreateObject("Child", &panel);
    // Its top centre is pinned to (540, 960) in units, so its corner is at (490, 860), or (245,
    // 430) in pixels.
    RectTransform& childRect
        = Apply(child.AddComponent<RectTransform>(), {{.5f, 1}, {.5f, 1}, {.5f, 1}, {100, 100}, {0, 0}});

    EXPECT_EQ(panelRect.Size(), Vec2(1080, 960));
    EXPECT_EQ(childRect.ParentRect(), &panelRect);
    // Directly under the canvas there is no parent rectangle, so null here means "laid out in the
    // canvas itself".
    EXPECT_EQ(panelRect.ParentRect(), nullptr);
    EXPECT_EQ(childRect.GetCanvas(), canvas);
    EXPECT_TRUE(NearRect(childRect.ScreenRect(), {245, 430, 50, 50})) << Show(childRect.ScreenRect());

    // Scaling the panel about its centre scales the child's place and size
    // with it, from the next layout on.
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1.f});
    // The rectangle was read above, so the old value must still come back until UpdateLayout runs.
    EXPECT_TRUE(NearRect(childRect.ScreenRect(), {245, 430, 50, 50})) << "cached until the next layout";
    Ui::UpdateLayout(engine);
    EXPECT_TRUE(NearRect(panelRect.ScreenRect(), {135, 120, 270, 240})) << Show(panelRect.ScreenRect());
    // The panel's centre is at (270, 240) pixels and stays put. The child's corner was (-25, 190)
    // away from it; halved that is (-12.5, 95), which puts the corner at (257.5, 335) and the size
    // at 25.
    EXPECT_TRUE(NearRect(childRect.ScreenRect(), {257.5f, 335, 25, 25})) << Show(childRect.ScreenRect());
    // The own size in own units does not change with scale.
    EXPECT_EQ(childRect.Size(), Vec2(100, 100));
}

TEST_F(UiElements, AnObjectWithoutARectangleInBetweenPassesItsParentsRectangleOn)
{
    Object& holder = engine.CreateObject("Holder", canvasObject);
    Object& o = engine.CreateObject("Inner", &holder);
    // Stretched over its whole parent with no margin, so its rectangle shows directly which parent
    // it was laid out in: the canvas, past the holder.
    RectTransform& rect
        = Apply(o.AddComponent<RectTransform>(), {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}});
    EXPECT_TRUE(NearRect(rect.ScreenRect(), {0, 0, 1080, 1920}));
}

TEST_F(UiElements, AnchoredPosition3DKeepsTheLocalDepth)
{
    Object& o = engine.CreateObject("Item", canvasObject);
    RectTransform& rect = o.AddComponent<RectTransform>();
    // The vector is split: x and y go to anchoredPosition, z to the local position of the
    // transform. Reading it back joins the two.
    rect.SetAnchoredPosition3D({10, 20, 5});
    EXPECT_EQ(rect.anchoredPosition, Vec2(10, 20));
    EXPECT_EQ(rect.AnchoredPosition3D(), Vec3(10, 20, 5));
    EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().z, 5.f);
}

TEST_F(UiElements, FillAmountIsClampedOnWrite)
{
    Image& image = Picture("Bar", {0, 0, 10, 10});
    // Pairs of value written and value read back. NaN needs a rule of its own because it compares
    // false with both limits and would slip through a plain clamp; it has to end up as 0.
    const float cases[][2] = {{0.25f, 0.25f}, {-1.f, 0.f}, {3.f, 1.f}, {std::nanf(""), 0.f}};
    for (const auto& c : cases) {
        image.SetFillAmount(c[0]);
        EXPECT_FLOAT_EQ(image.FillAmount(), c[1]) << c[0];
    }
}

// ---- ray-casts --------------------------------------------------------------

struct Stack {
    Object* canvas;
    Object* back;
    Object* left;
    Object* right;
    Object* badge;
};

// Every case starts from the same tree: Back, then Left with Badge inside it, then Right. That is
// also the drawing order from bottom to top, and all four cover the point (500, 500), so the hit
// there depends only on order and on what the setup step switches off.
TEST_F(UiElements, RaycastFindsTheTopmostElementThatTakesPointers)
{
    struct Case {
        const char* name;
        std::function<void(Stack&)> setup;
        // Name expected at (500, 500), or "none".
        std::string hit;
    };
    auto image = [](Object* o) { return o->GetComponent<Image>(); };
    const std::vector<Case> cases = {
        {"a later sibling draws over an earlier one and its children", [](Stack&) {}, "Right"},
        {"moving a sibling last puts it and its children on top",
            [](Stack& s) { s.left->SetAsLastSibling(); }, "Badge"},
        {"a parent is under its children but over earlier siblings",
            [](Stack& s) {
                s.left->SetAsLastSibling();
                s.badge->SetActive(false);
            },
            "Left"},
        {"moving a sibling first puts it below",
            [](Stack& s) {
                s.left->SetAsLastSibling();
                s.left->SetAsFirstSibling();
            },
            "Right"},
        {"hidden objects are skipped",
            [](Stack& s) {
                s.badge->SetActive(false);
                s.right->SetActive(false);
            },
            "Left"},
        {"a hidden parent hides its subtree",
            [](Stack& s) {
                s.left->SetAsLastSibling();
                s.left->SetActive(false);
            },
            "Right"},
        {"images that are no raycast target let pointers through",
            [image](Stack& s) {
                s.left->SetAsLastSibling();
                image(s.badge)->raycastTarget = false;
                image(s.left)->raycastTarget = false;
            },
            "Right"},
        {"a disabled image takes nothing",
            [image](Stack& s) {
                image(s.badge)->SetEnabled(false);
                image(s.right)->SetEnabled(false);
            },
            "Left"},
        {"a group that lets pointers through makes its subtree transparent",
            [](Stack& s) {
                s.left->SetAsLastSibling();
                // The group sits on Left but has to cover Badge as well, so the pointer falls
                // through both to Right.
                s.left->AddComponent<AlphaGroup>().blocksRaycasts = false;
            },
            "Right"},
        {"a fully transparent group still blocks",
            [](Stack& s) {
                s.left->SetAsLastSibling();
                // Opacity has no part in ray-casts; only blocksRaycasts lets pointers through.
                // Badge stays on top although nothing of it can be seen.
                s.left->AddComponent<AlphaGroup>().alpha = 0.f;
            },
            "Badge"},
        {"a disabled group has no say",
            [](Stack& s) {
                s.left->SetAsLastSibling();
                auto& group = s.left->AddComponent<AlphaGroup>();
                group.blocksRaycasts = false;
                // Same group as two cases above, but switched off, so its blocksRaycasts must be
                // ignored and Badge is hit again.
                group.SetEnabled(false);
            },
            "Badge"},
        {"a group on the canvas covers everything",
            [](Stack& s) { s.canvas->AddComponent<AlphaGroup>().blocksRaycasts = false; }, "none"},
        {"a handler without a raycast image is hit",
            [image](Stack& s) {
                s.badge->SetActive(false);
                image(s.right)->raycastTarget = false;
                // The button alone makes Right's rectangle take pointers. Without it the hit would
                // fall to Left, since Right's image no longer counts.
                s.right->AddComponent<Button>();
            },
            "Right"},
        {"a hidden canvas takes nothing", [](Stack& s) { s.canvas->SetActive(false); }, "none"},
    };
    for (const auto& c : cases) {
        Stack s;
        s.canvas = &engine.CreateObject("Stack");
        s.canvas->AddComponent<Canvas>();
        canvasObject->SetActive(false); // only the stack counts
        s.back = &Picture("Back", {0, 0, 1080, 1920}, s.canvas).GetObject();
        s.left = &Picture("Left", {0, 0, 600, 1000}, s.canvas).GetObject();
        s.right = &Picture("Right", {400, 0, 600, 1000}, s.canvas).GetObject();
        s.badge = &Picture("Badge", {450, 450, 100, 100}, s.left).GetObject();
        c.setup(s);
        EXPECT_EQ(HitName({500, 500}), c.hit) << c.name;
        // A second probe where only Back reaches, as the other elements end at a height of 1000.
        // It must find Back unless the case shut the whole canvas off, by hiding it or by a group
        // over it; both of those expect "none" above.
        EXPECT_EQ(HitName({50, 1500}), s.canvas->ActiveSelf() && c.hit != "none" ? "Back" : "none") << c.name;
        // The old stack has to be gone before the next case, because the new one covers the same
        // pixels and both would be probed together.
        engine.Destroy(*s.canvas);
        engine.Frame(kStep);
    }
}

TEST_F(UiElements, HigherCanvasesDrawAndTakePointersFirst)
{
    engine.GetInput().SetScreenSize(540, 960);
    // Sits on the fixture's canvas, which keeps the default sort order and so lies between 5 and
    // -1.
    Picture("Base", {0, 0, 1080, 1920});
    Object& popupCanvas = engine.CreateObject("Popups");
    popupCanvas.AddComponent<Canvas>().sortOrder = 5;
    Object& lowCanvas = engine.CreateObject("Low"); // made later, sorted below
    lowCanvas.AddComponent<Canvas>().sortOrder = -1;
    Picture("Popup", {0, 0, 1080, 1920}, &popupCanvas);
    Picture("Under", {0, 0, 1080, 1920}, &lowCanvas);

    EXPECT_EQ(HitName({100, 100}), "Popup");
    popupCanvas.SetActive(false);
    EXPECT_EQ(HitName({100, 100}), "Base");

    popupCanvas.SetActive(true);
    Ui::DrawList list;
    Ui::BuildDrawList(engine, list);
    std::vector<std::string> order;
    for (const auto& item : list.items) {
        order.push_back(item.image->Name());
    }
    // Items run from back to front. Under comes first although its canvas was made last: the sort
    // order decides, not the order of creation.
    EXPECT_EQ(order, (std::vector<std::string> {"Under", "Base", "Popup"}));

    // A canvas nested in a small panel still lays out on the whole screen,
    // draws in its own layer, and disabling it hides what it holds.
    Object& small = Element("Small", {0, 0, 10, 10});
    Object& nested = engine.CreateObject("Nested", &small);
    Canvas& nestedCanvas = nested.AddComponent<Canvas>();
    nestedCanvas.sortOrder = 10;
    Image& toast = Picture("Toast", {540, 960, 540, 960}, &nested);
    // On a 540x960 screen the 540x960 units at (540, 960) halve to the upper right quarter. Laid
    // out in the 10x10 parent, the toast would start from the same corner, but anchors on the
    // canvas refer to the full screen.
    EXPECT_TRUE(NearRect(toast.GetComponent<RectTransform>()->ScreenRect(), {270, 480, 270, 480}));
    EXPECT_EQ(HitName({400, 600}), "Toast");
    Ui::BuildDrawList(engine, list);
    EXPECT_EQ(list.items.back().image, &toast);
    // Only the component is switched off and the object stays active, yet the toast must vanish
    // from both ray-casts and the draw list, leaving Popup on top.
    nestedCanvas.SetEnabled(false);
    EXPECT_EQ(HitName({400, 600}), "Popup");
    Ui::BuildDrawList(engine, list);
    EXPECT_EQ(list.items.back().image->Name(), "Popup");
}

// ---- drawing ------------------------------------------------------------------

TEST_F(UiElements, DrawListHoldsVisibleElementsInOrderWithEffectiveColours)
{
    engine.GetInput().SetScreenSize(540, 960);
    Image& panel = Picture("Panel", {0, 0, 1000, 1000});
    // Groups multiply down the tree: the panel draws at 0.5, and the bar, itself at 0.5, at 0.25.
    panel.GetObject().AddComponent<AlphaGroup>().alpha = 0.5f;
    Image& bar = Picture("Bar", {100, 100, 200, 40}, &panel.GetObject());
    bar.color = {1, 0, 0, 0.5f};
    bar.SetFillAmount(0.3f);
    TextLabel& label = Element("Score", {0, 0, 400, 100}, &panel.GetObject()).AddComponent<TextLabel>();
    label.text = "12";
    label.fontSize = 40.f;
    // From here four elements must not reach the list, each for a different reason: inactive
    // object, zero alpha, disabled image, and a label without text.
    Picture("Hidden", {0, 0, 10, 10}).GetObject().SetActive(false);
    Picture("Invisible", {0, 0, 10, 10}).color.a = 0.f;
    Picture("Off", {0, 0, 10, 10}).SetEnabled(false);
    Element("Empty text", {0, 0, 10, 10}).AddComponent<TextLabel>();
    Image& top = Picture("Top", {0, 0, 10, 10});

    // A number over a runner: in the world, faded by the group on its object.
    Object& runner = engine.CreateObject("Runner");
    runner.GetTransform().SetPosition({1, 2, 3});
    TextLabel& number = runner.AddComponent<TextLabel>();
    number.text = "7";
    // Sends the label to worldTexts, with the object's world position in place of a screen
    // rectangle. It needs no canvas above it.
    number.inWorld = true;
    runner.AddComponent<AlphaGroup>().alpha = 0.25f;

    Ui::DrawList list;
    Ui::BuildDrawList(engine, list);
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.items[0].image, &panel);
    EXPECT_FLOAT_EQ(list.items[0].color.a, 0.5f);
    EXPECT_EQ(list.items[1].image, &bar);
    EXPECT_EQ(list.items[1].color, (Colour {1, 0, 0, 0.25f}));
    // The rectangle is that of the whole bar, 200x40 units halved. The fill of 0.3 is not cut into
    // it but is read from the image.
    EXPECT_TRUE(NearRect(list.items[1].rect, {50, 50, 100, 20}));
    EXPECT_FLOAT_EQ(list.items[1].image->FillAmount(), 0.3f);
    EXPECT_EQ(list.items[2].kind, Ui::DrawKind::Text);
    EXPECT_EQ(list.items[2].text, &label);
    // Font sizes are in UI units too: 40 units at scale 0.5 are 20 pixels.
    EXPECT_FLOAT_EQ(list.items[2].fontPixels, 20.f);
    EXPECT_EQ(list.items[3].image, &top);

    ASSERT_EQ(list.worldTexts.size(), 1u);
    EXPECT_EQ(list.worldTexts[0].text, &number);
    EXPECT_EQ(list.worldTexts[0].position, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(list.worldTexts[0].color.a, 0.25f);

    // Rebuilding reuses the list rather than appending to it.
    Ui::BuildDrawList(engine, list);
    EXPECT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.worldTexts.size(), 1u);
}

TEST_F(UiElements, ANonPressableButtonDrawsTinted)
{
    Image& face = Picture("Button", {0, 0, 100, 100});
    Button& button = face.GetObject().AddComponent<Button>();
    Ui::DrawList list;
    Ui::BuildDrawList(engine, list);
    ASSERT_EQ(list.items.size(), 1u);
    // The face keeps its default colour, drawn white under the default tint, so the colours
    // expected below are the tints themselves.
    EXPECT_EQ(list.items[0].color, Colour::White());

    button.interactable = false;
    // The button's state is read while the list is built, so rebuilding is enough to show the
    // change; no frame has to run.
    Ui::BuildDrawList(engine, list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].color, button.disabledTint);

    // A tab keeps its normal look dim and shows its open (not pressable) one full.
    button.normalTint = {0.5f, 0.5f, 0.5f, 1.f};
    button.disabledTint = Colour::White();
    Ui::BuildDrawList(engine, list);
    // White here shows that the disabled tint replaces the normal one. Were both applied, the face
    // would come out at half brightness.
    EXPECT_EQ(list.items[0].color, Colour::White());
    button.interactable = true;
    Ui::BuildDrawList(engine, list);
    EXPECT_EQ(list.items[0].color, button.normalTint);
}

// ---- buttons ----------------------------------------------------------------

TEST_F(UiElements, ButtonsFireOnlyWhenPressable)
{
    struct Case {
        const char* name;
        bool interactable;
        // The group is on the panel above the button, so these two flags test what the button
        // inherits.
        bool groupInteractable;
        bool groupEnabled;
        bool buttonEnabled;
        bool fires;
    } cases[] = {
        {"pressable", true, true, true, true, true},
        {"not pressable", false, true, true, true, false},
        {"under a group that is not interactable", true, false, true, true, false},
        {"under a disabled group that is not interactable", true, false, false, true, true},
        {"disabled", true, true, true, false, false},
    };
    for (const auto& c : cases) {
        Object& panel = Element("Panel", {0, 0, 1080, 1920});
        auto& group = panel.AddComponent<AlphaGroup>();
        group.interactable = c.groupInteractable;
        group.SetEnabled(c.groupEnabled);
        Image& face = Picture("Button", {100, 100, 200, 100}, &panel);
        Button& button = face.GetObject().AddComponent<Button>();
        button.interactable = c.interactable;
        button.SetEnabled(c.buttonEnabled);
        int clicks = 0;
        // The handler refers to a local of this pass, so the panel, and the button with it, is
        // destroyed before the pass ends.
        button.onClick.Subscribe([&clicks] { ++clicks; });

        // Leaves buttonEnabled out on purpose of the rule: IsInteractable answers for the button's
        // flag and the enabled groups above it only. In the "disabled" case it is still true, yet
        // the tap must not fire.
        EXPECT_EQ(button.IsInteractable(), c.interactable && (c.groupInteractable || !c.groupEnabled))
            << c.name;
        Tap({200, 150});
        EXPECT_EQ(clicks, c.fires ? 1 : 0) << c.name;
        Tap({900, 1500}); // beside the button
        EXPECT_EQ(clicks, c.fires ? 1 : 0) << c.name;
        engine.Destroy(panel);
        engine.Frame(kStep);
    }
}

TEST_F(UiElements, AButtonBecomesPressableAgain)
{
    Button& button = Picture("Tab", {0, 0, 100, 100}).GetObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.Subscribe([&clicks] { ++clicks; });
    button.interactable = false;
    // This tap must be lost, not kept for later: the count ends at 1, which comes from the second
    // tap alone.
    Tap({50, 50});
    button.interactable = true;
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

// ---- tweens ------------------------------------------------------------------

TEST_F(UiElements, TweenShortcutsMoveTheirValueToTheEndAndNothingElse)
{
    Image& image = Picture("Knob", {0, 0, 100, 100});
    image.color = {0.2f, 0.4f, 0.6f, 1.f};
    image.SetFillAmount(0.f);
    RectTransform& rect = *image.GetComponent<RectTransform>();
    AlphaGroup& group = image.GetObject().AddComponent<AlphaGroup>();
    TextLabel& label = Element("Label", {0, 0, 10, 10}).AddComponent<TextLabel>();
    label.color = {1, 1, 1, 0};

    // The cases share their objects and run in order, each starting where an earlier one left its
    // value. The 3D move starts at (100, -50) because the first case ended there, so moving or
    // removing a case means adjusting the from values after it.
    struct Case {
        const char* name;
        // A function and not a ready tween, so that the tween starts when its case is reached and
        // not while the table is built.
        std::function<Tween()> start;
        std::function<std::vector<float>()> read;
        std::vector<float> from, to;
    };
    auto colour = [](const Colour& c) { return std::vector<float> {c.r, c.g, c.b, c.a}; };
    const std::vector<Case> cases = {
        {"anchored position",
            [&] {
                return Tweening::AnchorPos(rect, {100, -50}, 1.f);
            },
            [&] {
                return std::vector<float> {rect.anchoredPosition.x, rect.anchoredPosition.y};
            },
            {0, 0}, {100, -50}},
        {"anchored position in 3D",
            [&] {
                return Tweening::AnchorPos3D(rect, {10, 20, 30}, 1.f);
            },
            [&] {
                const Vec3 p = rect.AnchoredPosition3D();
                return std::vector<float> {p.x, p.y, p.z};
            },
            {100, -50, 0}, {10, 20, 30}},
        {"anchored x keeps y", [&] { return Tweening::AnchorPosX(rect, -25, 1.f); },
            [&] {
                return std::vector<float> {rect.anchoredPosition.x, rect.anchoredPosition.y};
            },
            {10, 20}, {-25, 20}},
        {"image colour",
            [&] {
                return Tweening::Color(image, {1, 0, 0, 0.5f}, 1.f);
            },
            [&] { return colour(image.color); }, {0.2f, 0.4f, 0.6f, 1.f}, {1, 0, 0, 0.5f}},
        {"image opacity keeps the colour", [&] { return Tweening::Fade(image, 0.f, 1.f); },
            [&] { return colour(image.color); }, {1, 0, 0, 0.5f}, {1, 0, 0, 0}},
        {"image fill", [&] { return Tweening::FillAmount(image, 1.f, 1.f); },
            [&] { return std::vector<float> {image.FillAmount()}; }, {0}, {1}},
        {"group opacity", [&] { return Tweening::Fade(group, 0.f, 1.f); },
            [&] { return std::vector<float> {group.alpha}; }, {1}, {0}},
        {"text colour",
            [&] {
                return Tweening::Color(label, {0, 1, 0, 0}, 1.f);
            },
            [&] { return colour(label.color); }, {1, 1, 1, 0}, {0, 1, 0, 0}},
        {"text opacity", [&] { return Tweening::Fade(label, 1.f, 1.f); }, [&] { return colour(label.color); },
            {0, 1, 0, 0}, {0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        // An exact comparison, so an earlier tween has to land on its end value itself, not merely
        // close to it.
        ASSERT_EQ(c.read(), c.from) << c.name;
        c.start().SetEase(Ease::Linear);
        // Five steps of 0.1 s bring a tween of 1 s to about its middle. Linear easing keeps it
        // strictly between its ends there.
        for (int i = 0; i < 5; ++i) {
            engine.Frame(0.1f);
        }
        const auto mid = c.read();
        for (std::size_t k = 0; k < mid.size(); ++k) {
            // Parts whose start and end agree must stay exactly as they were. In "anchored x keeps
            // y", x is on its way from 10 to -25 while y has to read 20.
            if (c.from[k] != c.to[k]) {
                EXPECT_GT(mid[k], std::min(c.from[k], c.to[k])) << c.name << " [" << k << "]";
                EXPECT_LT(mid[k], std::max(c.from[k], c.to[k])) << c.name << " [" << k << "]";
            } else {
                EXPECT_EQ(mid[k], c.from[k]) << c.name << " [" << k << "] must not move";
            }
        }
        // Together with the first five steps this makes 1.5 s, past the end of the tween, so the
        // value also has to stay at its end and not run on.
        for (int i = 0; i < 10; ++i) {
            engine.Frame(0.1f);
        }
        const auto end = c.read();
        ASSERT_EQ(end.size(), c.to.size());
        for (std::size_t k = 0; k < end.size(); ++k) {
            EXPECT_NEAR(end[k], c.to[k], 1e-5f) << c.name << " [" << k << "]";
        }
    }
}

TEST_F(UiElements, KillingAnElementsTransformStopsItsAnchoredMoves)
{
    RectTransform& rect = *Picture("Panel", {0, 0, 100, 100}).GetComponent<RectTransform>();
    Tweening::AnchorPos(rect, {500, 0}, 1.f).SetEase(Ease::Linear);
    Tweening::Scale(rect.GetTransform(), 2.f, 1.f);
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    // The anchored move was started on the RectTransform and the scale on the Transform, yet both
    // count as tweens of the transform; 2 shows that one call ends them both.
    EXPECT_EQ(engine.Tweens().Kill(&rect.GetTransform()), 2);
    const Vec2 stopped = rect.anchoredPosition;
    engine.Frame(0.1f);
    EXPECT_EQ(rect.anchoredPosition, stopped);
}

// ---- automation -----------------------------------------------------------------

TEST_F(UiElements, TapByNameHitsTheCentreOfTheActiveElementOfThatName)
{
    engine.GetInput().SetScreenSize(720, 1280);
    engine.CreateObject("Next"); // same name, no rectangle
    Object& hidden = Element("Next", {0, 0, 100, 100});
    // Both decoys come before the real button in creation order, so taking the first match by name
    // would pick the wrong object.
    hidden.SetActive(false);
    Object& panel = Element("Win", {0, 0, 1080, 1920});
    Image& face = Picture("Next", {300, 600, 400, 200}, &panel);
    Button& button = face.GetObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.Subscribe([&clicks] { ++clicks; });

    Object* found = Ui::FindByName(engine, "Next");
    ASSERT_EQ(found, &face.GetObject());
    const Vec2 centre = Ui::Centre(*found->GetComponent<RectTransform>());
    // The face's centre is (300 + 200, 600 + 100) = (500, 700) in units. At a scale of 720 / 1080
    // that is about (333.3, 466.7) in pixels, the space pointers are pushed in.
    EXPECT_NEAR(centre.x, 500.f * 720.f / 1080.f, 1e-3f);
    EXPECT_NEAR(centre.y, 700.f * 720.f / 1080.f, 1e-3f);
    EXPECT_EQ(Ui::FindByName(engine, "Nothing"), nullptr);

    // Down and Up in one frame, as the headless runner pushes them.
    Tap(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiElements, ATapReachesOnlyWhatAFingerCouldTouch)
{
    // A button with a word on it, a card over part of the screen, and a
    // panel that lets pointers through.
    Image& face = Picture("Play", {100, 100, 300, 150});
    face.GetObject().AddComponent<Button>();
    // Covers the button exactly, so both have their centre at (250, 175), and a tap on the word is
    // a tap on Play.
    Object& word = Element("Word", {0, 0, 300, 150}, &face.GetObject());
    word.AddComponent<TextLabel>().text = "Play";
    Picture("Free", {600, 100, 200, 100}).GetObject().AddComponent<Button>();
    Picture("Low", {600, -200, 200, 100}).GetObject().AddComponent<Button>();
    Picture("Covered", {100, 1000, 200, 100}).GetObject().AddComponent<Button>();
    // Made after Covered, so it draws over it. It spans heights 900 to 1300, which takes in
    // Covered's centre at (200, 1050) but leaves Play and Free clear.
    Object& card = Picture("Card", {0, 900, 1080, 400}).GetObject();
    Object& glass = Element("Glass", {0, 0, 1080, 1920});
    glass.AddComponent<Image>();
    // Glass is the last sibling and its image fills the screen, so without this flag it would be
    // in the way of all the others.
    glass.AddComponent<AlphaGroup>().blocksRaycasts = false;
    struct Case {
        const char* name;
        bool reached;
        const char* why; // what the refusal says, in part
    } cases[] = {
        {"Play", true, ""},
        {"Word", true, ""}, // on the button: the tap goes to the button
        {"Free", true, ""}, // under the see-through panel
        {"Low", false, "its centre (700, -150) is off the 1080x1920 screen"},
        {"Covered", false, "its centre is under Canvas/Card"},
    };
    for (const Case& c : cases) {
        Object* target = Ui::FindByName(engine, c.name);
        ASSERT_NE(target, nullptr) << c.name;
        Vec2 centre;
        // Fresh for each target; it stays empty when the target can be reached and otherwise names
        // the obstacle by its path or gives the point that is off the screen.
        std::string why;
        EXPECT_EQ(Ui::Reachable(engine, *target, centre, why), c.reached) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    card.SetActive(false);
    Vec2 centre;
    std::string why;
    // With the card hidden the same button can be reached, which shows that the card alone was in
    // the way.
    EXPECT_TRUE(Ui::Reachable(engine, *Ui::FindByName(engine, "Covered"), centre, why)) << why;
    EXPECT_EQ(centre, Vec2(200, 1050));
}

TEST_F(UiElements, FindByNameLooksInTheSurvivingSceneToo)
{
    Object& persistentCanvas = engine.CreateObject("Overlay");
    persistentCanvas.AddComponent<Canvas>();
    engine.DontDestroyOnLoad(persistentCanvas);
    // Added after the canvas was moved to the surviving scene, so the search has to go down
    // through that canvas's children to find it.
    Element("Loading", {0, 0, 10, 10}, &persistentCanvas);
    EXPECT_NE(Ui::FindByName(engine, "Loading"), nullptr);
}

} // namespace
