// Presentation costs: describing a frame for the renderer, and stepping
// live particles, as the scene grows.

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/frame.h"
#include "platform/particles.h"

namespace {

using namespace Platform;

void BM_DescribeFrame(benchmark::State& state)
{
    Engine engine;
    engine.CreateObject("camera").AddComponent<Camera>();
    for (int i = 0; i < state.range(0); ++i) {
        Object& o = engine.CreateObject("mesh");
        o.GetTransform().SetPosition({static_cast<float>(i % 10), 0.f, static_cast<float>(i / 10)});
        o.AddComponent<MeshRenderer>();
        // One mesh in ten has an outline: 10 of 100, or 100 of 1000.
        if (i % 10 == 0) {
            o.AddComponent<Outline>();
        }
    }
    FrameDescription frame;
    // Described once untimed, so the first filling of the reused frame is not counted.
    DescribeFrame(engine, frame);
    for (auto _ : state) {
        DescribeFrame(engine, frame);
        benchmark::DoNotOptimize(frame.meshes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DescribeFrame)->Arg(100)->Arg(1000);

void BM_ParticleStep(benchmark::State& state)
{
    Engine engine;
    const int systems = 20;
    for (int i = 0; i < systems; ++i) {
        auto& p = engine.CreateObject("burst").AddComponent<ParticleSystem>();
        // The limit is set before Emit, which then asks for exactly that many: with 500, the 20
        // systems are asked for 10000 particles in all.
        p.maxParticles = static_cast<int>(state.range(0));
        p.lifetime = 1e6f; // they stay for the whole measurement
        p.Emit(p.maxParticles);
    }
    for (auto _ : state) {
        // Called directly, so object updates and the rest of a frame stay out of the time.
        engine.GetDrawables().Step(1.f / 60.f, 1.f / 60.f, engine.GetRenderSettings());
    }
    // An item is one particle stepped once, so the rates for 50 and 500 can be compared.
    state.SetItemsProcessed(state.iterations() * systems * state.range(0));
}
BENCHMARK(BM_ParticleStep)->Arg(50)->Arg(500);

} // namespace
