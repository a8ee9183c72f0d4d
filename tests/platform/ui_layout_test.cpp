// Layout groups, rotation, masks, the safe area, labels in the draw list
// and the cached layout.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"
#include "support/ui_element.h"

using namespace Platform;

namespace {

constexpr float kStep = 1.f / 60.f;

bool Near(const Rect& a, const Rect& b, float eps = 1e-3f)
{
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.width - b.width) < eps
        && std::fabs(a.height - b.height) < eps;
}

std::string Show(const Rect& r)
{
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", "
        + std::to_string(r.height) + "}";
}

// A 1080x1920 screen at the reference resolution: one pixel per UI unit.
struct UiLayout : ::testing::Test {
    Engine engine;
    Object* canvas = nullptr;

    void SetUp() override
    {
        canvas = &engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // An element given by its rectangle in its parent's units from the bottom left.
    Object& Element(const std::string& name, Rect r, Object* parent = nullptr)
    {
        return Testing::UiElement(engine, parent != nullptr ? *parent : *canvas, name, r);
    }

    Image& Picture(const std::string& name, Rect r, Object* parent = nullptr)
    {
        return Element(name, r, parent).AddComponent<Image>();
    }

    std::string HitName(Vec2 p)
    {
        Object* hit = Ui::Raycast(engine, p);
        return hit != nullptr ? hit->Name() : "none";
    }

    static Rect ScreenOf(Object& o) { return o.GetComponent<RectTransform>()->ScreenRect(); }
};

// ---- layout groups ------------------------------------------------------------

// A 600x400 panel at (100, 100) with three children of 100x50, 150x80, 50x50.
struct Row {
    Object* panel;
    std::vector<Object*> children;
};

TEST_F(UiLayout, RowsAndColumnsPlaceTheirChildrenWithPaddingSpacingAndAlignment)
{
    struct Case {
        const char* name;
        bool vertical;
        Alignment alignment;
        bool stretch;
        std::vector<Rect> expected; // screen rectangles of the three children
    };
    // Padding 10 left, 20 right, 30 top, 40 bottom; spacing 5. Inner area:
    // x 110..680 (570 wide), y 140..470 (330 high), top at 470.
    const std::vector<Case> cases = {
        {"row from the top left", false, Alignment::TopLeft, false,
            {{110, 420, 100, 50}, {215, 390, 150, 80}, {370, 420, 50, 50}}},
        {"row centred", false, Alignment::Centre, false,
            // 310 wide in 570: starts 130 in; each child centred in 330.
            {{240, 280, 100, 50}, {345, 265, 150, 80}, {500, 280, 50, 50}}},
        {"row at the bottom right", false, Alignment::BottomRight, false,
            {{370, 140, 100, 50}, {475, 140, 150, 80}, {630, 140, 50, 50}}},
        {"row stretched across", false, Alignment::TopLeft, true,
            {{110, 140, 100, 330}, {215, 140, 150, 330}, {370, 140, 50, 330}}},
        {"column from the top left", true, Alignment::TopLeft, false,
            {{110, 420, 100, 50}, {110, 335, 150, 80}, {110, 280, 50, 50}}},
        {"column on the right, stretched", true, Alignment::TopRight, true,
            {{110, 420, 570, 50}, {110, 335, 570, 80}, {110, 280, 570, 50}}},
    };
    for (const auto& c : cases) {
        Object& panel = Element("Panel", {100, 100, 600, 400});
        RowLayoutGroup* group = c.vertical
            ? static_cast<RowLayoutGroup*>(&panel.AddComponent<VerticalLayoutGroup>())
            : &panel.AddComponent<HorizontalLayoutGroup>();
        group->padding = {10, 20, 30, 40};
        group->spacing = 5;
        group->childAlignment = c.alignment;
        group->stretchAcross = c.stretch;
        std::vector<Object*> children {&Element("A", {0, 0, 100, 50}, &panel),
            &Element("B", {999, 999, 150, 80}, &panel), &Element("C", {-5, 7, 50, 50}, &panel)};
        // A child's pivot does not move its slot.
        children[1]->GetComponent<RectTransform>()->pivot = {1.f, 0.25f};
        for (std::size_t i = 0; i < children.size(); ++i) {
            EXPECT_TRUE(Near(ScreenOf(*children[i]), c.expected[i]))
                << c.name << " child " << i << ": " << Show(ScreenOf(*children[i]));
        }
        engine.Destroy(panel);
        engine.Frame(kStep);
    }
}

TEST_F(UiLayout, GridsFillRowsOfCellsLeftToRightThenDown)
{
    struct Case {
        const char* name;
        GridConstraint constraint;
        int count;
        Alignment alignment;
        int columns, rows;
        Rect fifth; // the fifth cell on screen
    };
    // Panel 500x400 at (0, 0), padding 10 all round, cells 100x80, spacing 20x10.
    const std::vector<Case> cases = {
        {"as many columns as fit", GridConstraint::Flexible, 0, Alignment::TopLeft, 4, 2, {10, 220, 100, 80}},
        {"two columns", GridConstraint::FixedColumnCount, 2, Alignment::TopLeft, 2, 3, {10, 130, 100, 80}},
        {"two rows", GridConstraint::FixedRowCount, 2, Alignment::TopLeft, 3, 2, {130, 220, 100, 80}},
        // Three columns (340 wide) centred in 480: 70 in.
        {"three columns centred", GridConstraint::FixedColumnCount, 3, Alignment::Top, 3, 2,
            {200, 220, 100, 80}},
        {"a count below one reads as one", GridConstraint::FixedColumnCount, -3, Alignment::TopLeft, 1, 5,
            {10, -50, 100, 80}},
    };
    for (const auto& c : cases) {
        Object& panel = Element("Shop", {0, 0, 500, 400});
        auto& grid = panel.AddComponent<GridLayoutGroup>();
        grid.padding = {10, 10, 10, 10};
        grid.cellSize = {100, 80};
        grid.spacing = {20, 10};
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        grid.childAlignment = c.alignment;
        std::vector<Object*> cells;
        for (int i = 0; i < 5; ++i) {
            cells.push_back(&Element("Cell" + std::to_string(i), {0, 0, 7, 7}, &panel));
        }
        int columns = 0;
        int rows = 0;
        grid.Grid(5, 480, columns, rows);
        EXPECT_EQ(columns, c.columns) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_TRUE(Near(ScreenOf(*cells[4]), c.fifth)) << c.name << ": " << Show(ScreenOf(*cells[4]));
        // The first cell is always at the block's top-left corner.
        const Rect first = ScreenOf(*cells[0]);
        EXPECT_FLOAT_EQ(first.y + first.height, 390.f) << c.name;
        engine.Destroy(panel);
        engine.Frame(kStep);
    }
}

TEST_F(UiLayout, HiddenChildrenTakeNoSlotAndNewChildrenAreArrangedAtOnce)
{
    Object& panel = Element("Panel", {0, 0, 1000, 100});
    panel.AddComponent<HorizontalLayoutGroup>().spacing = 10;
    Object& a = Element("A", {0, 0, 100, 100}, &panel);
    Object& b = Element("B", {0, 0, 100, 100}, &panel);
    EXPECT_FLOAT_EQ(ScreenOf(b).x, 110.f);
    a.SetActive(false);
    engine.Frame(kStep);
    EXPECT_FLOAT_EQ(ScreenOf(b).x, 0.f);

    // A cell made later (a shop filling its grid) takes the next slot as soon as it exists.
    Object& c = Element("C", {500, 500, 100, 100}, &panel);
    EXPECT_FLOAT_EQ(ScreenOf(c).x, 110.f);
    c.SetSiblingIndex(0);
    EXPECT_FLOAT_EQ(ScreenOf(c).x, 0.f);
    EXPECT_FLOAT_EQ(ScreenOf(b).x, 110.f);
}

// ---- rotation, masks --------------------------------------------------------------

TEST_F(UiLayout, ARotatedElementIsDrawnAndHitAsItIsTurned)
{
    // A 400x100 bar centred at (540, 960), turned a quarter anticlockwise:
    // on screen it stands 100 wide and 400 high.
    Object& bar = Element("Bar", {340, 910, 400, 100});
    bar.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    bar.GetComponent<RectTransform>()->anchoredPosition = {540, 960};
    bar.AddComponent<Image>();
    bar.GetTransform().SetLocalRotation(Maths::Euler({0.f, 0.f, 90.f}));
    Ui::UpdateLayout(engine);

    EXPECT_TRUE(Near(ScreenOf(bar), {490, 760, 100, 400})) << Show(ScreenOf(bar));
    EXPECT_EQ(HitName({540, 1100}), "Bar"); // above the unturned bar, inside the turned one
    EXPECT_EQ(HitName({700, 960}), "none"); // inside the unturned bar only

    Ui::DrawList list;
    Ui::BuildDrawList(engine, list);
    ASSERT_EQ(list.items.size(), 1u);
    const Ui::DrawItem& item = list.items[0];
    EXPECT_NEAR(item.rotation, 90.f, 1e-3f);
    // The own bottom-left corner turns to the bottom right of the screen box.
    EXPECT_NEAR(item.corners[0].x, 590.f, 1e-3f);
    EXPECT_NEAR(item.corners[0].y, 760.f, 1e-3f);
    EXPECT_NEAR(item.corners[2].x, 490.f, 1e-3f);
    EXPECT_NEAR(item.corners[2].y, 1160.f, 1e-3f);
    EXPECT_TRUE(Near(item.rect, {490, 760, 100, 400}));

    // Turned about the pivot, the centre stays where it was.
    const Vec2 centre = Ui::Centre(*bar.GetComponent<RectTransform>());
    EXPECT_NEAR(centre.x, 540.f, 1e-3f);
    EXPECT_NEAR(centre.y, 960.f, 1e-3f);

    // Turned edge on (a flip halfway through), it shows as a line.
    bar.GetTransform().SetLocalRotation(Maths::Euler({0.f, 90.f, 0.f}));
    Ui::UpdateLayout(engine);
    EXPECT_EQ(HitName({545, 960}), "none");
    EXPECT_EQ(HitName({540, 1020}), "none");
    // Squashed flat, it can neither be hit nor mapped back.
    bar.GetTransform().SetLocalScale({0.f, 1.f, 1.f});
    Ui::UpdateLayout(engine);
    EXPECT_EQ(HitName({540, 960}), "none");
    Vec2 local;
    EXPECT_FALSE(bar.GetComponent<RectTransform>()->ScreenToLocal({540, 960}, local));
}

TEST_F(UiLayout, AMaskClipsItsContentForDrawingAndForPointers)
{
    Image& back = Picture("Back", {0, 0, 1080, 1920});
    Object& window = Element("Window", {100, 100, 400, 300});
    window.AddComponent<RectMask>();
    Object& content = Element("Content", {-200, 0, 1000, 300}, &window); // slides past both sides
    Image& cell = Picture("Cell", {0, 0, 1000, 300}, &content);
    Object& inner = Element("Inner", {300, 50, 300, 100}, &window); // inner mask, half outside the window
    inner.AddComponent<RectMask>();
    Image& deep = Picture("Deep", {0, 0, 300, 100}, &inner);

    Ui::DrawList list;
    Ui::BuildDrawList(engine, list);
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].image, &back);
    EXPECT_FALSE(list.items[0].clipped);
    EXPECT_EQ(list.items[1].image, &cell);
    EXPECT_TRUE(list.items[1].clipped);
    EXPECT_TRUE(Near(list.items[1].clip, {100, 100, 400, 300})) << Show(list.items[1].clip);
    EXPECT_EQ(list.items[2].image, &deep);
    EXPECT_TRUE(Near(list.items[2].clip, {400, 150, 100, 100})) << Show(list.items[2].clip);

    EXPECT_EQ(HitName({300, 200}), "Cell");
    EXPECT_EQ(HitName({50, 200}), "Back"); // the cell reaches here, but the mask cuts it
    EXPECT_EQ(HitName({450, 200}), "Deep");
    EXPECT_EQ(HitName({550, 200}), "Back"); // the inner content lies here, outside the window

    // A disabled mask clips nothing.
    window.GetComponent<RectMask>()->SetEnabled(false);
    engine.Frame(kStep);
    EXPECT_EQ(HitName({50, 200}), "Cell");
}

