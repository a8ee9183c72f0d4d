/*
 * Checks preferences stored through a real file, each test in a scratch directory of its own. A
 * test writes or spoils prefs.json, builds a FileStorage on its path and a Platform::Preferences
 * on top, then reads the file back as plain text and counts what else lies in the directory. Disk
 * trouble is played by subclasses of FileCalls handed to the storage: they override the write or
 * sync call and pass the rest on to the real one. Warnings are caught by a LogCapture, which has
 * to exist before the Preferences does, as loading can already warn. The last layer is the game
 * itself, run as a program or as a HeadlessGame.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backends/common/file_storage.h"
#include "backends/headless/runner.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/run_ornel.h"

using Ornel::Backends::FileStorage;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory and the path of a prefs.json in it that does not exist yet.
// The tests count directory entries, so nothing else may be put there unless the test means to.
struct FilePrefs : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        // The seed and the test's name together make the path, so two tests of one run do not
        // share a directory.
        dir = fs::temp_directory_path()
            / ("ornel-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and the same seed and name lead to the
        // same path; its files would upset the entry counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path() const { return (dir / "prefs.json").string(); }
    // Stores a level through the real file calls; the file's text.
    std::string StoreLevel(std::int32_t level) const
    {
        {
            // The inner scope ends both objects, the preferences first, before the file is read.
            // No Flush is called, so the value has to be in the file by the time they are gone.
            FileStorage storage(Path());
            Platform::Preferences prefs(&storage);
            prefs.SetInt("CurrentLevelKey", level);
        }
        return Slurp(Path());
    }
    // A missing file and an empty one both give an empty string, so a test that cares which it is
    // must ask fs::exists as well.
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
        // The first pair of objects is gone before the second opens the path, so the values below
        // can come from nowhere but the file.
        FileStorage storage(Path());
        Platform::Preferences prefs(&storage);
        prefs.SetInt("CurrentLevelKey", 3);
        prefs.SetInt("WalletCoins", 45);
    }
    FileStorage storage(Path());
    Platform::Preferences prefs(&storage);
    // The fallbacks 1 and 20 differ from the stored 3 and 45, so a lost value cannot pass for a
    // kept one.
    EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 3);
    EXPECT_EQ(prefs.GetInt("WalletCoins", 20), 45);
    // Counts directory entries: prefs.json alone makes 1, and a temporary that was not renamed or
    // removed would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(FilePrefs, AGarbageFileIsKeptAsideWithAWarningAndDefaultsAreUsed)
{
    {
        // Cut in the middle of the second key. The stream is a temporary that closes at the end of
        // the statement, so the bytes are in the file before the storage opens it.
        std::ofstream(Path()) << "{\"CurrentLevelKey\": 3, \"Wal";
    }
    Platform::Log engineLog;
    Platform::LogCapture log(engineLog);
    FileStorage storage(Path());
    Platform::Preferences prefs(&storage, &engineLog);
    // The pair with 3 was complete before the cut, yet the fallback 1 is expected: a file that
    // does not parse is refused as a whole, with nothing salvaged from it.
    EXPECT_EQ(prefs.GetInt("CurrentLevelKey", 1), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find(Path()), std::string::npos);
    EXPECT_EQ(Slurp(Path() + ".unreadable-1"), "{\"CurrentLevelKey\": 3, \"Wal");
    // The next write starts a fresh file and the kept one stays.
    prefs.SetInt("CurrentLevelKey", 2);
    prefs.Flush();
    EXPECT_TRUE(fs::exists(Path()));
    EXPECT_TRUE(fs::exists(Path() + ".unreadable-1"));
}

// Two bad files in a row, each from a launch that wrote over the last one's
// fresh file: each is kept under a name of its own and neither is lost.
TEST_F(FilePrefs, BadFilesKeptAsideTwiceInARowLoseNeither)
{
    const std::string bad[] = {"{\"CurrentLevelKey\": 3, \"Wal", "not json at all"};
    // Round 0 must end up in .unreadable-1 and round 1 in .unreadable-2; a fixed name would let
    // the second file replace the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            // From the second round on this overwrites the good file that the flush at the end of
            // the round before left.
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
        prefs.Flush();
    }
    EXPECT_EQ(Slurp(Path() + ".unreadable-1"), bad[0]);
    EXPECT_EQ(Slurp(Path() + ".unreadable-2"), bad[1]);
    EXPECT_FALSE(fs::exists(Path() + ".unreadable-3"));
}

TEST_F(FilePrefs, UsableRefusesFoldersAndMissingDirectories)
{
    std::string problem;
    // Nothing exists at this path yet: a file still to be created is usable as long as its
    // directory is there.
    EXPECT_TRUE(FileStorage(Path()).Usable(problem));
    EXPECT_FALSE(FileStorage(dir.string()).Usable(problem));
    EXPECT_FALSE(FileStorage((dir / "no" / "prefs.json").string()).Usable(problem));
    // Each call gets the same string, so what is examined here is the message of the last one, the
    // path whose parent "no" is missing.
    EXPECT_NE(problem.find("does not exist"), std::string::npos);
}

TEST_F(FilePrefs, ALinkIsWrittenThroughToItsTargetWhichKeepsItsMode)
{
    const fs::path target = dir / "real.json";
    {
        std::ofstream(target) << "{\"CurrentLevelKey\": 2}";
    }
    // Owner read and write only, which is tighter than the mode a newly created file usually gets.
    // A replacement that did not copy the mode would show below.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    // A relative link is resolved from the directory the link is in, not from the working
    // directory, so this one leads to dir/real.json.
    fs::create_symlink("real.json", Path());
    {
        FileStorage storage(Path());
        std::string problem;
        ASSERT_TRUE(storage.Usable(problem)) << problem;
        Platform::Preferences prefs(&storage);
        EXPECT_EQ(prefs.GetInt("CurrentLevelKey"), 2);
        prefs.SetInt("CurrentLevelKey", 3);
    }
    // Renaming a temporary onto the link's own path would replace the link with a plain file and
    // leave the target with the old value. Both halves are checked, the link and the target's
    // text.
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_NE(Slurp(target).find("\"CurrentLevelKey\": 3"), std::string::npos);
    EXPECT_EQ(
        fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A link whose target is not there yet creates it.
    fs::remove(target);
    {
        FileStorage storage(Path());
        Platform::Preferences prefs(&storage);
        prefs.SetInt("CurrentLevelKey", 4);
    }
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_NE(Slurp(target).find("\"CurrentLevelKey\": 4"), std::string::npos);
}

TEST_F(FilePrefs, AFileMarkedReadOnlyIsRefusedWithAClearMessage)
{
    {
        std::ofstream(Path()) << "{}";
    }
    // The directory stays writable, and a rename needs no more than that, so replacing the file
    // would still work. The refusal has to come from looking at the file's own mode.
    fs::permissions(Path(), fs::perms::owner_read);
    std::string problem;
    EXPECT_FALSE(FileStorage(Path()).Usable(problem));
    EXPECT_EQ(problem, "the file is not writable");
}

// A second game writing the same file in the middle of this one's write.
struct InterleavedCalls : Ornel::Backends::FileCalls {
    // Set for one interruption and cleared when it happens; while null, writes go straight
    // through.
    FileStorage* other = nullptr;
    bool otherWrote = false;
    // Writes half of the data, lets the other storage do a complete write, then reports the short
    // count. For 60 bytes it returns 30, and the caller has to come back for the other 30.
    long Write(int fd, const void* data, unsigned long size) override
    {
        // With a single byte the half would be 0, a write without progress, so such a write is
        // passed on whole.
        if (other != nullptr && size > 1) {
            const long half = FileCalls::Write(fd, data, size / 2);
            FileStorage* second = other;
            // Cleared before the nested write, so the interruption happens once even if that write
            // came back through this object.
            other = nullptr;
            otherWrote = second->Write("{\"CurrentLevelKey\": 9}\n");
            return half;
        }
        return FileCalls::Write(fd, data, size);
    }
};

TEST_F(FilePrefs, GamesWritingOneFileAtOnceEachWriteAWholeFile)
{
    InterleavedCalls calls;
    FileStorage first(Path(), &calls);
    FileStorage second(Path());
    // The second storage uses the default file calls, so its write is not interrupted in turn.
    calls.other = &second;
    const std::string text = Platform::Preferences::Serialize({{"CurrentLevelKey", 3}, {"WalletCoins", 45}});
    EXPECT_TRUE(first.Write(text));
    EXPECT_TRUE(calls.otherWrote);
    // The second game's write is finished while the first is only halfway, so the first one's
    // rename comes later and its text is what stays. Sharing one temporary name would have mixed
    // the two texts.
    EXPECT_EQ(Slurp(Path()), text) << "the last rename wins, whole";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FilePrefs, WhenEveryNumberedAsideNameIsTakenTheBadFileGetsAFreshOne)
{
    // Takes the names 1 to 100, each file holding its own number so that an overwritten one can be
    // told.
    for (int n = 1; n <= 100; ++n) {
        std::ofstream(Path() + ".unreadable-" + std::to_string(n)) << n;
    }
    {
        std::ofstream(Path()) << "garbage";
    }
    Platform::Log engineLog;
    Platform::LogCapture log(engineLog);
    FileStorage storage(Path());
    Platform::Preferences prefs(&storage, &engineLog);
    // The bad file did find a place, so there is no reason to hold back writes for its sake.
    EXPECT_FALSE(prefs.WritesHeld());
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& warning = log.Lines()[0].text;
    const auto at = warning.find(Path() + ".unreadable-");
    ASSERT_NE(at, std::string::npos);
    // The name is not predictable here, so it is taken from the warning: from the path up to the
    // next space.
    const std::string aside = warning.substr(at, warning.find(' ', at) - at);
    EXPECT_EQ(Slurp(aside), "garbage");
    EXPECT_EQ(Slurp(Path() + ".unreadable-7"), "7") << "the others are untouched";
}

// A killed game leaves its temporary behind; the next start removes it, and
// nothing else: not another file's, not one of another shape, not a link or
// a folder, and not one a live game is still writing.
TEST_F(FilePrefs, StaleTemporariesOfThisFileAreRemovedAtStartAndNothingElse)
{
    const fs::path real = dir / "real.json";
    {
        std::ofstream(real) << "{\"CurrentLevelKey\": 2}";
    }
    fs::create_symlink("real.json", Path()); // temporaries live beside the target
    // Both have the name of the link's target, then .tmp- and exactly six letters or digits.
    const std::vector<std::string> stale = {"real.json.tmp-AbC123", "real.json.tmp-000000"};
    // Each name misses by one thing: five or seven characters, an underscore or a dot among the
    // six, another file's name, the link's name in place of the target's, or the aside suffix. The
    // last has the right shape and is spared only for its lock.
    const std::vector<std::string> kept = {"real.json.tmp-AbC12", "real.json.tmp-AbC1234",
        "real.json.tmp-AbC12_", "real.json.tmp-AbC12.", "other.json.tmp-AbC123", "real.jsonx.tmp-AbC123",
        "prefs.json.tmp-AbC123", "real.json.unreadable-1", "real.json.tmp-Live00"};
    for (const auto& name : stale) {
        std::ofstream(dir / name) << "{\"CurrentLevelKey\": 9";
    }
    for (const auto& name : kept) {
        std::ofstream(dir / name) << "x";
    }
    // Right shape, but a link to the real file: following it would put the stored values at risk,
    // which is why the real file's text is checked at the end.
    fs::create_symlink(real, dir / "real.json.tmp-Link00");
    fs::create_directory(dir / "real.json.tmp-Dir000");
    // A game in the middle of its write holds its temporary's lock.
    const int live = ::open((dir / "real.json.tmp-Live00").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // A flock belongs to the open file description, so the storage's own open of the file meets
    // this lock even though both are in one process.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    // Has to run while the descriptor is open, since closing it drops the lock and makes the file
    // look stale.
    FileStorage(Path()).RemoveStaleTemporaries();
    ::close(live);
    for (const auto& name : stale) {
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
    for (const auto& name : kept) {
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    }
    // is_symlink looks at the link itself; fs::exists would follow it and answer for the target.
    EXPECT_TRUE(fs::is_symlink(dir / "real.json.tmp-Link00"));
    EXPECT_TRUE(fs::is_directory(dir / "real.json.tmp-Dir000"));
    EXPECT_EQ(Slurp(real), "{\"CurrentLevelKey\": 2}");

    // The real program does it at start.
    std::ofstream(dir / stale[0]) << "{";
    const auto r = Testing::RunOrnel("--headless --frames 1 --prefs " + Path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(dir / stale[0]));
}

// A disk that fills up after some bytes of every write.
struct FullDisk : Ornel::Backends::FileCalls {
    // Bytes that still fit. A test sets it again to give the next attempt the same little space.
    long room = 10;
    // Writes what fits and reports that count, then fails. With room 10 and 60 bytes, the first
    // call returns 10 and the next one, for the other 50, returns -1 with ENOSPC.
    long Write(int fd, const void* data, unsigned long size) override
    {
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const long n
            = FileCalls::Write(fd, data, std::min<unsigned long>(size, static_cast<unsigned long>(room)));
        room -= n;
        return n;
    }
};

TEST_F(FilePrefs, AFullDiskLeavesTheOldFileAsItWasWithOneWarningAndTheGameGoesOn)
{
    const std::string before = StoreLevel(3);
    FullDisk disk;
    Platform::Log engineLog;
    Platform::LogCapture log(engineLog);
    FileStorage storage(Path(), &disk);
    Platform::Preferences prefs(&storage, &engineLog);
    for (int level = 4; level < 8; ++level) {
        prefs.SetInt("CurrentLevelKey", level);
        prefs.Flush();
        // Each of the four rounds starts with 10 bytes of room, so each fails partway through a
        // write and not at its first byte; the key's name alone is longer than that.
        disk.room = 10;
    }
    // The value in memory moves on to 7 although none of the four writes reached the file.
    EXPECT_EQ(prefs.GetInt("CurrentLevelKey"), 7);
    EXPECT_EQ(Slurp(Path()), before);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
}

// A disk that fails one way at a time, as told.
struct SickDisk : Ornel::Backends::FileCalls {
    enum class Fault { None, Full, SyncFails, NoProgress };
    Fault fault = Fault::None;
    // Counts every call, the failing ones too, so a test can see how often the storage tried.
    int writeCalls = 0;
    long Write(int fd, const void* data, unsigned long size) override
    {
        ++writeCalls;
        switch (fault) {
        case Fault::Full:
            errno = ENOSPC;
            return -1;
        case Fault::NoProgress:
            // A writer that retried a write of nothing would spin here; it
            // is stopped after a while so the test fails instead of hanging.
            if (writeCalls < 1000) {
                // Calls 1 to 999 report success with no bytes written; the counter goes up before
                // the check, so call 1000 is the first to fail with EIO.
                return 0;
            }
            errno = EIO;
            return -1;
        // SyncFails lands here as well: its data is written in full and the trouble comes only at
        // Fsync.
        default:
            return FileCalls::Write(fd, data, size);
        }
    }
    int Fsync(int fd) override
    {
        // Failing here means the bytes were accepted but may not be on the disk, so the storage
        // must not put the temporary in the old file's place.
        if (fault == Fault::SyncFails) {
            errno = EIO;
            return -1;
        }
        return FileCalls::Fsync(fd);
    }
};

// Whatever fails, the old file stays as it was, the player is told (the
// start screen's notice), nothing is left behind, and the changes reach the
// file at the first flush once the disk is well again, with no change made
// in between.
TEST_F(FilePrefs, AFailedWriteKeepsTheOldFileTellsThePlayerAndIsTriedAgainAtTheNextFlush)
{
    using Fault = SickDisk::Fault;
    const struct {
        const char* name;
        Fault fault;
    } cases[]
        = {{"full disk", Fault::Full}, {"sync fails", Fault::SyncFails}, {"no progress", Fault::NoProgress}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each clears away the file and any leftovers of the one
        // before.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string before = StoreLevel(3);
        SickDisk disk;
        Platform::Log engineLog;
        Platform::LogCapture log(engineLog);
        FileStorage storage(Path(), &disk);
        Platform::Preferences prefs(&storage, &engineLog);
        disk.fault = c.fault;
        prefs.SetInt("CurrentLevelKey", 4);
        prefs.Flush();
        // Checked before the frames below, whose flushes may try again and raise the count.
        EXPECT_LE(disk.writeCalls, 1) << "a write that makes no progress fails at once";
        for (int frame = 0; frame < 100; ++frame) {
            prefs.Flush();
        }
        EXPECT_EQ(Slurp(Path()), before);
        EXPECT_TRUE(prefs.StorageRefused());
        EXPECT_TRUE(prefs.Dirty());
        EXPECT_EQ(log.Lines().size(), 1u) << "one warning, not one a frame";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
            << "no temporary left";

        disk.fault = Fault::None;
        prefs.Flush();
        EXPECT_NE(Slurp(Path()).find("\"CurrentLevelKey\": 4"), std::string::npos);
        EXPECT_FALSE(prefs.StorageRefused());
        EXPECT_FALSE(prefs.Dirty());
    }
}

// The whole game: the disk is full when the level is won and has room
// again 3.5 s later; the win reaches the file at the next frame's end.
TEST_F(FilePrefs, AWinOnAFullDiskReachesTheFileOnceThereIsRoomAgain)
{
    SickDisk disk;
    Ornel::Backends::Options options;
    options.headless = true;
    options.seed = 4;
    options.prefs = Path();
    std::string error;
    auto game = Ornel::Backends::HeadlessGame::Create(options, error, {}, &disk);
    ASSERT_TRUE(game) << error;
    auto bot = Ornel::Backends::MakeBot("careful");
    const auto frame = [&] {
        bot->BeforeFrame(game->Context());
        game->GetSession().Frame(1.f / 60.f);
    };
    // One frame on a healthy disk first, so the fault meets a game that has already started.
    frame();
    disk.fault = SickDisk::Fault::Full;
    // The limit of 20000 frames, about 333 seconds at 60 a second, ends the loop if the bot never
    // wins; the assertion after it then fails.
    for (int n = 0; n < 20000 && game->Stats().levelsWon == 0; ++n) {
        frame();
    }
    ASSERT_EQ(game->Stats().levelsWon, 1);
    // 210 frames of 1/60 s are the 3.5 seconds.
    for (int n = 0; n < 210; ++n) {
        frame();
    }
    EXPECT_EQ(Slurp(Path()).find("\"CurrentLevelKey\": 2"), std::string::npos) << "the disk was full";
    disk.fault = SickDisk::Fault::None;
    // A single frame: the retry has to come with this one, not after some waiting time.
    frame();
    EXPECT_NE(Slurp(Path()).find("\"CurrentLevelKey\": 2"), std::string::npos) << Slurp(Path());
    game->Finish(212);
}

TEST_F(FilePrefs, AHugeFileIsReadOnlyAsFarAsTheLimitAndKeptAsideWhole)
{
    {
        std::ofstream out(Path());
        out << "{";
        // Makes some 3.6 million bytes of well-formed JSON, so the size is the one thing to refuse
        // it for.
        for (int i = 0; i < 200000; ++i) {
            out << "\"k" << i << "\": " << i << ", ";
        }
        out << "\"end\": 0}";
    }
    const auto size = fs::file_size(Path());
    Platform::Log engineLog;
    Platform::LogCapture log(engineLog);
    FileStorage storage(Path());
    std::string text;
    // Read straight from the storage before the Preferences is built, because that moves the file
    // aside.
    ASSERT_TRUE(storage.Read(text));
    // The limit may be passed by up to 4096 bytes: reading a little beyond it is how an oversized
    // file is told from one that just fits.
    EXPECT_LE(text.size(), Platform::Preferences::MaxStoredBytes + 4096);
    Platform::Preferences prefs(&storage, &engineLog);
    EXPECT_TRUE(prefs.Values().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("larger than"), std::string::npos);
    EXPECT_EQ(fs::file_size(Path() + ".unreadable-1"), size);
}

// Every way a valid file can be cut short or have one byte spoilt: either
// it still reads (its values, as written or changed by the flip) or it is
// set aside whole with one warning naming the file, and the store is empty.
TEST_F(FilePrefs, EveryTruncationAndByteFlipReadsOrIsKeptAsideWithOneWarning)
{
    const std::string valid = Platform::Preferences::Serialize(
        {{"CurrentLevelContinuesKey", 4}, {"CurrentLevelKey", 4}, {"WalletCoins", 120}, {"Sound", 1}});
    std::vector<std::string> variants;
    // Starts at 0, the empty file, and stops one short, so the unspoilt text is not among the
    // variants.
    for (std::size_t n = 0; n < valid.size(); ++n) {
        variants.push_back(valid.substr(0, n));
    }
    for (std::size_t i = 0; i < valid.size(); ++i) {
        // The masks spoil a byte in different ways: 0x01 turns the digit 4 into 5, which still
        // reads; 0x20 switches a letter's case; 0x80 leaves ASCII; 0xFF inverts every bit. With N
        // bytes of text that makes N cuts and 4N flips.
        for (const unsigned char mask : {0x01, 0x20, 0x80, 0xFF}) {
            std::string flipped = valid;
            flipped[i] = static_cast<char>(static_cast<unsigned char>(flipped[i]) ^ mask);
            variants.push_back(flipped);
        }
    }
    int refused = 0;
    for (const std::string& variant : variants) {
        SCOPED_TRACE(variant);
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            std::ofstream(Path(), std::ios::binary) << variant;
        }
        Platform::Log engineLog;
        Platform::LogCapture log(engineLog);
        FileStorage storage(Path());
        Platform::Preferences prefs(&storage, &engineLog);
        std::map<std::string, std::int32_t, std::less<>> parsed;
        std::string problem;
        // Parse is the judge of which outcome to expect, so what is tested is that loading agrees
        // with it, not which variants are valid.
        if (Platform::Preferences::Parse(variant, parsed, problem)) {
            EXPECT_EQ(prefs.Values(), parsed);
            EXPECT_TRUE(log.Lines().empty());
            continue;
        }
        ++refused;
        EXPECT_TRUE(prefs.Values().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(Path()), std::string::npos);
        EXPECT_EQ(Slurp(Path() + ".unreadable-1"), variant);
        // Moved, not copied: the original path is empty until the next write.
        EXPECT_FALSE(fs::exists(Path()));
    }
    // Keeps the test from passing with a parser that accepts nearly everything: more than N of the
    // 5N variants must be refused.
    EXPECT_GT(refused, static_cast<int>(valid.size()));
}

} // namespace
