// The ornel program with the sample scene and with analytics, as a user runs it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_ornel.h"

namespace fs = std::filesystem;

namespace {

using Testing::RunOrnel;
using Result = Testing::RunResult;

// Runs the program on the sample scene and on short bot games, then checks the lines it prints and
// the analytics file it writes. SampleRun gives each test its own folder for scripts, prefs and
// traces, and Lines and FileLines cut output and files into lines for comparison.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A file that cannot be opened gives no lines, so a missing file shows up as a failed comparison
// in the test.
std::vector<std::string> FileLines(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return Lines(s.str());
}

// The folder is named after the running test and emptied before as well as after it, so leftovers
// of a run that was cut short cannot be taken for new results.
struct SampleRun : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path()
            / ("ornel-sample-"
                + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string P(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(SampleRun, TenSpacePressesDamageThePlayerUntilItDies)
{
    {
        std::ofstream script(P("space.txt"));
        // Presses fall on frames 10, 20 and so on to 100; the run's 130 frames leave room for the
        // extra press at 115.
        for (int i = 1; i <= 10; ++i) {
            script << 10 * i << " key Space\n";
        }
        script << "115 key Space\n"; // the dead take no more damage
    }
    const Result r = RunOrnel("--headless --scene Sample --frames 130 --input " + P("space.txt"));
    ASSERT_EQ(r.status, 0) << r.out;

    std::vector<std::string> player;
    for (const std::string& line : Lines(r.out)) {
        if (line.rfind("gameHardness", 0) == 0 || line.rfind("Die", 0) == 0) {
            player.push_back(line);
        }
    }
    // Nine presses each print a damage line and the tenth prints the two Die lines, so the press
    // at 115 must add nothing to these eleven.
    std::vector<std::string> expected(9, "gameHardness is 2 and got Damage with Blood.");
    expected.push_back("Die form test 2 10");
    expected.push_back("Die");
    EXPECT_EQ(player, expected) << r.out;
}

TEST_F(SampleRun, ACarefulGameReportsItsStartAndCompletionBesideThePrefs)
{
    const Result r = RunOrnel(
        "--headless --bot careful --levels 1 --prefs " + P("prefs.json") + " --trace " + P("trace.jsonl"));
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(r.out.find("\"levelsWon\":1"), std::string::npos) << r.out;

    std::vector<std::string> reported;
    // No option names this file: the program puts it in the folder of the prefs file.
    for (const std::string& line : FileLines(dir / "analytics.jsonl")) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(event.is_discarded()) << line;
        EXPECT_EQ(event["score"], 0);
        EXPECT_TRUE(event["time"].is_number());
        reported.push_back(
            event["status"].get<std::string>() + " " + event["progression"].get<std::string>());
    }
    EXPECT_EQ(reported, (std::vector<std::string> {"start Level 1", "complete Level 1"}));

    std::vector<std::string> traced;
    for (const std::string& line : FileLines(dir / "trace.jsonl")) {
        const auto record = nlohmann::json::parse(line, nullptr, false);
        if (!record.is_discarded() && record["type"] == "analytics") {
            traced.push_back(
                record["status"].get<std::string>() + " " + record["progression"].get<std::string>());
        }
    }
    // Each report must also be in the trace, in the same order.
    EXPECT_EQ(traced, reported);
}

TEST_F(SampleRun, AnUnwritableAnalyticsFileWarnsOnceAndTheGameGoesOn)
{
    // Opening a folder for writing fails whatever rights the user has, which taking away file
    // permissions would not ensure.
    fs::create_directories(dir / "analytics.jsonl"); // a folder where the file should be
    const Result r = RunOrnel("--headless --bot careful --levels 1 --prefs " + P("prefs.json"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"levelsWon\":1"), std::string::npos) << r.out;
    // A won level makes two reports, its start and its completion, so a warning for each failed
    // write would give 2 here.
    int warnings = 0;
    for (const std::string& line : Lines(r.out)) {
        warnings += line.rfind("Analytics cannot write", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1) << r.out;
}

} // namespace
