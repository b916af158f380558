// The signal handling of the terminal console, in children of their own:
// a hang-up that comes once the terminal is handed back does not end a
// program on its way out, and a stop stops the whole process group, as the
// terminal's own Ctrl-Z would.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "terminal/mouse_mode.h"
#include "terminal/terminal_signals.h"
#include "tests/support.h"

namespace {

// The state letter of a process in /proc (R, S, T for stopped, ...).
char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

bool becomes(pid_t pid, char state) {
    for (int i = 0; i < 200; ++i) {
        if (processState(pid) == state) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST(TerminalSignals, AHangUpAfterTheTerminalIsHandedBackEndsNothing) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGHUP, SIG_DFL);
        termios mode{};
        if (!installTerminalSignals(mode)) _exit(3);
        // While the console runs a hang-up means the user is leaving.
        kill(getpid(), SIGHUP);
        if (!leaveSignalled()) _exit(4);
        removeTerminalSignals();
        // The kernel's hang-up for a terminal that went away may come only
        // now, with the ladder saved and the status still to be given.
        kill(getpid(), SIGHUP);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

TEST(TerminalSignals, AStopStopsTheWholeProcessGroup) {
    if (access("/proc/self/stat", R_OK) != 0) GTEST_SKIP() << "needs /proc to see a process stopped";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t program = fork();
    if (program == 0) {
        // A group of its own with a second member, as a shell's job of a
        // wrapper script and the program it runs. Its parent (this test) is
        // in another group of the session, so the group may be stopped.
        setpgid(0, 0);
        pid_t wrapper = fork();
        if (wrapper == 0) {
            for (;;) pause();
        }
        termios mode{};
        if (!installTerminalSignals(mode)) _exit(3);
        char pids[32];
        int n = std::snprintf(pids, sizeof pids, "%d\n", static_cast<int>(wrapper));
        if (write(ready[1], pids, static_cast<size_t>(n)) != n) _exit(4);
        requestStop();
        stopProgram();
        // Continued: the stop was taken back and the flags cleared.
        kill(wrapper, SIGKILL);
        waitpid(wrapper, nullptr, 0);
        _exit(stopRequested() || continueSignalled() ? 5 : 0);
    }
    close(ready[1]);
    char buf[32] = {};
    ASSERT_GT(read(ready[0], buf, sizeof buf - 1), 0);
    close(ready[0]);
    pid_t wrapper = static_cast<pid_t>(std::atoi(buf));
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, WUNTRACED), program);
    EXPECT_TRUE(WIFSTOPPED(status)) << "the program did not stop";
    EXPECT_TRUE(becomes(wrapper, 'T')) << "the other member of the group was not stopped";
    kill(-program, SIGCONT);
    ASSERT_EQ(waitpid(program, &status, 0), program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

namespace {

void someoneElses(int) {}
void installedLater(int) {}

void (*handlerOf(int sig))(int) {
    struct sigaction now;
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

}  // namespace

// Removing the handlers puts back what was there before ours, but never
// over a handler installed after ours; SIGXFSZ is left to the file writing.
TEST(TerminalSignals, RemovingPutsBackOnlyWhereOursIsStillInstalled) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGTERM, someoneElses);
        signal(SIGXFSZ, SIG_DFL);
        termios mode{};
        if (!installTerminalSignals(mode)) _exit(3);
        if (handlerOf(SIGXFSZ) != SIG_DFL) _exit(4);
        // Installed over ours while the console runs.
        signal(SIGINT, installedLater);
        signal(SIGWINCH, installedLater);
        removeTerminalSignals();
        if (handlerOf(SIGTERM) != someoneElses) _exit(5);
        if (handlerOf(SIGINT) != installedLater || handlerOf(SIGWINCH) != installedLater) _exit(6);
        if (handlerOf(SIGUSR1) != SIG_DFL) _exit(7);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: not installed, 4: SIGXFSZ taken, 5: the old handler not back, "
                                         "6: a later handler replaced, 7: ours left behind";
}

// The tests' guard resets the terminal layer as it does the others: the
// handlers a test left installed are gone, and the mouse is wanted again.
TEST(TerminalSignals, TheTestGuardResetsTheTerminalLayer) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGWINCH, someoneElses);
        {
            TestConsole guard;
            termios mode{};
            if (!installTerminalSignals(mode)) _exit(3);
            wantMouse(false);
        }
        if (handlerOf(SIGWINCH) != someoneElses || signalWakeFd() >= 0) _exit(4);
        if (mouseModeStart(true).empty()) _exit(5);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: not installed, 4: the handlers stayed, 5: the mouse stayed unwanted";
}
