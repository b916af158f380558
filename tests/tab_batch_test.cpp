// The ladder tool's "advise --batch": a CSV of cases, each answered as its
// own single run answers it, bad rows named and passed over, and the
// header's faults refused before anything is answered.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support.h"
#include "tests/tool_run.h"

namespace {

const std::string sampleTab = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.tab";

// The console and the temporary folder exist before SetUp runs, so the copied ladder lands in that
// folder and is gone with it.
class TabBatch : public ::testing::Test {
  protected:
    void SetUp() override { writeBytes("domrek.tab", readBytes(sampleTab)); }
    TestConsole testConsole;
    TempFolder folder;
};

// The bytes are written unchanged, which lets a test choose between "\n" and "\r\n" line ends.
void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A closing newline adds no extra line, but an empty line in the middle is kept and counts in the
// sizes the tests compare.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The CSV row of the claimed + 1st claim a single run gives.
std::string singleRow(std::vector<std::string> arguments, int claimed) {
    // The arguments are this function's own copy, so a test's case stays unchanged. The output
    // must be a header and three claims, four lines in all. With claimed = 1 the row that applies
    // is at index 2, the second claim. Any other number of lines is reported and gives an empty
    // string instead of an index past the end.
    arguments.insert(arguments.begin(), "advise");
    arguments.push_back("--csv");
    ToolRun single = runTool(arguments);
    std::vector<std::string> rows = linesOf(single.out);
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(rows.size(), 4u) << single.out;
    return rows.size() == 4 ? rows[static_cast<size_t>(claimed) + 1] : "";
}

// A case as its row in the batch and as the single run's arguments.
struct Case {
    const char* row;
    std::vector<std::string> arguments;
    int claimed;  // the claim that applies is the next one
};

}  // namespace

