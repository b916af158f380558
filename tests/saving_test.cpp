// Saving beside another instance and in odd folders: what another instance
// saved stays, and the file keeps its links, owner and group wherever the
// safe replace cannot keep them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/calculator.h"
#include "storage/ladder.h"
#include "storage/ladder_cells.h"
#include "tests/calculator_runs.h"
#include "tests/ladder_fixtures.h"
#include "tests/support.h"

namespace {

// A save that went well says which file it wrote, and nothing more.
bool onlySaid(const std::string& messages) {
    // The messages arrive as one string with a newline between them, so a newline anywhere means a
    // second message, such as a warning, followed the expected one.
    return messages.rfind("the ladder is saved in /", 0) == 0 && messages.find('\n') == std::string::npos;
}

// The worked example with step's discount set, as another instance saves it.
Bytes exampleWith(std::initializer_list<std::pair<int, float>> discounts) {
    // Steps count from 1 and a record takes 12 bytes, so step 3 is written over bytes 24 to 35.
    // The step must already exist in the worked example: the copy overwrites and never lengthens
    // the file.
    Bytes bytes = workedExampleLadder();
    for (auto [step, percent] : discounts) {
        Record r = recordAt(bytes, step);
        r.discount = percent;
        Bytes one = ladderBytes({r});
        std::copy(one.begin(), one.end(), bytes.begin() + (step - 1) * 12);
    }
    return bytes;
}

// Puts every message on a line of its own, both for searching a phrase in any of them and for
// showing them all when a check fails.
std::string joined(const LadderSave& s) {
    std::string text;
    for (const std::string& line : s.messages) text += line + "\n";
    return text;
}

// Follows symbolic links, so it describes the file that holds the ladder. A failed stat is
// recorded with EXPECT, since ASSERT cannot be used in a function that returns a value; the caller
// then gets a zeroed struct.
struct stat statOf(const char* path) {
    struct stat st {};
    EXPECT_EQ(stat(path, &st), 0) << path;
    return st;
}

// Gives each test its own folder for the ladder and one for rescue files. The ladder itself is
// held by the process, not by the fixture, which is why it is reset separately.
class Saving : public ::testing::Test {
  protected:
    // Without this a test could start with the steps and unsaved changes of the test before it.
    void SetUp() override { resetLadder(); }
    TempFolder folder;
    RescueFolder rescued;
};

// This session loads the file, another instance saves it, this session saves.
TEST_F(Saving, OnlyThisSessionsChangesGoOntoWhatAnotherInstanceSaved) {
    // mine is the change made in this session after loading; theirs is the whole file as it stands
    // when the save begins; expected is the result of the two. An empty message means that the
    // save must say nothing at all.
    struct Case {
        const char* name;
        std::function<void()> mine;
        Bytes theirs;
        Bytes expected;
        const char* message;  // "" for none
    } cases[] = {
        {"different steps", [] { setLadderDiscount(2, 12.0f); }, exampleWith({{1, 5.0f}}),
         exampleWith({{1, 5.0f}, {2, 12.0f}}), ""},
        {"the same step, another value", [] { setLadderDiscount(1, 7.0f); }, exampleWith({{1, 5.0f}, {3, 21.0f}}),
         exampleWith({{1, 7.0f}, {3, 21.0f}}), "domrek.tab: step 1 also changed in the file since the start"},
        {"the same next step", [] { setLadderNextStep(4, 2, 9); },
         [] {
             // Step 4 begins at byte 36; 4 bytes of discount and two next steps of 2 bytes each
             // put the entry for 2 claims at byte 44. Only its low byte is set, which is enough
             // for a step number this small.
             Bytes b = workedExampleLadder();
             b[3 * 12 + 8] = 8;  // step 4, after 2 claims
             return b;
         }(),
         [] {
             // Both sides changed the same entry: this session's 9 wins over the other's 8, and
             // the message tells the user about it.
             Bytes b = workedExampleLadder();
             b[3 * 12 + 8] = 9;
             return b;
         }(),
         "step 4 also changed"},
        {"a step added by this session", [] { setLadderNextStep(7, 0, 7); }, exampleWith({{2, 11.0f}}),
         [] {
             // Seven steps are 84 bytes, and whatever the resize adds is zero. Byte 76 is step 7's
             // entry for no claims, 72 + 4. The other instance's 11 percent at step 2 has to
             // survive the lengthening.
             Bytes b = exampleWith({{2, 11.0f}});
             b.resize(7 * 12, 0);
             b[6 * 12 + 4] = 7;
             return b;
         }(),
         ""},
        {"the last step removed by this session", [] { setLadderCount(4); }, exampleWith({{2, 11.0f}}),
         [] {
             // Removing steps counts as a change of this session too: the file is cut to 4 steps,
             // 48 bytes, yet keeps the other instance's discount at step 2.
             Bytes b = exampleWith({{2, 11.0f}});
             b.resize(4 * 12);
             return b;
         }(),
         ""},
    };
    // The order matters: the load fixes what this session started from, and only then does the
    // other instance's file replace it. Written before the load, theirs would be the starting
    // point and there would be nothing to merge.
    for (const Case& c : cases) {
        resetLadder();
        writeBytes("domrek.tab", workedExampleLadder());
        loadLadder();
        c.mine();
        writeBytes("domrek.tab", c.theirs);
        LadderSave s = saveLadder();
        EXPECT_TRUE(s.saved) << c.name << ": " << joined(s);
        EXPECT_EQ(readBytes("domrek.tab"), c.expected) << c.name;
        if (*c.message == '\0') {
            // A direct saveLadder reports problems only; the line naming the saved file, which
            // onlySaid looks for, belongs to a run of the whole calculator.
            EXPECT_TRUE(s.messages.empty()) << c.name << ": " << joined(s);
        } else {
            EXPECT_NE(joined(s).find(c.message), std::string::npos) << c.name << ": " << joined(s);
        }
    }
}

// Two calculators in one folder, each a process of its own: both start,
// each commits a change to another step, they leave in either order.
TEST_F(Saving, TwoInstancesLeavingInEitherOrderKeepBothChanges) {
    // Runs both orders, because the instance that leaves last is the one that has to merge, and
    // each should be tried in that place.
    for (bool firstLeavesFirst : {true, false}) {
        writeBytes("domrek.tab", workedExampleLadder());
        // One pair of pipes per child: go carries the parent's permission to save, ready the
        // child's word that it has loaded. In each pipe index 0 is the reading end and 1 the
        // writing end.
        int go[2][2];
        int ready[2][2];
        pid_t pids[2];
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(pipe(go[i]), 0);
            ASSERT_EQ(pipe(ready[i]), 0);
            // A fork gives each instance its own copy of the ladder in memory, which two runs in
            // one process could not have.
            pids[i] = fork();
            if (pids[i] == 0) {
                char byte = 0;
                // Child 0 sets step 1 to 55 and child 1 sets step 2 to 66. The callback runs
                // between the load and the save, so the child stops there with the old file in
                // memory.
                Outcome o = runChangingTheLadder(i + 1, i == 0 ? "55" : "66", [&] {
                    // Loaded: say so and wait for the turn to save.
                    if (write(ready[i][1], "r", 1) != 1 || read(go[i][0], &byte, 1) != 1) _exit(4);
                });
                // Leaves with _exit so that the child does not carry on with the parent's test or
                // its cleanup. Code 5 is a failed or talkative save, 4 a broken pipe.
                _exit(o.status == 0 && onlySaid(o.error) ? 0 : 5);
            }
        }
        char byte = 0;
        // Both children must have loaded before either may save. Otherwise the later one could
        // load the earlier one's result, and the test would pass without any merging.
        for (int i = 0; i < 2; ++i) ASSERT_EQ(read(ready[i][0], &byte, 1), 1);
        for (int turn = 0; turn < 2; ++turn) {
            // With firstLeavesFirst false, turn 0 picks child 1 and turn 1 picks child 0.
            int i = firstLeavesFirst ? turn : 1 - turn;
            ASSERT_EQ(write(go[i][1], "g", 1), 1);
            int status = 0;
            // Waiting for the exit before the next turn keeps the two saves from overlapping, so
            // the order is the one asked for.
            waitpid(pids[i], &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "instance " << i << " status " << status;
        }
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k) {
                close(go[i][k]);
                close(ready[i][k]);
            }
        Bytes expected = exampleWith({{1, 55.0f}, {2, 66.0f}});
        EXPECT_EQ(readBytes("domrek.tab"), expected) << (firstLeavesFirst ? "first" : "second") << " left first";
    }
}

