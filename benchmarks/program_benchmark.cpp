// The ornel program as a player or a script starts it: from process start
// to its first frame, and a whole careful game of five levels, process
// start included, as a multiple of the real time it covers.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the command; its standard output's last line, empty on failure.
std::string LastLineOf(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string line;
    std::string last;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            last = line;
            line.clear();
        }
    }
    const int status = pclose(pipe);
    return status == 0 ? last : std::string();
}

// The summary's "frames" field.
long FramesOf(const std::string& summary)
{
    const std::size_t at = summary.find("\"frames\":");
    return at == std::string::npos ? -1 : std::strtol(summary.c_str() + at + 9, nullptr, 10);
}

void BM_ProcessStartToFirstFrame(benchmark::State& state)
{
    const std::string command = std::string(ORNEL_BINARY) + " --headless --frames 1";
    for (auto _ : state) {
        if (FramesOf(LastLineOf(command)) != 1) {
            state.SkipWithError("ornel --headless --frames 1 failed");
            return;
        }
    }
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_CarefulFiveLevels(benchmark::State& state)
{
    const std::string command = std::string(ORNEL_BINARY) + " --headless --bot careful --levels 5";
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const long frames = FramesOf(LastLineOf(command));
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (frames <= 0) {
            state.SkipWithError("the careful game failed");
            return;
        }
        gameSeconds += static_cast<double>(frames) / 60.0;
    }
    state.counters["game_seconds"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["times_real_time"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_CarefulFiveLevels)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
