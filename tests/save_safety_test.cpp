// A save writes the user's ladder and nothing else: never a file someone
// else's symbolic link leads to; the new file takes the old one's access
// lists and extended attributes; a stuck lock holds a save up about two
// seconds, and only briefly when the program is being ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "storage/ladder.h"
#include "storage/ladder_cells.h"
#include "tests/calculator_runs.h"
#include "tests/ladder_fixtures.h"
#include "tests/support.h"
#include "tests/tool_run.h"

namespace {

// The user whose ladder is saved, and a colleague in the same group who
// plants links; the group they share.
constexpr uid_t user = 4444;
constexpr uid_t colleague = 5555;
constexpr gid_t sharedGroup = 2222;

const Bytes victimBytes = {'e', 'x', 'p', 'o', 'r', 't', ' ', 'X', '=', '1', '\n'};

void becomeTheUser() { becomeUser(user, user, {sharedGroup}); }

void makeFolder(const char* name, uid_t owner, gid_t group, mode_t mode) {
    ASSERT_EQ(mkdir(name, 0700), 0) << name;
    ASSERT_EQ(chown(name, owner, group), 0) << name;
    ASSERT_EQ(chmod(name, mode), 0) << name;
}

// A link at name to target, owned by owner, as if owner had made it.
void plantLink(const char* target, const char* name, uid_t owner) {
    ASSERT_EQ(symlink(target, name), 0) << name;
    ASSERT_EQ(lchown(name, owner, sharedGroup), 0) << name;
}

// The folders: the user's home with a file worth attacking, a shared group
// folder (2775), a sticky world-writable one (1777) and the colleague's own.
void makeFolders() {
    ASSERT_EQ(chmod(".", 0755), 0);
    makeFolder("home", user, user, 0755);
    writeBytes("home/.bashrc", victimBytes);
    ASSERT_EQ(chown("home/.bashrc", user, user), 0);
    makeFolder("shared", 0, sharedGroup, 02775);
    makeFolder("tmp", 0, 0, 01777);
    makeFolder("theirs", colleague, colleague, 0755);
    writeBytes("theirs/trap", victimBytes);
    ASSERT_EQ(chown("theirs/trap", colleague, sharedGroup), 0);
    ASSERT_EQ(chmod("theirs/trap", 0664), 0);
}

std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return "(no output)";
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}

