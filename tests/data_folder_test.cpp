// A person's data folder is theirs: a save into one that someone else owns
// or may write (from XDG_DATA_HOME, or ~/.local, down to "domrek"), or that
// a link of someone else stands in for, writes nothing there, says which
// folder and why, and keeps the ladder in the temporary folder; a ladder
// already there is not used. With HOME and XDG_DATA_HOME unset, no new
// "domrek.tab" is made in a folder others may write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/calculator.h"
#include "storage/ladder.h"
#include "tests/calculator_runs.h"
#include "tests/ladder_fixtures.h"
#include "tests/support.h"
#include "tests/tool_run.h"

namespace {

void makeFolder(const std::string& path, mode_t mode, uid_t owner = geteuid()) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
    ASSERT_EQ(chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0) << path;
}

// Every name under folder, with its kind, for a before-and-after look.
std::vector<std::string> everythingUnder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        names.push_back(it->path().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> rescueFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : everythingUnder(folder))
        if (name.find("/domrek-") != std::string::npos && name.size() > 4 && name.substr(name.size() - 4) == ".tab")
            found.push_back(name);
    return found;
}

// A session's ladder begun empty with step 1 set to 55 %.
Bytes sessionLadder() {
    Bytes bytes(240, 0);
    Bytes one = ladderBytes({{55.0f, {0, 0, 0, 0}}});
    std::copy(one.begin(), one.begin() + 4, bytes.begin());
    return bytes;
}

struct FolderCase {
    const char* name;
    bool needsRoot;
    // Makes the folders in the test's folder; XDG_DATA_HOME is "data"
    // unless withHome, when HOME is "home" and XDG_DATA_HOME unset.
    std::function<void()> setUp;
    const char* folder;  // the folder refused, below the test's folder
    const char* reason;
    bool withHome = false;
};

const FolderCase foreignFolders[] = {
    {"XDG_DATA_HOME writable by its group", false, [] { makeFolder("data", 0770); }, "data",
     "others may write in it (its group)"},
    {"XDG_DATA_HOME a sticky folder anyone may write", false, [] { makeFolder("data", 01777); }, "data",
     "others may write in it (anyone)"},
    {"the program's folder writable by anyone", false,
     [] {
         makeFolder("data", 0700);
         makeFolder("data/domrek", 0777);
     },
     "data/domrek", "others may write in it (anyone)"},
    {"~/.local/share/domrek writable by its group", false,
     [] {
         makeFolder("home", 0755);
         makeFolder("home/.local", 0700);
         makeFolder("home/.local/share", 0700);
         makeFolder("home/.local/share/domrek", 0775);
     },
     "home/.local/share/domrek", "others may write in it (its group)", true},
    {"~/.local writable by anyone", false,
     [] {
         makeFolder("home", 0755);
         makeFolder("home/.local", 0777);
     },
     "home/.local", "others may write in it (anyone)", true},
    {"XDG_DATA_HOME of another user", true, [] { makeFolder("data", 0755, otherUser); }, "data",
     "a folder of another user"},
    {"the program's folder of another user", true,
     [] {
         makeFolder("data", 0700);
         makeFolder("data/domrek", 0755, otherUser);
     },
     "data/domrek", "a folder of another user"},
    {"the program's folder a link of another user to their own", true,
     [] {
         makeFolder("data", 0700);
         makeFolder("theirs", 0700, otherUser);
         ASSERT_EQ(symlink("../theirs", "data/domrek"), 0);
         ASSERT_EQ(lchown("data/domrek", otherUser, otherGroup), 0);
     },
     "data/domrek", "a symbolic link of another user"},
};

// The environment of a case: XDG_DATA_HOME or HOME as it says, and the
// temporary folder one of the test's own.
struct CaseEnvironment {
    explicit CaseEnvironment(const FolderCase& c, const std::string& root)
        : data("XDG_DATA_HOME", c.withHome ? nullptr : (root + "/data").c_str()),
          home("HOME", c.withHome ? (root + "/home").c_str() : std::getenv("HOME")),
          tmp("TMPDIR", (root + "/tmp").c_str()) {}
    EnvSetting data;
    EnvSetting home;
    EnvSetting tmp;
};

// A case's scene in a folder of its own: "tmp" and "here" (the current
// folder of the run) made, the case's folders set up, its environment set.
struct CaseScene {
    explicit CaseScene(const FolderCase& c) {
        makeFolder("tmp", 0700);
        makeFolder("here", 0700);
        c.setUp();
        data = dir.path() + "/" + (c.withHome ? "home" : "data");
        before = everythingUnder(data);
        env.emplace(c, dir.path());
    }
    TempFolder dir;
    std::string data;                 // the top of the folders of the case
    std::vector<std::string> before;  // what they held before the run
    std::optional<CaseEnvironment> env;
};

}  // namespace

