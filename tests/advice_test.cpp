// Claim or pay it yourself: the figures against an arithmetic of their own
// here, and the advice view driven through the calculator's menu bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/advice.h"
#include "input/keys.h"
#include "screen/colours.h"
#include "storage/ladder.h"
#include "tests/scenario.h"

using namespace scenario;

namespace {

const std::string sampleText = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.txt";

struct TestStep {
    double discount;
    int next[4];
};
using TestLadder = std::vector<TestStep>;  // [step - 1]

// The sample ladder, read from its text by hand.
TestLadder sampleLadder() {
    TestLadder ladder(20);
    std::ifstream in(sampleText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int step = 0;
        TestStep s{};
        words >> step >> s.discount >> s.next[0] >> s.next[1] >> s.next[2] >> s.next[3];
        ladder.at(static_cast<size_t>(step - 1)) = s;
    }
    return ladder;
}

Bytes bytesOf(const TestLadder& ladder) {
    Bytes out;
    for (const TestStep& s : ladder) {
        Bytes one = ladderBytes({{static_cast<float>(s.discount),
                                  {static_cast<int16_t>(s.next[0]), static_cast<int16_t>(s.next[1]),
                                   static_cast<int16_t>(s.next[2]), static_cast<int16_t>(s.next[3])}}});
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

// What claims this year cost: each path's yearly premium at the step it is
// on, the extra over the claim-free path discounted by the rate to today.
// Steps not in the ladder give no discount and lead nowhere.
double correctedExtra(const TestLadder& ladder, double gross, int step, double rate, int claims) {
    auto at = [&](int s) -> const TestStep* {
        return s >= 1 && s <= static_cast<int>(ladder.size()) ? &ladder[static_cast<size_t>(s - 1)] : nullptr;
    };
    auto next = [&](int s, int c) { return at(s) != nullptr ? at(s)->next[c] : 0; };
    auto premium = [&](int s) { return gross * (100.0 - (at(s) != nullptr ? at(s)->discount : 0.0)) / 100.0; };
    int free = next(step, 0);
    int hit = next(step, claims);
    double total = 0.0;
    for (int year = 0; year < 13; ++year) {
        total += (premium(hit) - premium(free)) / std::pow(1.0 + rate, year);
        free = next(free, 0);
        hit = next(hit, 0);
    }
    return total;
}

}  // namespace

TEST(Advice, FiguresMatchTheirOwnArithmeticOnSeveralLadders) {
    const TestLadder five = {
        {0, {2, 1, 1, 1}}, {10, {3, 1, 1, 1}}, {20, {4, 1, 1, 1}}, {30, {5, 2, 1, 1}}, {40, {5, 3, 2, 1}}};
    // Surcharges below a neutral step, a claim that jumps two down, paths
    // that merge at the bottom, and a next step off the ladder.
    const TestLadder odd = {{-50, {2, 1, 1, 1}}, {-20, {3, 1, 1, 1}}, {0, {4, 1, 1, 1}},
                            {25, {5, 2, 1, 1}},  {50, {6, 3, 1, 1}},  {70, {6, 4, 2, 9}}};
    const struct {
        const char* name;
        TestLadder ladder;
        double gross;
        int step;
        double rate;
    } cases[] = {
        {"sample", sampleLadder(), 1000.0, 10, 0.10},
        {"sample top", sampleLadder(), 780.0, 20, 0.04},
        {"sample bottom", sampleLadder(), 1250.5, 2, 0.0},
        {"five", five, 1000.0, 5, 0.10},
        {"odd", odd, 640.0, 6, -0.09},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestConsole con;
        TempFolder folder;
        writeBytes(ladderFileName, bytesOf(c.ladder));
        ASSERT_TRUE(loadLadderFile(ladderFileName));
        double damage = 700.0;
        ClaimAdvice a = adviseClaims(currentLadder(), c.gross, c.step, c.rate, damage);
        EXPECT_EQ(a.damage, damage);
        double before = 0.0;
        for (int k = 1; k <= 3; ++k) {
            // The extras are those of the totals to the cent, as the
            // projection shows them.
            double total = std::round(correctedExtra(c.ladder, c.gross, c.step, c.rate, k) * 100.0) / 100.0;
            const ClaimVerdict& v = a.claims[k - 1];
            EXPECT_NEAR(v.extra, total - before, 1e-9) << k;
            EXPECT_NEAR(v.amount, std::fabs(damage - v.extra), 1e-9) << k;
            EXPECT_EQ(v.verdict, damage < v.extra ? Verdict::PayYourself : Verdict::Claim) << k;
            before = total;
        }
    }
}

TEST(Advice, VerdictsAtAndAroundTheExtraPremium) {
    ClaimProjection p{};
    // Totals as the projection shows them, to the cent: 1245.99, 1245.99 (a
    // second claim costs nothing more) and nan.
    p.correctedTotal[0] = 1245.9876;
    p.correctedTotal[1] = 1245.9912;
    p.correctedTotal[2] = NAN;
    const struct {
        double damage;
        Verdict first;
        double firstAmount;
        Verdict second;
    } cases[] = {
        {800.0, Verdict::PayYourself, 445.99, Verdict::Claim},
        {2000.0, Verdict::Claim, 754.01, Verdict::Claim},
        {1245.99, Verdict::Even, 0.0, Verdict::Claim},
        {1245.994, Verdict::Even, 0.0, Verdict::Claim},  // the same to the cent
        {1245.98, Verdict::PayYourself, 0.01, Verdict::Claim},
        // Half a cent apart is where the two stop reading the same.
        {1245.99 + 0.0049, Verdict::Even, 0.0, Verdict::Claim},
        {1245.99 - 0.0049, Verdict::Even, 0.0, Verdict::Claim},
        {1245.99 + 0.0051, Verdict::Claim, 0.0051, Verdict::Claim},
        {1245.99 - 0.0051, Verdict::PayYourself, 0.0051, Verdict::Claim},
        {0.0, Verdict::PayYourself, 1245.99, Verdict::Even},
        {-10.0, Verdict::Unknown, NAN, Verdict::Unknown},  // below zero is no damage
        {NAN, Verdict::Unknown, NAN, Verdict::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        ClaimAdvice a = adviceFrom(p, c.damage);
        EXPECT_EQ(a.claims[0].extra, 1245.99);
        EXPECT_EQ(a.claims[0].verdict, c.first);
        if (std::isnan(c.firstAmount))
            EXPECT_TRUE(std::isnan(a.claims[0].amount));
        else
            EXPECT_NEAR(a.claims[0].amount, c.firstAmount, 1e-9);
        EXPECT_EQ(a.claims[1].extra, 0.0);
        EXPECT_EQ(a.claims[1].verdict, c.second);
        EXPECT_EQ(a.claims[2].verdict, Verdict::Unknown);  // nan extra
    }
}

TEST(AdviceView, TheSampleLadderAtStepTenAdvisesOnEightHundredAndTwoThousand) {
    // The bar's hot key in either case; the amount is typed into a blank
    // field; the box closes on any key, back to the field the bar left.
    Result r = run({"1000", Key::Tab, "10", Key::Enter, "a", snap, "800", Key::Enter, snap, "x", snap, Key::Enter, "A",
                    "2000", Key::Tab, snap, Key::F3, snap},
                   bytesOf(sampleLadder()));
    ASSERT_EQ(r.snaps.size(), 5u);
    const Screen& ask = r.snaps[0];
    EXPECT_EQ(slice(ask, 9, 32, 16), "╔══════════════╗");
    EXPECT_EQ(slice(ask, 10, 32, 16), "║ Schadebedrag ║");
    EXPECT_EQ(slice(ask, 12, 32, 16), "║  [        ]  ║");
    EXPECT_EQ(ask.attr(12, 35), ask.attr(10, 35));  // the bracket
    enterPopupColours();
    EXPECT_EQ(ask.attr(12, 36), attrField());
    leavePopupColours();
    EXPECT_EQ(ask.cursorRow, 12);
    EXPECT_EQ(ask.cursorCol, 36);

    const char* const eightHundred[] = {
        "╔════════════════════════════════════════════════════════════════╗",
        "║ Bruto jaarpremie 1000.00, trede 10, rente 10 %                 ║",
        "║ Schadebedrag       800.00                                      ║",
        "║                                                                ║",
        "║              Extra premie  Advies                              ║",
        "║ 1e domrek         1245.99  Zelf betalen, bespaart    445.99    ║",
        "║ 2e domrek          971.27  Zelf betalen, bespaart    171.27    ║",
        "║ 3e domrek         1347.77  Zelf betalen, bespaart    547.77    ║",
        "║                                                                ║",
        "║ Extra premie: 13 jaar, rente gecorrigeerd, per domrek dit jaar ║",
        "║                                                                ║",
        "║                           > Verder                             ║",
        "╚════════════════════════════════════════════════════════════════╝",
    };
    for (int row = 0; row < 13; ++row) EXPECT_EQ(slice(r.snaps[1], 9 + row, 7, 66), eightHundred[row]) << row;
    EXPECT_EQ(r.snaps[1].row(8), r.snaps[0].row(8));  // the form stays as it was

    const Screen& back = r.snaps[2];
    EXPECT_EQ(back.row(12), std::string(80, ' '));
    EXPECT_EQ(back.cursorRow, 4);
    EXPECT_EQ(back.cursorCol, 32);

    const Screen& twoThousand = r.snaps[3];
    EXPECT_EQ(slice(twoThousand, 11, 7, 66), "║ Schadebedrag      2000.00                                      ║");
    EXPECT_EQ(slice(twoThousand, 14, 7, 66), "║ 1e domrek         1245.99  Claimen, wint             754.01    ║");
    EXPECT_EQ(slice(twoThousand, 15, 7, 66), "║ 2e domrek          971.27  Claimen, wint            1028.73    ║");
    EXPECT_EQ(slice(twoThousand, 16, 7, 66), "║ 3e domrek         1347.77  Claimen, wint             652.23    ║");
    // F3 closes the box like any key, and does not end the program.
    EXPECT_EQ(r.snaps[4].cursorRow, 4);
    EXPECT_EQ(r.snaps[4].row(16), std::string(80, ' '));
    EXPECT_EQ(r.status, 0);
}

TEST(AdviceView, EscInTheAmountGoesBackToTheFieldAndOddAmountsStayInTheirColumns) {
    Result r = run({"1000",     Key::Tab,   "10",    Key::Enter, "a",        "1234",   Key::Esc, snap,
                    Key::Enter, "a",        "1e999", Key::Enter, snap,       Key::Esc, Key::Up,  Key::CtrlDel,
                    "99999999", Key::Enter, "a",     "5",        Key::Enter, snap},
                   bytesOf(sampleLadder()));
    ASSERT_EQ(r.snaps.size(), 3u);
    const Screen& esc = r.snaps[0];
    EXPECT_EQ(esc.cursorRow, 4);
    EXPECT_EQ(esc.row(12), std::string(80, ' '));
    // An infinite damage: claiming wins by as much.
    EXPECT_EQ(slice(r.snaps[1], 11, 7, 27), "║ Schadebedrag          inf");
    EXPECT_EQ(slice(r.snaps[1], 14, 7, 61), "║ 1e domrek         1245.99  Claimen, wint                inf");
    // The largest premium the field holds keeps the frame whole.
    const Screen& huge = r.snaps[2];
    EXPECT_EQ(slice(huge, 10, 7, 50), "║ Bruto jaarpremie 99999999, trede 10, rente 10 % ");
    EXPECT_EQ(slice(huge, 14, 7, 66), "║ 1e domrek       124599317  Zelf betalen, bespaart 124599312    ║");
    for (int row = 10; row <= 20; ++row) EXPECT_EQ(slice(huge, row, 72, 1), "║") << row;
}

TEST(AdviceView, AStepOffTheLadderOrADamageBelowZeroGivesNoVerdict) {
    // Such a step reads as an empty one, so every claim would seem to cost
    // nothing: the box says why there is no advice instead of "Claimen".
    struct Case {
        const char* what;
        std::optional<Bytes> ladder;
        std::vector<Step> script;
        const char* why;
    };
    const Case cases[] = {
        {"a step above the ladder",
         bytesOf(sampleLadder()),
         {"1000", Key::Tab, "25", Key::Enter, "a", "800", Key::Enter, snap, Key::F3, Key::F3},
         "Trede 25 staat niet in de tabel (treden 1 tot 20): geen advies"},
        {"a step below it",
         bytesOf(sampleLadder()),
         {"1000", Key::Tab, "-2", Key::Enter, "a", "800", Key::Enter, snap, Key::F3, Key::F3},
         "Trede -2 staat niet in de tabel (treden 1 tot 20): geen advies"},
        {"a ladder of one step",
         ladderBytes({{40.0f, {1, 1, 1, 1}}}),
         {"1000", Key::Tab, "2", Key::Enter, "a", "800", Key::Enter, snap, Key::F3, Key::F3},
         "Trede 2 staat niet in de tabel (alleen trede 1): geen advies"},
        {"no ladder at all (the notice closed first)",
         std::nullopt,
         {"1000", Key::Enter, "a", "800", Key::Enter, snap, Key::F3, Key::F3},
         "Geen bonus/malus-tabel ingevoerd: geen advies"},
        {"a damage below zero",
         bytesOf(sampleLadder()),
         {"1000", Key::Tab, "10", Key::Enter, "a", "-50", Key::Enter, snap, Key::F3, Key::F3},
         "Een schadebedrag onder nul geeft geen advies"},
    };
    for (const Case& c : cases) {
        Result r = run(c.script, c.ladder);
        ASSERT_EQ(r.snaps.size(), 1u) << c.what;
        const Screen& box = r.snaps[0];
        std::string all;
        for (int row = 0; row < 25; ++row) all += box.row(row) + "\n";
        int claimRows = 0;
        for (int row = 0; row < 25; ++row) {
            if (box.row(row).find("e domrek   ") == std::string::npos) continue;
            ++claimRows;
            EXPECT_EQ(slice(box, row, 36, 20), "Geen advies mogelijk") << c.what << "\n" << all;
        }
        EXPECT_EQ(claimRows, 3) << c.what;
        EXPECT_NE(all.find(c.why), std::string::npos) << c.what << "\n" << all;
        // The box keeps its width: every side of its frame still meets one.
        for (int row = 0; row < 25; ++row)
            if (slice(box, row, 7, 1) == "║") {
                EXPECT_EQ(slice(box, row, 72, 1), "║") << c.what << " " << row;
            }
    }
}
