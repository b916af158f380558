/*
 * Runs the ladder tool's commands in a scratch folder and compares the exit status, both output
 * streams and the files left behind. Table text goes through make into a ladder file of 12 bytes a
 * step, which show, project or the loading functions then read. Expected values come from the
 * sample files, from literals or from the calculator's own projectClaims. loadLadderFile and
 * setLadderSteps fill one shared ladder that ladderCount, ladderDiscount, ladderNextStep and
 * currentLadder read, so a load has to come before those calls. A few tests hold a file lock or
 * fork a child to play a second program.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "app/command_line.h"
#include "core/ladder_text.h"
#include "core/premium.h"
#include "storage/ladder.h"
#include "tests/ladder_fixtures.h"
#include "tests/support.h"
#include "tests/tool_run.h"
#include "tool/tab_tool.h"

namespace {

// The same ladder as text and as a file: make on the first must give the second byte for byte, so
// a change to one sample needs the matching change to the other.
const std::string sampleText = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.txt";
const std::string sampleTab = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.tab";

ToolRun tool(const std::vector<std::string>& args, const std::string& input = "") { return runTool(args, input); }

std::string textOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void writeText(const std::string& path, const std::string& text) { writeBytes(path, {text.begin(), text.end()}); }

// The numbers of a table, line by line, without comments and spacing.
std::vector<std::vector<std::string>> tableWords(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#' find gives npos and substr keeps the whole line. A line that is only a
        // comment ends up with no words and is dropped, so row numbers in the result count table
        // lines, not lines of the text.
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (!w.empty()) lines.push_back(w);
    }
    return lines;
}

std::string fixed2(double v) {
    // Large enough for any finite double: the greatest has 309 digits before the point, and sign,
    // point, two decimals and the closing zero make 314.
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Small enough to work out by hand. As a ladder file it takes 5 * 12 = 60 bytes, which other tests
// use to tell it from the 20-step sample of 240.
const char* const fiveStepText =
    "1  0 2 1 1 1\n"
    "2 10 3 1 1 1\n"
    "3 20 4 1 1 1\n"
    "4 30 5 2 1 1\n"
    "5 40 5 3 2 1\n";

// A new object is built for each test, so each starts with an empty folder. The tests name files
// relative to it, and folder.names() lists what a command left there.
class TabTool : public ::testing::Test {
  protected:
    TestConsole testConsole;
    TempFolder folder;
};

TEST_F(TabTool, ShowAfterMakeGivesBackTheSameTable) {
    ToolRun made = tool({"make", sampleText, "domrek.tab"});
    ASSERT_EQ(made.status, 0) << made.err;
    // Joining both streams shows that the message is said once and that nothing else is printed on
    // either.
    EXPECT_EQ(made.out + made.err, "domrek-tab: wrote domrek.tab\n");
    EXPECT_EQ(readBytes("domrek.tab"), readBytes(sampleTab));

    ToolRun shown = tool({"show"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(tableWords(shown.out), tableWords(textOf(readBytes(sampleText))));
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')),
              "# Ladder from domrek.tab: 20 steps. Negative discounts are surcharges.");
    EXPECT_NE(shown.out.find("\n20  80.0 20 15 10  1\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\n 2 -15.0  3  1  1  1\n"), std::string::npos) << shown.out;

    // The output goes back in whole, its '#' title line included, so this also holds show to
    // writing text that make accepts.
    writeText("shown.txt", shown.out);
    ASSERT_EQ(tool({"make", "shown.txt", "again.tab"}).status, 0);
    EXPECT_EQ(readBytes("again.tab"), readBytes(sampleTab));
    std::string again = tool({"show", "again.tab"}).out;
    // The first line names the file, domrek.tab in one and again.tab in the other, so the
    // comparison starts at the first line break.
    EXPECT_EQ(again.substr(again.find('\n')), shown.out.substr(shown.out.find('\n')));
}

TEST_F(TabTool, DiscountsWithoutOneExactDecimalStillRoundTrip) {
    // Values that one decimal would spoil. The last is the float just above 55, about 55.0000038:
    // printed as 55.0 it would read back as a different float, while 55.000004 is enough to find
    // it again.
    const float discounts[] = {12.34f, 1e-7f,  3.4e38f, -1234567.9f, 0.1f,
                               80.0f,  -15.0f, 1.65f,   -0.05f,      std::nextafter(55.0f, 99.0f)};
    std::vector<LadderStep> steps;
    // Starts at the lowest 16-bit value and rises by 5000 a step. The tenth step gets 12232 and
    // the last addition gives 17232, so the cast back to int16_t never overflows.
    int16_t next = -32768;
    for (float d : discounts) {
        // 32767 and 99 are no steps of a ten-step ladder. They show that next steps are kept as
        // they are, up to the ends of their range.
        steps.push_back({d, {next, 32767, 0, 99}});
        next = static_cast<int16_t>(next + 5000);
    }
    setLadderSteps(steps);
    ASSERT_TRUE(saveLadderFile("odd.tab", true).saved);
    ToolRun shown = tool({"show", "odd.tab"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The fewest digits that read back as the same float.
    for (const char* shortest : {" 12.34 ", " 1.65 ", " -0.05 ", " 0.0000001 ", " 3.4e+38 ", " -1234567.9 ",
                                 " 55.000004 ", "  0.1 ", " 80.0 "})
        EXPECT_NE(shown.out.find(shortest), std::string::npos) << shortest << "\n" << shown.out;
    writeText("odd.txt", shown.out);
    // Without --force make refuses next steps that are not on the ladder, and these are chosen
    // that way.
    ToolRun made = tool({"make", "--force", "odd.txt", "back.tab"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(readBytes("back.tab"), readBytes("odd.tab"));
}

TEST_F(TabTool, MakeReadsCommasCommentsAnyOrderAndCrlf) {
    // Step 2 stands before step 1, the decimals use a comma, a blank line and a comment after the
    // values come between, and one line starts with a tab. Each line ends in CRLF, so the carriage
    // return must not stick to the last number.
    writeText("t.txt", "# a ladder\r\n2 12,5 2 1 1 1 # top\r\n\r\n\t1 -30,25 2 1 1 1\r\n");
    ToolRun made = tool({"make", "t.txt", "domrek.tab"});
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_TRUE(loadLadderFile("domrek.tab"));
    EXPECT_EQ(ladderCount(), 2);
    // 12.5 and -30.25 are exact as floats, so plain equality is enough.
    EXPECT_EQ(ladderDiscount(2), 12.5f);
    EXPECT_EQ(ladderDiscount(1), -30.25f);
    EXPECT_EQ(ladderNextStep(1, 0), 2);

    writeText("empty.txt", "# nothing\n");
    // A table of comments alone is not an error: it makes a file of zero bytes, which show accepts
    // and reports as having no steps.
    ASSERT_EQ(tool({"make", "empty.txt", "empty.tab"}).status, 0);
    EXPECT_TRUE(readBytes("empty.tab").empty());
    ToolRun shown = tool({"show", "empty.tab"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("empty.tab: no steps."), std::string::npos) << shown.out;
}

// A 31-step ladder as an insurer publishes it: claim-free years, step,
// discount, and the next step after 0, 1, 2, 3 and 4 or more claims, in
// Dutch or English column names; and the same ladder in the six columns
// of the text form.
struct PublishedTables {
    std::string dutch;
    std::string english;
    std::string plain;
};

// Builds all three texts in one loop, so they hold the same ladder by construction and only the
// layout differs. Rows run from step 31 down to 1, so make must also place rows by their step
// number.
PublishedTables publishedTables() {
    PublishedTables t;
    t.dutch = "# Bonus/malus-ladder\nsvj trede korting na0 na1 na2 na3 na4+\n";
    t.english = "claim-free years\tstep\tdiscount\tafter 0\tafter 1\tafter 2\tafter 3\tafter 4+\n";
    for (int step = 31; step >= 1; --step) {
        // Steps 1 to 6 run from -50 to 0 by tens. From step 7 it is 5.0 plus 2.5 a step, so step
        // 31 gets 5 + 2.5 * 24 = 65.0.
        double discount = step <= 6 ? -50 + 10 * (step - 1) : std::min(80.0, 5.0 + 2.5 * (step - 7));
        // Puts values that are no plain numbers, "-" and ">=26", into the years column. The tables
        // still have to give the same file as the one without that column.
        std::string years = step == 31 ? ">=26" : step > 6 ? std::to_string(step - 6) : "-";
        // Each further claim costs five more steps, held between 1 and 31: step 12 leads to 13, 7,
        // 2, 1 and 1. From step 17 on the value for 3 claims differs from the one for 4 or more
        // (step 31 has 16 and 1), so taking the wrong column would change the file.
        int next[5] = {std::min(step + 1, 31), std::max(step - 5, 1), std::max(step - 10, 1), std::max(step - 15, 1),
                       1};
        char line[160];
        std::snprintf(line, sizeof line, "%s %d %.1f %d %d %d %d %d\n", years.c_str(), step, discount, next[0],
                      next[1], next[2], next[3], next[4]);
        t.dutch += line;
        // The English column names contain spaces, so that table has tabs between its columns. No
        // value holds a space, so swapping each one for a tab keeps the columns intact.
        std::string tabbed = line;
        for (char& c : tabbed)
            if (c == ' ') c = '\t';
        t.english += tabbed;
        // Leaves out the years and the last next step, the two columns a ladder file has no place
        // for. The buffer is used again, which is fine because its first text has already been
        // copied into both other tables.
        std::snprintf(line, sizeof line, "%d %.1f %d %d %d %d\n", step, discount, next[0], next[1], next[2],
                      next[3]);
        t.plain += line;
    }
    return t;
}

TEST_F(TabTool, MakeReadsAPublishedTableWithAHeaderLine) {
    PublishedTables t = publishedTables();
    writeText("plain.txt", t.plain);
    ToolRun plain = tool({"make", "plain.txt", "plain.tab"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "domrek-tab: wrote plain.tab\n");
    // 31 steps of 12 bytes: checked first, because the published tables are compared with this
    // file below.
    ASSERT_EQ(readBytes("plain.tab").size(), 31u * 12u);
    // Pointers rather than copies, so that the loop can tell by address which table it has and
    // which column name to expect in the message.
    for (const std::string* text : {&t.dutch, &t.english}) {
        writeText("published.txt", *text);
        ToolRun made = tool({"make", "published.txt", "published.tab"});
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(readBytes("published.tab"), readBytes("plain.tab"));
        // Said once, for the whole table.
        const std::string column = text == &t.dutch ? "na4+" : "after 4+";
        EXPECT_EQ(made.err, "domrek-tab: published.txt: the column \"" + column +
                                "\" is not kept: the ladder file holds one next step for 3 or more claims, taken "
                                "from the column for 3\ndomrek-tab: wrote published.tab\n");
        // Each pass starts without the file. Otherwise the second comparison could succeed on what
        // the first pass wrote.
        std::remove("published.tab");
        std::remove("published.tab~");
    }
    // With a column for 3 or more claims nothing is left out; columns may
    // come in any order and a discount may carry its percent sign.
    writeText("few.txt", "step korting% na3+ na2 na1 na0\n1 -30% 1 1 1 2\n2 10,5% 1 1 1 2\n");
    ToolRun few = tool({"make", "few.txt", "few.tab"});
    ASSERT_EQ(few.status, 0) << few.err;
    EXPECT_EQ(few.err, "domrek-tab: wrote few.tab\n");
    ASSERT_TRUE(loadLadderFile("few.tab"));
    EXPECT_EQ(ladderDiscount(2), 10.5f);
    EXPECT_EQ(ladderNextStep(1, 0), 2);
    EXPECT_EQ(ladderNextStep(1, 3), 1);
}

TEST_F(TabTool, MakeRefusesABadTableAndLeavesTheFileAlone) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 2 3\n",
         "bad.txt:1: expected 6 numbers (step, discount, next step after 0, 1, 2 and 3 or more claims), found 3"},
        {"# fine\n1 abc 1 1 1 1\n", "bad.txt:2: the discount \"abc\" is not a number"},
        {"1 nan(0x0) 1 1 1 1\n", "bad.txt:1: the discount \"nan(0x0)\" is not a number"},
        {"1 nanx 1 1 1 1\n", "bad.txt:1: the discount \"nanx\" is not a number"},
        {"1.5 0 1 1 1 1\n", "bad.txt:1: the step \"1.5\" is not a whole number"},
        {"0 0 1 1 1 1\n", "bad.txt:1: step 0: steps are numbered from 1"},
        {"32 0 1 1 1 1\n", "bad.txt:1: step 32: the ladder holds at most 31 steps"},
        {"1 0 1 1 40000 1\n", "bad.txt:1: the next step after 2 claims 40000 is outside -32768..32767"},
        {"1 0 -32769 1 1 1\n", "bad.txt:1: the next step after 0 claims -32769 is outside -32768..32767"},
        {"1 0 1 1 1 x\n", "bad.txt:1: the next step after 3 or more claims \"x\" is not a whole number"},
        {"1 0 1 1 1 1\n\n1 5 1 1 1 1\n", "bad.txt:3: step 1 given twice (also on line 1)"},
        {"1 0 1 1 1 1\n3 0 1 1 1 1\n", "bad.txt: step 2 is missing (the table goes up to step 3)"},
        {"1 0 1 1 1 1\n2 0 1 3 1 1\n",
         "bad.txt:2: column 4: step 2 leads after 1 claim to 3, which is not on the ladder (steps 1 to 2); nothing "
         "is written (--force makes the ladder all the same)"},
        // A header line naming the columns, as a published table has one.
        {"trede korting na0 na1 na2 foo\n1 0 1 1 1 1\n",
         "bad.txt:1: the header names a column \"foo\" that a ladder table has not; the names are svj, trede, "
         "korting, na0, na1, na2, na3 (or na3+), na4+, or claim-free years, step, discount, after 0 .. after 3 (or "
         "after 3+), after 4+"},
        {"# published\nsvj trede korting na0 na1 na2 na3 na4+\n- 1 0 1 1 1 1\n",
         "bad.txt:3: expected 8 values, one for each column the header names (svj, trede, korting, na0, na1, na2, "
         "na3, na4+), found 7"},
        {"trede korting na0 na1 na2\n", "bad.txt:1: the header names no column for 3 or more claims: na3+ (after "
                                         "3+), or na3 and na4+"},
        {"step discount after 0 after 1 step after 2 after 3+\n",
         "bad.txt:1: column 5 (\"step\") names the same column as column 1"},
        {"trede korting na0 na1 na2 na4+\n", "bad.txt:1: the header names a column for 4 or more claims but none "
                                              "for 3"},
        {"svj trede korting na0 na1 na2 na3+\n>=26 1 abc 1 1 1 1\n", "bad.txt:2: the discount \"abc\" is not a number"},
    };
    writeBytes("domrek.tab", readBytes(sampleTab));
    for (const Case& c : cases) {
        writeText("bad.txt", c.text);
        // No FILE is given, so the domrek.tab in this folder is the target, and the sample put
        // there before the loop must survive every refusal.
        ToolRun r = tool({"make", "bad.txt"});
        EXPECT_EQ(r.status, 1) << c.text;
        EXPECT_EQ(r.err, std::string("domrek-tab: ") + c.message + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readBytes("domrek.tab"), readBytes(sampleTab)) << c.text;
        // The exact list of names also rules out a kept copy or a temporary file left behind by a
        // refused make.
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"bad.txt", "domrek.tab"})) << c.text;
    }

    ToolRun missing = tool({"make", "missing.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "domrek-tab: missing.txt: cannot read the table: No such file or directory\n");

    ASSERT_EQ(mkdir("folder.tab", 0755), 0);
    ToolRun intoFolder = tool({"make", sampleText, "folder.tab"});
    EXPECT_EQ(intoFolder.status, 1);
    EXPECT_EQ(intoFolder.err, "domrek-tab: folder.tab: cannot write the ladder: Is a directory\n");

    // A folder that is not there cannot be locked either; nothing was
    // written, so that is no news beside the failure itself.
    ToolRun noFolder = tool({"make", sampleText, "missing/x.tab"});
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_EQ(noFolder.err, "domrek-tab: missing/x.tab: cannot write the ladder: No such file or directory\n");
}

TEST_F(TabTool, ProjectGivesTheCalculatorsNumbers) {
    ASSERT_TRUE(loadLadderFile(sampleTab.c_str()));
    // The calculator takes the interest as a fraction, the tool as a percentage, hence 10 / 100.0
    // here against "10" on the command line.
    ClaimProjection p = projectClaims(currentLadder(), 1000.0, 10, 10 / 100.0);

    ToolRun text = tool({"project", "1000", "10", "10", sampleTab});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    auto rows = tableWords(text.out);
    // The title lines are not comments, so tableWords keeps them. Two titles and a heading come
    // first, which puts year y, counted from 0, in row 3 + y, and the corrected totals in the last
    // row.
    ASSERT_EQ(rows.size(), 2u + 1u + projectionYears + 1u) << text.out;  // two title lines, the heading
    // The net premium follows from the discount: 1000.00 less 55 % is 450.00.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"gross", "premium", "1000.00,", "step", "10", "(discount", "55.0",
                                                 "%,", "net", "450.00),", "interest", "10", "%"}));
    for (int y = 0; y < projectionYears; ++y) {
        std::vector<std::string> expected{std::to_string(y + 1)};
        // The second index is the number of claims less one: column 0 holds the extra cost after
        // one claim.
        for (int c = 0; c < 3; ++c) expected.push_back(fixed2(p.extraThrough[y][c]));
        EXPECT_EQ(rows[3 + static_cast<size_t>(y)], expected);
    }
    // Fixed numbers beside the comparison with projectClaims: if the calculation itself changed,
    // tool and calculator would still agree, but these two rows would not.
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"corrected", "1245.99", "2217.26", "3565.03"}));
    EXPECT_EQ(rows[3 + 12], (std::vector<std::string>{"13", "1925.00", "3200.00", "4975.00"}));

    // The decimal comma is for input only. In the CSV the amounts have a point, because a comma
    // separates fields there.
    ToolRun csv = tool({"project", "1000,00", "10", "10", sampleTab, "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::string expected = "kind,year,extra_1_claim,extra_2_claims,extra_3_claims\n";
    for (int y = 0; y < projectionYears; ++y)
        expected += "year," + std::to_string(y + 1) + "," + fixed2(p.extraThrough[y][0]) + "," +
                    fixed2(p.extraThrough[y][1]) + "," + fixed2(p.extraThrough[y][2]) + "\n";
    // The corrected row belongs to no year, so that field stays empty and two commas follow each
    // other.
    expected += "corrected,," + fixed2(p.correctedTotal[0]) + "," + fixed2(p.correctedTotal[1]) + "," +
                fixed2(p.correctedTotal[2]) + "\n";
    EXPECT_EQ(csv.out, expected);
    // Amounts written with points between thousands before a comma.
    ToolRun grouped = tool({"project", "1.000,00", "10", "10,0", sampleTab, "--csv"});
    EXPECT_EQ(grouped.out, expected) << grouped.err;
}

// Traced by hand: without claims step 5 costs 600 a year. One claim leads to step 3 (800), then 4
// (700), then 5 again: 200 and 100 extra, 300 in total. Corrected for 10 % interest that is 200 +
// 100 / 1.1 = 290.91. Three claims lead to step 1 and give 400 + 300 / 1.1 + 200 / 1.21 + 100 /
// 1.331 = 913.15.
TEST_F(TabTool, ProjectOnTheFiveStepLadderGivesItsKnownTotals) {
    writeText("five.txt", fiveStepText);
    // There is no domrek.tab here and no FILE is named, so make and the project below both use the
    // person's own ladder.
    ASSERT_EQ(tool({"make", "five.txt"}).status, 0);
    ToolRun r = tool({"project", "1000", "5", "10", "--csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nyear,1,200.00,300.00,400.00\nyear,2,300.00,500.00,700.00\nyear,3,300.00,600.00,900.00\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("\nyear,13,300.00,600.00,1000.00\ncorrected,,290.91,564.46,913.15\n"), std::string::npos)
        << r.out;
}

// The tool and the calculator come in one package: one version, each under
// its own name, printed without looking for a ladder.
TEST_F(TabTool, VersionIsTheCalculators) {
    const std::string calculator = calculatorVersion;
    // Must hold before the substr(7) below: "domrek " is seven characters, and what follows them
    // has to appear unchanged after the tool's own name.
    ASSERT_EQ(calculator.rfind("domrek ", 0), 0u) << calculator;
    ToolRun r = tool({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "domrek-tab " + calculator.substr(7));
    EXPECT_EQ(r.err, "");
}

TEST_F(TabTool, UsageHelpAndBadArguments) {
    writeBytes("domrek.tab", readBytes(sampleTab));
    // Status 2 is for a command line of the wrong shape, such as an unknown option or a wrong
    // number of arguments. Status 1 is for a value or file that cannot be used, such as PREMIUM
    // "x". A RATE of "-9" has to pass as a number although it starts like an option, and --help
    // works even where arguments are still lacking.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* inOut;  // text expected on stdout, or on stderr when the status is not 0
    } cases[] = {
        {{},
         2,
         "domrek-tab: a command is needed: show, make, restore, check, project or advise\nTry \"domrek-tab "
         "--help\".\n"},
        {{"restore", "--help"}, 0, "Usage: domrek-tab restore RESCUE [FILE]\n"},
        {{"restore"}, 2, "domrek-tab: restore takes RESCUE and at most one FILE\nTry \"domrek-tab restore --help\".\n"},
        {{"restore", "a", "b", "c"}, 2, "domrek-tab: restore takes RESCUE and at most one FILE\n"},
        {{"restore", "none.tab", "x.tab"},
         1,
         "domrek-tab: none.tab: cannot read the ladder: No such file or directory\n"},
        {{"--help"}, 0, "Usage: domrek-tab COMMAND [ARGUMENTS]\n"},
        {{"show", "--help"}, 0, "Usage: domrek-tab show [FILE] [--json]\n"},
        {{"make", "-h"}, 0, "Usage: domrek-tab make TEXT [FILE] [--force]\n"},
        {{"project", "1", "--help"}, 0, "RATE     the interest in percent, as on the main form: 10 means 10 %\n"},
        {{"frob"}, 2, "domrek-tab: unknown command \"frob\"\n"},
        {{"show", "a", "b"}, 2, "domrek-tab: show takes at most one FILE\nTry \"domrek-tab show --help\".\n"},
        {{"make"}, 2, "domrek-tab: make takes TEXT and at most one FILE\n"},
        {{"project", "1", "2"}, 2, "domrek-tab: project takes PREMIUM, STEP, RATE and at most one FILE\n"},
        {{"project", "1000", "5", "10", "domrek.tab", "extra"},
         2,
         "domrek-tab: project takes PREMIUM, STEP, RATE and at most one FILE\n"},
        {{"show", "--bogus"}, 2, "domrek-tab: unknown option \"--bogus\"\n"},
        {{"show", "-x"}, 2, "domrek-tab: unknown option \"-x\"\n"},
        {{"show", "--csv"}, 2, "domrek-tab: --csv belongs to project and advise\n"},
        {{"project", "1000", "5", "-9", "--csv"}, 0, "kind,year,extra_1_claim,extra_2_claims,extra_3_claims\n"},
        {{"check", "--json"}, 2, "domrek-tab: --json belongs to show, project and advise\n"},
        {{"make", "a", "--json"}, 2, "domrek-tab: --json belongs to show, project and advise\n"},
        {{"project", "1000", "5", "10", "--csv", "--json"}, 2, "domrek-tab: --csv and --json do not go together\n"},
        {{"project", "x", "5", "10"},
         1,
         "domrek-tab: PREMIUM \"x\" is not an amount (not a digit at character 1); write it as 612,40, 612.40, "
         "2.300 or 1.350,75\n"},
        {{"project", "nan", "5", "10"}, 1, "domrek-tab: PREMIUM \"nan\" is not an amount (not a digit at character 1)"},
        {{"project", "1,2,3", "5", "10"},
         1,
         "PREMIUM \"1,2,3\" is not an amount (a second decimal separator at character 4)"},
        {{"project", "1e3", "5", "10"}, 1, "PREMIUM \"1e3\" is not an amount (not a digit at character 2)"},
        {{"project", "1.35,0", "5", "10"},
         1,
         "(points stand between groups of three digits before the comma at character 2)"},
        {{"project", "1", "5.5", "10"}, 1, "domrek-tab: STEP \"5.5\" is not a whole number from -32768 to 32767\n"},
        {{"project", "1", "99999", "10"}, 1, "domrek-tab: STEP \"99999\" is not a whole number"},
        {{"project", "1", "5", "ten"}, 1, "domrek-tab: RATE \"ten\" is not a number (not a digit at character 1)"},
        {{"project", "1", "5", ""}, 1, "domrek-tab: RATE \"\" is not a number (nothing is given)"},
        {{"project", "1", "5", "10", "none.tab"},
         1,
         "domrek-tab: none.tab: cannot read the ladder: No such file or directory\n"},
        {{"show", "none.tab"}, 1, "domrek-tab: none.tab: cannot read the ladder: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        ToolRun r = tool(c.args);
        // Names the failing case by its first two arguments. The empty command line needs its own
        // label, since args[0] does not exist there.
        std::string what = c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(r.status, c.status) << what;
        const std::string& where = c.status == 0 ? r.out : r.err;
        // The stream that should stay silent: errors may not leak into standard output, nor
        // remarks into standard error on success.
        const std::string& quiet = c.status == 0 ? r.err : r.out;
        EXPECT_NE(where.find(c.inOut), std::string::npos) << what << "\n" << where;
        EXPECT_EQ(quiet, "") << what;
    }
}

// Output that cannot be written (a full disk, a closed pipe) is a failure,
// said on standard error, for every command that prints.
TEST_F(TabTool, AFailedWriteToStandardOutputIsAFailure) {
    writeBytes("domrek.tab", readBytes(sampleTab));
    const std::vector<std::vector<const char*>> commands = {
        {"domrek-tab", "show"},
        {"domrek-tab", "project", "1000", "5", "10"},
        {"domrek-tab", "advise", "1000", "5", "10", "800"},
        {"domrek-tab", "--help"},
    };
    for (const auto& argv : commands) {
        std::ostream broken(nullptr);  // no buffer: every write fails
        std::ostringstream err;
        // Calls the tool's entry point directly, to hand it the broken stream. The array holds
        // exactly argc entries, without the closing null pointer that main's argv has.
        int status = runTabTool(static_cast<int>(argv.size()), argv.data(), broken, err);
        EXPECT_EQ(status, 1) << argv[1];
        EXPECT_EQ(err.str(), "domrek-tab: cannot write the output\n") << argv[1];
    }
}

TEST_F(TabTool, ShowSaysWhatItLeavesOut) {
    auto bytes = readBytes(sampleTab);
    // 40 * 12 + 3 = 483 bytes. The 31 steps a ladder can hold take 372, which leaves the 111 in
    // the message. Steps 21 to 31 are the added zeros and are still shown, hence 31 rows.
    bytes.resize(40 * 12 + 3, 0);
    writeBytes("long.tab", bytes);
    ToolRun r = tool({"show", "long.tab"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("# long.tab holds 111 more bytes after step 31, which this table leaves out.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(tableWords(r.out).size(), 31u);
}

}  // namespace

namespace {

// What the tool echoes from a table, a file name or an argument cannot
// drive the terminal, and a huge field is cut.
TEST_F(TabTool, MessagesEscapeControlBytesAndCutHugeFields) {
    // The escape byte has to come out as \e and the bell as \x07. The message is the whole first
    // line of standard error after the tool's name. For "unknown" more text may follow it, so only
    // the start is compared.
    struct Case {
        std::vector<std::string> args;
        const char* text;  // the table written to t.txt, if any
        const char* message;
    } cases[] = {
        {{"make", "t.txt"},
         "1 \x1b]0;title\x07 1 1 1 1\n",
         "t.txt:1: the discount \"\\e]0;title\\x07\" is not a number"},
        {{"show", "\x1b[2J.tab"}, nullptr, "\\e[2J.tab: cannot read the ladder: No such file or directory"},
        {{"project", "1\x1b[H", "1", "0"},
         nullptr,
         "PREMIUM \"1\\e[H\" is not an amount (not a digit at character 2); write it as 612,40, 612.40, 2.300 or "
         "1.350,75"},
        {{"unknown\x07"}, nullptr, "unknown command \"unknown\\x07\""},
    };
    for (const Case& c : cases) {
        // Cases without a table never read t.txt, so a file left by an earlier case does no harm.
        if (c.text != nullptr) writeText("t.txt", c.text);
        ToolRun r = tool(c.args);
        EXPECT_NE(r.status, 0) << c.message;
        EXPECT_EQ(r.err.rfind(std::string("domrek-tab: ") + c.message + "\n", 0), 0u) << r.err;
    }

    // The long number stands where the next step after 2 claims goes. It is out of range, so the
    // message quotes it, and the 400-byte limit shows that only its beginning is quoted.
    writeText("t.txt", "1 0 1 1 " + std::string(900000, '9') + " 1\n");
    ToolRun huge = tool({"make", "t.txt"});
    EXPECT_EQ(huge.status, 1);
    EXPECT_LT(huge.err.size(), 400u) << huge.err.substr(0, 200);
    EXPECT_NE(huge.err.find("999..."), std::string::npos) << huge.err.substr(0, 200);
}

TEST_F(TabTool, MakeKeepsTheLadderItReplacesWhenTheyDiffer) {
    writeText("five.txt", fiveStepText);
    writeBytes("domrek.tab", readBytes(sampleTab));
    ToolRun made = tool({"make", "five.txt", "domrek.tab"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "domrek-tab: wrote domrek.tab; the ladder it replaced is kept in domrek.tab~\n");
    EXPECT_EQ(readBytes("domrek.tab~"), readBytes(sampleTab));
    EXPECT_EQ(readBytes("domrek.tab").size(), 5u * 12);

    // The same ladder again: nothing to keep, the earlier copy stays.
    made = tool({"make", "five.txt", "domrek.tab"});
    EXPECT_EQ(made.err, "domrek-tab: wrote domrek.tab\n");
    EXPECT_EQ(readBytes("domrek.tab~"), readBytes(sampleTab));

    // Where the old one cannot be kept, it is not replaced either.
    ASSERT_EQ(unlink("domrek.tab~"), 0);
    // A folder under the copy's name makes it impossible to write the copy there.
    ASSERT_EQ(mkdir("domrek.tab~", 0755), 0);
    made = tool({"make", sampleText, "domrek.tab"});
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err.rfind("domrek-tab: domrek.tab~: cannot keep the ladder domrek.tab holds now (", 0), 0u)
        << made.err;
    // 60 bytes is still the five-step ladder. The sample would have made it 240.
    EXPECT_EQ(readBytes("domrek.tab").size(), 5u * 12);
}

// FILE~ is written as the ladder is: under its own lock, and temporaries
// that killed runs left beside it go.
TEST_F(TabTool, MakeKeepsTheReplacedLadderByTheLaddersOwnRules) {
    writeText("five.txt", fiveStepText);
    writeBytes("domrek.tab", readBytes(sampleTab));
    // A third ladder, different from both others, so that finding the sample in FILE~ afterwards
    // proves it was replaced.
    writeBytes("domrek.tab~", workedExampleLadder());
    // Gets a process number that belongs to no running process: the child ends at once and waitpid
    // clears it away. _exit keeps it from running the test program's own exit handlers. The number
    // goes into the name of the temporary, marking it as left by a killed run.
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    writeBytes("domrek.tab~.new-" + std::to_string(dead) + "-0", {1, 2, 3});
    // Another holder of FILE~'s lock lets go after a while: make waits
    // for it.
    int holder = open("domrek.tab~", O_RDONLY);
    ASSERT_GE(holder, 0);
    // flock belongs to this one opening of the file, so anyone who opens it separately has to
    // wait, even within the same process.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // Taken before the thread starts its 300 ms sleep, so a make that truly waits for the lock
    // can't measure less than 0.3 s.
    auto start = std::chrono::steady_clock::now();
    std::thread other([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        close(holder);
    });
    ToolRun made = tool({"make", "five.txt", "domrek.tab"});
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    other.join();
    EXPECT_GE(took, 0.3) << "FILE~ was written without its lock";
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(readBytes("domrek.tab~"), readBytes(sampleTab));
    // The temporary of the dead process is missing from this list: make has removed it.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"domrek.tab", "domrek.tab~", "five.txt"}));
}

TEST_F(TabTool, WithoutALadderHereThePersonsOwnIsUsedAndMadeWithItsFolders) {
    // XDG_DATA_HOME must be set before the test body runs, since a std::string cannot be built
    // from a null pointer.
    const std::string own = std::string(std::getenv("XDG_DATA_HOME")) + "/domrek/domrek.tab";
    ToolRun made = tool({"make", sampleText});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "domrek-tab: wrote " + own + "\n");
    EXPECT_EQ(readBytes(own), readBytes(sampleTab));
    struct stat st;
    ASSERT_EQ(stat((std::string(std::getenv("XDG_DATA_HOME")) + "/domrek").c_str(), &st), 0);
    // The folder make creates is open to its owner alone. The mask drops the file type bits, which
    // st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
    ToolRun shown = tool({"show"});
    EXPECT_EQ(shown.out.substr(0, shown.out.find(':')), "# Ladder from " + own);
    EXPECT_EQ(tool({"project", "1000", "10", "10"}).status, 0);

    // One here comes first.
    writeText("five.txt", fiveStepText);
    // The file is named here because a plain make would go to the person's own ladder again.
    ASSERT_EQ(tool({"make", "five.txt", "domrek.tab"}).status, 0);
    // 34 is the length of the expected text, so the rest of the title line is not compared.
    EXPECT_EQ(tool({"show"}).out.substr(0, 34), "# Ladder from domrek.tab: 5 steps.");
}

TEST_F(TabTool, MakeWaitsForACalculatorSavingTheSameFile) {
    writeBytes("domrek.tab", readBytes(sampleTab));
    int other = open("domrek.tab", O_RDONLY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    // The order matters: the three bytes are written while the lock is held, and closing the
    // descriptor then releases it. A make that ignored the lock would finish first and have its
    // table overwritten by them, so the count of 5 below would fail.
    std::thread release([other] {
        usleep(300 * 1000);
        // Like a save that is done: the new ladder is in place, then unlocked.
        writeBytes("domrek.tab", {1, 2, 3});
        close(other);
    });
    writeText("t.txt", fiveStepText);
    ToolRun made = tool({"make", "t.txt"});
    // Joined before the file is looked at, so the other writer is certainly done and the result is
    // final.
    release.join();
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "domrek-tab: wrote domrek.tab; the ladder it replaced is kept in domrek.tab~\n");
    // The table replaces the whole file, after the other save and not under it.
    ASSERT_TRUE(loadLadderFile("domrek.tab"));
    EXPECT_EQ(ladderCount(), 5);
    EXPECT_EQ(ladderDiscount(5), 40.0f);
}

}  // namespace
