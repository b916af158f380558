#include "terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "terminal/terminal_input.h"
#include "terminal/terminal_signals.h"

namespace {

// On a shared, blocking description a write waits until all of it is
// taken; pieces this small fit once poll has seen room.
constexpr size_t sharedPiece = 256;

// The descriptor written to, and whether it is a description of our own.
struct TerminalOutputState {
    int outFd = -1;
    bool ownDescription = false;
};

TerminalOutputState terminalOutputState;

// A second description of the terminal, so O_NONBLOCK on it touches no
// other program's reading or writing.
int reopenTerminal() {
    char path[64];
    const char* name = ttyname(STDOUT_FILENO);
    if (name == nullptr) {
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", STDOUT_FILENO);
        name = path;
    }
    int fd = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // It must be the same terminal, not whatever the name leads to now.
    if (isatty(fd) == 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Waits for room to write, or a signal, until the deadline. False when the
// deadline passed first.
bool waitForRoom(long long deadlineMs, bool* signalled) {
    *signalled = false;
    int timeout = -1;
    if (deadlineMs >= 0) {
        long long left = deadlineMs - monotonicMs();
        if (left <= 0) return false;
        timeout = static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    pollfd fds[2] = {{terminalOutputState.outFd, POLLOUT, 0}, {signalWakeFd(), POLLIN, 0}};
    nfds_t n = fds[1].fd >= 0 ? 2 : 1;
    int r = poll(fds, n, timeout);
    if (r < 0) {
        *signalled = errno == EINTR;
        return true;
    }
    if (r == 0) return deadlineMs < 0;
    if (n == 2 && (fds[1].revents & POLLIN) != 0) *signalled = true;
    return true;
}

}  // namespace

void openTerminalOutput() {
    if (terminalOutputState.outFd >= 0) return;
    terminalOutputState.outFd = reopenTerminal();
    terminalOutputState.ownDescription = terminalOutputState.outFd >= 0;
    if (!terminalOutputState.ownDescription) terminalOutputState.outFd = STDOUT_FILENO;
}

void closeTerminalOutput() {
    if (terminalOutputState.ownDescription && terminalOutputState.outFd >= 0) close(terminalOutputState.outFd);
    terminalOutputState = TerminalOutputState{};
}

OutputResult writeTerminalOutput(const char** data, size_t* left, long long deadlineMs) {
    int fd = terminalOutputState.outFd >= 0 ? terminalOutputState.outFd : STDOUT_FILENO;
    while (*left > 0) {
        bool blocked = false;
        if (!terminalOutputState.ownDescription) {
            // Written only once poll has seen room, in small pieces. A poll
            // cut short by a signal has seen nothing: a write now could
            // wait for a terminal that does not read.
            pollfd p{fd, POLLOUT, 0};
            int ready = poll(&p, 1, 0);
            blocked = ready == 0 || (ready < 0 && errno == EINTR);
        }
        if (!blocked) {
            size_t piece = terminalOutputState.ownDescription ? *left : std::min(*left, sharedPiece);
            ssize_t n = write(fd, *data, piece);
            if (n > 0) {
                *data += n;
                *left -= static_cast<size_t>(n);
                continue;
            }
            if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return OutputResult::Gone;
            if (errno == EINTR) return OutputResult::Signalled;
        }
        bool signalled = false;
        if (!waitForRoom(deadlineMs, &signalled)) return OutputResult::TimedOut;
        if (signalled) return OutputResult::Signalled;
    }
    return OutputResult::Written;
}

void discardTerminalOutput() {
    tcflush(terminalOutputState.outFd >= 0 ? terminalOutputState.outFd : STDOUT_FILENO, TCOFLUSH);
}

int terminalOutputFd() { return terminalOutputState.outFd; }

bool terminalOutputNonBlocking() { return terminalOutputState.ownDescription; }

void writeErrorLine(const char* line, int graceMs) {
    if (isatty(STDERR_FILENO) != 0) {
        pollfd p{STDERR_FILENO, POLLOUT, 0};
        if (poll(&p, 1, graceMs) <= 0 || (p.revents & POLLOUT) == 0) return;
    }
    std::fprintf(stderr, "%s\n", line);
}
