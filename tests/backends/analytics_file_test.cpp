/*
 * Checks the transport that appends analytics events as JSON lines to a file kept beside the
 * preferences. Most tests prepare a file in a state it may be found in, such as torn, full, shared
 * or not a file at all, send events through the transport, then read the disk back. The rule
 * behind them is that the file holds whole lines only, and that a failed send returns false and
 * leaves a warning rather than stopping the game. The last test runs the real game twice instead.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "backends/common/analytics_file.h"
#include "platform/log.h"
#include "support/run_ornel.h"

using Ornel::Backends::AnalyticsFile;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder named after it, so tests do not meet in one file. The folder is
// also cleared before use, because a run that was killed never reached TearDown.
struct AnalyticsFileTest : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path()
            / ("ornel-analytics-"
                + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::vector<std::string> Lines(const fs::path& path)
    {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // The id and score keep their defaults, which is why the lines expected below carry 0 for
    // both. A test that needs distinct ids sets them itself.
    static Platform::AnalyticsEvent Event(const char* status, const char* level, float time)
    {
        Platform::AnalyticsEvent e;
        e.status = status;
        e.progression = level;
        e.time = time;
        return e;
    }
};

TEST_F(AnalyticsFileTest, LivesBesideThePreferencesFile)
{
    EXPECT_EQ(AnalyticsFile::BesidePrefs("/tmp/run/prefs.json"), "/tmp/run/analytics.jsonl");
    EXPECT_EQ(AnalyticsFile::BesidePrefs("prefs.json"), "analytics.jsonl");
    EXPECT_EQ(AnalyticsFile::BesidePrefs("/prefs.json"), "/analytics.jsonl");
}

TEST_F(AnalyticsFileTest, AppendsOneFlushedLinePerEvent)
{
    const fs::path path = dir / "analytics.jsonl";
    // A line from an earlier run is already there; opening the transport must add to it, not
    // replace it.
    std::ofstream(path) << "{\"status\":\"start\",\"progression\":\"Level 9\",\"score\":0,\"time\":0.0}\n";
    AnalyticsFile file(path.string());
    EXPECT_TRUE(file.Send(Event("start", "Level 1", 0.25f)));
    // Readable at once, while the transport is still open.
    EXPECT_EQ(Lines(path).size(), 2u);
    EXPECT_TRUE(file.Send(Event("complete", "Level 1", 12.5f)));

    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u);
    // Compared as text, which also fixes the order of the keys and the form of the numbers. The
    // times 0.25 and 12.5 are exact in binary, so no rounding shows in the file.
    EXPECT_EQ(lines[1],
        R"({"id":0,"run":")" + file.RunId()
            + R"(","status":"start","progression":"Level 1","score":0,"time":0.25})");
    const auto last = nlohmann::json::parse(lines[2], nullptr, false);
    ASSERT_FALSE(last.is_discarded());
    EXPECT_EQ(last["status"], "complete");
    EXPECT_EQ(last["progression"], "Level 1");
    EXPECT_EQ(last["score"], 0);
    EXPECT_DOUBLE_EQ(last["time"].get<double>(), 12.5);
}

TEST_F(AnalyticsFileTest, AnUnwritableFileWarnsOnceAndRefusesQuietlyAfter)
{
    fs::create_directories(dir / "analytics.jsonl"); // a folder where the file should be
    // Declared before the transport, so the log outlives the object that holds a pointer to it.
    Platform::Log engineLog;
    Platform::LogCapture log(engineLog);
    AnalyticsFile file((dir / "analytics.jsonl").string());
    file.SetLog(&engineLog);
    EXPECT_FALSE(file.Send(Event("start", "Level 1", 0.f)));
    // The second send fails as well, but the count below allows one warning for both.
    EXPECT_FALSE(file.Send(Event("fail", "Level 1", 1.f)));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Platform::LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("analytics.jsonl"), std::string::npos);
}

TEST_F(AnalyticsFileTest, ANameThatIsNotValidTextIsStillWritten)
{
    const fs::path path = dir / "analytics.jsonl";
    AnalyticsFile file(path.string());
    // The byte 0xff never occurs in UTF-8. The parser below rejects invalid UTF-8 too, so the line
    // passes only if the byte was replaced or escaped on the way out.
    EXPECT_TRUE(file.Send(Event("start", "Level \xff", 0.f)));
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(nlohmann::json::parse(lines[0], nullptr, false).is_discarded());
}

TEST_F(AnalyticsFileTest, APipeOrADeviceIsRefusedWithoutWaitingForAReader)
{
    const fs::path fifo = dir / "analytics.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opening a pipe for writing normally waits until someone reads it, and nobody does here; the
    // alarm ends the process if that happens. /dev/full opens at once but fails each write, so it
    // shows that the refusal rests on the kind of file, not on a failed write.
    for (const std::string& path : {fifo.string(), std::string("/dev/full")}) {
        SCOPED_TRACE(path);
        ::alarm(10); // a blocking open would hang here for ever
        Platform::Log engineLog;
        Platform::LogCapture log(engineLog);
        AnalyticsFile file(path);
        file.SetLog(&engineLog);
        EXPECT_FALSE(file.Send(Event("start", "Level 1", 0.f)));
        ::alarm(0);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find("not a regular file"), std::string::npos);
    }
}

TEST_F(AnalyticsFileTest, ATornLastLineIsDroppedAndAFullDiskLeavesNoPartOfALine)
{
    const fs::path path = dir / "analytics.jsonl";
    const std::string whole = "{\"id\":1,\"status\":\"start\"}\n";
    // A whole line followed by one cut off in the middle, as a game that died while writing would
    // leave it.
    std::ofstream(path) << whole << "{\"id\":2,\"status\":\"start\",\"progr";
    {
        Platform::Log engineLog;
        AnalyticsFile file(path.string());
        file.SetLog(&engineLog);
        // This send has to remove the torn part first, or its own line would be joined to it and
        // both would be unreadable.
        EXPECT_TRUE(file.Send(Event("fail", "Level 1", 2.f)));
        // The file may grow by only a few bytes more: the next line does not fit.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old limit is kept so that it can be put back. Only the soft limit is lowered, since
        // a process without privileges may raise that again up to the hard one. Passing the limit
        // raises SIGXFSZ, which would end the process if it were not ignored; ignored, the write
        // just fails.
        rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit tight = old;
        // Ten bytes are fewer than any event line, so the system can accept the start of the line
        // and refuse the rest. Those bytes must be taken back out of the file.
        tight.rlim_cur = fs::file_size(path) + 10;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        // Attached only now, so the count covers the failing send alone.
        Platform::LogCapture log(engineLog);
        const bool sent = file.Send(Event("complete", "Level 1", 3.f));
        ::setrlimit(RLIMIT_FSIZE, &old);
        // Checked after the limit is restored, so that it cannot get in the way of the test's own
        // output.
        EXPECT_FALSE(sent);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0] + "\n", whole);
    const auto second = nlohmann::json::parse(lines[1], nullptr, false);
    ASSERT_FALSE(second.is_discarded());
    EXPECT_EQ(second["status"], "fail");
    // Read raw, because getline gives the same last line whether or not a newline ends it.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().back(), '\n') << "whole lines only";
}

// However long the torn part and whatever comes before it, only whole lines
// stay.
TEST_F(AnalyticsFileTest, WhateverATornLineLooksLikeOnlyTheWholeLinesBeforeItStay)
{
    const std::string line = "{\"id\":1,\"status\":\"start\"}\n";
    // The text in before must survive untouched, and torn is what follows it without a newline. In
    // the last case torn is complete JSON, yet it goes too: the newline alone marks a line as
    // whole.
    const struct {
        const char* name;
        std::string before;
        std::string torn;
    } cases[] = {
        {"no whole line", "", "{\"id\":1,\"sta"},
        {"a long torn line", line, std::string(10000, 'x')},
        {"a long torn line after lines longer than a read", std::string(5000, 'y') + "\n" + line, "{\"id"},
        {"just a newline missing", line, line.substr(0, line.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / "analytics.jsonl";
        std::ofstream(path, std::ios::trunc) << c.before << c.torn;
        AnalyticsFile file(path.string());
        EXPECT_TRUE(file.Send(Event("fail", "Level 1", 2.f)));
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_EQ(text.str().substr(0, c.before.size()), c.before);
        // The whole remainder is parsed as one JSON value, so any byte left of the torn part makes
        // this fail.
        const auto added = nlohmann::json::parse(text.str().substr(c.before.size()), nullptr, false);
        ASSERT_FALSE(added.is_discarded()) << text.str().substr(c.before.size());
        EXPECT_EQ(added["status"], "fail");
    }
}

// Past its bound the file becomes "<path>.1" and a new one begins: the two
// together never pass twice the bound, there is only one previous file,
// and every line of both is whole.
TEST_F(AnalyticsFileTest, PastItsBoundTheFileIsRotatedToOnePreviousFile)
{
    const fs::path path = dir / "analytics.jsonl";
    // A line here is just under 100 bytes, so five fit in a file and the 40 events force several
    // rotations, each replacing the previous file.
    const std::uint64_t bound = 500;
    AnalyticsFile file(path.string(), bound);
    int sent = 0;
    for (int n = 1; n <= 40; ++n) {
        auto event = Event("start", "Level 1", static_cast<float>(n));
        event.id = static_cast<std::uint64_t>(n);
        ASSERT_TRUE(file.Send(event));
        ++sent;
        // Checked after every send: the rotation has to come before the line that would pass the
        // bound, not after it.
        ASSERT_LE(fs::file_size(path), bound);
    }
    ASSERT_TRUE(fs::exists(dir / "analytics.jsonl.1"));
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl.2"));
    EXPECT_LE(fs::file_size(dir / "analytics.jsonl.1"), bound);
    // The newest events, in order, with no gap between the two files.
    std::vector<std::uint64_t> ids;
    // The previous file is read first, as it holds the older events; only in this order do the ids
    // rise by one throughout.
    for (const fs::path& p : {dir / "analytics.jsonl.1", path}) {
        for (const std::string& line : Lines(p)) {
            const auto event = nlohmann::json::parse(line, nullptr, false);
            ASSERT_FALSE(event.is_discarded()) << line;
            ids.push_back(event["id"].get<std::uint64_t>());
        }
    }
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), 40u);
    for (std::size_t i = 1; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], ids[i - 1] + 1);
    }
    // With five lines to a file, the previous one holds well over the 250 bytes asked for.
    EXPECT_GT(fs::file_size(dir / "analytics.jsonl.1"), bound / 2) << "rotated only once full";
}

// Two games sharing the file: one rotates, the other follows it into the
// new file instead of writing on into the previous one.
TEST_F(AnalyticsFileTest, AGameSharingTheFileFollowsTheOtherIntoTheNewFile)
{
    const fs::path path = dir / "analytics.jsonl";
    // At just under 100 bytes a line, three fit in 300. With the one line from second and six from
    // first, seven lines have to be placed, so the file is rotated at least twice while second
    // still has its old place in it.
    AnalyticsFile first(path.string(), 300);
    AnalyticsFile second(path.string(), 300);
    ASSERT_TRUE(second.Send(Event("start", "Level 1", 0.f)));
    for (int n = 0; n < 6; ++n) {
        ASSERT_TRUE(first.Send(Event("start", "Level 2", 0.f)));
    }
    ASSERT_TRUE(fs::exists(dir / "analytics.jsonl.1"));
    const auto previous = Lines(dir / "analytics.jsonl.1");
    const auto current = Lines(path);
    // A transport that kept writing to the file it first opened would add this line to a file
    // already moved aside, and the current one would not grow.
    ASSERT_TRUE(second.Send(Event("complete", "Level 1", 1.f)));
    EXPECT_EQ(Lines(dir / "analytics.jsonl.1"), previous) << "the previous file is left as it is";
    const auto now = Lines(path);
    ASSERT_EQ(now.size(), current.size() + 1);
    EXPECT_NE(now.back().find("complete"), std::string::npos);
}

// Each run counts its events from 1; the run id beside the counter keeps
// the pairs apart, also for two runs of the same seed.
TEST_F(AnalyticsFileTest, EventIdsAreUniqueAcrossRuns)
{
    // The preferences lie in the test's folder, so the game puts its analytics there as well. Both
    // runs share this file and the seed, which leaves only the run id to tell their events apart.
    const std::string prefs = (dir / "prefs.json").string();
    for (int run = 0; run < 2; ++run) {
        const auto r = Testing::RunOrnel("--headless --bot careful --levels 1 --seed 3 --prefs " + prefs);
        ASSERT_EQ(r.status, 0) << r.out;
    }
    std::set<std::string> pairs;
    std::set<std::string> runs;
    const auto lines = Lines(dir / "analytics.jsonl");
    for (const std::string& line : lines) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(event.is_discarded()) << line;
        const std::string run = event["run"].get<std::string>();
        // The run id is 16 lower-case hexadecimal digits.
        EXPECT_EQ(run.size(), 16u);
        EXPECT_EQ(run.find_first_not_of("0123456789abcdef"), std::string::npos) << run;
        runs.insert(run);
        pairs.insert(run + "/" + std::to_string(event["id"].get<std::uint64_t>()));
    }
    EXPECT_EQ(lines.size(), 4u) << "a start and a completion a run";
    EXPECT_EQ(runs.size(), 2u);
    // A set drops duplicates, so equal sizes mean that no two lines share both run and id.
    EXPECT_EQ(pairs.size(), lines.size());
}

} // namespace