TEST_F(TabBatch, EachRowIsTheRowOfItsSingleRunForTheClaimThatApplies) {
    // An empty field stands for the value a single run uses without the option, such as no own
    // risk or 13 years. An amount with a decimal comma has to be quoted, or it would split into
    // two fields. Spaces around a field, quoted or not, are to be ignored.
    const std::string header = "premium,step,rate,damage,own_risk,claimed,years,net,monthly";
    const Case cases[] = {
        {"1531,12,10,1700,250,,,,", {"1531", "12", "10", "1700", "--own-risk", "250"}, 0},
        {"\"612,40\",12,10,1700,250,0,13,1,0", {"612,40", "12", "10", "1700", "--own-risk", "250", "--net"}, 0},
        {"1000,14,10,600,,1,,0,", {"1000", "14", "10", "600", "--claimed", "1"}, 1},
        {" \"1.350,75\" , 3 ,7.5,900,100,2,5,,", {"1.350,75", "3", "7.5", "900", "--own-risk", "100", "--claimed", "2",
                                            "--years", "5"}, 2},
        {"1000,10,10,\"1245,99\",,,,,", {"1000", "10", "10", "1245,99"}, 0},
        // A month's premium is a twelfth of the year's.
        {"50,10,10,800,,,,,1", {"600", "10", "10", "800"}, 0},
    };
    // The rows end in "\r\n" and the file in one more blank line. Neither may change the last
    // field or add a case.
    std::string text = header + "\r\n";
    for (const Case& c : cases) text += std::string(c.row) + "\r\n";
    writeText("cases.csv", text + "\n");
    ToolRun batch = runTool({"advise", "--batch", "cases.csv", "domrek.tab"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.err, "");
    std::vector<std::string> rows = linesOf(batch.out);
    ASSERT_EQ(rows.size(), std::size(cases) + 1) << batch.out;
    // The header is the single run's with the case's number in front.
    EXPECT_EQ(rows[0], "case," + linesOf(runTool({"advise", "1000", "10", "10", "800", "--csv"}).out)[0]);
    // Cases are numbered from 1, and the rest of the line must equal the single run's row exactly.
    // The monthly case has 50 * 12 = 600 as its yearly premium.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows[i + 1], std::to_string(i + 1) + "," + singleRow(cases[i].arguments, cases[i].claimed))
            << cases[i].row;
}

TEST_F(TabBatch, ABadRowIsNamedWithItsNumberAndTheOthersAreAnswered) {
    // The columns stand in another order than the options and one has a capital, so they must be
    // found by name. Row numbers count the cases after the header and pass over the blank line:
    // the row with step 40 is row 3 and the last one is row 8. The open quote in row 6 must not
    // swallow the rows below it.
    writeText("cases.csv",
              "Step,premium,damage,rate,net\n"
              "10,1000,800,10,0\n"
              "10,abc,800,10,0\n"
              "\n"
              "40,1000,800,10,0\n"
              "10,1000,800,10,yes\n"
              "10,1000,800\n"
              "10,\"1000,800,10,0\n"
              "10,1000,-5,10,0\n"
              "10,1000,2000,10,0\n");
    ToolRun r = runTool({"advise", "--batch", "cases.csv"});
    // One bad row is enough for status 1, even though the good rows are still answered.
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> rows = linesOf(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[1], "1," + singleRow({"1000", "10", "10", "800"}, 0));
    EXPECT_EQ(rows[2], "8," + singleRow({"1000", "10", "10", "2000"}, 0));
    // rfind with position 0 matches at the start alone, so this is a prefix test. The 6 at the end
    // is the break-even year.
    EXPECT_EQ(rows[1].rfind("1,1,1000.00,1245.99,800.00,pay,445.99,0.00,13,0,6,", 0), 0u) << rows[1];
    std::vector<std::string> said = linesOf(r.err);
    const char* expected[] = {
        "domrek-tab: cases.csv: row 2: premium \"abc\" is not an amount",
        "domrek-tab: cases.csv: row 3: STEP 40 is not on the ladder",
        "domrek-tab: cases.csv: row 4: net \"yes\" is not 0 or 1",
        "domrek-tab: cases.csv: row 5: 3 values where the header names 5",
        "domrek-tab: cases.csv: row 6: a quote is left open",
        "domrek-tab: cases.csv: row 7: damage \"-5\" is below zero",
    };
    ASSERT_EQ(said.size(), std::size(expected)) << r.err;
    for (size_t i = 0; i < said.size(); ++i) EXPECT_EQ(said[i].rfind(expected[i], 0), 0u) << said[i];
}

TEST_F(TabBatch, AHeaderItCannotUseAnswersNothing) {
    struct Bad {
        const char* header;
        const char* said;
    } cases[] = {
        {"premium,step,rate", "the header has no column damage"},
        {"premium,step,rate,damage,own-risk", "the header names a column \"own-risk\""},
        {"premium,step,rate,damage,step", "the header names the column step twice"},
        {"", "no header line naming the columns"},
    };
    for (const Bad& c : cases) {
        // A usable case follows the header, so the empty output shows that the header alone
        // stopped the run.
        writeText("cases.csv", std::string(c.header) + "\n1000,10,10,800\n");
        ToolRun r = runTool({"advise", "--batch", "cases.csv"});
        EXPECT_EQ(r.status, 1) << c.header;
        EXPECT_EQ(r.out, "") << c.header;
        EXPECT_EQ(r.err.rfind(std::string("domrek-tab: cases.csv: ") + c.said, 0), 0u) << r.err;
    }
    writeText("empty.csv", "");
    EXPECT_NE(runTool({"advise", "--batch", "empty.csv"}).err.find("no header line"), std::string::npos);
    ToolRun missing = runTool({"advise", "--batch", "missing.csv"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "domrek-tab: missing.csv: cannot read the cases: No such file or directory\n");
    // The values of a case come from its row, not from options.
    for (const char* option : {"--net", "--own-risk=5", "--years=3"}) {
        // Status 2 marks the combination of options as wrong, where a fault in the file's header
        // gives 1.
        ToolRun both = runTool({"advise", "--batch", "empty.csv", option});
        EXPECT_EQ(both.status, 2) << option;
    }
    EXPECT_EQ(runTool({"project", "1000", "10", "10", "--batch", "empty.csv"}).status, 2);
}

// "-" reads the cases from standard input; --json gives the same rows as
// objects; a batch without one good row still has its header.
TEST_F(TabBatch, StandardInputJsonAndNoRowAnswered) {
    const std::string cases = "premium,step,rate,damage\n1000,10,10,800\n";
    writeText("cases.csv", cases);
    // The second argument of runTool is the text given as standard input. Reading it must print
    // the same as reading the file.
    ToolRun piped = runTool({"advise", "--batch", "-", "domrek.tab"}, cases);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, runTool({"advise", "--batch", "cases.csv"}).out);
    EXPECT_NE(piped.out.find("\n1,1,1000.00,1245.99,800.00,pay,445.99,"), std::string::npos) << piped.out;
    ToolRun json = runTool({"advise", "--batch", "cases.csv", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.rfind("[\n  {\"case\": 1, \"claim\": 1, \"gross_premium\": 1000.00,", 0), 0u) << json.out;
    // The cases and the ladder cannot both come from standard input, so the second "-" is refused
    // as a usage error.
    EXPECT_EQ(runTool({"advise", "--batch", "-", "-"}, cases).status, 2);
    writeText("bad.csv", "premium,step,rate,damage\nx,10,10,800\n");
    ToolRun none = runTool({"advise", "--batch", "bad.csv"});
    EXPECT_EQ(none.status, 1);
    // The header is still printed when no case succeeds, so a reader of the CSV finds its columns
    // and no rows.
    EXPECT_EQ(none.out, "case," + linesOf(runTool({"advise", "1000", "10", "10", "800", "--csv"}).out)[0] + "\n");
}
