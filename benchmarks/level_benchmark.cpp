// Frames per second of a level in play: the real boot scene opens Level 1,
// the careful bot starts it with a drag and keeps playing, and each
// iteration is one fixed 60 Hz frame. The crowd is the designed one or a
// stress crowd (with a bill pool to match), as --crowd gives.

#include <benchmark/benchmark.h>

#include "backends/headless/bots.h"
#include "backends/headless/runner.h"
#include "content/scenes.h"
#include "content/world_content.h"
#include "level/level_manager.h"
#include "platform/engine.h"

namespace {

using namespace Ornel;

constexpr float kStep = 1.f / 60.f;

void BM_LevelFrame(benchmark::State& state)
{
    const int crowd = static_cast<int>(state.range(0)); // negative: as designed
    Content::SetCrowdOverride(crowd);
    Platform::Engine engine(Platform::Devices {}, 1);
    Content::RegisterScenes(engine);
    Backends::Trace trace; // not opened: records nothing
    Backends::RunStats stats;
    Backends::Options options;
    Backends::RunContext context {engine, trace, stats, options};
    Backends::CarefulBot bot;
    bot.handOverSeconds = 1e9f; // stays in this level after the outcome

    engine.Scenes().LoadScene(0);
    // Until the level has started and its first phase is running.
    for (int f = 0; f < 600; ++f) {
        bot.BeforeFrame(context);
        engine.Frame(kStep);
        if (Core::LevelManager::Instance != nullptr && Core::LevelManager::Instance->IsGameOn()) {
            break;
        }
    }
    if (Core::LevelManager::Instance == nullptr || !Core::LevelManager::Instance->IsGameOn()) {
        state.SkipWithError("the level did not start");
        Content::SetCrowdOverride(-1);
        return;
    }
    for (auto _ : state) {
        bot.BeforeFrame(context);
        engine.Frame(kStep);
    }
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["objects"] = engine.ObjectCount();
    state.SetLabel(crowd < 0 ? "designed crowd" : std::to_string(crowd) + " contestants");
    Content::SetCrowdOverride(-1);
}
BENCHMARK(BM_LevelFrame)->Arg(-1)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
