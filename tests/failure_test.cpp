// Saving the ladder when the disk, the folder or the file itself works
// against us: the old file is never damaged, the session's ladder goes to a
// rescue file, the failure comes back as exit status 1 with a message that
// says why and where the ladder is, and nothing crashes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/ladder_text.h"
#include "storage/ladder.h"
#include "storage/rescue_file.h"
#include "tests/calculator_runs.h"
#include "tests/ladder_fixtures.h"
#include "tests/support.h"

namespace {

// count records with recognisable bytes: discount = step, next steps 1..4.
Bytes countedLadder(int count) {
    std::vector<Record> records;
    for (int s = 1; s <= count; ++s) records.push_back({static_cast<float>(s), {1, 2, 3, 4}});
    return ::ladderBytes(records);
}

// The ladder with step 1's discount at 55, as runChangingTheLadder leaves it.
Bytes withStep1At55(Bytes bytes) {
    Bytes step1 = ladderBytes({{55.0f, {1, 2, 3, 4}}});
    std::copy(step1.begin(), step1.begin() + 4, bytes.begin());
    return bytes;
}

void limitFileSize(rlim_t soft, rlim_t hard) {
    struct rlimit lim {
        soft, hard
    };
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
}

}  // namespace

// Each way the file cannot take the ladder: the old one (if any) stays as
// it was, the session's ladder is in the one rescue file the message names,
// and no temporary file is left beside the file.
TEST(SaveFailure, EveryFailedSaveKeepsTheLadderInARescueFile) {
    const Bytes big = [] {
        Bytes b = countedLadder(31);
        b.insert(b.end(), 1200, 0x5A);
        return b;
    }();
    struct Case {
        const char* name;
        Bytes old;  // written as "domrek.tab" unless empty
        std::function<void()> setUp;
        std::function<void()> inChild;  // nullptr: run in this process
        const char* reason;
        // Set up once the ladder is loaded: what is there at start is
        // refused before the screen is taken.
        bool whileRunning = false;
    } cases[] = {
        {"a file and folder the user may not write", countedLadder(20), [] { ASSERT_EQ(chmod(".", 0555), 0); },
         [] { becomeUser(otherUser, otherGroup); }, "the file is write-protected"},
        {"a file without any write bit, even for root", countedLadder(20),
         [] { ASSERT_EQ(chmod("domrek.tab", 0444), 0); }, nullptr, "the file is write-protected"},
        {"a directory in the file's place",
         {},
         [] {
             // Named, so the session saves here though the folder had no ladder at start.
             setLadderPath("domrek.tab");
             ASSERT_EQ(mkdir("domrek.tab", 0755), 0);
             writeBytes("domrek.tab/keep", Bytes{'x'});
         },
         nullptr,
         "Is a directory",
         true},
        {"a device in the file's place",
         {},
         [] {
             setLadderPath("domrek.tab");
             ASSERT_EQ(symlink("/dev/null", "domrek.tab"), 0);
         },
         nullptr,
         "not a regular file",
         true},
        {"a dangling link",
         {},
         [] { ASSERT_EQ(symlink("nowhere/ladder.tab", "domrek.tab"), 0); },
         nullptr,
         "broken symbolic link"},
        // The program ignores SIGXFSZ itself: the write fails with EFBIG like
        // a full disk, and the rescue may go up to the hard limit.
        {"a file-size limit", big, nullptr, [] { limitFileSize(100, RLIM_INFINITY); }, "File too large"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        RescueFolder rescue;
        if (!c.old.empty()) writeBytes("domrek.tab", c.old);
        if (c.setUp && !c.whileRunning) c.setUp();
        Outcome o = c.inChild        ? runChangingTheLadderInChild(c.inChild)
                    : c.whileRunning ? runChangingTheLadder(1, "55", c.setUp)
                                     : runChangingTheLadder();
        chmod(".", 0755);
        if (o.status == 3) {
            ADD_FAILURE() << c.name << ": the child could not prepare";
            continue;
        }
        EXPECT_EQ(o.status, 1) << c.name;
        EXPECT_EQ(o.error.rfind(std::string("domrek.tab: cannot write the ladder: ") + c.reason, 0), 0u)
            << c.name << ": " << o.error;
        std::vector<std::string> kept = rescue.files();
        ASSERT_EQ(kept.size(), 1u) << c.name << ": " << o.error;
        EXPECT_NE(o.error.find("kept in " + kept[0]), std::string::npos) << o.error;
        EXPECT_NE(o.error.find("to put it back: domrek-tab restore '" + kept[0] + "' '" + dir.path() + "/domrek.tab'"),
                  std::string::npos)
            << o.error;
        // Without a file the editor's commit leaves 20 steps, all but step 1 zero.
        Bytes expected = withStep1At55(c.old.empty() ? Bytes(240) : c.old);
        EXPECT_EQ(readBytes(kept[0]), expected) << c.name;
        if (!c.old.empty()) {
            EXPECT_EQ(readBytes("domrek.tab"), c.old) << c.name;
        }
        std::vector<std::string> names = dir.names();
        EXPECT_EQ(names, std::vector<std::string>{"domrek.tab"}) << c.name << ": a temporary file was left";
    }
}

// Something that is no ladder file in its place at start: refused before
// the screen is taken, so no session's edits can be lost on it.
TEST(SaveFailure, ADirectoryDeviceOrTextInTheFilesPlaceIsRefusedAtStart) {
    const struct {
        const char* name;
        std::function<void()> setUp;
        const char* message;
    } cases[] = {
        {"a directory", [] { ASSERT_EQ(mkdir("domrek.tab", 0755), 0); },
         "domrek.tab: cannot read the ladder: Is a directory"},
        {"a device", [] { ASSERT_EQ(symlink("/dev/null", "domrek.tab"), 0); },
         "domrek.tab: cannot read the ladder: not a regular file"},
        {"a text table",
         [] { writeBytes("domrek.tab", readBytes(std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.txt")); },
         "domrek.tab: holds text, not a ladder file; to make one from a text table, keep the table under another "
         "name and run: domrek-tab make TABLE 'domrek.tab'"},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        RescueFolder rescue;
        c.setUp();
        Outcome o = runChangingTheLadder();
        EXPECT_EQ(o.status, 1) << c.name;
        EXPECT_EQ(o.error, c.message) << c.name;
        EXPECT_TRUE(rescue.files().empty()) << c.name;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"domrek.tab"}) << c.name;
    }
}

TEST(SaveFailure, AFolderRemovedWhileRunningStillRescuesTheLadder) {
    TempFolder dir;
    RescueFolder rescue;
    std::string gone = dir.path() + "/work";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    writeBytes("domrek.tab", countedLadder(20));
    Outcome o = runChangingTheLadder(1, "55", [&] {
        ASSERT_EQ(unlink("domrek.tab"), 0);
        ASSERT_EQ(rmdir(gone.c_str()), 0);
    });
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.error.rfind("domrek.tab: cannot write the ladder: No such file or directory", 0), 0u) << o.error;
    ASSERT_EQ(rescue.files().size(), 1u) << o.error;
    EXPECT_EQ(readBytes(rescue.files()[0]), withStep1At55(countedLadder(20)));
}

TEST(SaveFailure, WhenNoFileCanHoldTheLadderTheMessageHoldsItAsText) {
    TempFolder dir;
    RescueFolder rescue;
    Bytes old = countedLadder(31);
    old.insert(old.end(), 1200, 0x5A);
    writeBytes("domrek.tab", old);
    // A hard limit holds for the rescue file as well. The signal is not
    // ignored here: the program must do that itself.
    Outcome o = runChangingTheLadderInChild([] { limitFileSize(100, 100); });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.error.rfind("domrek.tab: cannot write the ladder: File too large\n", 0), 0u) << o.error;
    EXPECT_NE(o.error.find("this session's changes are lost"), std::string::npos) << o.error;
    EXPECT_TRUE(rescue.files().empty());
    EXPECT_EQ(readBytes("domrek.tab"), old);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"domrek.tab"}) << "a temporary file was left behind";
    // The table in the message is the session's ladder: read back as the
    // tool reads it, it gives the 31 steps with the edit.
    size_t at = o.error.find("# Ladder");
    ASSERT_NE(at, std::string::npos) << o.error;
    std::vector<LadderStep> steps;
    std::string fault;
    ASSERT_TRUE(parseLadderText(o.error.substr(at), "message", &steps, &fault)) << fault;
    TestConsole con;
    setLadderSteps(steps);
    Bytes expected = withStep1At55(countedLadder(31));
    EXPECT_EQ(encodeLadder(currentLadder()), expected);
}

