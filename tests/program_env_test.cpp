// The real program in odd surroundings: no TERM, a terminal type that cannot
// show a full screen, standard input at its end from the start, and a
// terminal that goes away while the program runs. Each ends with one line on
// standard error or through the normal exit, never a crash or a hang, and
// never touches the ladder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support.h"

#ifndef DOMREK_PROGRAM
#error "DOMREK_PROGRAM must name the built program"
#endif

namespace {

struct ProgramRun {
    int status = -1;  // exit status, or 128 + signal
    std::string output;
};

// Reads what the pty shows until the child has gone or the time is up.
void drain(int master, std::string& out, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return;
        out.append(buf, static_cast<size_t>(n));
    }
}

int waitFor(pid_t pid, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int ws = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &ws, WNOHANG) == pid) return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
        usleep(5000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &ws, 0);
    return -2;  // hung
}

// Starts the program on a new 80 x 25 pseudo-terminal with the given
// environment changes; stdinNull replaces its standard input by /dev/null.
// With hangUpAfterMs >= 0 the terminal is closed that long after the first
// output, as when a window or a connection goes away.
ProgramRun runProgram(const std::vector<std::string>& env, bool stdinNull, int hangUpAfterMs = -1) {
    winsize size{25, 80, 0, 0};
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        for (const std::string& e : env) {
            size_t eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        if (stdinNull) {
            int fd = open("/dev/null", O_RDONLY);
            dup2(fd, STDIN_FILENO);
        }
        execl(DOMREK_PROGRAM, DOMREK_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    ProgramRun run;
    if (hangUpAfterMs >= 0) {
        while (run.output.empty()) {
            drain(master, run.output, 50);
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        }
        drain(master, run.output, hangUpAfterMs);
        close(master);
        run.status = waitFor(pid, 5000);
        return run;
    }
    drain(master, run.output, 3000);
    run.status = waitFor(pid, 5000);
    close(master);
    return run;
}

const std::vector<uint8_t> ladder = {0, 0, 0x20, 0x42, 2, 0, 1, 0, 1, 0, 1, 0};  // one step: 40 %, then 2, 1, 1, 1

}  // namespace

TEST(ProgramSurroundings, RefusesToStartWithOneLineAndTouchesNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> env;
        bool stdinNull;
        const char* says;
    };
    const Case cases[] = {
        {"no TERM", {"TERM"}, false, "TERM"},
        {"a dumb terminal", {"TERM=dumb"}, false, "dumb"},
        {"an unknown terminal", {"TERM=no-such-terminal-xyz"}, false, "no-such-terminal-xyz"},
        {"standard input at its end", {"TERM=xterm-256color"}, true, "terminal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        writeBytes("domrek.tab", ladder);
        ProgramRun run = runProgram(c.env, c.stdinNull);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // One line: nothing drawn, no terminal set-up left behind.
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
        EXPECT_EQ(readBytes("domrek.tab"), ladder);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"domrek.tab"});
    }
}

TEST(ProgramSurroundings, TerminalGoingAwayEndsTheProgramNormally) {
    for (int after : {0, 300}) {
        SCOPED_TRACE(after);
        TempFolder folder;
        writeBytes("domrek.tab", ladder);
        ProgramRun run = runProgram({"TERM=xterm-256color"}, false, after);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(readBytes("domrek.tab"), ladder);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"domrek.tab"});
    }
}
