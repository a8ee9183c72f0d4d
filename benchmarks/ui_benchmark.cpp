// UI costs: a layout pass, a draw list with text, a hit test, and laying
// out one paragraph, as a screen grows.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"
#include "platform/font.h"
#include "platform/ui.h"

namespace {

using namespace Platform;

// A shop-like screen: a masked grid of cells, each a picture and a price.
void BuildScreen(Engine& engine, int cells)
{
    Object& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& grid = engine.CreateObject("Grid", &canvas);
    auto& rect = grid.AddComponent<RectTransform>();
    // Anchored from corner to corner with no extra size, the grid takes the whole of its parent's
    // rectangle.
    rect.anchorMin = {0.f, 0.f};
    rect.anchorMax = {1.f, 1.f};
    rect.sizeDelta = {0.f, 0.f};
    grid.AddComponent<RectMask>();
    grid.AddComponent<GridLayoutGroup>().cellSize = {200.f, 200.f};
    // Every cell costs two objects, so Arg(200) builds 400 objects under the grid, with 200
    // pictures and 200 texts.
    for (int i = 0; i < cells; ++i) {
        Object& cell = engine.CreateObject("Cell", &grid);
        cell.AddComponent<RectTransform>();
        cell.AddComponent<Image>();
        Object& price = engine.CreateObject("Price", &cell);
        price.AddComponent<RectTransform>().sizeDelta = {180.f, 40.f};
        auto& label = price.AddComponent<TextLabel>();
        // The prices run from "0 coins" to "3980 coins" at 200 cells, so the labels do not all
        // share one string.
        label.text = std::to_string(20 * i) + " coins";
        label.fontSize = 30.f;
    }
}

void BM_UiLayoutPass(benchmark::State& state)
{
    Engine engine;
    // Built before the timed loop, so object creation stays out of the result; range(0) is the
    // Arg, 20 or 200 cells.
    BuildScreen(engine, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Ui::UpdateLayout(engine);
    }
    // Counts cells rather than passes, so the reported rate is cells per second and the two sizes
    // compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiLayoutPass)->Arg(20)->Arg(200);

void BM_UiDrawList(benchmark::State& state)
{
    Engine engine;
    BuildScreen(engine, static_cast<int>(state.range(0)));
    Ui::DrawList list;
    for (auto _ : state) {
        engine.GetUi().NewFrame(); // as every frame does: no layout while nothing changed
        Ui::BuildDrawList(engine, list);
        benchmark::DoNotOptimize(list.glyphs.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiDrawList)->Arg(20)->Arg(200);

void BM_UiRaycast(benchmark::State& state)
{
    Engine engine;
    BuildScreen(engine, static_cast<int>(state.range(0)));
    // Places the rectangles once, untimed, so that the loop measures the hit test alone.
    Ui::UpdateLayout(engine);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ui::Raycast(engine, {540.f, 960.f}));
    }
}
BENCHMARK(BM_UiRaycast)->Arg(20)->Arg(200);

void BM_TextLayoutParagraph(benchmark::State& state)
{
    Font font;
    TextLayout layout;
    const std::string text
        = "Do you want to have extra 20? Coins. Watch a short video and the coins are yours, "
          "or keep playing and earn them on the track.";
    TextStyle style;
    style.fontSize = 40.f;
    for (auto _ : state) {
        font.Layout(text, style, {0.f, 0.f, 600.f, 400.f}, layout);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
    // The rate is in bytes of text; the paragraph is plain ASCII, so that equals characters.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TextLayoutParagraph);

} // namespace
