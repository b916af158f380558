// Putting a rescued ladder back: "domrek-tab restore RESCUE FILE" writes as a
// save does (in place where it must be, the lock, the merge, temporaries of
// killed saves removed) and never rescues anything itself; the way back a
// failed save prints is that command, with both paths from the root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "storage/ladder.h"
#include "tests/calculator_runs.h"
#include "tests/ladder_fixtures.h"
#include "tests/support.h"
#include "tests/tool_run.h"

namespace {

// The worked example with step 1 at 55 %: what a session rescued.
Bytes rescuedLadder() {
    Bytes bytes = workedExampleLadder();
    Bytes one = ladderBytes({{55.0f, {2, 1, 1, 1}}});
    std::copy(one.begin(), one.end(), bytes.begin());
    return bytes;
}

ino_t inodeOf(const char* path) {
    struct stat st {};
    EXPECT_EQ(stat(path, &st), 0) << path;
    return st.st_ino;
}

pid_t goneProcess() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

class Restore : public ::testing::Test {
  protected:
    void SetUp() override { resetLadder(); }
    void TearDown() override {
        setLadderSaveHurry(nullptr);
        resetLadder();
    }
    TempFolder folder;
};

}  // namespace

TEST_F(Restore, PutsTheRescuedLadderBackAsASaveWritesIt) {
    const std::string stale = "domrek.tab.new-" + std::to_string(goneProcess()) + "-0";
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int status;
        const char* said;  // how stderr begins
        Bytes file;        // what domrek.tab holds afterwards
    } cases[] = {
        {"no ladder yet", [] {}, 0, "domrek-tab: wrote domrek.tab from kept.tab\n", rescuedLadder()},
        {"over the ladder there", [] { writeBytes("domrek.tab", workedExampleLadder()); }, 0,
         "domrek-tab: wrote domrek.tab from kept.tab\n", rescuedLadder()},
        {"a temporary of a killed save beside it",
         [&] {
             writeBytes("domrek.tab", workedExampleLadder());
             writeBytes(stale, {1, 2, 3});
         },
         0, "domrek-tab: wrote domrek.tab from kept.tab\n", rescuedLadder()},
        {"a hard-linked ladder, rewritten in place",
         [] {
             writeBytes("domrek.tab", workedExampleLadder());
             ASSERT_EQ(link("domrek.tab", "other-name.tab"), 0);
         },
         0, "domrek-tab: wrote domrek.tab from kept.tab\n", rescuedLadder()},
        {"a folder in its place",
         [] { ASSERT_EQ(mkdir("domrek.tab", 0755), 0); },
         1,
         "domrek-tab: domrek.tab: cannot write the ladder: Is a directory\n",
         {}},
        {"a write-protected ladder",
         [] {
             writeBytes("domrek.tab", workedExampleLadder());
             ASSERT_EQ(chmod("domrek.tab", 0444), 0);
         },
         1, "domrek-tab: domrek.tab: cannot write the ladder: the file is write-protected\n", workedExampleLadder()},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        RescueFolder rescues;
        writeBytes("kept.tab", rescuedLadder());
        c.setUp();
        ino_t before = access("domrek.tab", F_OK) == 0 ? inodeOf("domrek.tab") : 0;
        ToolRun r = runTool({"restore", "kept.tab", "domrek.tab"});
        resetLadder();
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, c.said) << c.name;
        if (!c.file.empty()) {
            EXPECT_EQ(readBytes("domrek.tab"), c.file) << c.name;
        }
        EXPECT_EQ(readBytes("kept.tab"), rescuedLadder()) << c.name << ": the rescue file changed";
        if (access("other-name.tab", F_OK) == 0) {
            EXPECT_EQ(readBytes("other-name.tab"), rescuedLadder()) << c.name << ": the links were split";
            EXPECT_EQ(inodeOf("domrek.tab"), before) << c.name;
        }
        // Nothing is left beside it, and a failed restore rescues nothing:
        // the ladder is in the file it was given.
        for (const std::string& name : dir.names())
            EXPECT_EQ(name.find(".new-"), std::string::npos) << c.name << ": " << name;
        EXPECT_TRUE(rescues.files().empty()) << c.name;
    }
}

