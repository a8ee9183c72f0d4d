// The prize jar on its own, as a level fills it: bursts of bills as runners
// die and finish, with the jar in the camera's view or out of it, and a
// full jar reusing its bills. Beside the frame times: the rigid bodies
// stepped per frame (on average and at most) and the most awake at once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "content/level_scenes.h"
#include "level/level_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "world/jar_scene.h"

namespace {

using namespace Ornel;
constexpr float kStep = 1.f / 60.f;

double ThreadMicros()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A level manager to send bills, the level's jar, and a camera where the
// win screen's rests, looking into the jar (or away from it).
struct JarStage {
    Platform::Engine engine;
    Platform::LogCapture log {engine}; // a bare level manager warns of its missing game manager
    Core::LevelManager* level = nullptr;
    World::JarScene* jar = nullptr;

    explicit JarStage(bool seen)
    {
        engine.GetInput().SetScreenSize(1080, 1920);
        level = &engine.CreateObject("LevelManager").AddComponent<Core::LevelManager>();
        Platform::Object& line = engine.CreateObject("Goal");
        Content::BuildPrizeJar(engine, line);
        jar = engine.FindObjectOfType<World::JarScene>();
        Platform::Object& eye = engine.CreateObject("Camera");
        eye.GetTransform().SetPosition({0.f, 12.f, 14.f});
        eye.GetTransform().SetRotation(
            Platform::Maths::Euler({seen ? 30.f : -30.f, seen ? 0.f : 180.f, 0.f}));
        eye.AddComponent<Platform::Camera>();
        engine.Frame(kStep);
    }
};

// Frames of a jar filling: ten bills every half second and five between,
// for 15 s, then 5 s of settling.
void BM_JarFilling(benchmark::State& state)
{
    JarStage stage(state.range(0) != 0);
    Platform::PhysicsSystem& physics = stage.engine.Physics();
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::uint64_t mostSteps = 0;
    int mostAwake = 0;
    const std::uint64_t stepsBefore = physics.BodySteps();
    int frame = 0;
    for (auto _ : state) {
        const std::uint64_t before = physics.BodySteps();
        const double start = ThreadMicros();
        if (frame < 900 && frame % 30 == 0) {
            stage.level->AddBill(10);
        } else if (frame < 900 && frame % 30 == 15) {
            stage.level->AddBill(5);
        }
        stage.engine.Frame(kStep);
        micros.push_back(ThreadMicros() - start);
        mostSteps = std::max(mostSteps, physics.BodySteps() - before);
        mostAwake = std::max(mostAwake, physics.AwakeCount());
        ++frame;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["worst_us"] = micros.back();
    state.counters["body_steps_per_frame"]
        = static_cast<double>(physics.BodySteps() - stepsBefore) / static_cast<double>(micros.size());
    state.counters["most_body_steps"] = static_cast<double>(mostSteps);
    state.counters["most_awake"] = mostAwake;
    state.counters["bills"] = stage.jar->BillCount();
    state.SetLabel(state.range(0) != 0 ? "in view" : "out of view");
}
BENCHMARK(BM_JarFilling)->Arg(1)->Arg(0)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// A full jar that keeps taking bills: each one drops its oldest bill in
// again from the top, out from under the pile.
void BM_JarFullReusing(benchmark::State& state)
{
    JarStage stage(true);
    stage.level->AddBill(stage.jar->maxBills);
    for (int i = 0; i < 600; ++i) {
        stage.engine.Frame(kStep);
    }
    Platform::PhysicsSystem& physics = stage.engine.Physics();
    const std::uint64_t stepsBefore = physics.BodySteps();
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 6 == 0) {
            stage.level->AddBill(1);
        }
        stage.engine.Frame(kStep);
    }
    state.counters["body_steps_per_frame"]
        = static_cast<double>(physics.BodySteps() - stepsBefore) / static_cast<double>(frame);
    state.counters["bills"] = stage.jar->BillCount();
}
BENCHMARK(BM_JarFullReusing)->Iterations(1200)->Unit(benchmark::kMicrosecond);

} // namespace
