#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "backends/common/analytics_file.h"
#include "platform/log.h"

using Ornel::Backends::AnalyticsFile;
namespace fs = std::filesystem;

namespace {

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
    std::ofstream(path) << "{\"status\":\"start\",\"progression\":\"Level 9\",\"score\":0,\"time\":0.0}\n";
    AnalyticsFile file(path.string());
    EXPECT_TRUE(file.Send(Event("start", "Level 1", 0.25f)));
    // Readable at once, while the transport is still open.
    EXPECT_EQ(Lines(path).size(), 2u);
    EXPECT_TRUE(file.Send(Event("complete", "Level 1", 12.5f)));

    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], R"({"id":0,"status":"start","progression":"Level 1","score":0,"time":0.25})");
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
    Platform::Log engineLog;
    Platform::LogCapture log(engineLog);
    AnalyticsFile file((dir / "analytics.jsonl").string());
    file.SetLog(&engineLog);
    EXPECT_FALSE(file.Send(Event("start", "Level 1", 0.f)));
    EXPECT_FALSE(file.Send(Event("fail", "Level 1", 1.f)));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Platform::LogLevel::Warning);
    EXPECT_NE(log.Lines()[0].text.find("analytics.jsonl"), std::string::npos);
}

TEST_F(AnalyticsFileTest, ANameThatIsNotValidTextIsStillWritten)
{
    const fs::path path = dir / "analytics.jsonl";
    AnalyticsFile file(path.string());
    EXPECT_TRUE(file.Send(Event("start", "Level \xff", 0.f)));
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(nlohmann::json::parse(lines[0], nullptr, false).is_discarded());
}

TEST_F(AnalyticsFileTest, APipeOrADeviceIsRefusedWithoutWaitingForAReader)
{
    const fs::path fifo = dir / "analytics.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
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

TEST_F(AnalyticsFileTest, ATornLastLineIsEndedAndAFullDiskLeavesNoPartOfALine)
{
    const fs::path path = dir / "analytics.jsonl";
    std::ofstream(path) << "{\"id\":1,\"status\":\"start\",\"progr";
    {
        Platform::Log engineLog;
        AnalyticsFile file(path.string());
        file.SetLog(&engineLog);
        EXPECT_TRUE(file.Send(Event("fail", "Level 1", 2.f)));
        // The file may grow by only a few bytes more: the next line does not fit.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit tight = old;
        tight.rlim_cur = fs::file_size(path) + 10;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        Platform::LogCapture log(engineLog);
        const bool sent = file.Send(Event("complete", "Level 1", 3.f));
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(sent);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"id\":1,\"status\":\"start\",\"progr");
    const auto second = nlohmann::json::parse(lines[1], nullptr, false);
    ASSERT_FALSE(second.is_discarded());
    EXPECT_EQ(second["status"], "fail");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().back(), '\n') << "whole lines only";
}

} // namespace
