// One ladder per person: where it lives, when it is used instead of a
// "domrek.tab" here, and that a session's edit lands in it and is found
// again from another folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/ladder_notice.h"
#include "input/keys.h"
#include "storage/ladder.h"
#include "storage/user_folder.h"
#include "tests/scenario.h"
#include "tests/support.h"

using namespace scenario;

TEST(PersonalLadder, LivesUnderXdgDataHomeElseHomeAndOnlyAbsolutePathsCount) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* path;
    } cases[] = {
        {"/data", "/home/an", "/data/domrek/domrek.tab"},
        {"/data/", "/home/an", "/data/domrek/domrek.tab"},
        {nullptr, "/home/an", "/home/an/.local/share/domrek/domrek.tab"},
        {"", "/home/an", "/home/an/.local/share/domrek/domrek.tab"},
        {"data", "/home/an", "/home/an/.local/share/domrek/domrek.tab"},  // not absolute: ignored
        {"data", "home", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        EnvSetting xdg("XDG_DATA_HOME", c.xdg);
        EnvSetting home("HOME", c.home);
        EXPECT_EQ(personalLadderPath(), c.path) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(PersonalLadder, ALadderHereComesFirstThenThePersonsOwn) {
    TempFolder folder;
    const std::string own = std::string(std::getenv("XDG_DATA_HOME")) + "/domrek/domrek.tab";
    EXPECT_EQ(defaultLadderPath(), own);
    // Anything by that name here is the one used, so a file that cannot be
    // read is refused rather than passed over.
    ASSERT_EQ(symlink("nowhere", "domrek.tab"), 0);
    EXPECT_EQ(defaultLadderPath(), "domrek.tab");
    ASSERT_EQ(unlink("domrek.tab"), 0);
    {
        EnvSetting xdg("XDG_DATA_HOME", nullptr);
        EnvSetting home("HOME", nullptr);
        EXPECT_EQ(defaultLadderPath(), "domrek.tab");
    }
    // A named file comes before both.
    setLadderPath("elders.tab");
    chooseLadderPath();
    EXPECT_STREQ(ladderPath(), "elders.tab");
    setLadderPath(nullptr);
    chooseLadderPath();
    EXPECT_EQ(ladderPath(), own);
}

TEST(PersonalLadder, AnEditWithoutALadderHereIsSavedThereAndFoundFromAnotherFolder) {
    RescueFolder data;  // the person's data folder, kept across both folders
    const std::string own = data.path() + "/domrek/domrek.tab";
    std::string saved;
    {
        TempFolder first;
        EnvSetting xdg("XDG_DATA_HOME", data.path().c_str());
        TestConsole con;
        // The notice, then step 1's discount set to 35 in the editor, kept
        // although the new ladder's next steps are not filled in yet.
        con.feedKeys({' ', Key::Enter, 'b', Key::CtrlDel});
        con.feedText("35");
        con.feedKeys({Key::F3, 'j', Key::F3});
        EXPECT_EQ(runCalculator(&saved), 0) << saved;
        EXPECT_EQ(first.names(), std::vector<std::string>{});
    }
    EXPECT_EQ(saved, "the ladder is saved in " + own);
    struct stat st;
    ASSERT_EQ(stat((data.path() + "/domrek").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    Bytes file = readBytes(own);
    ASSERT_EQ(file.size(), 240u);
    EXPECT_EQ(recordAt(file, 1).discount, 35.0f);

    TempFolder second;
    EnvSetting xdg("XDG_DATA_HOME", data.path().c_str());
    TestConsole con;
    con.feedText("1000");
    con.feedKeys({Key::Tab});
    std::vector<Screen> shots;
    watchKeys(con, [&](int) { shots.push_back(takeScreen(con)); });
    std::string said;
    EXPECT_EQ(runCalculator(&said), 0);
    con.setOnRead(nullptr);
    ASSERT_EQ(shots.size(), 6u);
    EXPECT_EQ(shots[5].row(8).substr(0, 38), "  Netto jaarpremie . . . . . :  650.00");
    EXPECT_EQ(said, "");
}

TEST(PersonalLadder, TheFileInUseIsShownFromTheRootAndCutFromTheLeft) {
    TempFolder folder;
    setLadderPath("domrek.tab");
    const std::string full = folder.path() + "/domrek.tab";
    EXPECT_EQ(ladderFileShown(200), full);
    std::string cut = ladderFileShown(20);
    EXPECT_EQ(cut, "..." + full.substr(full.size() - 17));
    EXPECT_EQ(ladderFileShown(2), "ab");  // too narrow for "...": the last characters
    setLadderPath("/a\nb/domrek.tab");
    EXPECT_EQ(ladderFileShown(80), "/a?b/domrek.tab");
    setLadderPath(nullptr);
}
