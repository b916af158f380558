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

namespace {

// Ctrl-C leaves as SIGINT would; the screens have no key of that name.
constexpr int ctrlC = 3;

// The decoder, the getch values decoded and not yet taken, and whether the
// keyboard is gone.
struct State {
    KeyDecoder decoder = KeyDecoder();
    std::deque<int> values;
    bool afterPrefix = false;  // a 0 was read; its scan code comes next
    bool gone = false;
    bool answerTaken = false;  // the keyboard protocol's answer was handed on
    // The places of the pointer keys among the values, in order.
    std::deque<KeyDecoder::PointerPlace> places;
};

State state;

bool isPointerScan(int scan) {
    int key = scan << 8;
    return key == Key::PointerClick || key == Key::PointerSecondary || key == Key::WheelUp || key == Key::WheelDown;
}

// A pointer key handed out: the pointer interface now answers for it.
void notePointerKey(int scan) {
    if (state.places.empty()) return;
    KeyDecoder::PointerPlace place = state.places.front();
    state.places.pop_front();
    notePointerEvent(scan << 8, place.row, place.col);
}

void leave() {
    state.gone = true;
    // Keys typed before the user left are not acted on; only the scan code
    // of a key already half read is still handed out.
    if (state.afterPrefix && !state.values.empty()) {
        int scan = state.values.front();
        state.values.clear();
        state.values.push_back(scan);
        if (!isPointerScan(scan)) state.places.clear();
        while (state.places.size() > 1) state.places.pop_back();
    } else {
        state.values.clear();
        state.places.clear();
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
        state.decoder.feed(buf, static_cast<size_t>(n), monotonicMs());
        if (static_cast<size_t>(n) < sizeof buf) return;
    }
}

void takeIn() {
    if (state.gone) return;
    drainSignalWake();
    if (leaveSignalled()) {
        leave();
        return;
    }
    readBytes();
    if (state.gone) return;
    bool scanNext = false;
    long long now = monotonicMs();
    while (std::optional<int> v = state.decoder.next(now)) {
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
            std::optional<KeyDecoder::PointerPlace> place = state.decoder.takePointerPlace();
            if (place) state.places.push_back(*place);
        }
        scanNext = !scanNext && *v == 0;
        state.values.push_back(*v);
    }
}

}  // namespace

long long monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void startTerminalInput(KeyTable table, int escDelayMs) {
    state = State{};
    state.decoder = KeyDecoder(std::move(table), escDelayMs);
}

void useSingleByteInput(const std::array<int16_t, 128>& table) { state.decoder.useSingleByteCharacters(table); }

// A keyboard that went away stays gone.
void stopTerminalInput() {
    bool gone = state.gone;
    state = State{};
    state.gone = gone;
}

bool terminalInputReady() {
    takeIn();
    return state.gone || !state.values.empty();
}

int takeTerminalInput() {
    if (state.afterPrefix) {
        state.afterPrefix = false;
        if (!state.values.empty()) {
            int scan = state.values.front();
            state.values.pop_front();
            if (isPointerScan(scan)) notePointerKey(scan);
            return scan;
        }
    }
    if (state.gone) return Key::Esc;
    if (state.values.empty()) return -1;
    int v = state.values.front();
    state.values.pop_front();
    state.afterPrefix = v == 0;
    return v;
}

bool terminalKeyboardGone() { return state.gone; }

bool takeKeyboardProtocolAnswer() {
    if (state.answerTaken || !state.decoder.protocolAnswered()) return false;
    state.answerTaken = true;
    return true;
}

void waitTerminalInput(int timeoutMs) {
    int settle = state.decoder.msUntilSettled(monotonicMs());
    if (settle >= 0 && (timeoutMs < 0 || settle < timeoutMs)) timeoutMs = settle;
    pollfd fds[2] = {{signalWakeFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    // Once the keyboard is gone standard input may stay readable for ever
    // (end of file); only signals and time are waited for then.
    nfds_t n = state.gone ? 1 : 2;
    int r = poll(fds, n, timeoutMs);
    (void)r;  // what arrived is looked at by the next terminalInputReady()
}