// ---- safe area ------------------------------------------------------------------------

TEST_F(UiLayout, ASafeAreaPanelKeepsClearOfTheNotch)
{
    engine.GetInput().SetScreenSize(1440, 3200);
    Object& panel = engine.CreateObject("Safe", canvas);
    panel.AddComponent<RectTransform>();
    SafeAreaFitter& fit = panel.AddComponent<SafeAreaFitter>();
    Object& bar = Element("TopBar", {0, 0, 100, 100}, &panel);
    auto& barRect = *bar.GetComponent<RectTransform>();
    barRect.anchorMin = {0, 1};
    barRect.anchorMax = {1, 1};
    barRect.pivot = {0.5f, 1};
    barRect.sizeDelta = {0, 150};
    barRect.anchoredPosition = {0, 0};

    struct Case {
        const char* name;
        ScreenInsets insets;
        bool top;
        Rect panelOnScreen;
    } cases[] = {
        {"no insets: the whole screen", {}, true, {0, 0, 1440, 3200}},
        {"a notch and a home bar", {0, 0, 120, 60}, true, {0, 60, 1440, 3020}},
        {"the top edge told to ignore the notch", {0, 0, 120, 60}, false, {0, 60, 1440, 3140}},
        {"insets larger than the screen leave nothing", {1000, 1000, 0, 0}, true, {1000, 0, 0, 3200}},
        {"negative and NaN insets read as none", {-5, std::nanf(""), 0, 0}, true, {0, 0, 1440, 3200}},
    };
    for (const auto& c : cases) {
        engine.GetInput().SetSafeAreaInsets(c.insets);
        fit.top = c.top;
        engine.Frame(kStep);
        EXPECT_TRUE(Near(ScreenOf(panel), c.panelOnScreen, 0.05f)) << c.name << ": " << Show(ScreenOf(panel));
    }
    // Children follow the panel: the top bar hangs under the notch.
    engine.GetInput().SetSafeAreaInsets({0, 0, 120, 60});
    fit.top = true;
    const float scale = 1440.f / 1080.f;
    EXPECT_TRUE(Near(ScreenOf(bar), {0, 3080 - 150 * scale, 1440, 150 * scale}, 0.05f))
        << Show(ScreenOf(bar));
}