TEST_F(Restore, RefusesWhatIsNoRescuedLadder) {
    struct Case {
        const char* name;
        Bytes kept;  // empty: no such file
        const char* said;
    } cases[] = {
        {"no rescue file", {}, "domrek-tab: kept.tab: cannot read the ladder: No such file or directory\n"},
        {"a text table", Bytes{'1', ' ', '0', ' ', '2', ' ', '1', ' ', '1', ' ', '1', '\n', '#', ' ', 'x', '\n'},
         "domrek-tab: kept.tab: holds text, not a ladder file; a text table is made into one with \"domrek-tab "
         "make\"\n"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        if (!c.kept.empty()) writeBytes("kept.tab", c.kept);
        writeBytes("domrek.tab", workedExampleLadder());
        ToolRun r = runTool({"restore", "kept.tab", "domrek.tab"});
        resetLadder();
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, c.said) << c.name;
        EXPECT_EQ(readBytes("domrek.tab"), workedExampleLadder()) << c.name;
    }
}

// Another instance holds the lock and saves step 3 while the restore waits
// for it: the restore takes the lock after it, and the step the rescued
// ladder left as it was keeps that instance's value.
TEST_F(Restore, WaitsForTheLockAndKeepsWhatAnotherInstanceSavedMeanwhile) {
    writeBytes("kept.tab", rescuedLadder());
    writeBytes("domrek.tab", workedExampleLadder());
    static int holder = -1;
    holder = open("domrek.tab", O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // Asked while the restore waits: the other instance writes its step
    // and lets go.
    setLadderSaveHurry([] {
        if (holder >= 0) {
            Bytes theirs = workedExampleLadder();
            Bytes three = ladderBytes({{33.0f, {4, 1, 1, 1}}});
            std::copy(three.begin(), three.end(), theirs.begin() + 24);
            if (pwrite(holder, theirs.data(), theirs.size(), 0) != static_cast<ssize_t>(theirs.size())) {
            }
            close(holder);
            holder = -1;
        }
        return false;
    });
    ToolRun r = runTool({"restore", "kept.tab", "domrek.tab"});
    EXPECT_EQ(holder, -1) << "the restore did not wait for the lock";
    EXPECT_EQ(r.status, 0) << r.err;
    Bytes file = readBytes("domrek.tab");
    EXPECT_EQ(recordAt(file, 1).discount, 55.0f);
    EXPECT_EQ(recordAt(file, 3).discount, 33.0f);
    EXPECT_EQ(recordAt(file, 2).discount, recordAt(workedExampleLadder(), 2).discount);
}

// The way back names both files from the root, also when the ladder's
// folder was removed during the session, and pasted, it puts the ladder
// back.
TEST_F(Restore, TheWayBackAfterAFailedSaveIsTheRestoreCommandWithPathsFromTheRoot) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> whileRunning;
    } cases[] = {
        {"a folder put in the ladder's place",
         [](const std::string&) {
             ASSERT_EQ(unlink("domrek.tab"), 0);
             ASSERT_EQ(mkdir("domrek.tab", 0755), 0);
         }},
        {"the folder removed",
         [](const std::string& place) {
             ASSERT_EQ(unlink("domrek.tab"), 0);
             ASSERT_EQ(rmdir(place.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        RescueFolder rescue;
        writeBytes("domrek.tab", workedExampleLadder());
        std::string ladder = dir.path() + "/domrek.tab";
        Outcome o = runChangingTheLadder(1, "55", [&] { c.whileRunning(dir.path()); });
        EXPECT_EQ(o.status, 1) << c.name << ": " << o.error;
        std::vector<std::string> kept = rescue.files();
        ASSERT_EQ(kept.size(), 1u) << c.name << ": " << o.error;
        std::string wayBack = "domrek-tab restore '" + kept[0] + "' '" + ladder + "'";
        EXPECT_NE(o.error.find("to put it back: " + wayBack + " "), std::string::npos) << c.name << ": " << o.error;
        // Pasted once the way is clear again.
        ASSERT_TRUE(mkdir(dir.path().c_str(), 0700) == 0 || rmdir(ladder.c_str()) == 0) << c.name;
        ToolRun r = runTool({"restore", kept[0], ladder});
        resetLadder();
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        Bytes back = readBytes(ladder);
        ASSERT_EQ(back.size(), workedExampleLadder().size()) << c.name;
        EXPECT_EQ(recordAt(back, 1).discount, 55.0f) << c.name;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
}
