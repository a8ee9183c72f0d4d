// Engine frame costs: steady frames must not grow with idle components,
// and trigger checks must not test every pair.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine.h"

namespace {

using namespace Platform;

struct Spinner : Component {
    float angle = 0.f;
    void Update() override
    {
        angle += GetTime().DeltaTime();
        // Writes a new rotation every frame, so the transform's work is measured along with the
        // Update call.
        GetTransform().SetLocalRotation(Maths::Euler({0.f, angle, 0.f}));
    }
};

// Overrides nothing, so a frame that slows as these are added shows the engine's own cost of
// carrying them.
struct Idle : Component { };

void BM_FrameWithUpdatingComponents(benchmark::State& state)
{
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        engine.CreateObject("s").AddComponent<Spinner>();
    }
    // One frame runs untimed, so that work done once for new objects stays out of the measurement.
    engine.Frame(1.f / 60.f);
    for (auto _ : state) {
        engine.Frame(1.f / 60.f);
    }
    // An item is one component updated once, which makes the runs with 100 and 1000 comparable per
    // component.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(100)->Arg(1000);

void BM_FrameWithIdleComponents(benchmark::State& state)
{
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        engine.CreateObject("idle").AddComponent<Idle>();
    }
    engine.Frame(1.f / 60.f);
    for (auto _ : state) {
        engine.Frame(1.f / 60.f);
    }
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(100)->Arg(10000);

// Reading handles, live and stale, with a second engine alive: the cost of
// finding the handle's engine on every read.
void BM_RefGet(benchmark::State& state)
{
    Engine engine;
    Engine other;
    other.CreateObject("elsewhere");
    std::vector<Ref<Object>> refs;
    for (int i = 0; i < 1000; ++i) {
        Object& o = engine.CreateObject("o");
        refs.emplace_back(o);
        // Every fourth object is destroyed after its handle is taken (0, 4, up to 996), leaving
        // 250 stale handles among 750 live ones.
        if (i % 4 == 0) {
            engine.Destroy(o);
        }
    }
    engine.Frame(1.f / 60.f);
    for (auto _ : state) {
        int live = 0;
        for (const Ref<Object>& r : refs) {
            live += r.Get() != nullptr ? 1 : 0;
        }
        // Keeps the compiler from dropping the count, and the reads with it.
        benchmark::DoNotOptimize(live);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(refs.size()));
}
BENCHMARK(BM_RefGet);

// A crowd moving along a track lined with pickups.
void BM_TriggerStep(benchmark::State& state)
{
    Engine engine;
    const int crowd = static_cast<int>(state.range(0));
    std::vector<Object*> runners;
    for (int i = 0; i < crowd; ++i) {
        Object& o = engine.CreateObject("runner");
        // Ten runners to a row, x from -5 to 4, rows one unit apart: runner 57 stands at x 2, z 5.
        // The integer division must come before the cast, or the rows would slant.
        o.GetTransform().SetPosition({static_cast<float>(i % 10) - 5.f, 0.f, static_cast<float>(i / 10)});
        o.AddComponent<SphereCollider>().radius = 0.5f;
        runners.push_back(&o);
    }
    for (int i = 0; i < 500; ++i) {
        Object& bill = engine.CreateObject("bill");
        // The bills lie on x 0 from z 0 to 998. The radii add up to 0.8, less than the one unit
        // between columns, so only the runners at x 0 can touch them.
        bill.GetTransform().SetPosition({0.f, 0.f, static_cast<float>(i) * 2.f});
        bill.AddComponent<SphereCollider>().radius = 0.3f;
    }
    for (auto _ : state) {
        for (Object* r : runners) {
            Transform& t = r->GetTransform();
            t.SetPosition(t.Position() + Vec3(0.f, 0.f, 0.1f));
        }
        // Stepped directly rather than through Frame, so the time covers the moves above and the
        // trigger checks, not the rest of a frame.
        engine.Triggers().Step();
    }
}
BENCHMARK(BM_TriggerStep)->Arg(20)->Arg(200);

} // namespace
