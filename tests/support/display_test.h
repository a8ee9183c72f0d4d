#pragma once
// A fixture for tests that need a display server: each test gets its own
// virtual display with DISPLAY pointing at it, or is skipped, saying why,
// where none can be started.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/virtual_display.h"

namespace Testing {

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string problem;
        if (!_display.Start(problem)) {
            GTEST_SKIP() << "no display server for window tests: " << problem;
        }
        ::setenv("DISPLAY", _display.Name().c_str(), 1);
        // No check looks at smoothed edges; in software they cost most of a frame.
        ::setenv("ORNEL_WINDOW_SAMPLES", "0", 1);
    }
    void TearDown() override
    {
        ::unsetenv("DISPLAY");
        ::unsetenv("ORNEL_WINDOW_SAMPLES");
    }

    VirtualDisplay _display;
};

} // namespace Testing
