// The input script's verbs, and the line that names a malformed one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/replay/input_script.h"

using Ornel::Backends::ParseInputScript;
using Ornel::Backends::ScriptAction;

namespace {

// The script is written out of order on purpose: frame 12 comes first and 9 stands before 7. The
// parser has to sort by frame and still remember which line each action came from.
TEST(InputScript, EveryVerbParsesAndActionsAreOrderedByFrame)
{
    const std::string text = "# a finger taken by a call, a key held\n"
                             "12 cancel 540 300\n"
                             "3 down 540.5 300\n"
                             "\n"
                             "5 keydown Space\n"
                             "9 keyup Space\n"
                             "7 key Escape\n"
                             "8 tap Next\n";
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, actions, error)) << error;
    using Kind = ScriptAction::Kind;
    // The comment and the blank line yield no action, which leaves six.
    const std::vector<std::pair<int, Kind>> expected = {{3, Kind::Down}, {5, Kind::KeyDown}, {7, Kind::Key},
        {8, Kind::Tap}, {9, Kind::KeyUp}, {12, Kind::Cancel}};
    // Stops here on a wrong count, as the loop below indexes both lists.
    ASSERT_EQ(actions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actions[i].frame, expected[i].first) << i;
        EXPECT_EQ(actions[i].kind, expected[i].second) << i;
    }
    EXPECT_FLOAT_EQ(actions[0].x, 540.5f);
    EXPECT_EQ(actions[1].name, "Space");
    EXPECT_EQ(actions[5].line, 2);
}

TEST(InputScript, AMalformedLineIsNamed)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 cancel 5\n", "line 1: 'cancel' takes X and Y in pixels in '1 cancel 5'"},
        {"1 down 1 1\n2 keyup\n", "line 2: 'keyup' takes one name in '2 keyup'"},
        {"x keydown A\n", "line 1: the first word must be a frame number in 'x keydown A'"},
        {"1 hold A\n", "line 1: unknown action 'hold' in '1 hold A'"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptAction> actions;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, actions, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// The number readers stop at a NUL byte; a word with one inside is not the
// number before it, wherever it stands.
TEST(InputScript, ANulByteInsideANumberIsRefused)
{
    using namespace std::string_literals;
    // The text is a std::string made with the s suffix, because a plain C string would end at its
    // first NUL and hide the rest. In the message the NUL appears as the four visible characters
    // \x00.
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"10 down 1\0 00 100\n"s, "line 1: 'down' takes X and Y in pixels in '10 down 1\\x00 00 100'"},
        {"10 down 1 1\n1\0 up 5 5\n"s, "line 2: the first word must be a frame number in '1\\x00 up 5 5'"},
        {"10 time 0.5\0\n"s, "line 1: 'time' takes the frame's seconds, 0 or more in '10 time 0.5\\x00'"},
        {"10 screen 100\0x 200\n"s,
            "line 1: 'screen' takes a width and a height from 1 to 16384 pixels in '10 screen 100\\x00x "
            "200'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<ScriptAction> actions;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, actions, error));
        EXPECT_EQ(error, c.error);
    }
}

// What a recording adds.
TEST(InputScript, ARecordingsLinesReadBackExactly)
{
    // The last line goes back to frame 2 after frame 9, so it has to be moved up between the two
    // actions of frame 1 and those of frame 3.
    const char* text = "# recorded\n"
                       "1 screen 540 960\n"
                       "1 time 0.0166666675\n"
                       "3 focus off\n"
                       "3 down 282.5 208\n"
                       "4 cancel 282.5 208\n"
                       "5 keydown Space\n"
                       "6 keyup Space\n"
                       "9 quit\n"
                       "2 time 0.026345294\n";
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, actions, error)) << error;
    // Ten lines less the comment.
    ASSERT_EQ(actions.size(), 9u);
    // In frame order, lines of one frame as written.
    EXPECT_EQ(actions[0].kind, ScriptAction::Kind::Screen);
    EXPECT_EQ(actions[0].x, 540.f);
    // A screen action carries its width in x and its height in y.
    EXPECT_EQ(actions[0].y, 960.f);
    EXPECT_EQ(actions[1].kind, ScriptAction::Kind::Time);
    EXPECT_EQ(actions[1].x, 0.0166666675f); // nine digits bring the recorded float back bit for bit
    // The line written last comes third. The sort must also be stable: on frame 3 the focus line
    // has to stay ahead of the down line.
    EXPECT_EQ(actions[2].frame, 2);
    EXPECT_EQ(actions[2].x, 0.026345294f);
    EXPECT_EQ(actions[3].kind, ScriptAction::Kind::Focus);
    EXPECT_FALSE(actions[3].on);
    EXPECT_EQ(actions[4].kind, ScriptAction::Kind::Down);
    EXPECT_EQ(actions[5].kind, ScriptAction::Kind::Cancel);
    EXPECT_EQ(actions[6].kind, ScriptAction::Kind::KeyDown);
    EXPECT_EQ(actions[6].name, "Space");
    EXPECT_EQ(actions[7].kind, ScriptAction::Kind::KeyUp);
    EXPECT_EQ(actions[8].kind, ScriptAction::Kind::Quit);
}

// Each bad line is placed after a good one, so a parser that reported the first line, or counted
// from 0, would give the wrong number. The good line also shows that frame 0 is accepted in a
// script.
TEST(InputScript, MalformedRecordedLinesAreRefusedWithTheirNumber)
{
    const char* cases[] = {
        "1 time -0.5",
        "1 time soon",
        "1 focus maybe",
        "1 screen 0 960",
        "1 screen 540",
        "1 screen 99999 10",
        "1 quit now",
        "1 keydown",
        "1 cancel 3",
    };
    for (const char* line : cases) {
        std::vector<ScriptAction> actions;
        std::string error;
        const std::string text = std::string("0 down 1 1\n") + line + "\n";
        EXPECT_FALSE(ParseInputScript(text, actions, error)) << line;
        // rfind with position 0 looks at the start of the string only, so this asks whether the
        // message begins with the line number.
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << line << ": " << error;
    }
}

} // namespace
