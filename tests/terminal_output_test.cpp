// Writing to a terminal shared with the shell (no description of our own):
// only once poll has seen room, so a terminal that stops reading never holds
// a write for ever. A poll cut short by a signal has seen nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#if defined(__x86_64__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#endif

#include "terminal/terminal_output.h"

namespace {

#if defined(__x86_64__)
// From now on every poll of one descriptor that does not wait (timeout 0)
// fails with EINTR, as one a signal cut short does; other polls run.
bool interruptEveryQuickPoll() {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_poll, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EINTR & SECCOMP_RET_DATA)),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
#endif

long long nowMs() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A blocking pipe as standard output, filled until it takes no more: a
// terminal that has stopped reading.
bool fullPipeAsOutput() {
    int p[2];
    if (pipe(p) != 0) return false;
    fcntl(p[1], F_SETFL, O_NONBLOCK);
    char block[4096] = {};
    while (write(p[1], block, sizeof block) > 0) {
    }
    fcntl(p[1], F_SETFL, 0);
    return dup2(p[1], STDOUT_FILENO) == STDOUT_FILENO;
}

}  // namespace

TEST(TerminalOutput, AnInterruptedPollDoesNotCountAsRoomToWrite) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the poll is interrupted by a seccomp filter written for x86-64";
#else
    pid_t pid = fork();
    if (pid == 0) {
        closeTerminalOutput();  // standard output itself, shared with the shell
        if (!fullPipeAsOutput()) _exit(3);
        if (!interruptEveryQuickPoll()) _exit(77);
        // A write that waits for the full pipe never comes back on its own.
        alarm(3);
        const std::string frame(100, 'x');
        const char* data = frame.data();
        size_t left = frame.size();
        OutputResult r = writeTerminalOutput(&data, &left, nowMs() + 200);
        _exit(r == OutputResult::TimedOut && left == frame.size() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "seccomp filters cannot be set here";
    EXPECT_FALSE(WIFSIGNALED(status)) << "the write waited for a terminal that does not read";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
#endif
}
