// Whole levels played by the built program: the bots and an input script
// reach the game only through the pointer, as a finger would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_ornel.h"

using nlohmann::json;
using Testing::LastLine;
using Testing::RunOrnel;
using Testing::Slurp;
using Testing::TempDir;

namespace {

// Plays levels by running the built program and judges each run from what it leaves behind: the
// exit status, the summary on the last line of the output, the trace of JSON lines and the stored
// prefs. A test gives its run a temporary folder, asserts the status before it trusts the files,
// then turns the trace into records with ReadTrace, picks some by type with OfType and compares
// them with Summary. The record order matters, since several checks rebuild the course of a game
// by walking the trace from the start.
std::vector<json> ReadTrace(const std::string& path)
{
    std::vector<json> records;
    std::istringstream in(Slurp(path));
    for (std::string line; std::getline(in, line);) {
        // Parsing without exceptions turns a bad line into a discarded value, so the failure shows
        // the line's text instead of a throw ending the test.
        json record = json::parse(line, nullptr, false);
        EXPECT_FALSE(record.is_discarded()) << line;
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<json> OfType(const std::vector<json>& records, const std::string& type)
{
    std::vector<json> out;
    for (const json& r : records) {
        // A record without a type reads as an empty string here, so it is left out rather than
        // failing the lookup.
        if (r.value("type", "") == type) {
            out.push_back(r);
        }
    }
    return out;
}

json Summary(const Testing::RunResult& r)
{
    // Log lines come before the summary in the same output, so only the last line is parsed.
    json summary = json::parse(LastLine(r.out), nullptr, false);
    EXPECT_TRUE(summary.is_object()) << r.out;
    return summary;
}

TEST(LevelPlay, TheCarefulBotWinsFiveLevelsFromAFreshStart)
{
    TempDir dir("careful");
    const Testing::RunResult r = RunOrnel("--headless --bot careful --levels 5 --seed 1 --prefs "
        + dir / "p.json" + " --trace " + dir / "t.jsonl");
    ASSERT_EQ(r.status, 0) << r.out;
    const json summary = Summary(r);
    EXPECT_EQ(summary["levelsWon"], 5);
    EXPECT_EQ(summary["levelsLost"], 0);
    EXPECT_EQ(summary["levelIndex"], 1) << "back at the first level after the fifth";
    // Unlike levelIndex this number does not wrap: it is 1 after a run without a win, as the
    // reckless test shows, so five wins make it 6.
    EXPECT_EQ(summary["continuesIndex"], 6);

    // The stored indices say the same.
    const json prefs = json::parse(Slurp(dir / "p.json"), nullptr, false);
    // The default 0 matches neither expected value, so a missing key fails the check too.
    EXPECT_EQ(prefs.value("CurrentLevelKey", 0), 1);
    EXPECT_EQ(prefs.value("CurrentLevelContinuesKey", 0), 6);

    const std::vector<json> trace = ReadTrace(dir / "t.jsonl");
    // Levels 1 to 5 in order, each with its goal further away.
    std::vector<std::string> levels;
    for (const json& s : OfType(trace, "scene")) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: it keeps "Level 1" and drops "Splash" and "Menu".
        if (s["name"].get<std::string>().rfind("Level ", 0) == 0) {
            levels.push_back(s["name"]);
        }
    }
    EXPECT_EQ(levels, (std::vector<std::string> {"Level 1", "Level 2", "Level 3", "Level 4", "Level 5"}));
    const std::vector<json> goals = OfType(trace, "goal");
    ASSERT_EQ(goals.size(), 5u);
    for (std::size_t i = 0; i < goals.size(); ++i) {
        // Goals run from 60 for the first level (i = 0) to 100 for the fifth (i = 4).
        EXPECT_EQ(goals[i]["distance"], 60 + 10 * static_cast<int>(i)) << i;
    }

    // Each level's bills in the summary are the count when that level was
    // won, finish bonus included; the player never died.
    std::vector<int> billsAtWin;
    // Running count for the current level. A new scene sets it back to 0, and each bill record
    // must carry the old count plus its own amount: after a total of 3, an amount of 2 must report
    // 5.
    int total = 0;
    bool playerFinished = false;
    for (const json& rec : trace) {
        const std::string type = rec["type"];
        if (type == "scene") {
            total = 0;
        } else if (type == "bill") {
            EXPECT_EQ(rec["total"].get<int>(), total + rec["amount"].get<int>());
            total = rec["total"];
        } else if (type == "action" && rec["action"] == "Win") {
            // The count is taken at the Win record, so the finish bonus has to be traced before
            // it; the next scene then clears the count.
            billsAtWin.push_back(total);
        } else if (type == "death") {
            // Others may die during a level; only a death marked as the player's is a failure.
            EXPECT_FALSE(rec["player"].get<bool>()) << rec.dump();
        } else if (type == "finish" && rec["player"].get<bool>()) {
            playerFinished = true;
        }
    }
    EXPECT_TRUE(playerFinished);
    ASSERT_EQ(billsAtWin.size(), 5u);
    // Comparing whole arrays checks the number of levels and their order as well as the counts.
    EXPECT_EQ(summary["bills"], json(billsAtWin));
    for (int bills : billsAtWin) {
        EXPECT_GE(bills, 5);
    }
    // Every phase change carries a length drawn from the level's ranges.
    for (const json& phase : OfType(trace, "phase")) {
        const double d = phase["duration"];
        EXPECT_GE(d, 1.f);
        EXPECT_LE(d, 4.f);
    }
}

TEST(LevelPlay, TheRecklessBotIsCaughtAndStartsTheLevelAgain)
{
    TempDir dir("reckless");
    const Testing::RunResult r = RunOrnel("--headless --bot reckless --levels 2 --seed 1 --prefs "
        + dir / "p.json" + " --trace " + dir / "t.jsonl");
    ASSERT_EQ(r.status, 0) << r.out;
    const json summary = Summary(r);
    EXPECT_EQ(summary["levelsWon"], 0);
    // Lost levels count towards --levels as well, so two losses end this run without a win.
    EXPECT_EQ(summary["levelsLost"], 2);
    EXPECT_EQ(summary["continuesIndex"], 1);
    EXPECT_NE(r.out.find("lose Player"), std::string::npos);

    const std::vector<json> trace = ReadTrace(dir / "t.jsonl");
    std::vector<std::string> sequence;
    for (const json& rec : trace) {
        const std::string type = rec["type"];
        if (type == "scene" && rec["name"] != "Splash") {
            sequence.push_back(rec["name"]);
        } else if (type == "death" && rec["player"].get<bool>()) {
            EXPECT_TRUE(rec["shot"].get<bool>());
            sequence.push_back("player shot");
        } else if (type == "action" && rec["action"] != "End") {
            sequence.push_back(rec["action"]);
        }
    }
    // Caught in the first stop phase, then the same level again.
    EXPECT_EQ(sequence,
        (std::vector<std::string> {"Level 1", "Menu", "Start", "player shot", "Lose", "Restart", "Level 1",
            "Menu", "Start", "player shot", "Lose"}));
}

TEST(LevelPlay, ALevelOpenedOnItsOwnBringsItsGameManagerAndMenus)
{
    TempDir dir("level-alone");
    // The inner quotes keep "Level 3" one argument despite its space.
    const auto r = RunOrnel("--headless --scene \"Level 3\" --bot careful --levels 1 --prefs "
        + (dir / "p.json") + " --trace " + (dir / "t.jsonl"));
    ASSERT_EQ(r.status, 0) << r.out;
    const json summary = Summary(r);
    EXPECT_EQ(summary["levelsWon"], 1) << r.out;
    std::vector<std::string> scenes;
    for (const json& rec : OfType(ReadTrace(dir / "t.jsonl"), "scene")) {
        scenes.push_back(rec["name"]);
    }
    ASSERT_GE(scenes.size(), 2u);
    // No Splash comes first here: the level named on the command line is the first scene, and the
    // menus follow it.
    EXPECT_EQ(scenes[0], "Level 3");
    EXPECT_EQ(scenes[1], "Menu");
}

TEST(LevelPlay, AnInputScriptPlaysAsAFingerWould)
{
    TempDir dir("script");
    // Level 1's first move phase lasts at least 2.5 s, so a release 1 s
    // after the start comes before any alarm.
    struct Case {
        const char* name;
        const char* script;
        bool starts;
        bool loses;
    };
    // The second case moves 5 pixels and must not start the level, while the third moves 40 at
    // frame 62 and must. The last two differ only in the release: without the "up" line the finger
    // stays down until the stop phase catches the player.
    const Case cases[] = {
        {"a tap starts nothing", "60 down 540 500\n64 up 540 500\n", false, false},
        {"a press without a drag starts nothing", "60 down 540 500\n64 move 540 505\n", false, false},
        {"a drag starts, a release stops in time",
            "60 down 540 500\n62 move 540 540\n64 move 600 560\n124 up 600 560\n", true, false},
        {"a drag held on is caught", "60 down 540 500\n62 move 540 540\n64 move 600 560\n", true, true},
    };
    for (const Case& c : cases) {
        {
            // The temporary stream closes at the end of this statement, so the script is fully
            // written before the program reads it.
            std::ofstream(dir / "in.txt") << c.script;
        }
        // Prefs from the case before would carry its progress over. Removing a file that does not
        // exist yet, as in the first case, is no error.
        std::filesystem::remove(dir / "p.json");
        const Testing::RunResult r = RunOrnel("--headless --frames 900 --seed 1 --input " + dir / "in.txt"
            + " --prefs " + dir / "p.json" + " --trace " + dir / "t.jsonl");
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.out;
        const std::vector<json> trace = ReadTrace(dir / "t.jsonl");
        // Stays at -1 when no Start is traced, which the check below reads as "did not start".
        int startFrame = -1;
        bool lost = false;
        for (const json& rec : trace) {
            if (rec["type"] == "action" && rec["action"] == "Start") {
                startFrame = rec["frame"];
            }
            lost = lost || (rec["type"] == "action" && rec["action"] == "Lose");
        }
        EXPECT_EQ(startFrame >= 0, c.starts) << c.name;
        if (c.starts) {
            EXPECT_EQ(startFrame, 62) << c.name << ": the frame the drag passed the threshold";
        }
        EXPECT_EQ(lost, c.loses) << c.name;
        EXPECT_EQ(Summary(r)["levelsLost"], c.loses ? 1 : 0) << c.name;
    }
}

TEST(LevelPlay, ABotRunIsRepeatableByteForByte)
{
    TempDir dir("repeat");
    std::string traces[2];
    for (std::string& trace : traces) {
        // The first run stores its level index here, so the file must go before the second run or
        // the two would not begin alike.
        std::filesystem::remove(dir / "p.json");
        const Testing::RunResult r
            = RunOrnel("--headless --bot careful --levels 2 --seed 5 --crowd 40 --prefs " + dir / "p.json"
                + " --trace " + dir / "t.jsonl");
        ASSERT_EQ(r.status, 0) << r.out;
        trace = Slurp(dir / "t.jsonl");
    }
    // Two empty traces would also be equal, so this keeps the comparison from passing on nothing.
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
    // The crowd asked for is the crowd built, in each level.
    const std::vector<json> crowds = OfType(ReadTrace(dir / "t.jsonl"), "crowd");
    // The file now holds the second run's trace, with one crowd record for each of its two levels.
    ASSERT_EQ(crowds.size(), 2u);
    for (const json& c : crowds) {
        EXPECT_EQ(c["built"], 40);
    }
}

} // namespace
