#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/common/file_storage.h"
#include "platform/log.h"
#include "platform/prefs.h"

using Ornel::Backends::FileStorage;
namespace fs = std::filesystem;

namespace {

struct FilePrefs : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path()
            / ("ornel-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path() const { return (dir / "prefs.json").string(); }
    static std::string Slurp(const fs::path& p)
    {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(FilePrefs, TheFileSurvivesAReopenAndLeavesNoTemporaryBehind)
{
    {
        FileStorage storage(Path());
        Platform::Preferences prefs(&storage);
        prefs.SetInt("CurrentLevelKey", 3);
        prefs.SetInt("WalletCoins", 45);
    }
    FileStorage storage(Path());
    Platform::Preferences prefs(&storage);
    EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 3);
    EXPECT_EQ(prefs.GetInt("WalletCoins", 20), 45);
    EXPECT_FALSE(fs::exists(Path() + ".tmp"));
}

TEST_F(FilePrefs, AGarbageFileIsKeptAsideWithAWarningAndDefaultsAreUsed)
{
    {
        std::ofstream(Path()) << "{\"CurrentLevelKey\": 3, \"Wal";
    }
    Platform::Log engineLog;
    Platform::LogCapture log(engineLog);
    FileStorage storage(Path());
    Platform::Preferences prefs(&storage, &engineLog);
    EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find(Path()), std::string::npos);
    EXPECT_EQ(Slurp(Path() + ".unreadable-1"), "{\"CurrentLevelKey\": 3, \"Wal");
    // The next write starts a fresh file and the kept one stays.
    prefs.SetInt("CurrentLevelKey", 2);
    EXPECT_TRUE(fs::exists(Path()));
    EXPECT_TRUE(fs::exists(Path() + ".unreadable-1"));
}

// Two bad files in a row, each from a launch that wrote over the last one's
// fresh file: each is kept under a name of its own and neither is lost.
TEST_F(FilePrefs, BadFilesKeptAsideTwiceInARowLoseNeither)
{
    const std::string bad[] = {"{\"CurrentLevelKey\": 3, \"Wal", "not json at all"};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            std::ofstream(Path(), std::ios::trunc) << bad[round];
        }
        Platform::Log engineLog;
        Platform::LogCapture log(engineLog);
        FileStorage storage(Path());
        Platform::Preferences prefs(&storage, &engineLog);
        const std::string aside = Path() + ".unreadable-" + std::to_string(round + 1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(aside), std::string::npos) << "the warning names where it went";
        prefs.SetInt("CurrentLevelKey", 2); // the fresh file the next launch finds spoilt
    }
    EXPECT_EQ(Slurp(Path() + ".unreadable-1"), bad[0]);
    EXPECT_EQ(Slurp(Path() + ".unreadable-2"), bad[1]);
    EXPECT_FALSE(fs::exists(Path() + ".unreadable-3"));
}

TEST_F(FilePrefs, UsableRefusesFoldersAndMissingDirectories)
{
    std::string problem;
    EXPECT_TRUE(FileStorage(Path()).Usable(problem));
    EXPECT_FALSE(FileStorage(dir.string()).Usable(problem));
    EXPECT_FALSE(FileStorage((dir / "no" / "prefs.json").string()).Usable(problem));
    EXPECT_NE(problem.find("does not exist"), std::string::npos);
}

} // namespace
