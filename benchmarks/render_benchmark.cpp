// What drawing one frame costs the CPU: describing it from the engine and
// planning its batches, and, where a display is at hand, submitting it to
// OpenGL ES. The real boot scene opens Level 1 and the careful bot plays;
// the game's own frame is stepped outside the timing. Counters: the draw
// calls and instances of the frame, for the designed crowd and for 1,000.

#include <benchmark/benchmark.h>

#include "backends/desktop/window.h"
#include "backends/gles/gles_renderer.h"
#include "level_run.h"
#include "platform/engine.h"
#include "platform/frame.h"

namespace {

using namespace Ornel;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

void Report(benchmark::State& state, const Backends::Gles::ScenePlan& plan, int crowd)
{
    state.counters["drawCalls"] = plan.DrawCalls();
    state.counters["instances"] = static_cast<double>(plan.instances.size());
    state.SetLabel(crowd < 0 ? "first level" : std::to_string(crowd) + " contestants");
}

void BM_DescribeAndPlanFrame(benchmark::State& state)
{
    const int crowd = static_cast<int>(state.range(0)); // negative: as designed
    Bench::LevelRun level(crowd);
    level.GetEngine().GetInput().SetScreenSize(kWidth, kHeight);
    if (!level.StartLevel()) {
        state.SkipWithError("the level did not start");
        return;
    }
    Platform::FrameDescription description;
    Backends::Gles::FramePlanner planner;
    Backends::Gles::ScenePlan plan;
    for (auto _ : state) {
        state.PauseTiming();
        level.Frame();
        state.ResumeTiming();
        Platform::DescribeFrame(level.GetEngine(), description);
        planner.Plan(description, kWidth, kHeight, plan);
        benchmark::DoNotOptimize(plan.instances.data());
    }
    Report(state, plan, crowd);
}
BENCHMARK(BM_DescribeAndPlanFrame)->Arg(-1)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Everything up to the GL driver taking the frame (not the GPU's drawing:
// no finish, no swap).
class NoInput : public Backends::Desktop::IWindowListener {
    void OnPointerDown(Platform::Vec2) override { }
    void OnPointerMove(Platform::Vec2) override { }
    void OnPointerUp(Platform::Vec2) override { }
    void OnKey(const std::string&, bool) override { }
    void OnFocus(bool) override { }
};

void BM_DescribeAndSubmitFrame(benchmark::State& state)
{
    const std::string problem = Backends::Desktop::Window::DisplayProblem();
    if (!problem.empty()) {
        state.SkipWithError(("needs a display (xvfb-run works): " + problem).c_str());
        return;
    }
    NoInput listener;
    Backends::Desktop::Window window;
    Backends::Desktop::WindowSettings settings;
    settings.visible = false;
    settings.vsync = false;
    std::string error;
    if (!window.Open(settings, listener, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Backends::Gles::Renderer renderer;
    if (!renderer.Initialise(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer.SetViewport(kWidth, kHeight);
    const int crowd = static_cast<int>(state.range(0));
    Bench::LevelRun level(crowd);
    level.GetEngine().GetInput().SetScreenSize(kWidth, kHeight);
    if (!level.StartLevel()) {
        state.SkipWithError("the level did not start");
        return;
    }
    Platform::FrameDescription description;
    for (auto _ : state) {
        state.PauseTiming();
        level.Frame();
        glFinish(); // the last frame's drawing is not this one's cost
        state.ResumeTiming();
        Platform::DescribeFrame(level.GetEngine(), description);
        renderer.Render(description);
    }
    Report(state, renderer.LastPlan(), crowd);
    state.counters["drawCalls"] = renderer.DrawCalls();
}
BENCHMARK(BM_DescribeAndSubmitFrame)->Arg(-1)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