// flock ties a lock to the open file, not to the process, so a separate open here can stand in for
// another instance.
TEST_F(Saving, ASaveWaitsForAnotherInstancesLockAndGoesOnWithoutAStuckOne) {
    writeBytes("domrek.tab", workedExampleLadder());
    loadLadder();
    setLadderDiscount(1, 3.0f);
    int other = open("domrek.tab", O_RDONLY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    // Closing the only descriptor gives the lock up after 0.2 seconds, while the save is already
    // waiting in the main thread. Such a short wait must go unmentioned.
    std::thread release([other] {
        usleep(200 * 1000);
        close(other);
    });
    LadderSave s = saveLadder();
    release.join();
    EXPECT_TRUE(s.saved);
    EXPECT_TRUE(s.messages.empty()) << joined(s);
    EXPECT_EQ(readBytes("domrek.tab"), exampleWith({{1, 3.0f}}));

    // A lock nobody gives up: the save goes on after a short wait and says so.
    int stuck = open("domrek.tab", O_RDONLY);
    ASSERT_EQ(flock(stuck, LOCK_EX), 0);
    setLadderDiscount(1, 4.0f);
    s = saveLadder();
    close(stuck);
    EXPECT_TRUE(s.saved);
    EXPECT_NE(joined(s).find("domrek.tab: could not be locked (another instance held it for longer than a moment)"),
              std::string::npos)
        << joined(s);
    EXPECT_EQ(readBytes("domrek.tab"), exampleWith({{1, 4.0f}}));
}

// Where a new file beside it could not stand in for the old one, the file
// is rewritten in place: same inode, links, owner and group.
TEST_F(Saving, WhereTheSafeReplaceCannotBeDoneTheFileIsWrittenInPlace) {
    // With a NAME_MAX of 255 the name has 251 characters. It is valid itself, but even the
    // shortest suffix of the form ".new-1-0" adds 8 and makes 259, so no temporary file can be
    // made beside it.
    const std::string longName(NAME_MAX - 4, 'n');
    // setUp arranges the files with the test's own rights; inChild, where given, drops to another
    // user in a child process before the run. sameInode tells the two ways of saving apart: a
    // rewrite in place keeps the inode, a replace brings a new one.
    struct Case {
        const char* name;
        const char* path;  // what the calculator opens
        const char* file;  // the file that holds the ladder
        std::function<void()> setUp;
        std::function<void()> inChild;
        bool sameInode;
    } cases[] = {
        {"a writable file in a folder the user cannot write", "domrek.tab", "domrek.tab",
         [] {
             // The new owner may write the file but can create nothing in a folder of mode 0555.
             // The run has to be made as that user, since root is not held back by modes.
             ASSERT_EQ(chown("domrek.tab", otherUser, otherGroup), 0);
             ASSERT_EQ(chmod(".", 0555), 0);
         },
         [] { becomeUser(otherUser, otherGroup); }, true},
        {"a link into such a folder", "domrek.tab", "locked/ladder.tab",
         [] {
             ASSERT_EQ(chmod(".", 0755), 0);
             ASSERT_EQ(mkdir("locked", 0755), 0);
             ASSERT_EQ(rename("domrek.tab", "locked/ladder.tab"), 0);
             ASSERT_EQ(symlink("locked/ladder.tab", "domrek.tab"), 0);
             // The user's own link, as a link to their own file must be.
             ASSERT_EQ(lchown("domrek.tab", otherUser, otherGroup), 0);
             // The target's folder is what counts here: the user may write the ladder, but cannot
             // create a new file beside it.
             ASSERT_EQ(chown("locked/ladder.tab", otherUser, otherGroup), 0);
             ASSERT_EQ(chmod("locked", 0555), 0);
         },
         [] { becomeUser(otherUser, otherGroup); }, true},
        {"a link to a name too long for a suffix", "domrek.tab", longName.c_str(),
         [&] {
             ASSERT_EQ(rename("domrek.tab", longName.c_str()), 0);
             ASSERT_EQ(symlink(longName.c_str(), "domrek.tab"), 0);
         },
         nullptr, true},
        {"a file with another hard link", "domrek.tab", "other-name.tab",
         [] { ASSERT_EQ(link("domrek.tab", "other-name.tab"), 0); }, nullptr, true},
        {"a colleague's file in a shared group folder", "domrek.tab", "domrek.tab",
         [] {
             // User 4444 may write only through group 2222. The folder lets anyone create files,
             // so ownership alone rules the replace out: a new file would belong to 4444, and an
             // ordinary user cannot give it to 1111.
             ASSERT_EQ(chown("domrek.tab", 1111, 2222), 0);
             ASSERT_EQ(chmod("domrek.tab", 0664), 0);
             ASSERT_EQ(chmod(".", 0777), 0);
         },
         [] { becomeUser(4444, 4444, {2222}); }, true},
        // The user's own file with the group's id: a new file can take that
        // group (theirs too), so the safe replace is used and keeps it.
        {"the user's own file of a shared group", "domrek.tab", "domrek.tab",
         [] {
             ASSERT_EQ(chown("domrek.tab", 4444, 2222), 0);
             ASSERT_EQ(chmod(".", 0777), 0);
         },
         [] { becomeUser(4444, 4444, {2222}); }, false},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        RescueFolder rescue;
        writeBytes("domrek.tab", workedExampleLadder());
        c.setUp();
        // Taken after setUp, which changes the owner, mode and links that the save must preserve.
        struct stat before = statOf(c.file);
        Outcome o = c.inChild ? runChangingTheLadderInChild(c.inChild) : runChangingTheLadder();
        // Makes the folders writable again for the cleanup. The results go unchecked because only
        // one case has a "locked" folder.
        chmod(".", 0755);
        chmod("locked", 0755);
        ASSERT_NE(o.status, 3) << c.name << ": the child could not become the user";
        EXPECT_EQ(o.status, 0) << c.name << ": " << o.error;
        EXPECT_TRUE(onlySaid(o.error)) << c.name << ": " << o.error;
        Bytes expected = exampleWith({{1, 55.0f}});
        EXPECT_EQ(readBytes(c.file), expected) << c.name;
        struct stat after = statOf(c.file);
        EXPECT_EQ(after.st_ino == before.st_ino, c.sameInode) << c.name;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.name;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        // In the hard link case this stays 2; a replace would have left other-name.tab alone with
        // the old ladder.
        EXPECT_EQ(after.st_nlink, before.st_nlink) << c.name;
        EXPECT_TRUE(rescue.files().empty()) << c.name;
        for (const std::string& name : dir.names())
            EXPECT_EQ(name.find(".new-"), std::string::npos) << c.name << ": " << name;
    }
}

TEST_F(Saving, AnExistingLadderThatCannotBeReadIsRefusedAtStart) {
    writeBytes("domrek.tab", workedExampleLadder());
    ASSERT_EQ(chmod("domrek.tab", 0000), 0);
    ASSERT_EQ(chmod(".", 0777), 0);
    Outcome o = runChangingTheLadderInChild([] { becomeUser(otherUser, otherGroup); });
    ASSERT_NE(o.status, 3);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.error, "domrek.tab: cannot read the ladder: Permission denied");
    chmod("domrek.tab", 0644);
    EXPECT_EQ(readBytes("domrek.tab"), workedExampleLadder());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"domrek.tab"});
    EXPECT_TRUE(rescued.files().empty());

    // Nothing was drawn: the screen was never taken. The data folder the
    // child was given is this user's again.
    ASSERT_EQ(chown(rescued.path().c_str(), geteuid(), getegid()), 0);
    resetLadder();
    std::string error;
    EXPECT_TRUE(loadCalculatorLadder(&error)) << error;  // root reads it; a missing file is fine too
    ASSERT_EQ(unlink("domrek.tab"), 0);
    EXPECT_TRUE(loadCalculatorLadder(&error)) << error;
}

