// A screen layer started on an in-memory console, shut down after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "platform/memory/memory_console.h"

namespace orv::testing {

class ScreenTest : public ::testing::Test {
  protected:
    explicit ScreenTest(int width = 80, int height = 25, std::uint16_t attr = 0x07)
        : console(width, height, attr) {}

    void Start() { console::ScreenStartup(console); }
    void TearDown() override { console::ScreenShutdown(); }

    // Characters of window row `y` (from 0) and the attribute of each of its first `n` cells.
    std::string Row(int y) const { return console.Row(y); }
    std::uint16_t AttrAt(int x, int y) { return console.At(x, y).attr; }

    platform::MemoryConsole console;
};

// The same fixture on a window of any size, started at once.
class SmallScreenTest : public ScreenTest {
  protected:
    SmallScreenTest() : ScreenTest(10, 4) { Start(); }
};

} // namespace orv::testing
