// The ladder tool's "advise": the calculator's advice as text and CSV, from
// a gross or a net premium, and the steps it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ladder_text.h"
#include "storage/ladder.h"
#include "tests/support.h"
#include "tests/tool_run.h"

namespace {

const std::string sampleTab = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.tab";

class TabAdvise : public ::testing::Test {
  protected:
    void SetUp() override { writeBytes("domrek.tab", readBytes(sampleTab)); }
    TestConsole testConsole;
    TempFolder folder;
};

// The text lines from the heading of the claims table on.
std::string claimRows(const std::string& out) {
    size_t from = out.find("claim extra premium");
    return from == std::string::npos ? out : out.substr(from, out.find("\n\n", from) - from);
}

}  // namespace

TEST_F(TabAdvise, GivesTheFiguresAndVerdictsOfTheAdviceBox) {
    ToolRun pay = runTool({"advise", "1000", "10", "10", "800"});
    ASSERT_EQ(pay.status, 0) << pay.err;
    EXPECT_EQ(pay.err, "");
    EXPECT_NE(pay.out.find("\ngross premium 1000.00, step 10 (discount 55.0 %, net 450.00), interest 10 %\n"),
              std::string::npos)
        << pay.out;
    EXPECT_EQ(claimRows(pay.out),
              "claim extra premium   advice\n"
              "1st         1245.99   pay it yourself, saves 445.99\n"
              "2nd          971.27   pay it yourself, saves 171.27\n"
              "3rd         1347.77   pay it yourself, saves 547.77");

    ToolRun claim = runTool({"advise", "1000", "10", "10", "2000", "domrek.tab", "--csv"});
    ASSERT_EQ(claim.status, 0) << claim.err;
    EXPECT_EQ(claim.out,
              "claim,gross premium,extra premium,damage,advice,amount\n"
              "1,1000.00,1245.99,2000.00,claim,754.01\n"
              "2,1000.00,971.27,2000.00,claim,1028.73\n"
              "3,1000.00,1347.77,2000.00,claim,652.23\n");

    // To the cent on the first claim's extra premium: even.
    ToolRun even = runTool({"advise", "1000", "10", "10", "1245,99", "--csv"});
    EXPECT_NE(even.out.find("\n1,1000.00,1245.99,1245.99,even,0.00\n"), std::string::npos) << even.out;
    ToolRun evenText = runTool({"advise", "1000", "10", "10", "1245.99"});
    EXPECT_NE(evenText.out.find("1st         1245.99   even: claiming costs as much as paying it yourself\n"),
              std::string::npos)
        << evenText.out;
}

TEST_F(TabAdvise, NetPremiumIsTurnedIntoTheGrossOneAtTheStepsDiscount) {
    // 450 net at step 10 (55 %) is 1000 gross: the same advice as from 1000.
    ToolRun net = runTool({"advise", "450", "10", "10", "800", "--net"});
    ASSERT_EQ(net.status, 0) << net.err;
    EXPECT_NE(net.out.find("\ngross premium 1000.00, derived from the net premium 450.00 paid at step 10 (discount "
                           "55.0 %), interest 10 %\n"),
              std::string::npos)
        << net.out;
    EXPECT_EQ(claimRows(net.out), claimRows(runTool({"advise", "1000", "10", "10", "800"}).out));
    // A surcharge step: 1300 net at -30 % is 1000 gross.
    ToolRun csv = runTool({"advise", "--net", "1300", "1", "10", "800", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_NE(csv.out.find("\n1,1000.00,"), std::string::npos) << csv.out;

    // Discounts that leave nothing to derive the gross premium from.
    setLadderSteps({{100.0f, {1, 1, 1, 1}}, {250.0f, {1, 1, 1, 1}}, {NAN, {1, 1, 1, 1}}});
    ASSERT_TRUE(saveLadderFile("odd.tab", true).saved);
    const struct {
        const char* step;
        const char* message;
    } cases[] = {
        {"1", "domrek-tab: the gross premium cannot be derived from a net one at step 1: its discount is 100.0 %\n"},
        {"2", "domrek-tab: the gross premium cannot be derived from a net one at step 2: its discount is 250.0 %\n"},
        {"3", "domrek-tab: the gross premium cannot be derived from a net one at step 3: its discount is nan %\n"},
    };
    for (const auto& c : cases) {
        ToolRun r = runTool({"advise", "500", c.step, "10", "800", "odd.tab", "--net"});
        EXPECT_EQ(r.status, 1) << c.step;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
        // Without --net the gross premium is given, and the step works.
        EXPECT_EQ(runTool({"advise", "500", c.step, "10", "800", "odd.tab"}).status, 0) << c.step;
    }
}

TEST_F(TabAdvise, StepsOffTheLadderAndBadArgumentsAreRefused) {
    writeBytes("empty.tab", {});
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"advise", "1000", "21", "10", "800"},
         1,
         "domrek-tab: STEP 21 is not on the ladder in domrek.tab, which has steps 1 to 20\n"},
        {{"advise", "1000", "0", "10", "800", "--net"},
         1,
         "domrek-tab: STEP 0 is not on the ladder in domrek.tab, which has steps 1 to 20\n"},
        {{"project", "1000", "-3", "10"},
         1,
         "domrek-tab: STEP -3 is not on the ladder in domrek.tab, which has steps 1 to 20\n"},
        {{"project", "1000", "1", "10", "empty.tab"},
         1,
         "domrek-tab: STEP 1 is not on the ladder in empty.tab, which has no steps\n"},
        {{"advise", "1000", "1", "10", "x"},
         1,
         "domrek-tab: DAMAGE \"x\" is not a number (not a digit at character 1); write it as 612,40, 612.40 or "
         "1.350,75\n"},
        {{"advise", "1000", "1", "10", "inf"},
         1,
         "domrek-tab: DAMAGE \"inf\" is not a number (not a digit at character 1); write it as 612,40, 612.40 or "
         "1.350,75\n"},
        {{"advise", "1000", "1", "10", "-50"}, 1, "domrek-tab: DAMAGE \"-50\" is below zero: no damage to weigh\n"},
        {{"advise", "1000", "1.5", "10", "800"},
         1,
         "domrek-tab: STEP \"1.5\" is not a whole number from -32768 to 32767\n"},
        {{"advise", "1000", "1", "10", "800", "none.tab"},
         1,
         "domrek-tab: none.tab: cannot read the ladder: No such file or directory\n"},
        {{"advise", "1000", "1", "10"},
         2,
         "domrek-tab: advise takes PREMIUM, STEP, RATE, DAMAGE and at most one FILE\n"
         "Try \"domrek-tab advise --help\".\n"},
        {{"project", "1000", "1", "10", "--net"},
         2,
         "domrek-tab: --net belongs to advise\nTry \"domrek-tab project --help\".\n"},
    };
    for (const auto& c : cases) {
        ToolRun r = runTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << " " << c.args[2];
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    ToolRun help = runTool({"advise", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("  --net    PREMIUM is the net premium paid at STEP"), std::string::npos) << help.out;
}
