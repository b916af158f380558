// A deadly signal after a commit: the handler keeps the ladder last
// committed in a rescue file, then puts the terminal back, then says on
// stderr where the ladder went and how to put it back, and the process dies
// of the signal. Each run in a child of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "storage/fatal_rescue.h"
#include "storage/ladder.h"
#include "storage/ladder_cells.h"
#include "terminal/terminal_signals.h"
#include "tests/ladder_fixtures.h"
#include "tests/support.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

const char* const terminalReset = "<terminal back>";

struct Death {
    bool signalled = false;
    int signal = 0;
    std::string said;  // what reached the terminal and stderr, in order
};

// A child loads "domrek.tab", sets step 1 to 55 %, commits when commit
// says, and dies of sig (sent, or a real fault for a null sig).
Death dieAfterCommit(int sig, bool commit) {
    const char* out = "said.txt";
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(3);
        termios mode{};
        setTerminalResetBytes(terminalReset, "");
        setFatalSignalHooks(writeFatalRescue, reportFatalRescue);
        if (!installTerminalSignals(mode)) _exit(3);
        setLadderPath(nullptr);
        loadLadder();
        LadderTable edited = currentLadder();
        setStepDiscount(edited, 1, 55.0f);
        if (commit) {
            commitLadder(edited);
        } else {
            setLadderDiscount(1, 55.0f);
        }
        // Changed again but not committed: a crash keeps what was.
        setLadderDiscount(2, 77.0f);
        if (sig != 0) {
            kill(getpid(), sig);
        } else {
            // A store into a page that may only be read: a fault of the
            // processor, not a signal someone sent.
            void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (page == MAP_FAILED) _exit(3);
            *static_cast<volatile int*>(page) = 1;
        }
        _exit(4);
    }
    Death d;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return d;
    d.signalled = WIFSIGNALED(status);
    d.signal = d.signalled ? WTERMSIG(status) : -WEXITSTATUS(status);
    Bytes said = readBytes(out);
    d.said.assign(said.begin(), said.end());
    return d;
}

}  // namespace

TEST(FatalRescue, EveryDeadlySignalAfterACommitKeepsTheCommittedLadder) {
    const int signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, 0};
    for (int sig : signals) {
        std::string name = sig == 0 ? "a real fault" : std::string("signal ") + std::to_string(sig);
        TempFolder dir;
        RescueFolder rescue;
        // Bytes after step 31 are part of the ladder and kept with it.
        Bytes file = numberedRecords(31);
        for (int i = 0; i < 40; ++i) file.push_back(static_cast<uint8_t>(i));
        writeBytes("domrek.tab", file);
        Death d = dieAfterCommit(sig, true);
        EXPECT_TRUE(d.signalled) << name << ": " << d.signal << ": " << d.said;
        if (!sanitized && sig != 0) {
            EXPECT_EQ(d.signal, sig) << name << ": the signal was not passed on";
        }
        std::vector<std::string> kept = rescue.files();
        ASSERT_EQ(kept.size(), 1u) << name << ": " << d.said;
        Bytes expected = file;
        Bytes one = ladderBytes({{55.0f, {0, 0, 1000, 7}}});
        std::copy(one.begin(), one.begin() + 4, expected.begin());
        EXPECT_EQ(readBytes(kept[0]), expected) << name;
        EXPECT_EQ(readBytes("domrek.tab"), file) << name << ": the ladder file itself was touched";
        // Said once the terminal is back, and only once.
        std::string report = "domrek: the program failed; the ladder as last committed is kept in " + kept[0] +
                             "\ndomrek: to put it back: domrek-tab restore '" + kept[0] + "' '" + dir.path() +
                             "/domrek.tab'\n";
        size_t reset = d.said.find(terminalReset);
        size_t at = d.said.find(report);
        EXPECT_NE(reset, std::string::npos) << name << ": " << d.said;
        EXPECT_NE(at, std::string::npos) << name << ": " << d.said;
        EXPECT_LT(reset, at) << name << ": said before the terminal was back";
        EXPECT_EQ(d.said.find("domrek: the program failed", at + 1), std::string::npos) << name << ": " << d.said;
    }
}

// Nothing committed (or the commit saved since): nothing is kept or said.
TEST(FatalRescue, NothingCommittedIsNothingToKeep) {
    TempFolder dir;
    RescueFolder rescue;
    writeBytes("domrek.tab", workedExampleLadder());
    Death d = dieAfterCommit(SIGABRT, false);
    EXPECT_TRUE(d.signalled);
    EXPECT_TRUE(rescue.files().empty());
    EXPECT_EQ(d.said.find("domrek:"), std::string::npos) << d.said;
}
