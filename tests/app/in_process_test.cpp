// The real game run several times in one process, one engine after
// another, with nothing reset in between: every run traces the same game.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "backends/headless/runner.h"
#include "support/run_ornel.h"

namespace {

// Runs the headless game in this process with its standard output (the log
// lines and the summary) set aside; the exit status.
int RunQuietly(const Ornel::Backends::Options& options)
{
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY);
    ::dup2(sink, STDOUT_FILENO);
    const int status = Ornel::Backends::RunHeadless(options);
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(sink);
    ::close(saved);
    return status;
}

struct RunCase {
    const char* name;
    const char* bot;
    int levels;
};

class InProcess : public ::testing::TestWithParam<RunCase> { };

TEST_P(InProcess, EveryRunInOneProcessTracesTheSameGame)
{
    const RunCase& c = GetParam();
    Testing::TempDir dir(std::string("in-process-") + c.name);
    Ornel::Backends::Options options;
    options.headless = true;
    options.seed = 4;
    options.bot = c.bot;
    options.levels = c.levels;
    std::vector<std::string> traces;
    for (int run = 0; run < 3; ++run) {
        options.trace = dir / ("t" + std::to_string(run) + ".jsonl");
        ASSERT_EQ(RunQuietly(options), 0) << "run " << run;
        traces.push_back(Testing::Slurp(options.trace));
        ASSERT_FALSE(traces.back().empty());
    }
    EXPECT_EQ(traces[1], traces[0]);
    EXPECT_EQ(traces[2], traces[0]);
}

// The careful bot wins level after level; the reckless one is caught and
// restarts.
INSTANTIATE_TEST_SUITE_P(Bots, InProcess,
    ::testing::Values(RunCase {"Careful", "careful", 2}, RunCase {"Reckless", "reckless", 3}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

} // namespace
