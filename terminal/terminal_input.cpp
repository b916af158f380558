#include "terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <deque>
#include <optional>
#include <utility>

#include "input/keys.h"
#include "input/pointer.h"
#include "terminal/terminal_signals.h"
#include "terminal/window_place.h"

namespace {

// Ctrl-C leaves as SIGINT would; the screens have no key of that name.
constexpr int ctrlC = 3;

// What the last wait saw of standard input; the next look takes it instead
// of asking again, so a typed key costs one read and no poll.
enum class Seen { Unknown, Readable, Empty };

// The decoder, the getch values decoded and not yet taken, and whether the
// keyboard is gone.
struct TerminalInputState {
    KeyDecoder decoder = KeyDecoder();
    std::deque<int> values;
    bool afterPrefix = false;  // a 0 was read; its scan code comes next
    bool gone = false;
    bool answerTaken = false;  // the keyboard protocol's answer was handed on
    bool styleTaken = false;   // the cursor style's answer was handed on
    // Where the console stands in the window, for the pointer's cells.
    WindowPlace place;
    int consoleRows = 0;
    int consoleCols = 0;
    Seen seen = Seen::Unknown;
    // When a read last took everything standard input held (-1: not since
    // the last wait). Looking again within drainedForMs of that would find
    // nothing but a key typed in those microseconds, which the next wait
    // returns for at once, so a key drawn costs no extra poll.
    long long drainedAtMs = -1;
    // The places of the pointer keys among the values, in order.
    std::deque<KeyDecoder::PointerPlace> places;
};

TerminalInputState terminalInputState;

constexpr long long drainedForMs = 5;

bool isPointerScan(int scan) {
    int key = scan << 8;
    return key == Key::PointerClick || key == Key::PointerSecondary || key == Key::WheelUp || key == Key::WheelDown;
}

// A pointer key handed out: the pointer interface now answers for it.
void notePointerKey(int scan) {
    if (terminalInputState.places.empty()) return;
    KeyDecoder::PointerPlace place = terminalInputState.places.front();
    terminalInputState.places.pop_front();
    int row = place.row;
    int col = place.col;
    // Without a console (the input read on its own) the cells are as sent.
    if (terminalInputState.consoleRows > 0)
        windowToConsole(terminalInputState.place, terminalInputState.consoleRows, terminalInputState.consoleCols, &row,
                        &col);
    notePointerEvent(scan << 8, row, col);
}

void leave() {
    terminalInputState.gone = true;
    // Keys typed before the user left are not acted on; only the scan code
    // of a key already half read is still handed out.
    if (terminalInputState.afterPrefix && !terminalInputState.values.empty()) {
        int scan = terminalInputState.values.front();
        terminalInputState.values.clear();
        terminalInputState.values.push_back(scan);
        if (!isPointerScan(scan)) terminalInputState.places.clear();
        while (terminalInputState.places.size() > 1) terminalInputState.places.pop_back();
    } else {
        terminalInputState.values.clear();
        terminalInputState.places.clear();
    }
}

// Reads what standard input holds now; never blocks.
void readBytes() {
    Seen seen = std::exchange(terminalInputState.seen, Seen::Unknown);
    if (seen == Seen::Empty) return;
    // With keys still to hand out a look may find the end of input, after
    // which they are not acted on: only with none is it left to the wait.
    if (seen == Seen::Unknown && terminalInputState.values.empty() && terminalInputState.drainedAtMs >= 0 &&
        monotonicMs() - terminalInputState.drainedAtMs < drainedForMs)
        return;
    for (;;) {
        if (seen != Seen::Readable) {
            pollfd p{STDIN_FILENO, POLLIN, 0};
            int r = poll(&p, 1, 0);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return;
            if ((p.revents & POLLNVAL) != 0) {
                leave();
                return;
            }
        }
        seen = Seen::Unknown;
        char buf[256];
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {  // end of input, or the terminal is gone (EIO)
            leave();
            return;
        }
        terminalInputState.decoder.feed(buf, static_cast<size_t>(n), monotonicMs());
        if (static_cast<size_t>(n) < sizeof buf) {
            terminalInputState.drainedAtMs = monotonicMs();
            return;
        }
    }
}

void takeIn() {
    if (terminalInputState.gone) return;
    drainSignalWake();
    if (leaveSignalled()) {
        leave();
        return;
    }
    readBytes();
    if (terminalInputState.gone) return;
    bool scanNext = false;
    long long now = monotonicMs();
    while (std::optional<int> v = terminalInputState.decoder.next(now)) {
        if (!scanNext && *v == ctrlC) {
            leave();
            return;
        }
        // Ctrl-Z stops the program, as the terminal itself would make it
        // do outside raw mode; it is no key.
        if (!scanNext && *v == Key::CtrlZ) {
            requestStop();
            continue;
        }
        if (scanNext && isPointerScan(*v)) {
            std::optional<KeyDecoder::PointerPlace> place = terminalInputState.decoder.takePointerPlace();
            if (place) terminalInputState.places.push_back(*place);
        }
        scanNext = !scanNext && *v == 0;
        terminalInputState.values.push_back(*v);
    }
}

}  // namespace

