// A seek in a replay plays the record again from the level's start without
// drawing: its cost is a level's frames at headless speed. Measured on the
// careful bot's third level (the boot and about 900 recorded frames).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "backends/headless/replay_source.h"
#include "backends/replay/viewer.h"
#include "platform/frame.h"

namespace {

const Ornel::Backends::Replay::Record& ThirdLevel()
{
    static const Ornel::Backends::Replay::Record record = [] {
        const std::string path = (std::filesystem::temp_directory_path() / "ornel-replay-bench.txt").string();
        const std::string command = std::string(ORNEL_BINARY)
            + " --headless --bot careful --levels 3 --seed 8 --share " + path + " > /dev/null";
        Ornel::Backends::Replay::Record loaded;
        std::string message;
        if (std::system(command.c_str()) != 0
            || Ornel::Backends::LoadReplay(path, loaded, message)
                != Ornel::Backends::Replay::DecodeResult::Ok) {
            std::abort();
        }
        std::filesystem::remove(path);
        return loaded;
    }();
    return record;
}

// The longest seek: from the end back to the last frame, which plays the
// whole level again (the viewer's own session made anew, the boot included).
void BM_ReplaySeekBackToTheEnd(benchmark::State& state)
{
    const auto& record = ThirdLevel();
    Platform::RecordingRenderer renderer;
    Ornel::Backends::Replay::ReplayViewer viewer(
        record, Ornel::Backends::Replay::ReplayViewer::Origin::Watch, renderer);
    std::string problem;
    if (!viewer.Open(problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    viewer.Seek(viewer.Frames());
    for (auto _ : state) {
        viewer.Seek(viewer.Frames() - 1);
        viewer.Seek(viewer.Frames()); // one frame on: cheap
    }
    state.counters["frames"] = viewer.Frames();
}
BENCHMARK(BM_ReplaySeekBackToTheEnd)->Unit(benchmark::kMillisecond);

} // namespace
