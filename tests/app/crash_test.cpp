// A game killed at random moments while it plays: after every kill the
// preferences file must be one the game wrote whole, at a frame's end, and
// the player's progress must never go back. The child logs each state just
// before it is renamed into place, so the file must always hold a logged
// one, and every logged state must have been whole (level and continues in
// step), since a kill could have come right after any of them.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "backends/common/file_storage.h"
#include "backends/headless/bots.h"
#include "backends/headless/runner.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace fs = std::filesystem;
using Values = std::map<std::string, std::int32_t, std::less<>>;

namespace {

struct LoggingCalls : Ornel::Backends::FileCalls {
    int log = -1;
    int Rename(const char* from, const char* to) override
    {
        std::ifstream in(from, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Values values;
        std::string problem;
        if (Platform::Preferences::Parse(text.str(), values, problem)) {
            std::string line;
            for (const auto& [key, value] : values) {
                line += key + "=" + std::to_string(value) + " ";
            }
            line += "\n";
            if (::write(log, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                return -1;
            }
        }
        return FileCalls::Rename(from, to);
    }
};

std::string Line(const Values& values)
{
    std::string line;
    for (const auto& [key, value] : values) {
        line += key + "=" + std::to_string(value) + " ";
    }
    return line;
}

// Level and continues in step: five level scenes, both counters from 1,
// the level looping. Absent keys are at their start.
bool InStep(const std::string& line)
{
    auto value = [&](const std::string& key) {
        const auto at = line.find(key + "=");
        return at == std::string::npos ? 1 : std::atoi(line.c_str() + at + key.size() + 1);
    };
    const int level = value("CurrentLevelKey");
    const int continues = value("CurrentLevelContinuesKey");
    return level == (continues - 1) % 5 + 1;
}

[[noreturn]] void PlayUntilKilled(const std::string& prefs, const std::string& log, std::uint64_t seed)
{
    LoggingCalls calls;
    calls.log = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    Ornel::Backends::Options options;
    options.headless = true;
    options.prefs = prefs;
    options.seed = seed;
    options.bot = seed % 3 == 0 ? "reckless" : "careful";
    std::string error;
    // The child's messages are not the test's.
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    auto game = Ornel::Backends::HeadlessGame::Create(options, error, {}, &calls);
    if (!game) {
        std::_Exit(3);
    }
    auto bot = Ornel::Backends::MakeBot(options.bot);
    for (int frame = 0; frame < 2000000; ++frame) {
        bot->BeforeFrame(game->Context());
        game->GetSession().Frame(1.f / 60.f);
    }
    std::_Exit(0);
}

// g++ says so with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ORNEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORNEL_SANITIZED 1
#endif
#endif

#if defined(ORNEL_SANITIZED)
constexpr int DefaultKills = 50; // a sanitized child plays ten times slower
#else
constexpr int DefaultKills = 200;
#endif

int Kills()
{
    const char* long_run = std::getenv("ORNEL_CRASH_KILLS");
    return long_run != nullptr ? std::max(1, std::atoi(long_run)) : DefaultKills;
}

// How long a fresh child takes to win its first level, in microseconds:
// kills are spread around it, so some land before, some after a win.
long TimeToFirstWin(const std::string& prefs, const std::string& log)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        PlayUntilKilled(prefs, log, 1);
    }
    long elapsed = 0;
    for (;;) {
        ::usleep(1000);
        elapsed = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("CurrentLevelContinuesKey=2 ") != std::string::npos || elapsed > 60000000) {
            break;
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return elapsed;
}

TEST(Crash, KilledAtRandomMomentsTheFileIsAlwaysAWholeFrameStateAndProgressNeverGoesBack)
{
    const fs::path dir = fs::path(fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path())
        / ("ornel-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string prefs = (dir / "prefs.json").string();
    const std::string log = (dir / "states.log").string();

    const long firstWin = TimeToFirstWin(prefs, log);
    std::mt19937 random(13);
    std::uniform_int_distribution<long> pause(firstWin / 20, firstWin * 6 / 5); // microseconds
    std::set<std::string> seen = {Line({})};
    std::int32_t continues = 0;
    int kills = 0;
    int written = 0;
    const int total = Kills();
    for (int round = 0; round < total; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayUntilKilled(prefs, log, static_cast<std::uint64_t>(round + 1));
        }
        ::usleep(static_cast<useconds_t>(pause(random) + (round % 10 == 0 ? firstWin * 2 : 0)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
        ++kills;

        // Every state the children logged, a torn last line aside: each
        // could have been the file at a kill, so each must be in step.
        std::ifstream states(log);
        std::string line;
        while (std::getline(states, line)) {
            if (!states.eof() && seen.insert(line).second) {
                ASSERT_TRUE(InStep(line)) << "a state written with level and continues out of step: " << line;
            }
        }
        if (!fs::exists(prefs)) {
            continue;
        }
        std::ifstream in(prefs, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Values values;
        std::string problem;
        ASSERT_TRUE(Platform::Preferences::Parse(text.str(), values, problem))
            << "after kill " << kills << ": " << problem << "\n"
            << text.str();
        ASSERT_TRUE(seen.count(Line(values)) == 1) << "a state the game was never in: " << Line(values);
        ++written;
        const auto level = values.find("CurrentLevelKey");
        const auto next = values.find("CurrentLevelContinuesKey");
        if (level != values.end() && next != values.end()) {
            ASSERT_GE(next->second, continues) << "progress went back";
            continues = next->second;
        }
        // Each start removes the temporaries killed games left, so at most
        // the last child's own is there.
        int temporaries = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            temporaries += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
        }
        ASSERT_LE(temporaries, 1) << "after kill " << kills << ": temporaries of earlier kills were kept";
    }
    EXPECT_EQ(kills, total);
    EXPECT_GT(written, total / 2);
    EXPECT_GT(continues, 1) << "the children won levels between the kills";
    RecordProperty("levels_won", continues - 1);
    std::printf("%d kills, %d files checked, continues index reached %d, first win after %ld ms\n", kills,
        written, continues, firstWin / 1000);
    fs::remove_all(dir);
}

} // namespace
