// Saving the ladder when the disk, the folder or the file itself works
// against us: the old file is never damaged, the failure comes back as exit
// status 1 with a message, and nothing crashes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/calculator.h"
#include "app/ladder.h"
#include "input/keys.h"
#include "tests/support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// count records with recognisable bytes: discount = step, next steps 1..4.
Bytes ladderBytes(int count) {
    Bytes bytes;
    for (int s = 1; s <= count; ++s) {
        float d = static_cast<float>(s);
        uint8_t rec[12] = {};
        std::memcpy(rec, &d, 4);  // little-endian host, as the file
        for (int k = 0; k < 4; ++k) rec[4 + 2 * k] = static_cast<uint8_t>(k + 1);
        bytes.insert(bytes.end(), rec, rec + 12);
    }
    return bytes;
}

struct Outcome {
    int status = -1;
    std::string error;
};

// One run of the calculator that changes the first discount in the ladder
// editor, commits it with F3 and leaves with Esc.
Outcome runChangingTheLadder() {
    TestConsole c;
    // Where no ladder can be read, a key first closes the notice saying so.
    if (!std::filesystem::is_regular_file(ladderFileName)) c.feedKey(' ');
    c.feedKeys({Key::Enter, 'b', Key::CtrlDel});
    c.feedText("55");
    c.feedKeys({Key::F3, Key::Esc});
    Outcome o;
    o.status = runCalculator(&o.error);
    return o;
}

// The same, in a child process that first calls prepare (drop privileges,
// limit the file size), so the test process itself stays as it was.
Outcome runChangingTheLadderInChild(const std::function<void()>& prepare) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        prepare();
        Outcome o = runChangingTheLadder();
        std::string msg = std::to_string(o.status) + "\n" + o.error;
        ssize_t w = write(fds[1], msg.data(), msg.size());
        (void)w;
        _exit(0);
    }
    close(fds[1]);
    std::string msg;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) msg.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0) << "child crashed";
    Outcome o;
    size_t nl = msg.find('\n');
    if (nl != std::string::npos) {
        o.status = std::atoi(msg.substr(0, nl).c_str());
        o.error = msg.substr(nl + 1);
    }
    return o;
}

}  // namespace

TEST(SaveFailure, ReadOnlyFolderKeepsTheOldFile) {
    TempFolder dir;
    Bytes old = ladderBytes(20);
    writeBytes("domrek.tab", old);
    ASSERT_EQ(chmod(".", 0555), 0);
    // Root writes anywhere, so the run drops to an unprivileged user first.
    Outcome o = runChangingTheLadderInChild([] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    });
    chmod(".", 0755);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.error.find("domrek.tab"), std::string::npos) << o.error;
    EXPECT_EQ(readBytes("domrek.tab"), old);
}

TEST(SaveFailure, FullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    TempFolder dir;
    Bytes old = ladderBytes(31);
    old.insert(old.end(), 1200, 0x5A);
    writeBytes("domrek.tab", old);
    // A file-size limit below the ladder's size makes the write fail the way
    // a full disk does.
    Outcome o = runChangingTheLadderInChild([] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {
            100, 100
        };
        setrlimit(RLIMIT_FSIZE, &lim);
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(o.error.empty());
    EXPECT_EQ(readBytes("domrek.tab"), old);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"domrek.tab"}) << "a temporary file was left behind";
}

TEST(SaveFailure, LadderFileThatIsADirectory) {
    TempFolder dir;
    ASSERT_EQ(mkdir("domrek.tab", 0755), 0);
    writeBytes("domrek.tab/keep", Bytes{'x'});
    Outcome o = runChangingTheLadder();
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(o.error.empty());
    EXPECT_EQ(readBytes("domrek.tab/keep"), Bytes{'x'});
}

TEST(SaveFailure, DanglingLink) {
    TempFolder dir;
    ASSERT_EQ(symlink("nowhere/ladder.tab", "domrek.tab"), 0);
    Outcome o = runChangingTheLadder();
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(o.error.empty());
    char target[64] = {};
    EXPECT_GT(readlink("domrek.tab", target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "nowhere/ladder.tab");
}

TEST(SaveFailure, MegabyteFileKeepsEverythingPastTheEditedSteps) {
    TempFolder dir;
    Bytes old = ladderBytes(31);
    while (old.size() < 1024 * 1024) old.push_back(static_cast<uint8_t>(old.size() * 7));
    writeBytes("domrek.tab", old);
    Outcome o = runChangingTheLadder();
    EXPECT_EQ(o.status, 0) << o.error;
    Bytes now = readBytes("domrek.tab");
    ASSERT_EQ(now.size(), old.size());
    EXPECT_FALSE(std::equal(now.begin(), now.begin() + 4, old.begin()));   // step 1's discount changed
    EXPECT_TRUE(std::equal(now.begin() + 4, now.end(), old.begin() + 4));  // nothing else did
}