TEST(SaveFailure, MegabyteFileKeepsEverythingPastTheEditedSteps) {
    TempFolder dir;
    Bytes old = countedLadder(31);
    while (old.size() < 1024 * 1024) old.push_back(static_cast<uint8_t>(old.size() * 7));
    writeBytes("domrek.tab", old);
    Outcome o = runChangingTheLadder();
    EXPECT_EQ(o.status, 0) << o.error;
    EXPECT_EQ(readBytes("domrek.tab"), withStep1At55(old));
}

// Rescues made in the same second each get a file of their own: a second
// one never overwrites the first.
TEST(SaveFailure, RescuesInTheSameSecondKeepEachLadder) {
    TempFolder dir;
    RescueFolder rescue;
    std::vector<std::string> kept;
    for (int k = 1; k <= 3; ++k) {
        std::string problem;
        kept.push_back(keepRescueCopy(countedLadder(k), &problem));
        ASSERT_FALSE(kept.back().empty()) << problem;
    }
    EXPECT_EQ(rescue.files().size(), 3u);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(readBytes(kept[k - 1]), countedLadder(k)) << kept[k - 1];
    // Named for the second, and the later ones of that second numbered.
    std::string first = kept[0].substr(0, kept[0].size() - 4);
    if (kept[1].rfind(first, 0) == 0) {
        EXPECT_EQ(kept[1], first + "-2.tab");
    }
}
