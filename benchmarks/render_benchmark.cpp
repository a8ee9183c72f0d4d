// What drawing one frame costs the CPU: describing it from the engine and
// planning its batches, and, where a display is at hand, submitting it to
// OpenGL ES. The real boot scene opens Level 1 and the careful bot plays;
// the game's own frame is stepped outside the timing. Counters: the draw
// calls and instances of the frame, for the designed crowd and for 1,000.

#include <benchmark/benchmark.h>

#include "backends/desktop/window.h"
#include "backends/gles/gles_renderer.h"
#include "backends/headless/bots.h"
#include "backends/headless/runner.h"
#include "content/scenes.h"
#include "content/world_content.h"
#include "level/level_manager.h"
#include "platform/engine.h"
#include "platform/frame.h"

namespace {

using namespace Ornel;

constexpr float kStep = 1.f / 60.f;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A level in play, a second into its first run.
struct PlayingLevel {
    Platform::Engine engine {Platform::Devices {}, 1};
    Backends::Trace trace; // not opened: records nothing
    Backends::RunStats stats;
    Backends::Options options;
    Backends::RunContext context {engine, trace, stats, options};
    Backends::CarefulBot bot;

    bool Start()
    {
        engine.GetInput().SetScreenSize(kWidth, kHeight);
        Content::RegisterScenes(engine);
        bot.handOverSeconds = 1e9f;
        engine.Scenes().LoadScene(0);
        for (int f = 0; f < 900; ++f) {
            Step();
            auto* level = Core::LevelManager::Instance;
            if (level != nullptr && level->IsGameOn() && f > 60) {
                return true;
            }
        }
        return false;
    }
    void Step()
    {
        bot.BeforeFrame(context);
        engine.Frame(kStep);
        const Platform::Time& time = engine.GetTime();
        engine.GetDrawables().Step(time.deltaTime, time.unscaledDeltaTime, engine.GetRenderSettings());
    }
};

void Report(benchmark::State& state, const Backends::Gles::ScenePlan& plan, int crowd)
{
    state.counters["drawCalls"] = plan.DrawCalls();
    state.counters["instances"] = static_cast<double>(plan.instances.size());
    state.SetLabel(crowd < 0 ? "first level" : std::to_string(crowd) + " contestants");
}

void BM_DescribeAndPlanFrame(benchmark::State& state)
{
    const int crowd = static_cast<int>(state.range(0)); // negative: as designed
    Content::SetCrowdOverride(crowd);
    {
        PlayingLevel level;
        if (!level.Start()) {
            state.SkipWithError("the level did not start");
        } else {
            Platform::FrameDescription description;
            Backends::Gles::FramePlanner planner;
            Backends::Gles::ScenePlan plan;
            for (auto _ : state) {
                state.PauseTiming();
                level.Step();
                state.ResumeTiming();
                Platform::DescribeFrame(level.engine, description);
                planner.Plan(description, kWidth, kHeight, plan);
                benchmark::DoNotOptimize(plan.instances.data());
            }
            Report(state, plan, crowd);
        }
    }
    Content::SetCrowdOverride(-1);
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
    Content::SetCrowdOverride(crowd);
    {
        PlayingLevel level;
        if (!level.Start()) {
            state.SkipWithError("the level did not start");
        } else {
            Platform::FrameDescription description;
            for (auto _ : state) {
                state.PauseTiming();
                level.Step();
                glFinish(); // the last frame's drawing is not this one's cost
                state.ResumeTiming();
                Platform::DescribeFrame(level.engine, description);
                renderer.Render(description);
            }
            Report(state, renderer.LastPlan(), crowd);
            state.counters["drawCalls"] = renderer.DrawCalls();
        }
    }
    Content::SetCrowdOverride(-1);
}
BENCHMARK(BM_DescribeAndSubmitFrame)->Arg(-1)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
