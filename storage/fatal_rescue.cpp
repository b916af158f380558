#include "storage/fatal_rescue.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/message_text.h"
#include "core/messages.h"
#include "storage/user_folder.h"

namespace {

constexpr size_t pathRoom = PATH_MAX + 64;

// One prepared rescue. Two of them, so a commit fills the one the handler
// does not read, and a signal in the middle of a commit still finds the
// last complete one.
struct Prepared {
    std::vector<uint8_t> steps;
    const uint8_t* surplus = nullptr;
    size_t surplusSize = 0;
    FatalRescueRest rest;
    // Folders to try, in order ("" for none): the data folder, made as a
    // save makes it and looked at again before it is used, then the
    // temporary folder.
    char folders[2][pathRoom] = {};
    char stamp[32] = {};  // YYYYMMDD-HHMMSS of the commit, for the name
    // The ladder's own file, shell-quoted, for the way back ("" for none).
    char quotedLadder[2 * pathRoom] = {};
    // What stderr says, in the person's language: looked up here, since the
    // catalogue is no place to go from a signal handler.
    char failedText[200] = {};
    char keptText[200] = {};
    char backText[120] = {};
};

struct FatalRescueState {
    Prepared slots[2];
    volatile sig_atomic_t active = -1;  // the slot the handler reads
    char written[pathRoom] = {};        // the file the handler wrote
    volatile sig_atomic_t outcome = 0;  // 0 nothing tried, 1 written, 2 failed
};

FatalRescueState fatalState;

void copyBounded(char* to, size_t room, const std::string& from) {
    size_t n = from.size() < room - 1 ? from.size() : room - 1;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// What follows runs inside a signal handler: only async-signal-safe calls,
// no allocation, no locale, small buffers on the stack.

// Appends text to buf (size room, holding a string); cut at the end.
void append(char* buf, size_t room, const char* text) {
    size_t at = std::strlen(buf);
    while (*text != '\0' && at + 1 < room) buf[at++] = *text++;
    buf[at] = '\0';
}

void appendNumber(char* buf, size_t room, int n) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && count < 15);
    char text[16];
    for (int i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    text[count] = '\0';
    append(buf, room, text);
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies the rest from its open file to fd, piece by piece through a small
// buffer on the stack.
bool copyRest(int fd, const FatalRescueRest& rest) {
    uint8_t piece[4096];
    for (size_t done = 0; done < rest.size;) {
        size_t want = rest.size - done < sizeof piece ? rest.size - done : sizeof piece;
        ssize_t n = pread(rest.fd, piece, want, static_cast<off_t>(rest.offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !writeAll(fd, piece, static_cast<size_t>(n))) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A new file "domrek-STAMP[-N].tab" in folder, never over another; true
// once the ladder is in it.
bool writeIn(const Prepared& p, const char* folder) {
    for (int n = 1; n < 100; ++n) {
        char path[pathRoom] = {};
        append(path, sizeof path, folder);
        append(path, sizeof path, "/domrek-");
        append(path, sizeof path, p.stamp);
        if (n > 1) {
            append(path, sizeof path, "-");
            appendNumber(path, sizeof path, n);
        }
        append(path, sizeof path, ".tab");
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        bool ok = writeAll(fd, p.steps.data(), p.steps.size()) && writeAll(fd, p.surplus, p.surplusSize) &&
                  (p.rest.fd < 0 || copyRest(fd, p.rest)) && (fsync(fd) == 0 || errno == EINVAL);
        if (close(fd) != 0) ok = false;
        if (!ok) {
            unlink(path);
            return false;
        }
        std::memcpy(fatalState.written, path, sizeof path);
        return true;
    }
    return false;
}

// The data folder as a save would have it: made, private, with whatever
// above it is missing (what is there was looked at when the rescue was
// prepared), and then a folder of the user's that nobody else may write,
// no link.
bool ownFolderNow(const char* folder) {
    char part[pathRoom] = {};
    append(part, sizeof part, folder);
    for (char* slash = std::strchr(part + 1, '/');; slash = std::strchr(slash + 1, '/')) {
        if (slash != nullptr) *slash = '\0';
        if (mkdir(part, 0700) != 0 && errno != EEXIST) return false;
        if (slash == nullptr) break;
        *slash = '/';
    }
    struct stat st;
    return lstat(folder, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Writes text to stderr without ever waiting long: a terminal that does
// not read (a stalled connection) must not keep the process from dying.
// The descriptor is the shell's too, so its blocking mode is put back.
void say(const char* text) {
    int flags = fcntl(STDERR_FILENO, F_GETFL);
    if (flags >= 0) fcntl(STDERR_FILENO, F_SETFL, flags | O_NONBLOCK);
    size_t left = std::strlen(text);
    int waits = 0;
    while (left > 0) {
        ssize_t n = write(STDERR_FILENO, text, left);
        if (n > 0) {
            text += n;
            left -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        pollfd p{STDERR_FILENO, POLLOUT, 0};
        if (n == 0 || errno != EAGAIN || ++waits > 5 || poll(&p, 1, 100) <= 0) break;
    }
    if (flags >= 0) fcntl(STDERR_FILENO, F_SETFL, flags);
}

// text in single quotes, as a shell reads it back.
void sayQuoted(const char* text) {
    say("'");
    char piece[128];
    size_t n = 0;
    for (const char* c = text;; ++c) {
        if (*c == '\0' || *c == '\'' || n == sizeof piece - 1) {
            piece[n] = '\0';
            say(piece);
            n = 0;
        }
        if (*c == '\0') break;
        if (*c == '\'') {
            say("'\\''");
        } else {
            piece[n++] = *c;
        }
    }
    say("'");
}

}  // namespace

void prepareFatalRescue(const std::vector<uint8_t>& steps, const uint8_t* surplus, size_t size,
                        const std::string& ladder, FatalRescueRest rest) {
    int next = fatalState.active == 0 ? 1 : 0;
    Prepared& p = fatalState.slots[next];
    p.steps = steps;
    p.surplus = surplus;
    p.surplusSize = surplus == nullptr ? 0 : size;
    p.rest = rest.size > 0 ? rest : FatalRescueRest{};
    char stamp[32] = "unknown-time";  // not a text: part of a file name
    std::time_t now = std::time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    copyBounded(p.stamp, sizeof p.stamp, stamp);
    // The data folder where what of it is there is the user's own.
    std::string data = userDataFolder();
    copyBounded(p.folders[0], pathRoom, !data.empty() && dataFolderProblem().empty() ? data : std::string());
    const char* tmpdir = std::getenv("TMPDIR");
    copyBounded(p.folders[1], pathRoom, tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp");
    copyBounded(p.quotedLadder, sizeof p.quotedLadder, ladder.empty() ? std::string() : shellQuoted(ladder));
    copyBounded(p.failedText, sizeof p.failedText,
                tr("domrek: the program failed, and the ladder as last committed could not be kept in a file\n"));
    copyBounded(p.keptText, sizeof p.keptText, tr("domrek: the program failed; the ladder as last committed is kept in "));
    copyBounded(p.backText, sizeof p.backText, tr("\ndomrek: to put it back: domrek-tab restore "));
    // Every write to the slot happens before the handler can be sent to it.
    std::atomic_signal_fence(std::memory_order_release);
    fatalState.active = next;
}

void dropFatalRescue() { fatalState.active = -1; }

void writeFatalRescue() {
    int slot = fatalState.active;
    std::atomic_signal_fence(std::memory_order_acquire);
    if (slot < 0 || fatalState.outcome != 0) return;
    const Prepared& p = fatalState.slots[slot];
    fatalState.outcome = 2;
    for (int i = 0; i < 2; ++i) {
        const char* folder = p.folders[i];
        if (folder[0] == '\0' || (i == 0 && !ownFolderNow(folder))) continue;
        if (writeIn(p, folder)) {
            fatalState.outcome = 1;
            return;
        }
    }
}

void reportFatalRescue() {
    int slot = fatalState.active;
    std::atomic_signal_fence(std::memory_order_acquire);
    if (slot < 0 || fatalState.outcome == 0) return;
    if (fatalState.outcome == 2) {
        say(fatalState.slots[slot].failedText);
        return;
    }
    // Piece by piece: a handler keeps its stack small.
    say(fatalState.slots[slot].keptText);
    say(fatalState.written);
    say(fatalState.slots[slot].backText);
    sayQuoted(fatalState.written);
    say(" ");
    const char* ladder = fatalState.slots[slot].quotedLadder;
    say(ladder[0] != '\0' ? ladder : "FILE");  // not a text: the command's word
    say("\n");
}
