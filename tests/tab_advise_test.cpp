// The ladder tool's "advise": the one verdict with its figures and
// break-even year first, then the three claims; as text and CSV, from a
// gross or a net premium, with an own risk, claims already made and a
// horizon; and the questions it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/advice.h"
#include "core/ladder_text.h"
#include "core/text_format.h"
#include "storage/ladder.h"
#include "tests/ladder_fixtures.h"
#include "tests/support.h"
#include "tests/tool_run.h"

namespace {

// Built on the source directory because the current folder is a temporary one while a test runs.
const std::string sampleTab = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.tab";

// Members are constructed in this order and before SetUp, so the console is installed first and
// the temporary folder is already current when the sample ladder is copied in. At the end the
// folder goes first, then the console.
class TabAdvise : public ::testing::Test {
  protected:
    // The relative name lands in the temporary folder. Runs without a FILE argument read the
    // ladder under this name, as the refusal messages naming domrek.tab show.
    void SetUp() override { writeBytes("domrek.tab", readBytes(sampleTab)); }
    TestConsole testConsole;
    TempFolder folder;
};

// The text lines from the heading of the claims table on.
std::string claimRows(const std::string& out) {
    // Without the heading the whole output is returned, so a failed comparison shows what was
    // printed. Without a blank line after the table the count is huge and substr stops at the end
    // of the text.
    size_t from = out.find("claim extra premium");
    return from == std::string::npos ? out : out.substr(from, out.find("\n\n", from) - from);
}

// The first n lines.
std::string head(const std::string& out, int n) {
    // After the first round the search starts one past the newline found before. For "a\nb\nc" and
    // n = 2, end goes to 1 and then 3, giving "a\nb" without its closing newline. With fewer than
    // n newlines end becomes npos and the whole text comes back.
    size_t end = 0;
    for (int i = 0; i < n && end != std::string::npos; ++i) end = out.find('\n', end + (i > 0 ? 1 : 0));
    return out.substr(0, end);
}

}  // namespace

TEST_F(TabAdvise, LeadsWithTheVerdictThatAppliesThenTheThreeClaims) {
    // The figures hang together: the saving is the extra premium less the damage, so 1245.99 - 800
    // = 445.99 for the first claim, 971.27 - 800 = 171.27 for the second and 1347.77 - 800 =
    // 547.77 for the third. The 55 % discount at step 10 makes the net premium 450.
    ToolRun pay = runTool({"advise", "1000", "10", "10", "800"});
    ASSERT_EQ(pay.status, 0) << pay.err;
    EXPECT_EQ(pay.err, "");
    // The blank line between the verdict and the inputs counts as one of the eight, so the
    // comparison also fixes the layout.
    EXPECT_EQ(head(pay.out, 8),
              "advice for the 1st claim this year: pay it yourself, saves 445.99\n"
              "break-even: year 6; after 6 years claiming costs more than the damage\n"
              "claiming costs 1245.99 (own risk 0.00 + extra premium 1245.99), paying yourself 800.00\n"
              "damage threshold: claiming pays for a damage above 1245.99\n"
              "turning interest: none; at every interest from 0 to 20 %: pay it yourself\n"
              "\n"
              "gross premium 1000.00, step 10 (discount 55.0 %, net 450.00), interest 10 %, over 13 years\n"
              "damage 800.00, own risk 0.00, claims already made this year 0");
    // Over thirteen years without an own risk: the projection's figures.
    EXPECT_EQ(claimRows(pay.out),
              "claim extra premium   advice\n"
              "1st         1245.99   pay it yourself, saves 445.99\n"
              "2nd          971.27   pay it yourself, saves 171.27\n"
              "3rd         1347.77   pay it yourself, saves 547.77");

    // The same premium, step and interest with a larger damage leave the extra premiums as they
    // were and turn the advice round: 2000 - 1245.99 = 754.01 is now gained by claiming. The
    // break-even year and turning rate are left empty in these rows, which is why two commas meet
    // and the line ends in one.
    ToolRun claim = runTool({"advise", "1000", "10", "10", "2000", "domrek.tab", "--csv"});
    ASSERT_EQ(claim.status, 0) << claim.err;
    EXPECT_EQ(claim.out,
              "claim,gross_premium,extra_premium,damage,advice,amount,own_risk,years,claimed,break_even_year,"
              "damage_threshold,turning_rate\n"
              "1,1000.00,1245.99,2000.00,claim,754.01,0.00,13,0,,1245.99,\n"
              "2,1000.00,971.27,2000.00,claim,1028.73,0.00,13,0,,971.27,\n"
              "3,1000.00,1347.77,2000.00,claim,652.23,0.00,13,0,,1347.77,\n");

    // Even at 10 %: from there on the verdict is no longer paying yourself.
    ToolRun even = runTool({"advise", "1000", "10", "10", "1245,99", "--csv"});
    // A damage equal to the extra premium in cents is neither a gain nor a loss, so the advice is
    // "even" with amount 0.00. The amount is typed with a comma but printed with a point, as a
    // comma would split the CSV field.
    EXPECT_NE(even.out.find("\n1,1000.00,1245.99,1245.99,even,0.00,0.00,13,0,,1245.99,10.0\n"), std::string::npos)
        << even.out;
    // The extra premium of 1245.99 over the 13 years stays below the damage of 2000, so there is
    // no year in which claiming becomes the dearer choice.
    ToolRun none = runTool({"advise", "1000", "10", "10", "2000"});
    EXPECT_NE(none.out.find("\nbreak-even: none; within 13 years claiming costs no more than the damage\n"),
              std::string::npos)
        << none.out;
}

