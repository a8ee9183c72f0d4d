// The screens played through the program as a player would, by taps on
// named buttons: settings, shop, the extra-money question; and the careful
// bot's round of levels through the win screen's button.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_ornel.h"

using nlohmann::json;
using Testing::RunOrnel;
using Testing::Slurp;
using Testing::TempDir;

namespace {

// Drives the screens by input scripts and by the careful bot, then checks the order in which
// menus, buttons, popups and game actions were traced. A test writes its script, runs the program
// for a set number of frames, reads the trace back with ReadTrace, which skips lines that do not
// parse, and turns it into short phrases with ScreenEvents. Comparing the whole list also catches
// an event too many or out of place. A tap that cannot be made does not change the exit status, so
// the tests search the output for its message as well.
std::vector<json> ReadTrace(const std::string& path)
{
    std::vector<json> records;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        json record = json::parse(line, nullptr, false);
        if (!record.is_discarded()) {
            records.push_back(record);
        }
    }
    return records;
}

// Menus opened and closed, buttons tapped, popups and game actions, in order.
std::vector<std::string> ScreenEvents(const std::vector<json>& trace)
{
    // Other record types, such as sounds and scenes, are dropped, so they cannot disturb the
    // expected lists.
    std::vector<std::string> out;
    for (const json& r : trace) {
        if (r["type"] == "menu") {
            out.push_back(r["menu"].get<std::string>() + (r["open"].get<bool>() ? " opened" : " closed"));
        } else if (r["type"] == "button") {
            out.push_back("tap " + r["name"].get<std::string>());
        } else if (r["type"] == "popup") {
            // A popup record with a text is a question or an alert; one without is the player's
            // answer and becomes "popup answer yes" or "popup answer no".
            out.push_back("popup " + r["popup"].get<std::string>() + " "
                + (r.contains("text") ? r["text"].get<std::string>()
                                      : (r["answer"].get<bool>() ? "yes" : "no")));
        } else if (r["type"] == "action") {
            out.push_back("action " + r["action"].get<std::string>());
        }
    }
    return out;
}

TEST(ScreensPlay, AScriptTapsOnlyWhatAFingerCouldAndSaysWhatIsInTheWay)
{
    TempDir dir("screens-covered");
    {
        // The stream is a temporary that closes at the end of the statement, so the whole script
        // is on disk before the program starts.
        std::ofstream(dir / "in.txt") << "60 tap SettingsButton\n"
                                         "90 tap ShopButton\n" // under the settings screen
                                         "100 tap SettingsCloseButton\n"
                                         "130 tap ShopButton\n";
    }
    const auto r = RunOrnel(
        "--headless --frames 160 --seed 1 --input " + dir / "in.txt" + " --trace " + dir / "t.jsonl");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Input line 2: cannot tap ShopButton: its centre is under Menus/MENU (Settings)"),
        std::string::npos)
        << r.out;
    const std::vector<std::string> events = ScreenEvents(ReadTrace(dir / "t.jsonl"));
    const std::vector<std::string> expected = {"tap SettingsButton", "Settings opened",
        "tap SettingsCloseButton", "Settings closed", "tap ShopButton", "Shops opened"};
    std::vector<std::string> screens;
    for (const std::string& e : events) {
        // Leaves out game actions and the start screen's own events, so the list holds just what
        // the four taps did. The refused tap must not appear in it.
        if (e.rfind("action", 0) != 0 && e.find("Start") == std::string::npos) {
            screens.push_back(e);
        }
    }
    EXPECT_EQ(screens, expected);
}