// Temporaries are named after the ladder, the saving process's id and a number. Of all the files
// made here just one may go: it has exactly that form, its process is gone, and it is a regular
// file of the same user.
TEST_F(Saving, TemporariesOfKilledSavesGoAtTheNextSave) {
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    // Reaping the child matters: until then its id still exists as a zombie, and the process would
    // look alive.
    waitpid(dead, nullptr, 0);
    std::string deadName = "domrek.tab.new-" + std::to_string(dead) + "-0";
    // The parent of the test process is still running, so this file could belong to a save in
    // progress.
    std::string liveName = "domrek.tab.new-" + std::to_string(getppid()) + "-0";
    std::string othersName = "domrek.tab.new-" + std::to_string(dead) + "-1";
    std::string linkName = "domrek.tab.new-" + std::to_string(dead) + "-2";
    std::string unlikeName = "domrek.tab.new-" + std::to_string(dead) + "-x";
    // Names that only begin or end like ours: another file's, a copy's.
    std::string otherFileName = "other.tab.new-" + std::to_string(dead) + "-0";
    std::string copyName = deadName + ".keep";
    std::string prefixName = "my" + deadName;
    for (const std::string& name : {deadName, liveName, othersName, unlikeName, otherFileName, copyName, prefixName})
        writeBytes(name, Bytes(300, 1));
    // Done after the writing, so that this file differs from deadName in its owner besides its
    // number.
    ASSERT_EQ(chown(othersName.c_str(), otherUser, otherGroup), 0);
    ASSERT_EQ(symlink("domrek.tab", linkName.c_str()), 0);
    writeBytes("domrek.tab", workedExampleLadder());
    loadLadder();
    setLadderDiscount(1, 1.0f);
    LadderSave save = saveLadder();
    ASSERT_TRUE(save.saved) << (save.messages.empty() ? "" : save.messages[0]);
    // Everything but deadName. The link stays as well, although its name fits and its process is
    // dead.
    std::vector<std::string> expected = {"domrek.tab", liveName,      othersName, linkName,
                                         unlikeName,   otherFileName, copyName,   prefixName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names(), expected);
}

}  // namespace
