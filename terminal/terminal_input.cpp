#include "terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <deque>
#include <optional>
#include <utility>

#include "terminal/terminal_signals.h"

namespace {

constexpr int ctrlC = 3;
constexpr int ctrlZ = 26;

KeyDecoder decoder;
std::deque<int> values;
bool afterPrefix = false;  // a 0 was read; its scan code comes next
bool gone = false;

void leave() {
    gone = true;
    // Keys typed before the user left are not acted on; only the scan code
    // of a key already half read is still handed out.
    if (afterPrefix && !values.empty()) {
        int scan = values.front();
        values.clear();
        values.push_back(scan);
    } else {
        values.clear();
    }
}

// Reads what standard input holds now; never blocks.
void readBytes() {
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        int r = poll(&p, 1, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return;
        if ((p.revents & POLLNVAL) != 0) {
            leave();
            return;
        }
        char buf[256];
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {  // end of input, or the terminal is gone (EIO)
            leave();
            return;
        }
        decoder.feed(buf, static_cast<size_t>(n), monotonicMs());
        if (static_cast<size_t>(n) < sizeof buf) return;
    }
}

void takeIn() {
    if (gone) return;
    drainSignalWake();
    if (leaveSignalled()) {
        leave();
        return;
    }
    readBytes();
    if (gone) return;
    bool scanNext = false;
    long long now = monotonicMs();
    while (std::optional<int> v = decoder.next(now)) {
        if (!scanNext && *v == ctrlC) {
            leave();
            return;
        }
        // Ctrl-Z stops the program, as the terminal itself would make it
        // do outside raw mode; it is no key.
        if (!scanNext && *v == ctrlZ) {
            requestStop();
            continue;
        }
        scanNext = !scanNext && *v == 0;
        values.push_back(*v);
    }
}

}  // namespace

long long monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void startTerminalInput(KeyTable table, int escDelayMs) {
    decoder = KeyDecoder(std::move(table), escDelayMs);
    values.clear();
    afterPrefix = false;
    gone = false;
}

void stopTerminalInput() {
    decoder = KeyDecoder();
    values.clear();
    afterPrefix = false;
}

bool terminalInputReady() {
    takeIn();
    return gone || !values.empty();
}

int takeTerminalInput() {
    if (afterPrefix) {
        afterPrefix = false;
        if (!values.empty()) {
            int scan = values.front();
            values.pop_front();
            return scan;
        }
    }
    if (gone) return 27;
    if (values.empty()) return -1;
    int v = values.front();
    values.pop_front();
    afterPrefix = v == 0;
    return v;
}

bool terminalKeyboardGone() { return gone; }

void waitTerminalInput(int timeoutMs) {
    int settle = decoder.msUntilSettled(monotonicMs());
    if (settle >= 0 && (timeoutMs < 0 || settle < timeoutMs)) timeoutMs = settle;
    pollfd fds[2] = {{signalWakeFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    // Once the keyboard is gone standard input may stay readable for ever
    // (end of file); only signals and time are waited for then.
    nfds_t n = gone ? 1 : 2;
    int r = poll(fds, n, timeoutMs);
    (void)r;  // what arrived is looked at by the next terminalInputReady()
}
