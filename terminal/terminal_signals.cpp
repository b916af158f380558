#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <poll.h>
#include <termios.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "terminal/terminal_output.h"

namespace {

// Every signal whose default would end the program with the terminal left
// raw, and that says nothing about the program itself being broken: the
// user leaves as with Esc, and what was committed is saved. SIGPIPE too:
// the program writes to no pipe but its own wake pipe, so one can only
// come from outside. SIGIO is SIGPOLL here. The real-time signals, which
// end the program too, are added when the handlers are installed: their
// range is the C library's to say at run time.
constexpr int leaveSignals[] = {
    SIGHUP,    SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPROF, SIGPIPE, SIGVTALRM, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// SIGXFSZ is not the terminal's: the file writing ignores it itself
// (storage/file_bytes.h), for the calculator and the tool alike.
// Job control: a stop asked for (SIGTSTP, Ctrl-Z) and the continue after
// any stop are dealt with where the program waits.
constexpr int jobSignals[] = {SIGTSTP, SIGCONT};

// Everything a handler touches is set up before the handlers are installed
// and is plain data, so the handlers stay async-signal-safe.
struct SignalState {
    // What the handlers note; cleared when the handlers are installed and
    // again when they are removed.
    struct Flags {
        volatile sig_atomic_t leaving = 0;
        volatile sig_atomic_t resized = 0;
        volatile sig_atomic_t styleChanged = 0;
        volatile sig_atomic_t restored = 0;
        volatile sig_atomic_t stopWanted = 0;
        volatile sig_atomic_t continued = 0;
        volatile sig_atomic_t woken = 0;  // a byte may be in the wake pipe
    };
    Flags flags;
    int wakePipe[2] = {-1, -1};
    termios savedMode{};
    char resetAlways[256] = {};
    char resetStyle[256] = {};
    struct sigaction previous[NSIG] = {};
    bool installed = false;
    void (*beforeRestore)() = nullptr;
    void (*afterRestore)() = nullptr;
};

SignalState signalState;

void wake() {
    int saved = errno;
    signalState.flags.woken = 1;
    if (signalState.wakePipe[1] >= 0) {
        char b = 1;
        ssize_t n = write(signalState.wakePipe[1], &b, 1);
        (void)n;  // a full pipe already wakes the reader
    }
    errno = saved;
}

void onLeave(int) {
    signalState.flags.leaving = 1;
    wake();
}

void onResize(int) {
    signalState.flags.resized = 1;
    wake();
}

void onJobSignal(int sig) {
    if (sig == SIGTSTP) {
        signalState.flags.stopWanted = 1;
    } else {
        signalState.flags.continued = 1;
    }
    wake();
}

// Whether fd takes bytes now.
bool hasRoom(int fd) {
    pollfd p{fd, POLLOUT, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLOUT) != 0;
}

// Writes text without ever waiting: where the terminal does not read, what
// it has not taken is thrown away once to make room, then the rest is given
// up. Only async-signal-safe calls.
void writeAllNow(const char* text) {
    int fd = terminalOutputFd() >= 0 ? terminalOutputFd() : STDOUT_FILENO;
    size_t left = std::strlen(text);
    bool flushed = false;
    while (left > 0) {
        ssize_t n = -1;
        if (hasRoom(fd)) {
            n = write(fd, text, left);
        } else {
            errno = EAGAIN;
        }
        if (n > 0) {
            text += n;
            left -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && !flushed) {
            tcflush(fd, TCOFLUSH);
            flushed = true;
            continue;
        }
        return;
    }
}

void onFatal(int sig, siginfo_t* info, void*) {
    if (signalState.flags.restored == 0) {
        signalState.flags.restored = 1;
        if (signalState.beforeRestore != nullptr) signalState.beforeRestore();
        if (signalState.flags.styleChanged != 0) writeAllNow(signalState.resetStyle);
        writeAllNow(signalState.resetAlways);
        tcsetattr(STDIN_FILENO, TCSANOW, &signalState.savedMode);
        if (signalState.afterRestore != nullptr) signalState.afterRestore();
    }
    // Chain on to what was there before (the default action, or a
    // sanitizer's report). A fault comes back at the same instruction once
    // this handler returns; a signal sent by a process is raised again.
    struct sigaction next = signalState.previous[sig];
    if (next.sa_handler == SIG_IGN) next.sa_handler = SIG_DFL;
    sigaction(sig, &next, nullptr);
    if (info == nullptr || info->si_code <= 0) raise(sig);
}

// Installs a handler for sig, keeping the one it replaces to put back (or
// chain on to) later. fatal handlers get the signal's details.
void setHandler(int sig, void (*handler)(int), void (*fatal)(int, siginfo_t*, void*) = nullptr) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    if (fatal != nullptr) {
        sa.sa_sigaction = fatal;
        sa.sa_flags = SA_SIGINFO;
    } else {
        sa.sa_handler = handler;
        sa.sa_flags = SA_RESTART;
    }
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, &signalState.previous[sig]);
}

