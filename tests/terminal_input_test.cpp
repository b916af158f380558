#include "terminal/terminal_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "input/keys.h"
#include "input/pointer.h"
#include "terminal/terminal_signals.h"

namespace {

// Standard input replaced by a pipe the test writes to, for one test.
class PipedInput : public ::testing::Test {
  protected:
    void SetUp() override {
        savedStdin_ = dup(STDIN_FILENO);  // -1 when the test runs without one
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        if (fds[0] != STDIN_FILENO) {
            ASSERT_GE(dup2(fds[0], STDIN_FILENO), 0);
            close(fds[0]);
        }
        writeEnd_ = fds[1];
        startTerminalInput({}, 25);
    }

    void TearDown() override {
        stopTerminalInput();
        removeTerminalSignals();
        closeWriteEnd();
        if (savedStdin_ >= 0) {
            dup2(savedStdin_, STDIN_FILENO);
            close(savedStdin_);
        } else {
            close(STDIN_FILENO);
        }
    }

    void type(const std::string& bytes) {
        ASSERT_EQ(write(writeEnd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    void closeWriteEnd() {
        if (writeEnd_ >= 0) close(writeEnd_);
        writeEnd_ = -1;
    }

    // The next value, waiting for it a little if need be.
    int next() {
        for (int i = 0; i < 100 && !terminalInputReady(); ++i) waitTerminalInput(10);
        EXPECT_TRUE(terminalInputReady());
        return takeTerminalInput();
    }

    int savedStdin_ = -1;
    int writeEnd_ = -1;
};

TEST_F(PipedInput, KeysInTheOrderTyped) {
    EXPECT_FALSE(terminalInputReady());
    type("a\x1b[1;3D\r");
    EXPECT_EQ(next(), 'a');
    EXPECT_EQ(next(), 0);
    EXPECT_EQ(next(), 0x9B);  // Alt-Left
    EXPECT_EQ(next(), 13);
    EXPECT_FALSE(terminalInputReady());
    EXPECT_FALSE(terminalKeyboardGone());
}

TEST_F(PipedInput, LoneEscArrivesAfterTheDelay) {
    type("\x1b");
    long long start = monotonicMs();
    EXPECT_FALSE(terminalInputReady());
    EXPECT_EQ(next(), 27);
    EXPECT_GE(monotonicMs() - start, 25);
    EXPECT_FALSE(terminalKeyboardGone());
}

TEST_F(PipedInput, EndOfInputMakesEveryReadEsc) {
    type("x");
    closeWriteEnd();
    // The key typed before the end is not acted on: the user has left.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(next(), 27);
    EXPECT_TRUE(terminalKeyboardGone());
    // Nothing to wait for any more: a wait returns without spinning on the
    // readable end of file, after its time.
    long long start = monotonicMs();
    waitTerminalInput(30);
    EXPECT_GE(monotonicMs() - start, 29);
}

TEST_F(PipedInput, CtrlCIsTheUserLeaving) {
    type(
        "\x03"
        "b");
    EXPECT_EQ(next(), 27);
    EXPECT_EQ(next(), 27);
    EXPECT_TRUE(terminalKeyboardGone());
}

TEST_F(PipedInput, CtrlZIsAStopRequestNotAKey) {
    termios none{};
    ASSERT_TRUE(installTerminalSignals(none));
    type("a\x1a\x1b[1;3D");
    EXPECT_EQ(next(), 'a');
    EXPECT_TRUE(takeStopRequest());
    EXPECT_FALSE(takeStopRequest());
    EXPECT_EQ(next(), 0);
    EXPECT_EQ(next(), 0x9B);  // Alt-Left follows at once
    EXPECT_FALSE(terminalInputReady());
    // SIGTSTP asks the same; SIGCONT is noted once.
    raise(SIGTSTP);
    raise(SIGCONT);
    EXPECT_TRUE(takeStopRequest());
    EXPECT_TRUE(takeContinueSignal());
    EXPECT_FALSE(takeContinueSignal());
    EXPECT_FALSE(terminalKeyboardGone());
}

TEST_F(PipedInput, LeavingSignalKeepsAHalfReadKeyWhole) {
    termios none{};
    ASSERT_TRUE(installTerminalSignals(none));
    type("\x1bOP");  // F1
    EXPECT_EQ(next(), 0);
    raise(SIGTERM);
    EXPECT_EQ(next(), 0x3B);
    EXPECT_EQ(next(), 27);
    EXPECT_TRUE(terminalKeyboardGone());
}

}  // namespace

// Each pointer key reaches the pointer interface with its own cell when its
// scan code is taken, not when it is read in: two clicks read in at once
// still answer one after the other.
TEST_F(PipedInput, PointerKeysCarryTheirCellToThePointer) {
    attachPointer(true);
    type("\x1b[<0;13;2M\x1b[<0;13;2m\x1b[<65;41;7Mx");
    EXPECT_EQ(next(), 0);
    EXPECT_EQ(next() << 8, Key::PointerClick);
    int row = -1, col = -1;
    pointerPosition(&row, &col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 12);
    EXPECT_EQ(pointerButtons(), 1);
    EXPECT_EQ(next(), 0);
    pointerPosition(&row, &col);
    EXPECT_EQ(row, 1);  // the scan code not yet taken
    EXPECT_EQ(next() << 8, Key::WheelDown);
    pointerPosition(&row, &col);
    EXPECT_EQ(row, 6);
    EXPECT_EQ(col, 40);
    EXPECT_EQ(next(), 'x');
    attachPointer(false);
}
