// Replays as the ornel program runs them: a level played, shared as an
// address and opened again plays exactly as it was played, and a record that
// cannot be played says why without starting anything.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/replay/record.h"
#include "support/run_ornel.h"

using Testing::RunOrnel;
using Testing::Slurp;

namespace {

// The name goes into the temporary directory's name, which keeps the tests' files apart. gtest
// knows a current test only while one is running and gives null otherwise, so call this from
// inside a test body.
std::string TestName()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The trace from the last level's scene on, its frames counted from there,
// without what only the original run had (its bot, its summary).
std::vector<nlohmann::json> LastLevel(const std::string& trace)
{
    // The trace holds one JSON object per line. A line that does not parse makes nlohmann::json
    // throw, which gtest reports as a failure of the calling test.
    std::vector<nlohmann::json> records;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        records.push_back(nlohmann::json::parse(line));
    }
    // The loop does not stop at a match, so the last "single" scene wins over those of earlier
    // levels. With no such scene, from stays 0 and the whole trace is kept.
    std::size_t from = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i]["type"] == "scene" && records[i]["mode"] == "single") {
            from = i;
        }
    }
    std::vector<nlohmann::json> level;
    // An empty trace has no records[from] to read. It takes 0 here, skips the loop below and gives
    // back an empty list.
    const int first = records.empty() ? 0 : records[from]["frame"].get<int>();
    for (std::size_t i = from; i < records.size(); ++i) {
        nlohmann::json r = records[i];
        if (r["type"] == "bot" || r["type"] == "summary") {
            continue;
        }
        // Counting from the scene lets two runs be compared that reached the level at different
        // times: with the scene at frame 300, a record at 312 becomes 12 in either trace.
        r["frame"] = r["frame"].get<int>() - first;
        level.push_back(r);
    }
    return level;
}

TEST(Replay, ALevelSharedAsAnAddressPlaysAgainExactlyAsItWasPlayed)
{
    struct Case {
        const char* name;
        int seed;
        int levels;
        const char* prefs; // stored before the run, or none
    };
    // The seeds must differ from each other, because the seed completes the name of the case's
    // directory. Seed 5 also selects the bot further down, so changing it here means changing it
    // there.
    const std::vector<Case> cases = {
        {"the first level, from the boot", 3, 1, nullptr},
        {"a later level, after wins", 8, 3, nullptr},
        {"a level lost and tried again", 5, 2, R"({"CurrentLevelKey": 4, "WalletCoins": 500})"},
    };
    for (const Case& c : cases) {
        Testing::TempDir dir(TestName() + std::to_string(c.seed));
        std::string prefs;
        if (c.prefs != nullptr) {
            // The stream is a temporary that closes at the end of this statement, so the store is
            // complete on disk before the run opens it.
            std::ofstream(dir / "prefs.json") << c.prefs;
            prefs = " --prefs " + (dir / "prefs.json");
        }
        // The case about a lost level needs a bot that loses; the other cases need one that wins
        // its way through the levels.
        const bool reckless = c.seed == 5;
        const auto played = RunOrnel("--headless --bot " + std::string(reckless ? "reckless" : "careful")
            + " --levels " + std::to_string(c.levels) + " --seed " + std::to_string(c.seed) + prefs
            + " --share " + (dir / "level.txt") + " --trace " + (dir / "played.jsonl"));
        ASSERT_EQ(played.status, 0) << c.name << "\n" << played.out;
        // Read after the original run, which may write its store, and before the replays. Any
        // later difference can then only come from a replay.
        const std::string storedAfter = c.prefs != nullptr ? Slurp(dir / "prefs.json") : "";

        std::string code = Slurp(dir / "level.txt");
        // The file ends in a newline, which must not end up inside the address built from the
        // code.
        while (!code.empty() && code.back() == '\n') {
            code.pop_back();
        }
        EXPECT_LT(code.size(), 2048u) << c.name << ": a level's record fits a short address";
        const std::string address = "https://ornel.example/play/?from=chat#r=" + code;
        // The quotes keep a shell from acting on the ? in the address. The query before the # is
        // there to show that only the part after #r= counts as the record.
        const auto byAddress
            = RunOrnel("--headless --replay '" + address + "' --trace " + (dir / "address.jsonl"));
        const auto byFile
            = RunOrnel("--headless --replay " + (dir / "level.txt") + " --trace " + (dir / "file.jsonl"));
        ASSERT_EQ(byAddress.status, 0) << c.name << "\n" << byAddress.out;
        ASSERT_EQ(byFile.status, 0) << c.name << "\n" << byFile.out;
        // Both replays start from the same record, so their traces must match byte for byte
        // without being cut to the last level first.
        EXPECT_EQ(Slurp(dir / "address.jsonl"), Slurp(dir / "file.jsonl")) << c.name;

        // The played trace also holds the boot and the levels before the shared one, so both
        // traces are reduced to the same stretch before they are compared.
        const auto original = LastLevel(Slurp(dir / "played.jsonl"));
        const auto replayed = LastLevel(Slurp(dir / "address.jsonl"));
        // Two nearly empty lists would also be equal. This makes sure that there is a level to
        // compare.
        ASSERT_GT(original.size(), 20u) << c.name;
        ASSERT_EQ(original.size(), replayed.size()) << c.name;
        for (std::size_t i = 0; i < original.size(); ++i) {
            // Stops at the first record that differs, since those after it would mostly repeat the
            // same divergence.
            ASSERT_EQ(original[i], replayed[i]) << c.name << ", record " << i;
        }
        // The replay's game kept to a store of its own.
        EXPECT_NE(Testing::LastLine(byAddress.out).find("\"prefs\":\"(memory)\""), std::string::npos);
        if (c.prefs != nullptr) {
            // Together with the next check this shows both directions: the replay leaves the
            // player's file alone, yet its own store in memory begins with the 500 coins written
            // above.
            EXPECT_EQ(Slurp(dir / "prefs.json"), storedAfter) << c.name;
            EXPECT_NE(Testing::LastLine(byAddress.out).find("\"coins\":500"), std::string::npos)
                << c.name << ": the replay starts from the recorded store\n"
                << Testing::LastLine(byAddress.out);
        }
    }
}

