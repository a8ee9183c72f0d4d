// The ornel program as a user runs it: options, exit codes, trace.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "backends/common/options.h"
#include "support/run_ornel.h"

using Testing::RunOrnel;
using Testing::Slurp;

namespace {

std::string TestName()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

TEST(Headless, UsageErrorsExitWithTwoAndNameTheProblem)
{
    Testing::TempDir dir(TestName());
    {
        std::ofstream(dir / "bad.txt") << "10 down 5 5\n20 jump 1 2\n";
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--headless --fps zero", "--fps"},
        {"--headless --frames", "needs a value"},
        {"--headless --bot clumsy", "clumsy"},
        {"--headless --screen 1080", "--screen"},
        {"--headless --wat", "--wat"},
        {"--headless --input " + (dir / "missing.txt"), "missing.txt"},
        {"--headless --input " + (dir / "bad.txt"), "line 2"},
        {"--headless --prefs " + (dir / "nowhere/p.json"), "does not exist"},
        {"--headless --prefs " + dir.path.string(), "not a regular file"},
        {"--headless --scene Atlantis --frames 1", "Atlantis"},
        {"--headless --prefs ''", "--prefs needs a path"},
        {"--headless --trace ''", "--trace needs a path"},
        {"--headless --input " + dir.path.string(), "not a regular file"},
        {"--headless --input /dev/zero", "not a regular file"},
        {"--headless --prefs " + (dir / "locked.json"), "not writable"},
    };
    {
        std::ofstream(dir / "locked.json") << "{}";
    }
    std::filesystem::permissions(dir / "locked.json", std::filesystem::perms::owner_read);
    for (const auto& [args, expected] : cases) {
        const auto r = RunOrnel(args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find(expected), std::string::npos) << args << "\n" << r.out;
    }
}

// A file-size limit (ulimit -f) is a full disk to the program, not a kill:
// the stored data and the analytics warn and the game plays on; a trace
// that cannot be written whole ends the run with status 1.
TEST(Headless, AFileSizeLimitIsHandledLikeAFullDisk)
{
    Testing::TempDir dir(TestName());
    const struct {
        const char* name;
        std::vector<std::string> args;
        long long limit;
        int status;
        std::vector<std::string> said;
    } cases[] = {
        {"prefs and analytics",
            {"--headless", "--bot", "careful", "--levels", "1", "--prefs", dir / "p.json"}, 0, 0,
            {"Preferences could not be written to " + (dir / "p.json"), "Analytics cannot write"}},
        {"trace", {"--headless", "--frames", "120", "--trace", dir / "t.jsonl"}, 512, 1,
            {"cannot write the trace to " + (dir / "t.jsonl") + ": File too large"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::SpawnOptions spawn;
        spawn.fileSizeLimit = c.limit;
        const auto r = Testing::SpawnOrnel(c.args, spawn);
        EXPECT_EQ(r.signal, 0) << "killed by signal " << r.signal;
        EXPECT_EQ(r.status, c.status) << r.out;
        for (const std::string& text : c.said) {
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
        }
    }
}

// Opening a trace empties its file: one that names a file the run reads or
// keeps, by any spelling, is a usage error and that file is left as it was.
TEST(Headless, ATraceNamingAFileTheRunKeepsIsAUsageErrorAndTheFileIsUntouched)
{
    namespace fs = std::filesystem;
    Testing::TempDir dir(TestName());
    const std::string prefs = "{\n \"CurrentLevelKey\": 7\n}\n";
    const std::string analytics = "{\"id\":1,\"status\":\"start\"}\n";
    const std::string script = "10 down 5 5\n";
    std::ofstream(dir / "p.json") << prefs;
    std::ofstream(dir / "analytics.jsonl") << analytics;
    std::ofstream(dir / "in.txt") << script;
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "fresh");
    fs::create_symlink(dir / "p.json", dir / "link.json");
    fs::create_hard_link(dir / "p.json", dir / "hard.json");
    fs::create_symlink(dir / "new.json", dir / "dangling.json");
    const std::string at = " --frames 5 --prefs " + (dir / "p.json");
    const struct {
        const char* name;
        std::string args;
        const char* what;
    } cases[] = {
        {"the same path", at + " --trace " + (dir / "p.json"), "the preferences file"},
        {"a symbolic link", at + " --trace " + (dir / "link.json"), "the preferences file"},
        {"a hard link", at + " --trace " + (dir / "hard.json"), "the preferences file"},
        {"another spelling", at + " --trace " + (dir / "sub/../p.json"), "the preferences file"},
        {"the analytics file", at + " --trace " + (dir / "./analytics.jsonl"), "the analytics file"},
        {"the input script", at + " --input " + (dir / "in.txt") + " --trace " + (dir / "in.txt"),
            "the input script"},
        {"preferences not there yet",
            " --prefs " + (dir / "new.json") + " --trace " + (dir / "dangling.json"), "the preferences file"},
        {"analytics not there yet",
            " --prefs " + (dir / "fresh/p.json") + " --trace " + (dir / "sub/../fresh/analytics.jsonl"),
            "the analytics file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunOrnel("--headless" + c.args);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(std::string("is ") + c.what), std::string::npos) << r.out;
        EXPECT_EQ(Slurp(dir / "p.json"), prefs);
        EXPECT_EQ(Slurp(dir / "analytics.jsonl"), analytics);
        EXPECT_EQ(Slurp(dir / "in.txt"), script);
        EXPECT_FALSE(fs::exists(dir / "new.json"));
        EXPECT_TRUE(fs::is_empty(dir / "fresh"));
    }
    // A trace of its own beside them is fine.
    const auto r = RunOrnel("--headless" + at + " --trace " + (dir / "t.jsonl"));
    EXPECT_EQ(r.status, 0) << r.out;
}

// As for the input script: a FIFO with no reader would hold the run at the
// open for ever, so special files are refused without waiting; standard
// output ("-") is the one exception.
TEST(Headless, ATraceToAPipeOrADeviceIsRefusedWithoutWaitingForAReader)
{
    Testing::TempDir dir(TestName());
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    for (const std::string& path :
        {dir / "fifo", std::string("/dev/full"), std::string("/dev/null"), dir.path.string()}) {
        SCOPED_TRACE(path);
        Testing::SpawnOptions spawn;
        spawn.killAfterSeconds = 20;
        const auto r = Testing::SpawnOrnel({"--headless", "--frames", "5", "--trace", path}, spawn);
        EXPECT_EQ(r.signal, 0) << "killed by signal " << r.signal;
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find("cannot write the trace to " + path + ": not a regular file"), std::string::npos)
            << r.out;
    }
    const auto r = Testing::SpawnOrnel({"--headless", "--frames", "5", "--trace", "-"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"type\":\"summary\""), std::string::npos) << r.out;
}

// Standard output on a full disk: the summary (or the log lines before it,
// or the help, or a trace sent there) is lost, and the run says so.
TEST(Headless, AFailedWriteToStandardOutputEndsWithStatusOneAndAMessage)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {"the summary", {"--headless", "--frames", "10"},
            "cannot write to standard output: No space left on device"},
        {"many log lines", {"--headless", "--bot", "careful", "--levels", "3"},
            "cannot write to standard output: No space left on device"},
        {"a trace there", {"--headless", "--frames", "10", "--trace", "-"},
            "cannot write the trace to standard output: No space left on device"},
        {"the help", {"--help"}, "cannot write to standard output: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::SpawnOptions spawn;
        spawn.stdoutPath = "/dev/full";
        const auto r = Testing::SpawnOrnel(c.args, spawn);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
    // Where it can be written, all of it is.
    Testing::TempDir dir(TestName());
    Testing::SpawnOptions spawn;
    spawn.stdoutPath = dir / "out.txt";
    const auto r = Testing::SpawnOrnel({"--headless", "--bot", "careful", "--levels", "3"}, spawn);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Testing::LastLine(Slurp(dir / "out.txt")).rfind("{\"frames\":", 0), 0u);
}

TEST(Headless, TheFrameBudgetOfManyLevelsDoesNotOverflow)
{
    Ornel::Backends::Options options;
    options.levels = 100000;
    EXPECT_EQ(Ornel::Backends::FrameLimit(options), std::int64_t {200000} * 100000);
    options.levels = -1;
    EXPECT_EQ(Ornel::Backends::FrameLimit(options), 600) << "a short demo";
    options.frames = 12;
    EXPECT_EQ(Ornel::Backends::FrameLimit(options), 12);
}

TEST(Headless, TheSameSeedAndOptionsGiveTheSameTraceByteForByte)
{
    Testing::TempDir dir(TestName());
    const std::string common = "--headless --seed 7 --frames 400 --trace ";
    // A fresh preferences file at the same path each time.
    const auto a = RunOrnel(common + (dir / "a.jsonl") + " --prefs " + (dir / "p.json"));
    std::filesystem::remove(dir / "p.json");
    const auto b = RunOrnel(common + (dir / "b.jsonl") + " --prefs " + (dir / "p.json"));
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    const std::string ta = Slurp(dir / "a.jsonl");
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, Slurp(dir / "b.jsonl"));
    EXPECT_EQ(Testing::LastLine(a.out).rfind("{\"frames\":400", 0), 0u) << a.out;
}