// Whether the handler installed for sig now is one of ours.
bool oursInstalled(int sig) {
    struct sigaction now;
    if (sigaction(sig, nullptr, &now) != 0) return false;
    if ((now.sa_flags & SA_SIGINFO) != 0) return now.sa_sigaction == onFatal;
    return now.sa_handler == onLeave || now.sa_handler == onResize || now.sa_handler == onJobSignal;
}

// Puts back the handler sig had before ours, unless another one has been
// installed over ours since (by a library, a sanitizer, the rest of the
// program): that one stays. True when the old one is back.
bool restoreHandler(int sig) {
    if (!oursInstalled(sig)) return false;
    return sigaction(sig, &signalState.previous[sig], nullptr) == 0;
}

void copyBounded(char* to, const char* from) {
    size_t n = from == nullptr ? 0 : std::strlen(from);
    if (n > 255) n = 255;
    if (n > 0) std::memcpy(to, from, n);
    to[n] = '\0';
}

}  // namespace

bool installTerminalSignals(const termios& saved) {
    if (signalState.installed) return true;
    if (pipe(signalState.wakePipe) != 0) return false;
    for (int fd : signalState.wakePipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    signalState.savedMode = saved;
    signalState.flags = SignalState::Flags{};
    for (int sig : leaveSignals) setHandler(sig, onLeave);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < NSIG; ++sig) setHandler(sig, onLeave);
    setHandler(SIGWINCH, onResize);
    for (int sig : jobSignals) setHandler(sig, onJobSignal);
    for (int sig : fatalSignals) setHandler(sig, nullptr, onFatal);
    signalState.installed = true;
    return true;
}

void removeTerminalSignals() {
    if (!signalState.installed) return;
    for (int sig : leaveSignals) {
        // When the terminal goes away, reads fail before the kernel's
        // hang-up signal arrives; that signal may come once the program is
        // on its way out, and must not turn a clean exit (ladder saved,
        // status given) into a kill.
        if (restoreHandler(sig) && sig == SIGHUP && signalState.previous[SIGHUP].sa_handler == SIG_DFL)
            signal(SIGHUP, SIG_IGN);
    }
    for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < NSIG; ++sig) restoreHandler(sig);
    restoreHandler(SIGWINCH);
    for (int sig : jobSignals) restoreHandler(sig);
    for (int sig : fatalSignals) restoreHandler(sig);
    for (int& fd : signalState.wakePipe) {
        close(fd);
        fd = -1;
    }
    signalState.flags = SignalState::Flags{};
    signalState.installed = false;
}

void setFatalSignalHooks(void (*beforeRestore)(), void (*afterRestore)()) {
    signalState.beforeRestore = beforeRestore;
    signalState.afterRestore = afterRestore;
}

void resetTerminalSignals() {
    removeTerminalSignals();
    signalState = SignalState{};
}

void setTerminalResetBytes(const char* always, const char* afterStyleChange) {
    // Set when the terminal is set up and again when its answers arrive,
    // while the handlers are installed: a fatal signal waits until both are
    // whole, so the handler never writes half a sequence.
    sigset_t fatal;
    sigemptyset(&fatal);
    for (int sig : fatalSignals) sigaddset(&fatal, sig);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &fatal, &before);
    copyBounded(signalState.resetAlways, always);
    copyBounded(signalState.resetStyle, afterStyleChange);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void noteCursorStyleChanged() { signalState.flags.styleChanged = 1; }

int signalWakeFd() { return signalState.wakePipe[0]; }

// Read only after a signal came, so the usual step costs no system call.
// The flag is cleared first: a signal during the reads sets it again, and
// the next drain finds at worst an empty pipe.
void drainSignalWake() {
    if (signalState.wakePipe[0] < 0 || signalState.flags.woken == 0) return;
    signalState.flags.woken = 0;
    char buf[64];
    while (read(signalState.wakePipe[0], buf, sizeof buf) > 0) {
    }
}

bool leaveSignalled() { return signalState.flags.leaving != 0; }

bool takeResizeSignal() {
    if (signalState.flags.resized == 0) return false;
    signalState.flags.resized = 0;
    return true;
}

void requestStop() {
    signalState.flags.stopWanted = 1;
    wake();
}

bool stopRequested() { return signalState.flags.stopWanted != 0; }

bool continueSignalled() { return signalState.flags.continued != 0; }

bool takeStopRequest() {
    if (signalState.flags.stopWanted == 0) return false;
    signalState.flags.stopWanted = 0;
    return true;
}

bool takeContinueSignal() {
    if (signalState.flags.continued == 0) return false;
    signalState.flags.continued = 0;
    return true;
}

void stopProgram() {
    // The default action stops the whole process group, as the terminal's
    // own Ctrl-Z would, so a shell waiting on it sees the job stopped. An
    // orphaned group (no shell to come back to) is not stopped at all.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction mine;
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigset_t before;
    sigprocmask(SIG_UNBLOCK, &tstp, &before);
    kill(0, SIGTSTP);
    // Here again after SIGCONT.
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &mine, nullptr);
    signalState.flags.stopWanted = 0;
    signalState.flags.continued = 0;
}