// ---- labels in the draw list ------------------------------------------------------------

TEST_F(UiLayout, LabelsCarryTheirGlyphsColourAndWrapping)
{
    engine.GetInput().SetScreenSize(540, 960); // half a pixel per unit
    TextLabel& label = Element("Question", {100, 100, 400, 300}).AddComponent<TextLabel>();
    label.text = "Do you want 20 extra coins?";
    label.fontSize = 40.f;
    label.color = {1, 0, 0, 1};
    label.alignment = Alignment::TopLeft;

    Ui::DrawList list;
    Ui::BuildDrawList(engine, list);
    ASSERT_EQ(list.items.size(), 1u);
    const Ui::DrawItem& item = list.items[0];
    EXPECT_EQ(item.kind, Ui::DrawKind::Text);
    EXPECT_EQ(item.color, (Colour {1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(item.fontPixels, 20.f);
    EXPECT_EQ(item.glyphCount, 22u); // the characters that are not spaces
    EXPECT_EQ(list.font, &engine.GetUi().GetFont());
    // Every glyph lies inside the label's screen rectangle (50..250 x
    // 50..200), but for the distance field's margin around its quad.
    const FontAtlas& atlas = list.font->Atlas();
    const float margin = atlas.distanceRange * item.fontPixels / atlas.pixelHeight;
    float lowest = 1e9f;
    for (std::uint32_t i = 0; i < item.glyphCount; ++i) {
        const Ui::DrawGlyph& g = list.glyphs[item.firstGlyph + i];
        for (const Vec2& corner : g.corners) {
            EXPECT_GE(corner.x, 49.f - margin);
            EXPECT_LE(corner.x, 251.f + margin);
            EXPECT_LE(corner.y, 200.f + margin);
            lowest = std::min(lowest, corner.y + margin);
        }
    }
    // Wrapped onto two lines: the lowest ink is below the first line.
    TextLayout layout;
    label.Layout(layout);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_LT(lowest, 200.f - 20.f);

    // Unwrapped, one line that runs past the rectangle.
    label.wrap = false;
    label.Layout(layout);
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_GT(label.PreferredSize().x, 400.f);
}

TEST_F(UiLayout, WorldLabelsAreLaidOutAroundTheirPoint)
{
    Object& runner = engine.CreateObject("Runner");
    TextLabel& number = runner.AddComponent<TextLabel>();
    number.text = "17";
    number.inWorld = true;
    number.fontSize = 0.5f;
    Ui::DrawList list;
    Ui::BuildDrawList(engine, list);
    ASSERT_EQ(list.worldTexts.size(), 1u);
    ASSERT_EQ(list.worldTexts[0].glyphCount, 2u);
    float lo = 1e9f;
    float hi = -1e9f;
    for (std::uint32_t i = 0; i < 2; ++i) {
        for (const Vec2& c : list.worldGlyphs[list.worldTexts[0].firstGlyph + i].corners) {
            lo = std::min(lo, c.x);
            hi = std::max(hi, c.x);
        }
    }
    // Centred on the object's origin, in world units.
    EXPECT_NEAR((lo + hi) * 0.5f, 0.f, 0.05f);
    EXPECT_GT(hi, 0.1f);
    EXPECT_LT(hi, 0.5f);
}

// ---- the cached layout -----------------------------------------------------------------------

TEST_F(UiLayout, TheLayoutIsWorkedOutOncePerFrameAndOnEveryChangeOfTheHierarchy)
{
    Object& panel = Element("Panel", {0, 0, 500, 500});
    RectTransform& rect = *panel.GetComponent<RectTransform>();
    EXPECT_TRUE(Near(rect.ScreenRect(), {0, 0, 500, 500}));
    const std::uint64_t first = engine.GetUi().LayoutVersion();
    // Queries between changes reuse the pass.
    rect.ScreenRect();
    rect.Size();
    Ui::Raycast(engine, {10, 10});
    EXPECT_EQ(engine.GetUi().LayoutVersion(), first);

    // A hand-written value shows from the next frame on.
    rect.anchoredPosition = {100, 0};
    EXPECT_FLOAT_EQ(rect.ScreenRect().x, 0.f);
    engine.Frame(kStep);
    EXPECT_FLOAT_EQ(rect.ScreenRect().x, 100.f);

    // Tweens move elements during the frame; the frame's end lays them out.
    Tweening::AnchorPos(rect, {300, 0}, 0.1f).SetEase(Ease::Linear);
    for (int i = 0; i < 12; ++i) {
        engine.Frame(kStep);
    }
    EXPECT_FLOAT_EQ(rect.ScreenRect().x, 300.f);

    // Moving an element to another parent shows at once.
    Object& other = Element("Other", {600, 600, 200, 200});
    Object& child = Element("Child", {10, 10, 50, 50}, &panel);
    EXPECT_FLOAT_EQ(ScreenOf(child).x, 310.f);
    child.SetParent(&other, false);
    EXPECT_FLOAT_EQ(ScreenOf(child).x, 610.f);

    // So does a new screen size.
    engine.GetInput().SetScreenSize(540, 960);
    EXPECT_FLOAT_EQ(ScreenOf(child).x, 305.f);
}

namespace {

// What a frame shows of a screen: every element's rectangle, and each
// drawn item's corners, colour and glyph count.
std::vector<float> Shown(Engine& engine, const std::vector<Object*>& elements)
{
    std::vector<float> out;
    for (Object* o : elements) {
        const Rect r = o->GetComponent<RectTransform>()->ScreenRect();
        out.insert(out.end(), {r.x, r.y, r.width, r.height});
    }
    Ui::DrawList list;
    Ui::BuildDrawList(engine, list);
    for (const Ui::DrawItem& item : list.items) {
        for (const Vec2& c : item.corners) {
            out.insert(out.end(), {c.x, c.y});
        }
        out.insert(out.end(), {item.color.r, item.color.a, static_cast<float>(item.glyphCount)});
    }
    return out;
}

} // namespace

TEST_F(UiLayout, AFrameLaysOutOnlyWhenSomethingTheLayoutReadsChanged)
{
    Object& panel = Element("Panel", {100, 100, 600, 400});
    panel.AddComponent<Image>();
    auto& row = panel.AddComponent<HorizontalLayoutGroup>();
    auto& group = panel.AddComponent<AlphaGroup>();
    Object& a = Element("A", {0, 0, 100, 50}, &panel);
    a.AddComponent<Image>();
    Object& b = Element("B", {0, 0, 150, 80}, &panel);
    b.AddComponent<Image>();
    Object& safe = Element("Safe", {0, 0, 1080, 1920});
    auto& fitter = safe.AddComponent<SafeAreaFitter>();
    Object& card = Element("Card", {0, 0, 2000, 300}, &safe);
    card.AddComponent<Image>();
    auto& fit = card.AddComponent<ShrinkToFit>();
    auto& wide = card.AddComponent<LandscapeLayout>();
    wide.CopyFrom(*card.GetComponent<RectTransform>());
    Object& caption = Element("Caption", {0, 0, 300, 60}, &card);
    auto& label = caption.AddComponent<TextLabel>();
    label.text = "Go";
    engine.GetInput().SetSafeAreaInsets({0, 0, 80, 0});
    const std::vector<Object*> elements {&panel, &a, &b, &safe, &card, &caption};
    engine.Frame(kStep);

    // Steady frames, a new text included, lay nothing out.
    const std::vector<float> before = Shown(engine, elements);
    const std::uint64_t steady = engine.GetUi().LayoutVersion();
    for (int i = 0; i < 3; ++i) {
        engine.Frame(kStep);
        EXPECT_EQ(Shown(engine, elements), before);
    }
    label.text = "Go now";
    engine.Frame(kStep);
    EXPECT_NE(Shown(engine, elements), before) << "the new text is drawn";
    EXPECT_EQ(engine.GetUi().LayoutVersion(), steady);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // In order: the landscape place shows once the screen is wide.
    const Case cases[] = {
        {"anchored position", [&] { panel.GetComponent<RectTransform>()->anchoredPosition.y += 7.f; }},
        {"size", [&] { b.GetComponent<RectTransform>()->sizeDelta.x = 170.f; }},
        {"turn",
            [&] {
                panel.GetTransform().SetLocalRotation(Maths::Euler({0.f, 0.f, 10.f}));
            }},
        {"scale",
            [&] {
                card.GetTransform().SetLocalScale({0.5f, 0.5f, 1.f});
            }},
        {"element hidden", [&] { a.SetActive(false); }},
        {"element shown", [&] { a.SetActive(true); }},
        {"group's opacity", [&] { group.alpha = 0.5f; }},
        {"group switched off", [&] { group.SetEnabled(false); }},
        {"row's spacing", [&] { row.spacing = 12.f; }},
        {"row switched off, then a hand moves a child",
            [&] {
                row.SetEnabled(false);
                b.GetComponent<RectTransform>()->anchoredPosition = {5.f, 5.f};
            }},
        {"fit's margin", [&] { fit.margin = 40.f; }},
        {"safe panel's side", [&] { fitter.top = false; }},
        {"safe area",
            [&] {
                engine.GetInput().SetSafeAreaInsets({30, 0, 80, 0});
            }},
        {"screen size", [&] { engine.GetInput().SetScreenSize(1920, 1080); }},
        {"landscape place", [&] { wide.sizeDelta.y = 200.f; }},
    };
    for (const Case& c : cases) {
        const std::vector<float> old = Shown(engine, elements);
        const std::uint64_t version = engine.GetUi().LayoutVersion();
        c.change();
        engine.Frame(kStep);
        const std::vector<float> shown = Shown(engine, elements);
        EXPECT_GT(engine.GetUi().LayoutVersion(), version) << c.name;
        EXPECT_NE(shown, old) << c.name << ": the change shows";
        Ui::UpdateLayout(engine);
        EXPECT_EQ(shown, Shown(engine, elements)) << c.name << ": as a whole layout places it";
        const std::uint64_t settled = engine.GetUi().LayoutVersion();
        engine.Frame(kStep);
        Shown(engine, elements);
        EXPECT_EQ(engine.GetUi().LayoutVersion(), settled) << c.name << ": and then steady";
    }
}

TEST_F(UiLayout, AnElementMovingEveryFrameIsPlacedEveryFrameAndCostsNothingOnceItRests)
{
    Object& panel = Element("Panel", {0, 0, 500, 500});
    Object& child = Element("Child", {10, 10, 50, 50}, &panel);
    Tweening::AnchorPos(*panel.GetComponent<RectTransform>(), {300, 0}, 2.f).SetEase(Ease::Linear);
    float last = -1.f;
    for (int i = 0; i < 110; ++i) {
        engine.Frame(kStep);
        const float x = ScreenOf(child).x;
        EXPECT_GT(x, last) << "frame " << i;
        last = x;
        Ui::UpdateLayout(engine);
        EXPECT_EQ(ScreenOf(child).x, x) << "frame " << i << ": as a whole layout places it";
    }
    for (int i = 0; i < 120; ++i) {
        engine.Frame(kStep);
        ScreenOf(child);
    }
    EXPECT_FLOAT_EQ(ScreenOf(child).x, 310.f);
    const std::uint64_t rested = engine.GetUi().LayoutVersion();
    for (int i = 0; i < 10; ++i) {
        engine.Frame(kStep);
        ScreenOf(child);
    }
    EXPECT_EQ(engine.GetUi().LayoutVersion(), rested);
}

TEST_F(UiLayout, AnElementUnderNoLiveCanvasIsStillMeasured)
{
    Object& loose = engine.CreateObject("Loose");
    auto& rect = loose.AddComponent<RectTransform>();
    // Laid out on the screen at one pixel per unit, walked up on request.
    EXPECT_TRUE(Near(rect.ScreenRect(), {490, 910, 100, 100})) << Show(rect.ScreenRect());
    canvas->SetActive(false);
    Object& hidden = Element("Hidden", {10, 20, 30, 40});
    EXPECT_TRUE(Near(ScreenOf(hidden), {10, 20, 30, 40}));
}

// ---- input ------------------------------------------------------------------------------

// ---- every screen size, pressed buttons, icons ------------------------------------

TEST_F(UiLayout, ACardShrinksAndMovesToFitItsParentWithItsMarginAndNeverGrows)
{
    // A square 1080x1080 screen, one pixel per unit; cards in the middle with 40 units kept free.
    engine.GetInput().SetScreenSize(1080, 1080);
    struct Case {
        const char* name;
        Vec2 size;
        float ownScale; // an opening animation's
        Rect expected;
        Vec2 anchor {0.5f, 0.5f};
    } cases[] = {
        {"fits: left alone", {800, 600}, 1.f, {140, 240, 800, 600}},
        {"too tall: shrunk to the height", {880, 1600}, 1.f, {265, 40, 550, 1000}},
        {"too wide: shrunk to the width", {1600, 500}, 1.f, {40, 383.75f, 1000, 312.5f}},
        {"its own scale multiplies with the fit", {880, 1600}, 0.5f, {402.5f, 290, 275, 500}},
        {"anchored over the bottom edge: moved in", {800, 600}, 1.f, {140, 40, 800, 600}, {0.5f, 0.1f}},
        {"too tall and low: shrunk and moved in", {880, 1600}, 1.f, {265, 40, 550, 1000}, {0.5f, 0.2f}},
    };
    for (const Case& c : cases) {
        Object& card = engine.CreateObject("Card", canvas);
        auto& rect = card.AddComponent<RectTransform>();
        rect.sizeDelta = c.size;
        rect.anchorMin = rect.anchorMax = c.anchor;
        card.AddComponent<Image>();
        card.AddComponent<ShrinkToFit>().margin = 40.f;
        card.GetTransform().SetLocalScale(Vec3(c.ownScale));
        EXPECT_TRUE(Near(ScreenOf(card), c.expected)) << c.name << ": " << Show(ScreenOf(card));
        // Pointers meet the card where it is drawn.
        EXPECT_EQ(HitName(c.expected.Centre()), "Card") << c.name;
        EXPECT_EQ(HitName({c.expected.x - 2.f, c.expected.Centre().y}), "none") << c.name;
        EXPECT_EQ(rect.sizeDelta, c.size) << c.name; // the designed size is kept
        engine.Destroy(card);
        engine.Frame(kStep);
    }
}

TEST_F(UiLayout, ALandscapeLayoutPlacesItsElementWhileTheScreenIsWide)
{
    canvas->GetComponent<Canvas>()->screenMatchMode = ScreenMatchMode::ShorterSide;
    Object& button = engine.CreateObject("Next", canvas);
    auto& rect = button.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.f};
    rect.sizeDelta = {600, 150};
    rect.anchoredPosition = {0, 100};
    auto& wide = button.AddComponent<LandscapeLayout>();
    wide.CopyFrom(rect);
    wide.anchorMin = wide.anchorMax = {1.f, 0.5f};
    wide.sizeDelta = {400, 150};
    wide.anchoredPosition = {-250, 0};

    const Rect portrait {240, 25, 600, 150};
    EXPECT_TRUE(Near(ScreenOf(button), portrait)) << Show(ScreenOf(button));
    engine.GetInput().SetScreenSize(1920, 1080); // turned: one pixel per unit still
    EXPECT_TRUE(Near(ScreenOf(button), {1470, 465, 400, 150})) << Show(ScreenOf(button));
    EXPECT_EQ(rect.anchoredPosition, Vec2(0, 100)); // its own values are not written
    engine.GetInput().SetScreenSize(1080, 1920);
    EXPECT_TRUE(Near(ScreenOf(button), portrait)) << Show(ScreenOf(button));
    wide.SetEnabled(false); // a disabled one changes nothing
    engine.GetInput().SetScreenSize(1920, 1080);
    EXPECT_TRUE(Near(ScreenOf(button), {660, 25, 600, 150})) << Show(ScreenOf(button));
}

TEST_F(UiLayout, AHeldButtonIsDrawnSmallerAndDarkerWithWhatIsOnIt)
{
    Image& face = Picture("Button", {100, 100, 200, 100});
    Button& button = face.GetObject().AddComponent<Button>();
    Picture("Icon", {50, 25, 100, 50}, &face.GetObject()).raycastTarget = false;
    Picture("Plain", {600, 100, 200, 100}); // takes pointers, is no button
    Ui::DrawList list;
    auto frame = [&](PointerAction::Kind kind, Vec2 at) {
        engine.GetInput().PushPointer(kind, at);
        engine.Frame(kStep);
        Ui::BuildDrawList(engine, list);
        EXPECT_EQ(list.items.size(), 3u);
    };
    auto rectOf = [&](std::size_t i) { return list.items[i].rect; };

    frame(PointerAction::Kind::Down, {200, 150});
    // Scaled about the button's centre (200, 150), tinted, the icon too.
    EXPECT_TRUE(Near(rectOf(0), {106, 103, 188, 94})) << Show(rectOf(0));
    EXPECT_TRUE(Near(rectOf(1), {153, 126.5f, 94, 47})) << Show(rectOf(1));
    EXPECT_EQ(list.items[0].color, button.pressedTint);
    EXPECT_EQ(list.items[1].color, button.pressedTint);
    EXPECT_TRUE(Near(rectOf(2), {600, 100, 200, 100}));

    frame(PointerAction::Kind::Move, {500, 600}); // off the button: the tap would not land
    EXPECT_TRUE(Near(rectOf(0), {100, 100, 200, 100})) << Show(rectOf(0));
    frame(PointerAction::Kind::Move, {210, 160}); // back on it
    EXPECT_TRUE(Near(rectOf(0), {106, 103, 188, 94})) << Show(rectOf(0));
    frame(PointerAction::Kind::Up, {210, 160});
    EXPECT_TRUE(Near(rectOf(0), {100, 100, 200, 100})) << Show(rectOf(0));
    EXPECT_EQ(list.items[0].color, Colour::White());

    // What is not a button, or not pressable, keeps its look under a finger.
    frame(PointerAction::Kind::Down, {700, 150});
    EXPECT_TRUE(Near(rectOf(2), {600, 100, 200, 100}));
    frame(PointerAction::Kind::Up, {700, 150});
    button.interactable = false;
    frame(PointerAction::Kind::Down, {200, 150});
    EXPECT_TRUE(Near(rectOf(0), {100, 100, 200, 100}));
    EXPECT_EQ(list.items[0].color, button.disabledTint);
}

TEST_F(UiLayout, AnIconSpriteIsDrawnAsItsGlyphCentredInItsImage)
{
    Image& image = Picture("Settings", {100, 100, 200, 100});
    image.sprite = "icon/settings";
    image.color = {1, 0, 0, 1};
    Ui::DrawList list;
    Ui::BuildDrawList(engine, list);
    ASSERT_EQ(list.items.size(), 1u);
    const Ui::DrawItem& item = list.items[0];
    ASSERT_NE(item.picture, nullptr);
    EXPECT_EQ(item.picture->kind, Picture::Kind::Icon);
    EXPECT_EQ(item.picture->icon, IconCodepoint("settings"));
    EXPECT_EQ(item.color, image.color);
    ASSERT_EQ(item.glyphCount, 1u);
    // In the square of the shorter side (150..250 x 100..200), give or take
    // the distance field's margin, and cut from the icon's place in the atlas.
    const FontAtlas& atlas = list.font->Atlas();
    const AtlasGlyph& glyph = atlas.glyphs[list.font->AtlasIndex(0xE8B8, FontFace::Icons)];
    const Ui::DrawGlyph& g = list.glyphs[item.firstGlyph];
    const float margin = atlas.distanceRange * 100.f / 64.f + 0.5f;
    for (const Vec2& corner : g.corners) {
        EXPECT_GE(corner.x, 150.f - margin);
        EXPECT_LE(corner.x, 250.f + margin);
        EXPECT_GE(corner.y, 100.f - margin);
        EXPECT_LE(corner.y, 200.f + margin);
    }
    EXPECT_NEAR((g.corners[0].x + g.corners[2].x) * 0.5f, 200.f, 5.f);
    EXPECT_EQ(g.uvMin, glyph.uvMin);
    EXPECT_GT(atlas.revision, 0u); // baked for the renderer

    // A name no picture has draws the plain rectangle.
    image.sprite = "nothing/here";
    Ui::BuildDrawList(engine, list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].picture, nullptr);
    EXPECT_EQ(list.items[0].glyphCount, 0u);
}

TEST(InputKeys, KeysAreDownHeldAndUpFrameByFrame)
{
    Engine engine;
    Input& input = engine.GetInput();
    struct Step {
        std::vector<std::string> down, up;
        bool isDown, isHeld, isUp;
    } steps[] = {
        {{"Space"}, {}, true, true, false}, {{}, {}, false, true, false}, {{}, {"Space"}, false, false, true},
        {{}, {}, false, false, false}, {{"Space"}, {"Space"}, true, false, true}, // a press within one frame
        {{}, {"Space"}, false, false, true}, // up without down: only up
    };
    int frame = 0;
    for (const auto& s : steps) {
        for (const auto& k : s.down) {
            input.PushKeyDown(k);
        }
        for (const auto& k : s.up) {
            input.PushKeyUp(k);
        }
        engine.Frame(kStep);
        EXPECT_EQ(input.GetKeyDown("Space"), s.isDown) << "frame " << frame;
        EXPECT_EQ(input.GetKey("Space"), s.isHeld) << "frame " << frame;
        EXPECT_EQ(input.GetKeyUp("Space"), s.isUp) << "frame " << frame;
        EXPECT_FALSE(input.GetKey("Escape"));
        ++frame;
    }
    input.PushKey("Escape");
    engine.Frame(kStep);
    EXPECT_TRUE(input.GetKeyDown("Escape"));
    EXPECT_FALSE(input.GetKey("Escape"));
}

TEST(InputPointer, ACancelledTouchIsNoLongerHeld)
{
    Engine engine;
    Input& input = engine.GetInput();
    input.PushPointer(PointerAction::Kind::Down, {10, 10});
    engine.Frame(kStep);
    EXPECT_TRUE(input.PointerHeld());
    input.PushPointer(PointerAction::Kind::Cancel, {12, 10});
    engine.Frame(kStep);
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_TRUE(input.PointerUp());
    EXPECT_TRUE(input.PointerCancelled());
    engine.Frame(kStep);
    EXPECT_FALSE(input.PointerCancelled());
}

} // namespace