// A session recorded in the window outlasts the 600-frame demo: replayed with
// no --frames, it plays to its quit line, as long as it was.
TEST(Headless, ARecordedSessionLongerThanTheDemoReplaysToItsQuit)
{
    Testing::TempDir dir(TestName());
    {
        std::ofstream script(dir / "played.txt");
        script << "# ornel input recording\n1 screen 540 960\n";
        for (int frame = 1; frame <= 1400; ++frame) {
            script << frame << " time " << (frame % 3 == 0 ? "0.0171" : "0.0163") << "\n";
        }
        script << "300 down 270 400\n302 move 280 420\n900 up 280 420\n1000 down 270 400\n1300 up 270 400\n"
                  "1401 quit\n";
    }
    const std::string common = "--headless --seed 5 --screen 540x960 --input " + (dir / "played.txt");
    const auto replay = RunOrnel(common + " --trace " + (dir / "replay.jsonl"));
    const auto whole = RunOrnel(common + " --frames 1400 --trace " + (dir / "whole.jsonl"));
    ASSERT_EQ(replay.status, 0) << replay.out;
    ASSERT_EQ(whole.status, 0) << whole.out;
    EXPECT_EQ(Testing::LastLine(replay.out).rfind("{\"frames\":1400,", 0), 0u)
        << Testing::LastLine(replay.out);
    EXPECT_EQ(Slurp(dir / "replay.jsonl"), Slurp(dir / "whole.jsonl"));

    // A short script still runs the demo's length.
    {
        std::ofstream(dir / "short.txt") << "50 tap SettingsButton\n";
    }
    const auto shortRun = RunOrnel("--headless --input " + (dir / "short.txt"));
    EXPECT_EQ(Testing::LastLine(shortRun.out).rfind("{\"frames\":600,", 0), 0u) << shortRun.out;
}