TEST(ScreensPlay, AScriptSwitchesEffectsOffAndBuysASkinAndIsRefusedWhenShort)
{
    TempDir dir("screens-script");
    {
        // After the level's transition has uncovered the screen (it takes no taps).
        std::ofstream(dir / "in.txt") << "60 tap SettingsButton\n"
                                         "90 tap SoundSfxSwitch\n"
                                         "100 tap SettingsCloseButton\n"
                                         "120 tap ShopButton\n"
                                         "150 tap SkinCell2\n" // Red, 20 coins: the whole purse
                                         "170 tap SkinCell3\n" // Blue, 40 coins: short
                                         "190 tap AskDenyButton\n"
                                         "220 tap ShopCloseButton\n"
                                         "250 down 540 500\n"
                                         "252 move 540 560\n"; // held on: caught at a stop
    }
    // The drag begins at frame 252 and is never released, so the run has to be long enough for a
    // stop phase to come and catch the player.
    const auto r = RunOrnel("--headless --frames 900 --seed 1 --input " + dir / "in.txt" + " --prefs "
        + dir / "p.json" + " --trace " + dir / "t.jsonl");
    ASSERT_EQ(r.status, 0) << r.out;
    // A misspelt button name in the script would only be logged, so its message is looked for
    // here.
    EXPECT_EQ(r.out.find("no UI object named"), std::string::npos) << r.out;
    const std::vector<json> trace = ReadTrace(dir / "t.jsonl");

    const std::vector<std::string> expected = {
        "Start opened",
        "tap SettingsButton",
        "Settings opened",
        "tap SoundSfxSwitch",
        "tap SettingsCloseButton",
        "Settings closed",
        "tap ShopButton",
        "Shops opened",
        "tap SkinCell2",
        "tap SkinCell3",
        "popup ask Do you want to have extra 20? Coins",
        "tap AskDenyButton",
        "popup answer no",
        "popup alert No Money",
        "tap ShopCloseButton",
        "Shops closed",
        "action Start",
        "Game opened",
        "Start closed",
        "action End",
        "action Lose",
        "Lose opened",
    };
    // Buying the red skin raises no popup, so the next tap follows it directly. The blue one asks
    // first, and the refusal leads to the alert.
    EXPECT_EQ(ScreenEvents(trace), expected);

    // From the switch on, no effect is heard; the ambient track plays on.
    int switchFrame = -1;
    // Set only by an effect traced after the switch was tapped; effects before it, while
    // switchFrame is still -1, are allowed.
    bool effectAfter = false;
    bool ambient = false;
    for (const json& rec : trace) {
        if (rec["type"] == "button" && rec["name"] == "SoundSfxSwitch") {
            switchFrame = rec["frame"];
        }
        // A stop record names a clip as well but starts no sound, so it must not count as an
        // effect heard.
        if (rec["type"] == "sound" && rec["kind"] != "stop") {
            const std::string clip = rec["clip"];
            ambient = ambient || clip.rfind("ambient/", 0) == 0;
            effectAfter = effectAfter || (switchFrame >= 0 && clip.rfind("sfx/", 0) == 0);
        }
    }
    EXPECT_GE(switchFrame, 0);
    EXPECT_FALSE(effectAfter);
    EXPECT_TRUE(ambient);

    const json prefs = json::parse(Slurp(dir / "p.json"), nullptr, false);
    // The lookups below need an object, so a missing or broken prefs file ends the test here.
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs["SettingsValueSoundSfx"], 0);
    EXPECT_EQ(prefs["PlayerSkinRed"], 1);
    // The tap on SkinCell2 both buys the skin and puts it on: ownership and current choice are
    // stored under separate keys.
    EXPECT_EQ(prefs["Current_PlayerSkin"], 1);
    // The purse of 20 went on the red skin, and the refused offer added nothing.
    EXPECT_EQ(prefs["WalletCoins"], 0);
    // A refused purchase leaves no key at all, not a key with the value 0.
    EXPECT_FALSE(prefs.contains("PlayerSkinBlue"));
}

TEST(ScreensPlay, ThePauseScreenContinuesAndRestartsByItsButtons)
{
    TempDir dir("screens-pause");
    {
        // The finger is lifted at frame 64, before the first tap, and the pause follows soon
        // enough that no alarm has caught the player.
        std::ofstream(dir / "in.txt") << "60 down 540 500\n"
                                         "62 move 540 560\n" // the drag starts the level
                                         "64 up 540 560\n"
                                         "80 tap PauseButton\n"
                                         "140 tap ContinueButton\n"
                                         "160 tap PauseButton\n"
                                         "190 tap PauseRestartButton\n";
    }
    const auto r = RunOrnel(
        "--headless --frames 300 --seed 1 --input " + dir / "in.txt" + " --trace " + dir / "t.jsonl");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("no UI object named"), std::string::npos) << r.out;
    const std::vector<json> trace = ReadTrace(dir / "t.jsonl");
    std::vector<std::string> events = ScreenEvents(trace);
    const std::vector<std::string> expected = {
        "Start opened", "action Start", "Game opened", "Start closed", "tap PauseButton", "action Pause",
        "Pause opened", "tap ContinueButton", "action PauseContinue", "Pause closed", "tap PauseButton",
        "action Pause", "Pause opened", "tap PauseRestartButton", "action End", "action Restart",
        "Start opened", // the level again, with fresh screens
    };
    // The restart goes through End and then Restart, with no Lose between them, and the new level
    // opens its own start screen.
    EXPECT_EQ(events, expected);
    // Game time stood still between the pause and the continue.
    double pausedAt = -1.0;
    for (const json& rec : trace) {
        // Only the first pause counts: the script pauses twice, and the second time must not
        // replace the one the continue is compared with.
        if (rec["type"] == "action" && rec["action"] == "Pause" && pausedAt < 0.0) {
            pausedAt = rec["time"];
        }
        if (rec["type"] == "button" && rec["name"] == "ContinueButton") {
            // About 60 frames pass between the two taps, from 80 to 140, yet the traced time must
            // be the same. Without an earlier pause the value would still be -1 and the check
            // would fail.
            EXPECT_DOUBLE_EQ(rec["time"].get<double>(), pausedAt);
        }
    }
}

