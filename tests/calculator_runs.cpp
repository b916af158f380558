#include "tests/calculator_runs.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/calculator.h"
#include "input/keys.h"
#include "storage/ladder.h"
#include "tests/support.h"

Outcome runChangingTheLadder(int step, const char* discount, const std::function<void()>& afterLoad,
                             const char* ladderFile) {
    TestConsole c;
    if (ladderFile != nullptr) setLadderPath(ladderFile);
    // Where no ladder can be read, a key first closes the notice saying so.
    if (!std::filesystem::is_regular_file(ladderPath())) c.feedKey(' ');
    if (afterLoad) {
        std::string ignored;
        loadCalculatorLadder(&ignored);
        afterLoad();
    }
    c.feedKeys({Key::Enter, 'b'});
    // Step 1 needs no Down; step 3 sends two.
    for (int s = 1; s < step; ++s) c.feedKeys({Key::Down});
    c.feedKeys({Key::CtrlDel});
    c.feedText(discount);
    // Enter answers "Ja" when the editor asks whether to keep steps the
    // ladder cannot use (an empty ladder's next steps); otherwise it opens
    // the menu bar, which the first Esc closes.
    c.feedKeys({Key::F3, Key::Enter, Key::Esc, Key::Esc});
    Outcome o;
    o.status = runCalculator(&o.error);
    return o;
}

Outcome runChangingTheLadderInChild(const std::function<void()>& prepare, int step, const char* discount,
                                    const std::function<void()>& afterLoad, const char* ladderFile) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        prepare();
        Outcome o = runChangingTheLadder(step, discount, afterLoad, ladderFile);
        // The first newline ends the status, so the error text may hold newlines itself.
        std::string msg = std::to_string(o.status) + "\n" + o.error;
        ssize_t w = write(fds[1], msg.data(), msg.size());
        (void)w;
        // _exit keeps the child from returning into the test runner or flushing stdio buffers
        // copied by fork.
        _exit(0);
    }
    // While the parent holds this end open, read never reports end of file.
    close(fds[1]);
    std::string msg;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) msg.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    Outcome o;
    if (WIFEXITED(ws) && WEXITSTATUS(ws) == 3) {
        o.status = 3;
        return o;
    }
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0) << "child crashed";
    // Without a newline the status stays -1.
    size_t nl = msg.find('\n');
    if (nl != std::string::npos) {
        o.status = std::atoi(msg.substr(0, nl).c_str());
        o.error = msg.substr(nl + 1);
    }
    return o;
}

void becomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
    if (geteuid() != 0) {
        if (geteuid() == uid) return;
        _exit(3);
    }
    // The data folder is the user's own, as a person's must be.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && chown(data, uid, gid) != 0) _exit(3);
    if (setgroups(groups.size(), groups.data()) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(3);
}