TEST(Headless, TheDemoSceneRunsTweensTriggersRoutinesAndCopies)
{
    const auto r = RunOrnel("--headless --scene Demo --frames 200");
    ASSERT_EQ(r.status, 0) << r.out;
    // The mover's back-and-forth tween crosses the gate twice in 3.3 s.
    std::size_t gate = 0;
    for (auto at = r.out.find("Demo gate entered by Mover"); at != std::string::npos;
         at = r.out.find("Demo gate entered by Mover", at + 1)) {
        ++gate;
    }
    EXPECT_EQ(gate, 2u) << r.out;
    EXPECT_NE(r.out.find("Demo spark 4"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Demo spark 5"), std::string::npos) << r.out;
}

// A scripted run's trace, hashed and compared with a pinned value: any change
// to what the game does in those two levels shows here. When a change is
// meant (new designer values, a mended rule), check the new trace and pin
// the hash the failure prints.
TEST(Headless, APinnedRunStillTracesTheSameGame)
{
    constexpr std::uint64_t kPinned = 0x8017d76e3d064097ULL;
    Testing::TempDir dir(TestName());
    const auto r = RunOrnel("--headless --bot careful --levels 2 --seed 1 --trace " + (dir / "t.jsonl"));
    ASSERT_EQ(r.status, 0) << r.out;
    std::uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a
    for (const unsigned char c : Slurp(dir / "t.jsonl")) {
        hash = (hash ^ c) * 0x100000001b3ULL;
    }
    EXPECT_EQ(hash, kPinned) << "new hash: 0x" << std::hex << hash;
}

} // namespace
