// A level in play, a level's load and a switch between levels, through the
// real session (engine frame, particles, frame description, headless
// renderer), for the first level's designed crowd and for stress crowds
// with matching pickup pools.
//
// Each level-frame run has a fixed number of frames, so that its phase
// changes are in it: the worst frame is reported beside the median, and the
// heap allocations per frame beside the number of frames that allocated.
// Frame times are the thread's CPU time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "level_run.h"
#include "support/allocation_counter.h"

namespace {

using namespace Ornel;
// The thread's own CPU time: a frame preempted by another process on a busy
// machine does not count as a slow frame.
double ThreadMicros()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void Label(benchmark::State& state, int crowd)
{
    state.SetLabel(crowd < 0 ? "first level's crowd" : std::to_string(crowd) + " contestants");
}

// Times each frame of the loop and reports the median, the worst and the
// heap allocations beside it.
template <typename Step> void TimeFrames(benchmark::State& state, Step step)
{
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    long framesAllocating = 0;
    const long allocationsBefore = Testing::Allocations();
    for (auto _ : state) {
        const long before = Testing::Allocations();
        const double start = ThreadMicros();
        step();
        micros.push_back(ThreadMicros() - start);
        framesAllocating += Testing::Allocations() != before ? 1 : 0;
    }
    const double frames = static_cast<double>(micros.size());
    const double allocations = static_cast<double>(Testing::Allocations() - allocationsBefore);
    std::sort(micros.begin(), micros.end());
    const double median = micros[micros.size() / 2];
    const double worst = micros.back();
    state.counters["median_us"] = median;
    state.counters["worst_us"] = worst;
    state.counters["worst_per_median"] = worst / median;
    state.counters["allocs_per_frame"] = allocations / frames;
    state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
}

// Frames a run plays: ORNEL_FRAMES when set, else the benchmark's own
// count. Two runs of different lengths under callgrind give instructions
// per frame by their difference (scripts/bench.sh).
benchmark::IterationCount Frames(benchmark::IterationCount designed)
{
    const char* value = std::getenv("ORNEL_FRAMES");
    const long frames = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
    return frames > 0 ? frames : designed;
}

void BM_LevelFrame(benchmark::State& state)
{
    const int crowd = static_cast<int>(state.range(0));
    Bench::LevelRun run(crowd);
    if (!run.StartLevel()) {
        state.SkipWithError("the level did not start");
        return;
    }
    TimeFrames(state, [&run] { run.Frame(); });
    state.counters["ns_per_runner"] = crowd > 0 ? state.counters["median_us"] * 1000.0 / crowd : 0.0;
    state.counters["objects"] = run.GetEngine().ObjectCount();
    Label(state, crowd);
}
// Counted from the frame the level starts. Level 1: 50 s, its finish near
// frame 466, the jar filling after it; the stress crowds: 30 s and 10 s,
// several phase changes, alarms and deaths each.
BENCHMARK(BM_LevelFrame)->Arg(-1)->Iterations(Frames(3000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrame)->Arg(100)->Iterations(Frames(3000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrame)->Arg(1000)->Iterations(Frames(1800))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrame)->Arg(10000)->Iterations(Frames(600))->Unit(benchmark::kMillisecond);

// The start screen over the first level, nobody touching it: what a phone
// does while the game waits for its player. Counted from 3 s after launch,
// when the level and the screens are up.
void BM_StartScreenFrame(benchmark::State& state)
{
    Bench::LevelRun run(-1, false);
    if (!run.ShowStartScreen(180)) {
        state.SkipWithError("no level came up");
        return;
    }
    TimeFrames(state, [&run] { run.Frame(); });
    state.counters["objects"] = run.GetEngine().ObjectCount();
}
BENCHMARK(BM_StartScreenFrame)->Iterations(Frames(1200))->Unit(benchmark::kMicrosecond);

// The frame that builds "Level 1" over a running game: the old scene's
// teardown, the new one's build and wake, its first frame.
void BM_LevelLoad(benchmark::State& state)
{
    const int crowd = static_cast<int>(state.range(0));
    Bench::LevelRun run(crowd);
    if (!run.StartLevel()) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (auto _ : state) {
        run.Load("Level 1");
    }
    state.counters["objects"] = run.GetEngine().ObjectCount();
    Label(state, crowd);
}
BENCHMARK(BM_LevelLoad)->Arg(-1)->Arg(100)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoad)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);

// Level 1 to level 2 and back, one switch per iteration.
void BM_LevelSwitch(benchmark::State& state)
{
    const int crowd = static_cast<int>(state.range(0));
    Bench::LevelRun run(crowd);
    if (!run.StartLevel()) {
        state.SkipWithError("the level did not start");
        return;
    }
    bool second = true;
    for (auto _ : state) {
        run.Load(second ? "Level 2" : "Level 1");
        second = !second;
    }
    Label(state, crowd);
}
BENCHMARK(BM_LevelSwitch)->Arg(-1)->Arg(100)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSwitch)->Arg(10000)->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace
