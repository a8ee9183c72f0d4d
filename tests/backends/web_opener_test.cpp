// The desktop opener of web addresses: the address reaches the opener
// program as exactly one argument with no shell in between, or is refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "backends/system/web_opener.h"
#include "platform/log.h"

using Ornel::Backends::DesktopWebOpener;
namespace fs = std::filesystem;

namespace {

// A shell script takes the place of the browser opener and writes down what it was given, so the
// tests can compare that with the address they passed in. The fixture makes the script in a new
// directory for each test and removes the directory afterwards. A test must call WaitForAll
// between Open and its checks, since the script's files are the evidence. Refusals and failed
// starts are judged through this shared log, captured anew for each attempt.
Platform::Log openerLog;

struct Opener : ::testing::Test {
    fs::path dir;
    fs::path script;
    fs::path marker; // what a shell running "$(touch X)" would create

    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this must be a writable array; afterwards it holds
        // the new directory's name.
        char pattern[] = "/tmp/ornel-opener-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        marker = dir / "X";
        script = dir / "opener.sh";
        // Writes how many arguments it got and the first, byte for byte.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$#\" > '" << (dir / "argc").string()
                              << "'\nprintf '%s' \"$1\" > '" << (dir / "arg").string() << "'\n";
        // A newly written file is not executable, and the opener has to start this one as a
        // program. The temporary stream above closed at the end of its statement, so the script is
        // complete by now.
        fs::permissions(script, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A file that is missing reads as an empty string, so a script that never ran fails the
    // comparison with "1" instead of throwing.
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Opener, HandsTheAddressOverAsOneArgumentOrRefusesIt)
{
    const std::string x = marker.string();
    struct Case {
        std::string url;
        bool opens;
    };
    // The explicit length 25 (20 characters of address, the zero byte, then "zero") keeps the zero
    // byte in the string. Without it the string would end after the slash and be an ordinary
    // address that opens.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://Example.org/", true},
        {"https://example.org/a;touch " + x, false}, // a space: not an address
        {"https://example.org/a;b", true},
        {"https://example.org/?a=1&b=2&c", true},
        {"https://example.org/it's", true},
        {"https://example.org/$(touch" + x + ")", true},
        {"https://example.org/`touch" + x + "`", true},
        {"https://example.org/\ntouch" + x, false},
        {"https://example.org/\rx", false},
        {"https://example.org/\ttab", false},
        {std::string("https://example.org/\0zero", 25), false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"-https://example.org/", false},
        {" https://example.org/", false},
        {"https://", false},
        {"https:///path", false},
        {"", false},
        {"https://example.org/" + std::string(3000, 'a'), false},
    };
    DesktopWebOpener opener(openerLog, script.string());
    int started = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "url " << c.url.substr(0, 60));
        // Files left by the previous case would make a refused address look as if it had started
        // the program.
        fs::remove(dir / "argc");
        fs::remove(dir / "arg");
        Platform::LogCapture log(openerLog);
        opener.Open(c.url);
        opener.WaitForAll();
        if (c.opens) {
            ++started;
            EXPECT_EQ(Read(dir / "argc"), "1");
            EXPECT_EQ(Read(dir / "arg"), c.url);
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_FALSE(fs::exists(dir / "argc")) << "nothing was started";
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, Platform::LogLevel::Warning);
            EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos) << "the log line stays one line";
        }
        // One opener serves all cases, so its count accumulates: a refusal must leave it
        // unchanged, and it ends at 7.
        EXPECT_EQ(opener.Started(), started);
        EXPECT_FALSE(fs::exists(marker)) << "no shell ran the address";
    }
}

TEST_F(Opener, AMissingOpenerProgramIsLoggedNotFatal)
{
    DesktopWebOpener opener(openerLog, (dir / "no-such-opener").string());
    Platform::LogCapture log(openerLog);
    // The address is one the first test accepts, so the logged line comes from the failed start
    // and not from a refusal.
    opener.Open("https://example.org/");
    opener.WaitForAll();
    EXPECT_EQ(opener.Started(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("Could not open"), std::string::npos) << log.Lines()[0].text;
}

TEST(OpenerDefaults, StartsTheSystemsBrowserOpener)
{
    Platform::Log log;
    EXPECT_EQ(DesktopWebOpener(log).Program(), "xdg-open");
}

} // namespace