std::vector<std::string> namesIn(const char* folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// "domrek-tab restore RESCUE FILE" run as the user (or as this process);
// its exit status.
int restoreAs(bool theUser, const std::string& rescue, const std::string& file) {
    if (!theUser) {
        int status = runTool({"restore", rescue, file}).status;
        resetLadder();
        return status;
    }
    pid_t pid = fork();
    if (pid == 0) {
        becomeTheUser();
        _exit(runTool({"restore", rescue, file}).status);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool haveCommand(const char* name) { return commandOutput(std::string("command -v ") + name).size() > 0; }

}  // namespace

// A link someone else could have planted, before the start or while the
// program runs, in place of the ladder or before there is one: the file it
// leads to stays byte for byte, the session's ladder goes to a rescue file
// and the status is 1; one there at the start is refused before anything is
// typed. The user's own link to their own file is followed.
TEST(PlantedLinks, NoSaveWritesThroughALinkSomeoneElseCouldHavePlanted) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of two users";
    struct Case {
        const char* name;
        const char* folder;            // where the calculator runs
        std::function<void()> before;  // in the folder, before the start
        std::function<void()> afterLoad;
        bool asTheUser;                       // in a child as the user, else as root in this process
        const char* message;                  // how the error begins
        const char* target = "home/.bashrc";  // the file the link leads to
        // Named on the command line: without a ladder in the folder at the
        // start, the person's own one would be used instead.
        const char* named = nullptr;
    } cases[] = {
        {"a colleague's link to their own file in a 2775 group folder", "shared",
         [] { plantLink("../theirs/trap", "domrek.tab", colleague); }, nullptr, true,
         "domrek.tab: not used: a symbolic link of another user", "theirs/trap"},
        {"a colleague's link in a 2775 group folder, there at the start", "shared",
         [] { plantLink("../home/.bashrc", "domrek.tab", colleague); }, nullptr, true, "domrek.tab: not used: "},
        {"a colleague's link put in place of the user's ladder while running", "shared",
         [] {
             writeBytes("domrek.tab", workedExampleLadder());
             ASSERT_EQ(chown("domrek.tab", user, sharedGroup), 0);
             plantLink("../home/.bashrc", "planted", colleague);
         },
         // What the colleague may do in a group folder without the sticky bit.
         [] { ASSERT_EQ(rename("planted", "domrek.tab"), 0); }, true,
         "domrek.tab: cannot write the ladder: a symbolic link of another user"},
        {"a link in a 1777 folder before the ladder exists", "tmp",
         [] { plantLink("../home/.bashrc", "domrek.tab", colleague); }, nullptr, true, "domrek.tab: not used: "},
        {"a link in a 1777 folder planted while running", "tmp", nullptr,
         [] { plantLink("../home/.bashrc", "domrek.tab", colleague); }, false,
         "domrek.tab: cannot write the ladder: a symbolic link of another user", "home/.bashrc", "domrek.tab"},
        {"a colleague's link in their own folder to the user's file", "theirs",
         [] { plantLink("../home/.bashrc", "domrek.tab", colleague); }, nullptr, true,
         "domrek.tab: not used: a symbolic link to a file of someone else"},
        {"the same, made while running", "theirs", nullptr,
         [] { plantLink("../home/.bashrc", "domrek.tab", colleague); }, false,
         "domrek.tab: cannot write the ladder: a symbolic link to a file of someone else", "home/.bashrc",
         "domrek.tab"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        RescueFolder rescue;
        makeFolders();
        ASSERT_EQ(chdir(c.folder), 0);
        if (c.before) c.before();
        Outcome o = c.asTheUser ? runChangingTheLadderInChild(becomeTheUser, 1, "55", c.afterLoad, c.named)
                                : runChangingTheLadder(1, "55", c.afterLoad, c.named);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        ASSERT_NE(o.status, 3) << c.name << ": the child could not become the user";
        EXPECT_EQ(o.status, 1) << c.name;
        EXPECT_EQ(o.error.rfind(c.message, 0), 0u) << c.name << ": " << o.error;
        EXPECT_EQ(readBytes("home/.bashrc"), victimBytes) << c.name;
        EXPECT_EQ(readBytes("theirs/trap"), victimBytes) << c.name;
        struct stat st {};
        ASSERT_EQ(stat(c.target, &st), 0);
        EXPECT_EQ(st.st_uid, std::string(c.target) == "home/.bashrc" ? user : colleague) << c.name;
        EXPECT_EQ(st.st_mode & 0777, std::string(c.target) == "home/.bashrc" ? 0644u : 0664u) << c.name;
        for (const char* folder : {"home", "theirs", "shared", "tmp"})
            for (const std::string& name : namesIn(folder))
                EXPECT_EQ(name.find(".new-"), std::string::npos) << c.name << ": " << folder << "/" << name;
        bool refusedAtStart = o.error.rfind("domrek.tab: not used: ", 0) == 0;
        // Refused at the start nothing was typed, so nothing is rescued;
        // refused at the save the session's ladder is.
        EXPECT_EQ(rescue.files().size(), refusedAtStart ? 0u : 1u) << c.name << ": " << o.error;
        if (!refusedAtStart && !rescue.files().empty()) {
            // The session's whole ladder, never merged with what the link
            // leads to.
            // The worked example at its own length; a ladder begun empty has
            // the editor's twenty steps.
            Bytes expected = std::string(c.folder) == "shared" ? workedExampleLadder() : Bytes(240, 0);
            Bytes discount = ladderBytes({{55.0f, {0, 0, 0, 0}}});
            std::copy(discount.begin(), discount.begin() + 4, expected.begin());
            EXPECT_EQ(readBytes(rescue.files()[0]), expected) << c.name;
            // The way back is the tool, which refuses the link as the save
            // did, pasted as the user: nothing is written through it.
            std::string ladder = dir.path() + "/" + c.folder + "/domrek.tab";
            EXPECT_NE(o.error.find("to put it back: domrek-tab restore '" + rescue.files()[0] + "' '" + ladder + "'"),
                      std::string::npos)
                << c.name << ": " << o.error;
            EXPECT_EQ(restoreAs(c.asTheUser, rescue.files()[0], ladder), 1) << c.name;
            EXPECT_EQ(readBytes("home/.bashrc"), victimBytes) << c.name;
            EXPECT_EQ(readBytes("theirs/trap"), victimBytes) << c.name;
            EXPECT_EQ(readBytes(rescue.files()[0]), expected) << c.name;
        }
    }
}

TEST(PlantedLinks, TheUsersOwnLinkToTheirOwnFileIsFollowedInAGroupFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of two users";
    TempFolder dir;
    RescueFolder rescue;
    makeFolders();
    writeBytes("home/ladder.tab", workedExampleLadder());
    ASSERT_EQ(chown("home/ladder.tab", user, user), 0);
    ASSERT_EQ(chdir("shared"), 0);
    plantLink("../home/ladder.tab", "domrek.tab", user);
    Outcome o = runChangingTheLadderInChild(becomeTheUser);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ASSERT_NE(o.status, 3);
    EXPECT_EQ(o.status, 0) << o.error;
    EXPECT_EQ(recordAt(readBytes("home/ladder.tab"), 1).discount, 55.0f);
    struct stat st {};
    ASSERT_EQ(lstat("shared/domrek.tab", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself was replaced";
    EXPECT_TRUE(rescue.files().empty());
}

// The new file renamed into place carries the old one's access list and
// extended attributes, and nothing the folder would have given a new file.
TEST(SavedAttributes, AccessListsAndExtendedAttributesSurviveASave) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the ladder to another user";
    if (!haveCommand("setfacl") || !haveCommand("getfacl")) GTEST_SKIP() << "needs setfacl and getfacl (package acl)";
    struct Case {
        const char* name;
        const char* folderAcl;  // a default list for the folder, or ""
        const char* fileAcl;    // the ladder's own list, or ""
        bool withNote;          // a user.* attribute on the ladder
    } cases[] = {
        {"a colleague given write", "", "u:5555:rw,g:2222:r", true},
        {"an access list under a folder's default one", "d:u:65534:rwx,d:o::rw", "u:5555:r", false},
        {"no list of its own in a folder with a default one", "d:u:65534:rwx,d:o::rw", "", true},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        RescueFolder rescue;
        ASSERT_EQ(chmod(".", 0777), 0);
        if (*c.folderAcl != '\0') {
            ASSERT_EQ(std::system((std::string("setfacl -m ") + c.folderAcl + " .").c_str()), 0);
        }
        writeBytes("domrek.tab", workedExampleLadder());
        ASSERT_EQ(std::system("setfacl -b domrek.tab"), 0);
        ASSERT_EQ(chown("domrek.tab", user, user), 0);
        ASSERT_EQ(chmod("domrek.tab", 0640), 0);
        if (*c.fileAcl != '\0') {
            ASSERT_EQ(std::system((std::string("setfacl -m ") + c.fileAcl + " domrek.tab").c_str()), 0);
        }
        const char note[] = "kept by the save";
        if (c.withNote) {
            ASSERT_EQ(setxattr("domrek.tab", "user.domrek.note", note, sizeof note, 0), 0);
        }
        std::string acl = commandOutput("getfacl -p domrek.tab 2>&1");
        struct stat before {};
        ASSERT_EQ(stat("domrek.tab", &before), 0);

        Outcome o = runChangingTheLadderInChild(becomeTheUser);
        ASSERT_NE(o.status, 3) << c.name;
        EXPECT_EQ(o.status, 0) << c.name << ": " << o.error;
        EXPECT_EQ(recordAt(readBytes("domrek.tab"), 1).discount, 55.0f) << c.name;
        EXPECT_EQ(commandOutput("getfacl -p domrek.tab 2>&1"), acl) << c.name;
        char got[64] = {};
        ssize_t n = getxattr("domrek.tab", "user.domrek.note", got, sizeof got);
        if (c.withNote) {
            EXPECT_EQ(n, static_cast<ssize_t>(sizeof note)) << c.name;
            EXPECT_STREQ(got, note) << c.name;
        } else {
            EXPECT_EQ(n, -1) << c.name;
        }
        struct stat after {};
        ASSERT_EQ(stat("domrek.tab", &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
        // Copied onto a new file, not kept by writing the old one in place.
        EXPECT_NE(after.st_ino, before.st_ino) << c.name;
    }
}

// A lock nobody gives up holds an ordinary save up about two seconds; when
// the program is being ended only briefly, and the save says it went on
// without the lock.
TEST(SaveLock, AStuckLockIsWaitedOnAboutTwoSecondsAndBrieflyWhenEnding) {
    struct Case {
        const char* name;
        bool (*hurry)();
        double leastSeconds, mostSeconds;
        const char* message;
    } cases[] = {
        {"an ordinary exit", nullptr, 1.5, 4.0, "another instance held it for longer than a moment"},
        {"a program being ended", [] { return true; }, 0.1, 1.4,
         "another instance held it, and the program was told to end"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        writeBytes("domrek.tab", workedExampleLadder());
        resetLadder();
        setLadderSaveHurry(c.hurry);
        loadLadder();
        setLadderDiscount(1, 4.0f);
        int stuck = open("domrek.tab", O_RDONLY);
        ASSERT_EQ(flock(stuck, LOCK_EX), 0);
        auto start = std::chrono::steady_clock::now();
        LadderSave s = saveLadder();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        close(stuck);
        resetLadder();
        EXPECT_TRUE(s.saved) << c.name;
        EXPECT_GE(took, c.leastSeconds) << c.name;
        EXPECT_LE(took, c.mostSeconds) << c.name;
        std::string text;
        for (const std::string& line : s.messages) text += line + "\n";
        EXPECT_NE(text.find(std::string("domrek.tab: could not be locked (") + c.message), std::string::npos)
            << c.name << ": " << text;
        EXPECT_EQ(recordAt(readBytes("domrek.tab"), 1).discount, 4.0f) << c.name;
    }
}