TEST(Replay, ARecordThatCannotBePlayedSaysWhyAndStartsNothing)
{
    Testing::TempDir dir(TestName());
    std::ofstream(dir / "damaged.txt") << "SGVsbG8gdGhlcmU\n";
    std::ofstream(dir / "recording.txt")
        << "# ornel input recording; replay: ornel --headless --input x\n10 down 1 1\n";
    {
        // Well formed, made by this build, but of a level this game has not.
        Ornel::Backends::Replay::Record record;
        // The stamp makes the record pass as one of this build, so that the refusal can only be
        // about its level.
        Ornel::Backends::Replay::StampThisBuild(record);
        // emplace creates the optional level and returns it. It has to come first, because the
        // next line reaches into record.level.
        record.level.emplace().scene = "Level 99";
        // Assignment runs from right to left: sound takes the four numbers and the other two copy
        // them.
        record.level->random = record.level->presentation = record.level->sound = {1, 2, 3, 4};
        record.deltas.assign(10, 1.f / 60.f);
        std::ofstream(dir / "nowhere.txt") << Ornel::Backends::Replay::Encode(record);
    }
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    // Status 2 stands for arguments or a record refused up front, 1 for a well formed record whose
    // level cannot be opened. missing.txt is deliberately never written. The last two cases name
    // the damaged file, yet expect the complaint about the extra option, so that complaint must
    // not depend on a good record.
    const std::vector<Case> cases = {
        {"--replay " + (dir / "damaged.txt"), 2, "cannot be played: it is not a replay"},
        {"--replay " + (dir / "missing.txt"), 2, "cannot read"},
        {"--replay 'https://ornel.example/#r=%%%'", 2, "characters no replay has"},
        {"--replay 'https://ornel.example/#r='", 2, "it is empty"},
        {"--replay " + (dir / "recording.txt"), 2, "does not say how its game began"},
        {"--replay " + (dir / "nowhere.txt"), 1, "Level 99, is not one this game opens"},
        {"--replay " + (dir / "damaged.txt") + " --prefs " + (dir / "p.json"), 2, "leave out --prefs"},
        {"--replay " + (dir / "damaged.txt") + " --bot careful", 2, "leave out --bot"},
    };
    for (const Case& c : cases) {
        const auto r = RunOrnel("--headless " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        // Only a part of the message is looked for, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    // Only the case with --prefs names this file and nothing in the test creates it, so if it
    // exists the refused run wrote it.
    EXPECT_FALSE(std::filesystem::exists(dir / "p.json")) << "a refused replay writes no store";
}

} // namespace
