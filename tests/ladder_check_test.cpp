// What "domrek-tab check" finds in a ladder, the same warnings from show and
// make, and make reading back every discount show prints.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include <unistd.h>

#include "core/ladder_text.h"
#include "storage/ladder.h"
#include "tests/support.h"
#include "tests/tool_run.h"

namespace {

// The samples are named by their path in the source tree, while the files the tests write have
// bare names.
const std::string sampleTab = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.tab";
const std::string sampleText = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.txt";

// GoogleTest builds a new fixture for each test, so the console and the folder are set up afresh
// every time. The members are created in the order declared and destroyed in reverse.
class LadderCheck : public ::testing::Test {
  protected:
    TestConsole testConsole;
    TempFolder folder;
};

void writeText(const std::string& path, const std::string& text) { writeBytes(path, {text.begin(), text.end()}); }

// A ladder file from a table, through the tool, whatever check finds in it.
void makeLadder(const std::string& table, const std::string& file) {
    writeText("table.txt", table);
    ToolRun made = runTool({"make", "table.txt", file, "--force"});
    ASSERT_EQ(made.status, 0) << made.err;
}

}  // namespace

TEST_F(LadderCheck, TheSampleLadderIsClean) {
    writeBytes("domrek.tab", readBytes(sampleTab));
    // Without a file name, check reads domrek.tab, as the expected output shows.
    ToolRun r = runTool({"check"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "domrek.tab: 20 steps, nothing found\n");
    EXPECT_EQ(r.err, "");
    ToolRun shown = runTool({"show"});
    EXPECT_EQ(shown.err, "");
    // A file of no bytes counts as a ladder without steps, not as an error.
    writeBytes("empty.tab", {});
    EXPECT_EQ(runTool({"check", "empty.tab"}).out, "empty.tab: no steps, nothing found\n");
}

// A table row holds the step number, the discount, and the next step after 0, 1, 2 and 3 or more
// claims. In the first case, row "2 10 3 0 1 1" therefore leads to step 0 after one claim.
// Findings are expected in step order, and for the same step the discount comes before the missing
// way in.
TEST_F(LadderCheck, EachKindOfFindingIsOneLineWithItsStep) {
    const struct {
        const char* table;
        std::vector<std::string> found;
    } cases[] = {
        {"1 0 2 1 1 1\n2 10 3 0 1 1\n3 20 3 2 1 4\n",
         {"step 2: the next step after 1 claim, 0, is outside the ladder (steps 1 to 3)",
          "step 3: the next step after 3 or more claims, 4, is outside the ladder (steps 1 to 3)"}},
        {"1 0 2 1 1 1\n2 100.5 2 1 1 1\n", {"step 2: the discount 100.5 % is above 100 %: the premium turns negative"}},
        {"1 nan 2 1 1 1\n2 inf 2 1 1 1\n3 -inf 3 2 1 1\n",
         {"step 1: the discount nan is not a number", "step 2: the discount inf is not finite",
          "step 3: the discount -inf is not finite", "step 3: no other step leads to it"}},
        // Step 2 leads only to itself and to step 1; nothing leads to it.
        {"1 0 1 1 1 1\n2 50 2 1 1 1\n", {"step 2: no other step leads to it"}},
        // One step: there is no other step to lead to it.
        {"1 100 1 1 1 1\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        makeLadder(c.table, "t.tab");
        ToolRun r = runTool({"check", "t.tab"});
        std::string expected;
        for (const std::string& f : c.found) expected += "t.tab: " + f + "\n";
        // The wording "1 step" is fixed because the one case without findings has a single step; a
        // longer table without findings would need its own count here.
        if (c.found.empty()) expected = "t.tab: 1 step, nothing found\n";
        EXPECT_EQ(r.out, expected);
        // Findings are the result of check, so they go to stdout with status 1, and stderr stays
        // empty.
        EXPECT_EQ(r.status, c.found.empty() ? 0 : 1);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(LadderCheck, FileLengthAndTextWhereRecordsShouldBe) {
    std::vector<uint8_t> bytes = readBytes(sampleTab);
    // The sample's 20 records of 12 bytes make 240 bytes; 7 fewer leave 233, which is 19 whole
    // records (228 bytes) and 5 bytes over. Losing step 20 also puts the next step of step 19
    // outside the ladder, hence the second finding.
    bytes.resize(bytes.size() - 7);
    writeBytes("short.tab", bytes);
    ToolRun shortFile = runTool({"check", "short.tab"});
    EXPECT_EQ(shortFile.status, 1);
    EXPECT_EQ(shortFile.out,
              "short.tab: the file is 233 bytes, not a whole number of 12-byte records: the last 5 bytes, after step "
              "19, are no step\n"
              "short.tab: step 19: the next step after 0 claims, 20, is outside the ladder (steps 1 to 19)\n");

    // The table itself where the ladder should be, with or without a
    // byte-order mark, is refused by every command that uses the ladder,
    // as the calculator refuses it; show still shows what it holds.
    writeBytes("text.tab", readBytes(sampleText));
    // EF BB BF is the UTF-8 byte-order mark, followed by a one-step table, "1 0 1 1 1 1".
    std::vector<uint8_t> marked = {0xEF, 0xBB, 0xBF, '1', ' ', '0', ' ', '1', ' ', '1', ' ', '1', ' ', '1', '\n'};
    writeBytes("marked.tab", marked);
    for (std::string name : {"text.tab", "marked.tab"}) {
        // The ladder's name is the last argument of each command, after the numbers that project
        // and advise take.
        for (std::vector<std::string> args : {std::vector<std::string>{"check", name},
                                              {"project", "1000", "1", "10", name},
                                              {"advise", "1000", "1", "10", "500", name}}) {
            ToolRun r = runTool(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << name;
            EXPECT_EQ(r.out, "") << args[0] << " " << name;
            EXPECT_EQ(r.err, "domrek-tab: " + name +
                                 ": holds text, not a ladder file; to make one from a text table, keep the table "
                                 "under another name and run: domrek-tab make TABLE '" +
                                 name + "'\n")
                << args[0];
        }
        ToolRun shown = runTool({"show", name});
        EXPECT_EQ(shown.status, 0) << name;
        EXPECT_NE(shown.err.find("the file looks like text, not a ladder"), std::string::npos) << shown.err;
    }

    // A file that cannot be read gives status 1 and a message on stderr, while a wrong command
    // line, such as two names or an option check does not take, gives status 2.
    ToolRun missing = runTool({"check", "none.tab"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "domrek-tab: none.tab: cannot read the ladder: No such file or directory\n");
    EXPECT_EQ(runTool({"check", "a", "b"}).status, 2);
    EXPECT_EQ(runTool({"check", "--csv"}).status, 2);
}

TEST_F(LadderCheck, ShowAndMakeSayTheSameOnStderrAndStillDoTheirWork) {
    const std::string table = "1 0 2 1 1 1\n2 10 3 1 1 1\n3 120 9 1 1 1\n";
    writeText("table.txt", table);
    // A next step off the ladder is refused, naming where it stands, and
    // nothing is written; --force makes the ladder all the same.
    ToolRun refused = runTool({"make", "table.txt", "t.tab"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "domrek-tab: table.txt:3: column 3: step 3 leads after a claim-free year to 9, which is not on the "
              "ladder (steps 1 to 3); nothing is written (--force makes the ladder all the same)\n");
    EXPECT_EQ(access("t.tab", F_OK), -1);
    ToolRun made = runTool({"make", "--force", "table.txt", "t.tab"});
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.out, "");
    const std::string findings[] = {"step 3: the discount 120.0 % is above 100 %: the premium turns negative",
                                    "step 3: the next step after 0 claims, 9, is outside the ladder (steps 1 to 3)"};
    EXPECT_EQ(made.err, "domrek-tab: warning: table.txt: " + findings[0] +
                            "\ndomrek-tab: warning: table.txt: " + findings[1] + "\ndomrek-tab: wrote t.tab\n");
    EXPECT_EQ(readBytes("t.tab").size(), 36u);

    ToolRun shown = runTool({"show", "t.tab"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("\n 3 120.0  9  1  1  1\n"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.err,
              "domrek-tab: warning: t.tab: " + findings[0] + "\ndomrek-tab: warning: t.tab: " + findings[1] + "\n");
}

TEST_F(LadderCheck, MakeReadsEveryDiscountShowPrints) {
    // What the ladder editor can store: NaNs of any bits, infinities (it
    // keeps "1e39" as one), a negative zero.
    const uint32_t nanBits[] = {0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0xFFBFFFFFu, 0x7FC12345u};
    std::vector<LadderStep> steps;
    // bit_cast keeps the exact bit pattern, which the test depends on, since NaNs differ here only
    // in their sign and low bits.
    for (uint32_t bits : nanBits) steps.push_back({std::bit_cast<float>(bits), {1, 1, 1, 1}});
    steps.push_back({INFINITY, {1, 1, 1, 1}});
    steps.push_back({-INFINITY, {1, 1, 1, 1}});
    steps.push_back({55.0f, {1, 1, 1, 1}});
    // Fills the ladder held in memory, which saveLadderFile then writes out.
    setLadderSteps(steps);
    ASSERT_TRUE(saveLadderFile("odd.tab", true).saved);

    ToolRun shown = runTool({"show", "odd.tab"});
    ASSERT_EQ(shown.status, 0);
    // The plain quiet NaNs, 0x7FC00000 and 0xFFC00000, are shown as nan and -nan. Others add their
    // low 23 bits in brackets: 0x7FC12345 gives 0x412345, and 0xFFBFFFFF gives -nan with 0x3fffff.
    for (const char* text :
         {" nan ", " -nan ", " nan(0x000001) ", " -nan(0x3fffff) ", " nan(0x412345) ", " inf ", " -inf "})
        EXPECT_NE(shown.out.find(text), std::string::npos) << text << "\n" << shown.out;
    // With a byte-order mark in front, as some editors save it.
    writeText("odd.txt", "\xEF\xBB\xBF" + shown.out);
    ToolRun made = runTool({"make", "odd.txt", "back.tab"});
    ASSERT_EQ(made.status, 0) << made.err;
    // Comparing the files byte by byte checks the NaNs too, which as floats would be unequal even
    // to themselves.
    EXPECT_EQ(readBytes("back.tab"), readBytes("odd.tab"));

    // Typed by hand: the editor's "1e39" and any case.
    writeText("typed.txt", "1 1e39 1 1 1 1\n2 NaN 1 1 1 1\n3 -INF 1 1 1 1\n");
    ASSERT_EQ(runTool({"make", "typed.txt", "typed.tab"}).status, 0);
    ASSERT_TRUE(loadLadderFile("typed.tab"));
    // 1e39 is beyond the largest float, about 3.4e38, and is kept as infinity.
    EXPECT_EQ(ladderDiscount(1), INFINITY);
    // Compared by its bits, because a NaN equals nothing; a typed NaN gets the same pattern that
    // show prints as plain nan.
    EXPECT_EQ(std::bit_cast<uint32_t>(ladderDiscount(2)), 0x7FC00000u);
    EXPECT_EQ(ladderDiscount(3), -INFINITY);
}