TEST(ScreensPlay, TheCarefulBotGoesFromLevelToLevelThroughTheWinScreensButton)
{
    TempDir dir("screens-bot");
    const auto r = RunOrnel("--headless --bot careful --levels 3 --seed 1 --trace " + dir / "t.jsonl");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<json> trace = ReadTrace(dir / "t.jsonl");
    std::vector<std::string> seen;
    for (const json& rec : trace) {
        if (rec["type"] == "scene") {
            seen.push_back("scene " + rec["name"].get<std::string>());
        }
    }
    // One level's events from start screen to win screen. No "Win closed" follows the tap, because
    // the next level begins with fresh screens and its own "Start opened".
    const std::vector<std::string> round = {
        "Start opened",
        "action Start",
        "Game opened",
        "Start closed",
        "action End",
        "action Win",
        "Win opened",
        "Game closed",
        "tap NextLevelButton",
    };
    std::vector<std::string> expected;
    for (int level = 0; level < 3; ++level) {
        expected.insert(expected.end(), round.begin(), round.end());
    }
    // Three rounds of nine events make 27; without the last tap on NextLevelButton 26 remain.
    expected.pop_back(); // the run ends at the third win
    EXPECT_EQ(ScreenEvents(trace), expected);
    // The menus are a scene of their own, loaded again after each level, while Splash is shown
    // just once.
    EXPECT_EQ(seen,
        (std::vector<std::string> {"scene Splash", "scene Level 1", "scene Menu", "scene Level 2",
            "scene Menu", "scene Level 3", "scene Menu"}));
}

// The screens that once fell off a foldable's page or a phone turned
// sideways: each opened and closed by taps a finger could make there, and a
// round of levels played through the win screen's button.
TEST(ScreensPlay, OnAFoldableAWideWindowAndAPhoneTurnedTheScreensCloseAndTheLevelsArePlayed)
{
    struct Size {
        int width;
        int height;
    };
    // Width before height: the first and last are taller than wide, the middle two wider than
    // tall.
    const Size sizes[] = {{904, 1088}, {844, 390}, {2400, 1080}, {320, 480}};
    for (const Size& size : sizes) {
        const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height);
        // Adds the size to the message of any check that fails in this round of the loop, since
        // the checks themselves do not name it.
        SCOPED_TRACE(screen);
        TempDir dir("screens-size");
        // The press point follows the screen, as a fixed one could lie outside a small window:
        // 904x1088 gives 452, 362 and 844x390 gives 422, 130.
        const int x = size.width / 2;
        const int y = size.height / 3;
        {
            // The drag waits until frame 220, well after the shop was closed at 150, so that it
            // lands on the start screen. Its 30 pixels downwards must be enough to start the level
            // at each size.
            std::ofstream(dir / "in.txt")
                << "60 tap SettingsButton\n"
                   "90 tap SettingsCloseButton\n"
                   "110 tap ShopButton\n"
                   "140 tap WeaponsTabButton\n"
                   "150 tap ShopCloseButton\n"
                   "220 down "
                << x << " " << y << "\n222 move " << x << " " << y + 30 << "\n224 up " << x << " " << y + 30
                << "\n"
                   "240 tap PauseButton\n"
                   "270 tap ContinueButton\n";
        }
        const auto r = RunOrnel("--headless --frames 300 --seed 1 --screen " + screen + " --input "
            + dir / "in.txt" + " --trace " + dir / "t.jsonl");
        ASSERT_EQ(r.status, 0) << r.out;
        // A button that is covered gives only a message and not a failed status, so this search is
        // what shows a layout that does not fit.
        EXPECT_EQ(r.out.find("cannot tap"), std::string::npos) << r.out;
        const std::vector<std::string> expected = {"Start opened", "tap SettingsButton", "Settings opened",
            "tap SettingsCloseButton", "Settings closed", "tap ShopButton", "Shops opened",
            "tap WeaponsTabButton", "tap ShopCloseButton", "Shops closed", "action Start", "Game opened",
            "Start closed", "tap PauseButton", "action Pause", "Pause opened", "tap ContinueButton",
            "action PauseContinue", "Pause closed"};
        EXPECT_EQ(ScreenEvents(ReadTrace(dir / "t.jsonl")), expected);

        // A second run without a script or trace: winning two levels means the bot got past the
        // first win screen, so its button could be reached at this size too.
        const auto bot = RunOrnel("--headless --bot careful --levels 2 --seed 1 --screen " + screen);
        ASSERT_EQ(bot.status, 0) << bot.out;
        EXPECT_NE(bot.out.find("\"levelsWon\":2"), std::string::npos) << bot.out;
    }
}

} // namespace