long long monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void startTerminalInput(KeyTable table, int escDelayMs) {
    terminalInputState = TerminalInputState{};
    terminalInputState.decoder = KeyDecoder(std::move(table), escDelayMs);
}

void useSingleByteInput(const std::array<int16_t, 128>& table) {
    terminalInputState.decoder.useSingleByteCharacters(table);
}

// A keyboard that went away stays gone.
void stopTerminalInput() {
    bool gone = terminalInputState.gone;
    terminalInputState = TerminalInputState{};
    terminalInputState.gone = gone;
}

void resetTerminalInput() { terminalInputState = TerminalInputState{}; }

bool terminalInputReady() {
    takeIn();
    return terminalInputState.gone || !terminalInputState.values.empty();
}

bool terminalInputHeld() { return terminalInputState.gone || !terminalInputState.values.empty(); }

int takeTerminalInput() {
    if (terminalInputState.afterPrefix) {
        terminalInputState.afterPrefix = false;
        if (!terminalInputState.values.empty()) {
            int scan = terminalInputState.values.front();
            terminalInputState.values.pop_front();
            if (isPointerScan(scan)) notePointerKey(scan);
            return scan;
        }
    }
    if (terminalInputState.gone) return Key::Esc;
    if (terminalInputState.values.empty()) return -1;
    int v = terminalInputState.values.front();
    terminalInputState.values.pop_front();
    terminalInputState.afterPrefix = v == 0;
    return v;
}

bool terminalKeyboardGone() { return terminalInputState.gone; }

bool takeKeyboardProtocolAnswer() {
    if (terminalInputState.answerTaken || !terminalInputState.decoder.protocolAnswered()) return false;
    terminalInputState.answerTaken = true;
    return true;
}

void placePointerCells(WindowPlace place, int consoleRows, int consoleCols) {
    terminalInputState.place = place;
    terminalInputState.consoleRows = consoleRows;
    terminalInputState.consoleCols = consoleCols;
}

int takeCursorStyleAnswer() {
    int style = terminalInputState.decoder.cursorStyleAnswer();
    if (terminalInputState.styleTaken || style < 0) return -1;
    terminalInputState.styleTaken = true;
    return style;
}

void waitTerminalInput(int timeoutMs) {
    int settle = terminalInputState.decoder.msUntilSettled(monotonicMs());
    if (settle >= 0 && (timeoutMs < 0 || settle < timeoutMs)) timeoutMs = settle;
    pollfd fds[2] = {{signalWakeFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    // Once the keyboard is gone standard input may stay readable for ever
    // (end of file); only signals and time are waited for then.
    nfds_t n = terminalInputState.gone ? 1 : 2;
    // What arrived is looked at by the next terminalInputReady().
    int r = poll(fds, n, timeoutMs);
    terminalInputState.drainedAtMs = -1;
    if (n == 2 && r >= 0) terminalInputState.seen = fds[1].revents != 0 ? Seen::Readable : Seen::Empty;
}