TEST_F(TabAdvise, TheWorkedCases) {
    // When the damage exceeds the own risk, claiming costs the own risk plus the extra premium:
    // 250 + 1585.19 = 1835.19, which is 135.19 more than paying 1700. When it does not, the damage
    // is borne either way, so 100 + 1245.99 is set against 100 and the saving is the full extra
    // premium.
    const struct {
        std::vector<std::string> args;
        const char* first;
        const char* figures;
    } cases[] = {
        {{"advise", "612,40", "12", "10", "1350", "--net"},
         "advice for the 1st claim this year: pay it yourself, saves 235.19",
         "claiming costs 1585.19 (own risk 0.00 + extra premium 1585.19), paying yourself 1350.00"},
        {{"advise", "612.40", "12", "10", "1700", "--net", "--own-risk", "250"},
         "advice for the 1st claim this year: pay it yourself, saves 135.19",
         "claiming costs 1835.19 (own risk 250.00 + extra premium 1585.19), paying yourself 1700.00"},
        {{"advise", "1000", "14", "10", "600", "--claimed=1"},
         "advice for the 2nd claim this year: pay it yourself, saves 732.39",
         "claiming costs 1332.39 (own risk 0.00 + extra premium 1332.39), paying yourself 600.00"},
        {{"advise", "1000", "10", "10", "200", "--own-risk=250"},
         "advice for the 1st claim this year: pay it yourself, saves 1245.99",
         "the damage is not above the own risk: the insurer pays nothing"},
        // Paying yourself saves what the figures line shows as the difference.
        {{"advise", "1000", "10", "10", "100", "--own-risk", "200"},
         "advice for the 1st claim this year: pay it yourself, saves 1245.99",
         "claiming costs 1345.99 (damage 100.00 + extra premium 1245.99), paying yourself 100.00"},
        // Eight years of a 1531.00 premium at step 12 stay just below 1350.
        {{"advise", "1531", "12", "10", "1350", "--years", "8"},
         "advice for the 1st claim this year: claim it, gains 2.32",
         "claiming costs 1347.68 (own risk 0.00 + extra premium 1347.68), paying yourself 1350.00"},
    };
    for (const auto& c : cases) {
        ToolRun r = runTool(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(head(r.out, 1), c.first) << r.out;
        // The newlines on both sides make the figures match as a complete line, not as part of a
        // longer one.
        EXPECT_NE(r.out.find(std::string("\n") + c.figures + "\n"), std::string::npos) << r.out;
    }
    // The gross premium follows from dividing by what the discount leaves: 612.40 / (1 - 0.60) =
    // 1531.00.
    ToolRun net = runTool({"advise", "612,40", "12", "10", "1350", "--net"});
    EXPECT_NE(net.out.find("\ngross premium 1531.00, derived from the net premium 612.40 paid at step 12 (discount "
                           "60.0 %), interest 10 %, over 13 years\n"),
              std::string::npos)
        << net.out;
    // The searched text spans three neighbouring columns, own_risk, years and claimed, so it also
    // catches options that end up in each other's place.
    ToolRun csv =
        runTool({"advise", "1000", "14", "10", "600", "--claimed", "1", "--years", "5", "--own-risk", "100", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_NE(csv.out.find(",100.00,5,1,"), std::string::npos) << csv.out;
}

TEST_F(TabAdvise, NamesTheDamageFromWhichClaimingPaysAndTheInterestAtWhichItTurns) {
    // The threshold is the own risk plus the extra premium, here 250 + 1585.19 = 1835.19. The last
    // case asks at 4 %, where the extra premium of 1608.02 is above the damage of 1350. At 10 %
    // the same question gives 1347.68, just below it, so the verdict turns near 10.0 %.
    const struct {
        std::vector<std::string> args;
        const char* threshold;
        const char* turning;
        // A verdict that does not turn has an empty last field, so the expected ending is then a
        // bare comma.
        const char* csvEnd;  // damage_threshold,turning_rate of the claim that applies
    } cases[] = {
        // The README's worked case.
        {{"advise", "612.40", "12", "10", "1700", "--net", "--own-risk", "250"},
         "damage threshold: claiming pays for a damage above 1835.19",
         "turning interest: 12.6 % (below it: pay it yourself)",
         ",1835.19,12.6"},
        {{"advise", "1000", "14", "10", "600", "--claimed", "1"},
         "damage threshold: claiming pays for a damage above 1332.39",
         "turning interest: none; at every interest from 0 to 20 %: pay it yourself",
         ",1332.39,"},
        {{"advise", "1531", "12", "4", "1350", "--years", "8"},
         "damage threshold: claiming pays for a damage above 1608.02",
         "turning interest: 10.0 % (below it: pay it yourself)",
         ",1608.02,10.0"},
    };
    for (const auto& c : cases) {
        ToolRun r = runTool(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Both lines are sought as one piece with the blank line behind them, which fixes their
        // order and their place at the end of the verdict.
        EXPECT_NE(r.out.find(std::string("\n") + c.threshold + "\n" + c.turning + "\n\n"), std::string::npos) << r.out;
        std::vector<std::string> csvArgs = c.args;
        csvArgs.push_back("--csv");
        ToolRun csv = runTool(csvArgs);
        ASSERT_EQ(csv.status, 0) << csv.err;
        // The row of the claim that applies is the one after the claims made.
        int claimed = c.args[1] == "1000" ? 1 : 0;
        // Moves row past the header, the rows of the claims already made and the row that applies.
        // With claimed = 1 that takes three newlines, so the text before row ends with the second
        // claim's row, and the part after its last newline is that row alone.
        size_t row = 0;
        for (int i = 0; i <= claimed + 1; ++i) row = csv.out.find('\n', row) + 1;
        std::string line = csv.out.substr(0, row - 1);
        line = line.substr(line.rfind('\n') + 1);
        // Comparing the tail checks the last two columns without repeating the figures in front of
        // them.
        EXPECT_EQ(line.substr(line.size() - std::string(c.csvEnd).size()), c.csvEnd) << csv.out;
    }
}

TEST_F(TabAdvise, ThirtyYearsOnALongLadderCountEveryYear) {
    // 31 steps, a claim on the top step falling 17 steps: the way back up
    // takes eighteen years, so thirteen leave part of the cost out.
    std::vector<Record> steps;
    // Discounts run from -30 % at step 1 to -30 + 3.5 * 30 = 75 % at step 31. From step 31 one
    // claim leads to step 14, two to step 7 and three to step 1. The min and max keep the targets
    // between 1 and 31, so no step points off the ladder.
    for (int k = 1; k <= 31; ++k)
        steps.push_back({static_cast<float>(-30.0 + 3.5 * (k - 1)),
                         {static_cast<int16_t>(std::min(k + 1, 31)), static_cast<int16_t>(std::max(k - 17, 1)),
                          static_cast<int16_t>(std::max(k - 24, 1)), 1}});
    writeBytes("long.tab", ladderBytes(steps));
    ToolRun thirty = runTool({"advise", "900", "31", "3", "4000", "long.tab", "--years", "30", "--csv"});
    ToolRun thirteen = runTool({"advise", "900", "31", "3", "4000", "long.tab", "--csv"});
    ASSERT_EQ(thirty.status, 0) << thirty.err;
    // adviseClaim works on the ladder passed to it, and currentLadder() holds this one only once
    // it is loaded. The expected amounts are calculated this way because the test is about the
    // number of years reaching the calculation, not about fixed figures.
    ASSERT_TRUE(loadLadderFile("long.tab"));
    // The interest is a fraction here, 0.03, where the command line takes 3 as a percentage. The
    // value after it is the number of years, the one difference between a and b.
    ClaimAdvice a = adviseClaim(currentLadder(), {900.0, false, 31, 0.03, 30, 0, 4000.0, 0.0});
    ClaimAdvice b = adviseClaim(currentLadder(), {900.0, false, 31, 0.03, 13, 0, 4000.0, 0.0});
    // The margin of 1.0 makes the longer horizon count for real cost, more than a difference in
    // cents.
    EXPECT_GT(a.claims[0].extra, b.claims[0].extra + 1.0);
    EXPECT_NE(thirty.out.find("\n1,900.00," + formatAmount(a.claims[0].extra) + ",4000.00,"), std::string::npos)
        << thirty.out;
    // The years and claimed columns side by side, so a 30 elsewhere in the row does not satisfy
    // the check.
    EXPECT_NE(thirty.out.find(",30,0,"), std::string::npos) << thirty.out;
    EXPECT_NE(thirteen.out.find("\n1,900.00," + formatAmount(b.claims[0].extra) + ",4000.00,"), std::string::npos)
        << thirteen.out;
    // The option is joined to its value by an equals sign here, while the run above passes them as
    // two arguments. Both forms must be accepted.
    ToolRun text = runTool({"advise", "900", "31", "3", "4000", "long.tab", "--years=30"});
    EXPECT_NE(text.out.find(", interest 3 %, over 30 years\n"), std::string::npos) << text.out;
}

TEST_F(TabAdvise, NetPremiumIsTurnedIntoTheGrossOneAtTheStepsDiscount) {
    // 450 net at step 10 (55 %) is 1000 gross: the same advice as from 1000.
    ToolRun net = runTool({"advise", "450", "10", "10", "800", "--net"});
    ASSERT_EQ(net.status, 0) << net.err;
    // Just the claims tables are compared, because the line about the gross premium differs: with
    // --net it also tells which net premium it was derived from.
    EXPECT_EQ(claimRows(net.out), claimRows(runTool({"advise", "1000", "10", "10", "800"}).out));
    // A surcharge step: 1300 net at -30 % is 1000 gross.
    ToolRun csv = runTool({"advise", "--net", "1300", "1", "10", "800", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_NE(csv.out.find("\n1,1000.00,"), std::string::npos) << csv.out;

    // Discounts that leave nothing to derive the gross premium from.
    setLadderSteps({{100.0f, {1, 1, 1, 1}}, {250.0f, {1, 1, 1, 1}}, {NAN, {1, 1, 1, 1}}});
    // The derivation divides by 1 minus the discount. That is 0 at 100 %, -1.5 at 250 % and not a
    // number for NAN, so none of the three steps yields a usable gross premium.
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

TEST_F(TabAdvise, QuestionsWithoutAdviceAndBadArgumentsAreRefused) {
    // A file without any bytes and a file with nothing but zero steps must get the same refusal.
    // The 240 bytes are 20 steps of 12: a four-byte discount and four two-byte step numbers.
    writeBytes("empty.tab", {});
    // What a visit to the ladder editor that changes nothing saves: 20 steps of zeros.
    writeBytes("zeros.tab", Bytes(240, 0));
    // Status 1 goes with a value that cannot be used, status 2 with a command line that is put
    // together wrongly, and the latter adds a line pointing to the help. A leading minus before a
    // digit is read as a number, not as an option, so -3 gets the message about the ladder. A net
    // premium of -1 at step 1 becomes -1 / 1.30 = -0.77. A 1 with 308 zeros still fits a double,
    // whose limit is about 1.8e308, but the premiums of several years together do not.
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
        {{"advise", "1000", "1", "10", "800", "empty.tab"},
         1,
         "domrek-tab: the ladder in empty.tab gives no step a value: enter a ladder first\n"},
        {{"advise", "1000", "1", "10", "800", "zeros.tab"},
         1,
         "domrek-tab: the ladder in zeros.tab gives no step a value: enter a ladder first\n"},
        {{"project", "1000", "-3", "10"},
         1,
         "domrek-tab: STEP -3 is not on the ladder in domrek.tab, which has steps 1 to 20\n"},
        {{"advise", "0", "1", "10", "800"}, 1, "domrek-tab: PREMIUM \"0\" is not above zero: no premium to weigh\n"},
        {{"advise", "-1", "1", "10", "800", "--net"},
         1,
         "domrek-tab: the gross premium -0.77 is not above zero: no premium to weigh\n"},
        {{"advise", "1" + std::string(308, '0'), "10", "10", "800", "--claimed", "2"},
         1,
         "domrek-tab: the premiums grow past any number: the premium is far too large\n"},
        {{"advise", "1000", "1", "10", "x"},
         1,
         "domrek-tab: DAMAGE \"x\" is not an amount (not a digit at character 1); write it as 612,40, 612.40, "
         "2.300 or 1.350,75\n"},
        {{"advise", "1000", "1", "10", "inf"},
         1,
         "domrek-tab: DAMAGE \"inf\" is not an amount (not a digit at character 1); write it as 612,40, 612.40, "
         "2.300 or 1.350,75\n"},
        {{"advise", "1000", "1", "10", "-50"}, 1, "domrek-tab: DAMAGE \"-50\" is below zero: no damage to weigh\n"},
        {{"advise", "1000", "1", "10", "800", "--own-risk", "-5"}, 1, "domrek-tab: the own risk -5.00 is below zero\n"},
        {{"advise", "1000", "1", "10", "800", "--own-risk", "veel"},
         1,
         "domrek-tab: --own-risk \"veel\" is not an amount (not a digit at character 1); write it as 612,40, 612.40, "
         "2.300 or 1.350,75\n"},
        {{"advise", "1000", "1", "10", "800", "--claimed", "3"},
         1,
         "domrek-tab: --claimed \"3\" is not a whole number from 0 to 2\n"},
        {{"advise", "1000", "1", "10", "800", "--years=0"},
         1,
         "domrek-tab: --years \"0\" is not a whole number from 1 to 30\n"},
        {{"advise", "1000", "1", "10", "800", "--years", "13.5"},
         1,
         "domrek-tab: --years \"13.5\" is not a whole number from 1 to 30\n"},
        {{"advise", "1000", "1", "10", "800", "--years", "31"},
         1,
         "domrek-tab: --years \"31\" is not a whole number from 1 to 30\n"},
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
        {{"advise", "1000", "1", "10", "800", "--years"},
         2,
         "domrek-tab: --years needs a value\nTry \"domrek-tab advise --help\".\n"},
        {{"project", "1000", "1", "10", "--net"},
         2,
         "domrek-tab: --net belongs to advise\nTry \"domrek-tab project --help\".\n"},
        {{"project", "1000", "1", "10", "--monthly"},
         2,
         "domrek-tab: --monthly belongs to advise\nTry \"domrek-tab project --help\".\n"},
        {{"advise", "1000", "1", "10", "800", "--force"},
         2,
         "domrek-tab: --force belongs to make\nTry \"domrek-tab advise --help\".\n"},
        {{"advise", "1000", "1", "10", "1.2345"},
         1,
         "domrek-tab: DAMAGE \"1.2345\" is not an amount: at character 6, a point stands before the cents "
         "(612.40) or between groups of three digits (2.300)\n"},
        {{"advise", "1000", "1", "10", "12.34,5"},
         1,
         "domrek-tab: DAMAGE \"12.34,5\" is not an amount (points stand between groups of three digits before the "
         "comma at character 3); write it as 612,40, 612.40, 2.300 or 1.350,75\n"},
        {{"project", "1000", "1", "10", "--own-risk", "100"},
         2,
         "domrek-tab: --own-risk, --claimed and --years belong to advise\nTry \"domrek-tab project --help\".\n"},
    };
    // Standard output must stay empty on a refusal, so a script reading it cannot take part of an
    // answer for a whole one.
    for (const auto& c : cases) {
        ToolRun r = runTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << " " << c.args[2];
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    ToolRun help = runTool({"advise", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("  --own-risk AMOUNT  the policy's own risk"), std::string::npos) << help.out;
}

TEST_F(TabAdvise, AmountsWithAThousandsPointAndAMonthlyPremiumGiveThePlainFigures) {
    // Each pair prints the same: a second claim with a damage of 2.300, an
    // own risk of 1.200 against 1200, cents with a point or a comma,
    // and 48,50 a month against 582 a year.
    const struct {
        // The monthly premium is multiplied by twelve before anything else is derived: 48.50 * 12
        // = 582. A point followed by three digits groups thousands, while one followed by one or
        // two digits starts the cents, so 1.531 is 1531 and 612.4 is 612.40.
        std::vector<std::string> typed;
        std::vector<std::string> plain;
    } cases[] = {
        {{"612,40", "14", "10", "2.300", "--net", "--own-risk", "135", "--claimed", "1"},
         {"612.4", "14", "10", "2300", "--net", "--own-risk", "135", "--claimed", "1"}},
        {{"1.531", "12", "10", "1.350,75", "--own-risk", "1.200"},
         {"1531", "12", "10", "1350.75", "--own-risk", "1200"}},
        {{"48,50", "14", "10", "900", "--net", "--monthly", "--own-risk", "135"},
         {"582", "14", "10", "900", "--net", "--own-risk", "135"}},
        {{"48.50", "14", "10", "900", "--monthly"}, {"582", "14", "10", "900"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> typed{"advise"}, plain{"advise"};
        typed.insert(typed.end(), c.typed.begin(), c.typed.end());
        plain.insert(plain.end(), c.plain.begin(), c.plain.end());
        ToolRun a = runTool(typed);
        ToolRun b = runTool(plain);
        EXPECT_EQ(a.status, 0) << a.err;
        // The whole output must agree, so the amounts are printed as calculated and not echoed as
        // they were typed.
        EXPECT_EQ(a.out, b.out) << c.typed[3];
        // Guards against two outputs that agree without containing any advice.
        EXPECT_NE(a.out.find("advice for the "), std::string::npos);
    }
    // Names the amount outright: 2.300 has to be 2300 and not 2.30.
    ToolRun second = runTool({"advise", "612,40", "14", "10", "2.300", "--net", "--own-risk", "135", "--claimed", "1"});
    EXPECT_NE(second.out.find("paying yourself 2300.00\n"), std::string::npos) << second.out;
}
