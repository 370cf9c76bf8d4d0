/*
 * Checks the functions that turn found terminal settings into those of the program and translate
 * between them and the console's input mode word. They are tested on plain termios values, so no
 * terminal is needed. Each test starts from CookedMode, the settings of an ordinary line-by-line
 * terminal.
 */
#include "platform/posix/terminal_mode.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/console_port.h"

namespace orv::platform::posix {
namespace {

termios CookedMode() {
    termios mode{};
    // These input flags, like ICANON and ECHO below, are set so that the test can see them being
    // cleared.
    mode.c_iflag = ICRNL | IXON | ISTRIP;
    mode.c_lflag = ISIG | ICANON | ECHO | IEXTEN;
    mode.c_cc[VINTR] = 3;
    mode.c_cc[VQUIT] = 28;
    mode.c_cc[VSUSP] = 26;
    return mode;
}

TEST(ProgramTerminalModeTest, ReadsKeysOneByOneUnechoedButKeepsSignalKeys) {
    const termios mode = ProgramTerminalMode(CookedMode());
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(mode.c_lflag & ISIG, 0u);
    EXPECT_EQ(mode.c_cc[VQUIT], 28);
    EXPECT_EQ(mode.c_iflag & (ICRNL | IXON), 0u) << "Enter and Ctrl+S must arrive as typed";
    EXPECT_EQ(mode.c_iflag & ISTRIP, 0u) << "UTF-8 needs all eight bits";
    // A read waits for at least one byte and uses no timer. CookedMode leaves both entries zero,
    // so the 1 must come from ProgramTerminalMode.
    EXPECT_EQ(mode.c_cc[VMIN], 1);
    EXPECT_EQ(mode.c_cc[VTIME], 0);
}

// Processed input needs both ISIG and an interrupt key: the rows that lack either one expect the
// word without it.
struct ModeWordCase {
    tcflag_t localFlags;
    cc_t interruptKey;
    std::uint32_t word;
};

class ConsoleInputModeTest : public testing::TestWithParam<ModeWordCase> {};

TEST_P(ConsoleInputModeTest, DescribesTheTerminalMode) {
    termios mode = CookedMode();
    mode.c_lflag = GetParam().localFlags;
    mode.c_cc[VINTR] = GetParam().interruptKey;
    EXPECT_EQ(ConsoleInputModeOf(mode), GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ConsoleInputModeTest,
    testing::Values(ModeWordCase{ISIG | ICANON | ECHO, 3,
                                 kEnableProcessedInput | kEnableLineInput | kEnableEchoInput},
                    ModeWordCase{ISIG | ICANON | ECHO, _POSIX_VDISABLE,
                                 kEnableLineInput | kEnableEchoInput},
                    ModeWordCase{ICANON | ECHO, 3, kEnableLineInput | kEnableEchoInput},
                    ModeWordCase{ISIG, 3, kEnableProcessedInput},
                    ModeWordCase{ECHO, 3, kEnableEchoInput}, ModeWordCase{0, 3, 0}));

TEST(ApplyProcessedInputTest, OffFreesCtrlCAndCtrlZAndOnGivesThemBack) {
    const termios found = CookedMode();
    termios mode = ProgramTerminalMode(found);

    ApplyProcessedInput(mode, false, found);
    EXPECT_EQ(mode.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(mode.c_cc[VSUSP], _POSIX_VDISABLE);
    EXPECT_EQ(mode.c_cc[VQUIT], 28) << "the break key stays";
    EXPECT_EQ(ConsoleInputModeOf(mode) & kEnableProcessedInput, 0u);

    // Turning it off has overwritten both keys in `mode`, so their values, 3 and 26, have to come
    // from `found`.
    ApplyProcessedInput(mode, true, found);
    EXPECT_EQ(mode.c_cc[VINTR], 3);
    EXPECT_EQ(mode.c_cc[VSUSP], 26);
}

} // namespace
} // namespace orv::platform::posix