TEST(OwnDataFolder, NothingIsWrittenInADataFolderThatIsNotTheUsersOwn) {
    for (const FolderCase& c : foreignFolders) {
        if (c.needsRoot && geteuid() != 0) continue;
        CaseScene scene(c);
        const TempFolder& dir = scene.dir;
        ASSERT_EQ(chdir("here"), 0);
        Outcome o = runChangingTheLadder();
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        EXPECT_EQ(o.status, 1) << c.name << ": " << o.error;
        std::string named = dir.path() + "/" + c.folder + ": " + c.reason + "; nothing is written there";
        EXPECT_NE(o.error.find(": cannot write the ladder: " + named), std::string::npos) << c.name << ": " << o.error;
        EXPECT_EQ(everythingUnder(scene.data), scene.before) << c.name;
        // The ladder went to the temporary folder, which the way back names.
        std::vector<std::string> kept = rescueFilesIn(dir.path() + "/tmp");
        ASSERT_EQ(kept.size(), 1u) << c.name << ": " << o.error;
        EXPECT_EQ(readBytes(kept[0]), sessionLadder()) << c.name;
        EXPECT_NE(o.error.find("to put it back: domrek-tab restore '" + kept[0] + "' '"), std::string::npos)
            << c.name << ": " << o.error;
        EXPECT_TRUE(everythingUnder(dir.path() + "/here").empty()) << c.name;
    }
}

// A ladder someone else could have put in such a folder is not read: the
// calculator refuses it before the screen is taken, the tool too.
TEST(OwnDataFolder, ALadderInADataFolderThatIsNotTheUsersOwnIsNotUsed) {
    for (const FolderCase& c : foreignFolders) {
        if (c.needsRoot && geteuid() != 0) continue;
        CaseScene scene(c);
        const TempFolder& dir = scene.dir;
        std::string personal = c.withHome ? dir.path() + "/home/.local/share/domrek" : dir.path() + "/data/domrek";
        if (!std::filesystem::exists(personal)) continue;  // only a folder above it is there
        writeBytes(personal + "/domrek.tab", workedExampleLadder());
        ASSERT_EQ(chdir("here"), 0);
        resetLadder();
        std::string error;
        EXPECT_FALSE(loadCalculatorLadder(&error)) << c.name;
        EXPECT_NE(error.find(": not used: " + dir.path() + "/" + c.folder + ": " + c.reason), std::string::npos)
            << c.name << ": " << error;
        ToolRun shown = runTool({"show"});
        EXPECT_EQ(shown.status, 1) << c.name;
        EXPECT_NE(shown.err.find(": not used: "), std::string::npos) << c.name << ": " << shown.err;
        resetLadder();
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        EXPECT_EQ(readBytes(personal + "/domrek.tab"), workedExampleLadder()) << c.name;
    }
}

// The user's own folders, made private at the first save, or a link of the
// user's own to a private folder of theirs: the save goes there.
TEST(OwnDataFolder, TheUsersOwnPrivateFoldersTakeTheLadder) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    } cases[] = {
        {"none there yet", [] {}},
        {"a link of the user's own to a private folder",
         [] {
             makeFolder("data", 0700);
             makeFolder("mine", 0700);
             ASSERT_EQ(symlink("../mine", "data/domrek"), 0);
         }},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        makeFolder("here", 0700);
        c.setUp();
        EnvSetting data("XDG_DATA_HOME", (dir.path() + "/data").c_str());
        ASSERT_EQ(chdir("here"), 0);
        Outcome o = runChangingTheLadder();
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        EXPECT_EQ(o.status, 0) << c.name << ": " << o.error;
        EXPECT_EQ(readBytes("data/domrek/domrek.tab"), sessionLadder()) << c.name;
        struct stat st {};
        ASSERT_EQ(stat("data/domrek", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.name;
    }
}

// HOME and XDG_DATA_HOME unset: the current folder's ladder is the one
// there is, used wherever it lies; a new one is made only in a folder of
// the user's that nobody else may write.
TEST(OwnDataFolder, WithoutHomeANewLadderIsNotMadeInAFolderOthersMayWrite) {
    struct Case {
        const char* name;
        mode_t mode;
        bool ladderThere;
        int status;
    } cases[] = {
        {"a sticky folder anyone may write, no ladder yet", 01777, false, 1},
        {"a folder its group may write, no ladder yet", 0770, false, 1},
        {"a sticky folder anyone may write, the ladder there", 01777, true, 0},
        {"a private folder, no ladder yet", 0700, false, 0},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        makeFolder("tmp", 0700);
        makeFolder("here", c.mode);
        if (c.ladderThere) writeBytes("here/domrek.tab", Bytes(240, 0));
        EnvSetting data("XDG_DATA_HOME", nullptr);
        EnvSetting home("HOME", nullptr);
        EnvSetting tmp("TMPDIR", (dir.path() + "/tmp").c_str());
        ASSERT_EQ(chdir("here"), 0);
        Outcome o = runChangingTheLadder();
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        EXPECT_EQ(o.status, c.status) << c.name << ": " << o.error;
        if (c.status == 0) {
            EXPECT_EQ(readBytes("here/domrek.tab"), sessionLadder()) << c.name;
            continue;
        }
        EXPECT_EQ(o.error.rfind("domrek.tab: cannot write the ladder: a new ladder is not made here: " + dir.path() +
                                    "/here: others may write in it",
                                0),
                  0u)
            << c.name << ": " << o.error;
        EXPECT_FALSE(std::filesystem::exists("here/domrek.tab")) << c.name;
        std::vector<std::string> kept = rescueFilesIn(dir.path() + "/tmp");
        ASSERT_EQ(kept.size(), 1u) << c.name << ": " << o.error;
        EXPECT_EQ(readBytes(kept[0]), sessionLadder()) << c.name;
    }
}
