// The advice view: opened from the main form's menu bar, its form, the one
// verdict with its figures, break-even line and chart, the cases without a
// verdict, its keys and help, the main form left as it was; at 80 x 25 and
// 80 x 24; and the same figures as the ladder tool's for the same inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/advice_view.h"
#include "core/text_format.h"
#include "input/keys.h"
#include "screen/output.h"
#include "screen/screen.h"
#include "tests/ladder_fixtures.h"
#include "tests/scenario.h"
#include "tests/tool_run.h"

using namespace scenario;

namespace {

// The path is built from the source directory given at build time, not from the directory the test
// is working in.
const std::string sampleTab = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.tab";

Bytes sample() { return readBytes(sampleTab); }

// The window's rows 2..21 from column 2, as the user reads them.
std::string windowRow(const Screen& s, int row) { return slice(s, row, 2, 76); }

// Rows are searched one at a time and the first hit ends the search, so a text that runs on into
// the next row is not found.
bool showsSomewhere(const Screen& s, const std::string& text) {
    for (size_t r = 0; r < s.rows.size(); ++r)
        if (s.rows[r].find(text) != std::string::npos) return true;
    return false;
}

// The answer's three lines under the heading rule, without their margin.
std::string answerLine(const Screen& s, int n) {
    // The heading rule is on row 7, so n = 1 reads row 8 and n = 3 reads row 10. On a blank row
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the empty string that
    // the cases without a verdict expect as their third line.
    std::string line = slice(s, 7 + n, 4, 72);
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

// The view driven on its own at a screen of this size, over the loaded
// ladder: a snapshot at every mark, and the tones it sounded.
struct ViewRun {
    std::vector<Screen> snaps;
    std::vector<std::pair<int, int>> tones;
};

ViewRun driveView(TestConsole& con, const std::vector<Step>& script, double gross, int step, int interest) {
    // Each drive is a session of its own: the view starts from the values given.
    resetAdviceView();
    ViewRun run;
    std::vector<int> marks = feedScript(con, script);
    watchKeys(con, [&](int index) {
        for (int m : marks)
            if (m == index) run.snaps.push_back(takeScreen(con));
    });
    screenOpen();
    showAdvice(gross, step, interest);
    con.setOnRead(nullptr);
    run.tones = con.tones();
    screenClose();
    return run;
}

}  // namespace

TEST(AdviceView, WhatAPersonPaysGivesTheVerdictItsFiguresAndTheChart) {
    // 1531 gross at step 12 is 612.40 net: the view opens on it, saying where
    // it came from, so a premium that is not what the person pays is seen
    // before the damage is typed.
    Result r = run({"1531", Key::Tab, "12", Key::Enter, "a", snap, Key::Tab, Key::Tab, Key::Tab, Key::Tab, "1350", Key::Tab, snap, Key::Esc, Key::F3},
                   sample());
    ASSERT_EQ(r.snaps.size(), 2u);
    const Screen& open = r.snaps[0];
    EXPECT_EQ(windowRow(open, 3), "║ Netto jaarpremie . . [612.40  ] per [jaar ] Schadebedrag . [         ]   ║");
    EXPECT_EQ(windowRow(open, 4), "║ uit bruto 1531.00 op trede 12               Eigen risico . [0.00     ]   ║");
    EXPECT_EQ(answerLine(open, 1), "Vul het schadebedrag in");
    EXPECT_EQ(open.cursorRow, 3);
    EXPECT_EQ(open.cursorCol, 26);
    EXPECT_EQ(slice(open, 24, 0, 68), "  Tab,Enter=Volgend veld  Shift-Tab=Vorig veld  Esc=Terug  F1=Help  ");

    const char* const answer[] = {
        "╔═ Advies: claimen of zelf betalen ════════════════════════════════════════╗",
        "║ Netto jaarpremie . . [612.40  ] per [jaar ] Schadebedrag . [1350.00  ]   ║",
        "║ uit bruto 1531.00 op trede 12               Eigen risico . [0.00     ]   ║",
        "║ Trede. . . . . . . . [12]                   Rente. . . . . [10   ] %     ║",
        "║ Al geclaimd dit jaar [0]                    Jaren. . . . . [13]          ║",
        "╟─ Advies voor de 1e schade dit jaar ──────────────────────────────────────╢",
        "║ Zelf betalen, bespaart 235.19                                            ║",
        "║ Eigen risico 0.00 + extra premie 1585.19 = 1585.19, schade 1350.00       ║",
        "║ Na 9 jaar kost claimen meer dan de schade                                ║",
        "║ Claimen loont bij een schade boven 1585.19                               ║",
        "║ Bij een rente onder 14.9 %: zelf betalen                                 ║",
        "╟─ Eigen risico + extra premie t/m elk jaar, rente gecorrigeerd ───────────╢",
        "║   1585.19│                                  ▓▓  ▓▓  ▓▓  ▓▓  ▓▓           ║",
        "║   1350.00│──────────────────────────██──██──▓▓──▓▓──▓▓──▓▓──▓▓           ║",
        "║          │              ██  ██  ██  ██  ██  ▓▓  ▓▓  ▓▓  ▓▓  ▓▓           ║",
        "║          │          ██  ██  ██  ██  ██  ██  ▓▓  ▓▓  ▓▓  ▓▓  ▓▓           ║",
        "║          │  ██  ██  ██  ██  ██  ██  ██  ██  ▓▓  ▓▓  ▓▓  ▓▓  ▓▓           ║",
        "║      jaar    1   2   3   4   5   6   7   8   9  10  11  12  13           ║",
        "║ ██ claimen kost minder dan de schade   ▓▓ kost meer   ── schade          ║",
        "╚══════════════════════════════════════════════════════════════════════════╝",
    };
    for (int row = 0; row < 20; ++row) EXPECT_EQ(windowRow(r.snaps[1], 2 + row), answer[row]) << row;
    // The legend's swatches in the bars' colours, its words and the damage
    // line in the text's.
    const Screen& chart = r.snaps[1];
    int legendRow = 2 + 18;
    int barRow = 2 + 16;
    int barAttr = chart.attr(barRow, 16);
    EXPECT_NE(barAttr, chart.attr(barRow, 12));
    for (int col : {4, 5, 43, 44}) EXPECT_EQ(chart.attr(legendRow, col), barAttr) << col;
    for (int col : {7, 58, 59}) EXPECT_EQ(chart.attr(legendRow, col), chart.attr(barRow, 12)) << col;
    EXPECT_EQ(r.snaps[1].cursorRow, 4);  // on to the own risk
    EXPECT_EQ(r.status, 0);
}

TEST(AdviceView, OwnRiskClaimsAlreadyMadeATypedNetPremiumAndNoPremium) {
    const struct {
        const char* what;
        std::vector<Step> script;
        const char* heading;
        std::vector<std::string> lines;
    } cases[] = {
        {"an own risk: the insurer would pay 1450 against 1585.19",
         {"1531", Key::Tab, "12", Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "1700", Key::Tab, "250", Key::Tab, snap, Key::Esc, Key::F3},
         "1e",
         {"Zelf betalen, bespaart 135.19", "Eigen risico 250.00 + extra premie 1585.19 = 1835.19, schade 1700.00",
          "Na 10 jaar kost claimen meer dan de schade", "Claimen loont bij een schade boven 1835.19",
          "Bij een rente onder 12.6 %: zelf betalen"}},
        {"one claim made: this damage is the second",
         {"1000", Key::Tab, "14", Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, "1", Key::Tab, "600", Key::Tab, snap,
          Key::Esc, Key::F3},
         "2e",
         {"Zelf betalen, bespaart 732.39", "Eigen risico 0.00 + extra premie 1332.39 = 1332.39, schade 600.00",
          "Na 2 jaar kost claimen meer dan de schade", "Claimen loont bij een schade boven 1332.39",
          "Bij elke rente van 0 tot 20 %: zelf betalen"}},
        {"the net premium typed with a comma, at the step typed after it",
         {"1000", Key::Tab, "10", Key::Enter, "a", "612,40", Key::Tab, Key::Tab, "12", Key::Tab, Key::Tab, "1350",
          Key::Tab, snap, Key::Esc, Key::F3},
         "1e",
         {"Zelf betalen, bespaart 235.19", "Eigen risico 0.00 + extra premie 1585.19 = 1585.19, schade 1350.00",
          "Na 9 jaar kost claimen meer dan de schade", "Claimen loont bij een schade boven 1585.19",
          "Bij een rente onder 14.9 %: zelf betalen"}},
        // Claiming costs the damage itself plus the extra premium: the
        // verdict's amount is the difference the figures show.
        {"a damage within the own risk",
         {"1000", Key::Tab, "10", Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "200", Key::Tab, "250", Key::Tab, snap, Key::Esc, Key::F3},
         "1e",
         {"Zelf betalen, bespaart 1245.99", "Schade 200.00 + extra premie 1245.99 = 1445.99, zelf betalen 200.00",
          "Schade 200.00 niet boven eigen risico 250.00: verzekeraar betaalt niets",
          "Na 1 jaar kost claimen meer dan de schade", "Claimen loont bij een schade boven 1495.99",
          "Bij elke rente van 0 tot 20 %: zelf betalen"}},
        {"a claim that wins, over eight years, and would not a tenth of a percent lower",
         {"1531", Key::Tab, "12", Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "1350", Key::Tab, Key::Tab, Key::Tab, "8", Key::Enter, snap,
          Key::Esc, Key::F3},
         "1e",
         {"Claimen, wint 2.32", "Eigen risico 0.00 + extra premie 1347.68 = 1347.68, schade 1350.00",
          "Binnen 8 jaar kost claimen niet meer dan de schade", "Claimen loont bij een schade boven 1347.68",
          "Bij een rente onder 10.0 %: zelf betalen"}},
        {"the form's start value, premium 0",
         {Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "100", Key::Tab, snap, Key::Esc, Key::F3},
         "1e",
         {"Geen advies mogelijk", "Een premie van nul of minder geeft geen advies"}},
        {"a step off the ladder",
         {"1000", Key::Tab, "25", Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "800", Key::Tab, snap, Key::Esc, Key::F3},
         "1e",
         {"Geen advies mogelijk", "Trede 25 staat niet in de tabel (treden 1 tot 20)"}},
        {"a damage below zero",
         {"1000", Key::Tab, "10", Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "-50", Key::Tab, snap, Key::Esc, Key::F3},
         "1e",
         {"Geen advies mogelijk", "Een schadebedrag onder nul geeft geen advies"}},
        {"an own risk below zero",
         {"1000", Key::Tab, "10", Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "800", Key::Tab, "-1", Key::Tab, snap, Key::Esc, Key::F3},
         "1e",
         {"Geen advies mogelijk", "Een eigen risico onder nul geeft geen advies"}},
    };
    for (const auto& c : cases) {
        Result r = run(c.script, sample());
        ASSERT_EQ(r.snaps.size(), 1u) << c.what;
        const Screen& s = r.snaps[0];
        EXPECT_EQ(slice(s, 7, 2, 39), std::string("╟─ Advies voor de ") + c.heading + " schade dit jaar ──") << c.what;
        int n = 1;
        for (const std::string& line : c.lines) EXPECT_EQ(answerLine(s, n++), line) << c.what;
        int after = 7 + n;
        if (c.lines[0] == "Geen advies mogelijk") {
            // No chart, no legend, the side frame whole.
            for (int row = after; row <= 20; ++row)
                EXPECT_EQ(windowRow(s, row), "║" + std::string(74, ' ') + "║") << c.what;
        } else {
            EXPECT_EQ(slice(s, after, 2, 3), "╟─ ") << c.what;
        }
    }
}

TEST(AdviceView, AVisitToTheEditorOnAnEmptyLadderIsStillNoLadder) {
    // Enter, b, F3 on an empty ladder counts 20 steps, none with a value.
    Result r = run({Key::Enter, "b", Key::F3, Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "800", Key::Tab, snap, Key::Esc, Key::F3});
    ASSERT_EQ(r.snaps.size(), 1u);
    EXPECT_EQ(answerLine(r.snaps[0], 1), "Geen advies mogelijk");
    EXPECT_EQ(answerLine(r.snaps[0], 2), "Geen bonus/malus-tabel ingevoerd: geen trede heeft een waarde");
}

TEST(AdviceView, EscLeavesTheMainFormAsItWas) {
    // The form as it waits after the menu bar was left, before and after a
    // visit to the view in which every field was changed.
    Result r = run({"1000",   Key::Tab, "10",     Key::Enter, Key::Esc, snap,     Key::Enter, "a",      "800",
                    Key::Tab, Key::Tab, "5",      Key::Tab,   "1",      Key::Tab, "900",      Key::Tab, "5",
                    Key::Tab, "4",      Key::Tab, "3",        Key::Esc, snap,     Key::Enter, "r",      snap,
                    Key::Esc, Key::F3},
                   sample());
    ASSERT_EQ(r.snaps.size(), 3u);
    EXPECT_EQ(r.snaps[1], r.snaps[0]);
    // The projection still works from the main form's values.
    EXPECT_TRUE(showsSomewhere(r.snaps[2], "Totaal rente gecorrigeerd     1245.99   2217.26   3565.03"));
}

TEST(AdviceView, F1ShowsItsHelpAndTheViewComesBack) {
    Result r = run(
        {"1000", Key::Tab, "10", Key::Enter, "a", "800", Key::Tab, snap, Key::F1, snap, "x", snap, Key::Esc, Key::F3},
        sample());
    ASSERT_EQ(r.snaps.size(), 3u);
    EXPECT_TRUE(showsSomewhere(r.snaps[1], "Toets              Betekenis"));
    EXPECT_TRUE(showsSomewhere(r.snaps[1], "Spatie, Enter      op \"per\": jaar of maand (j of m kiest)"));
    EXPECT_TRUE(showsSomewhere(r.snaps[1], "Druk op een toets om verder te gaan"));
    for (int row = 0; row < 25; ++row) EXPECT_EQ(r.snaps[2].row(row), r.snaps[0].row(row)) << row;
}

TEST(AdviceView, FitsAScreenOf80By24WithItsStatusLineOnTheLastRow) {
    TestConsole con(80, 24);
    TempFolder folder;
    writeBytes("domrek.tab", sample());
    ASSERT_TRUE(loadLadderFile("domrek.tab"));
    ViewRun v = driveView(con, {Key::Tab, Key::Tab, Key::Tab, Key::Tab, "1350", Key::Tab, snap, Key::Esc}, 1531.0, 12, 10);
    ASSERT_EQ(v.snaps.size(), 1u);
    const Screen& s = v.snaps[0];
    EXPECT_EQ(slice(s, 2, 2, 3), "╔═ ");
    EXPECT_EQ(slice(s, 21, 2, 3), "╚══");
    EXPECT_EQ(slice(s, 8, 4, 30), "Zelf betalen, bespaart 235.19 ");
    EXPECT_EQ(slice(s, 23, 0, 27), "  Tab,Enter=Volgend veld  S");
    // Nothing but the shadow below the frame; nothing right of it.
    EXPECT_EQ(s.row(22), std::string(80, ' '));
    for (int row = 0; row < 23; ++row) {
        EXPECT_EQ(slice(s, row, 78, 2), "  ") << row;
    }
}

TEST(AdviceView, ATextThatIsNoNumberIsRefusedAndTheFieldStaysOpen) {
    TestConsole con;
    TempFolder folder;
    writeBytes("domrek.tab", sample());
    ASSERT_TRUE(loadLadderFile("domrek.tab"));
    // Each refused with one tone. A text that is no number keeps the field
    // open with the cursor on the wrong character, so it is typed afresh
    // there; a number out of range is replaced by the next typing.
    ViewRun v = driveView(con,
                          {Key::Tab, Key::Tab, Key::Tab, Key::Tab, "12x", Key::Tab, snap, Key::Home, Key::CtrlDel, "1350", Key::ShiftTab, "3", Key::Tab, snap,
                           "1", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "31", Key::Tab, snap, Key::Esc},
                          1531.0, 12, 10);
    ASSERT_EQ(v.snaps.size(), 3u);
    EXPECT_EQ(v.snaps[0].cursorRow, 3);  // still the damage
    EXPECT_EQ(slice(v.snaps[0], 3, 64, 9), "12x      ");
    EXPECT_EQ(answerLine(v.snaps[0], 1), "Vul het schadebedrag in");
    EXPECT_EQ(v.snaps[1].cursorRow, 6);  // claims already made: 0, 1 or 2
    EXPECT_EQ(v.snaps[1].cursorCol, 26);
    EXPECT_EQ(slice(v.snaps[1], 24, 0, 33), "  Al geclaimd dit jaar: 0, 1 of 2");
    EXPECT_EQ(v.snaps[2].cursorRow, 6);  // the years: 1 to 30
    EXPECT_EQ(slice(v.snaps[2], 24, 0, 24), "  Jaren: 1 tot en met 30");
    EXPECT_EQ(v.snaps[2].cursorCol, 64);
    EXPECT_EQ(answerLine(v.snaps[2], 1), "Zelf betalen, bespaart 926.51");  // the second claim
    EXPECT_EQ(v.tones.size(), 3u);
}

TEST(AdviceView, ShowsTheToolsFiguresForTheSameInputs) {
    TestConsole con;
    TempFolder folder;
    writeBytes("domrek.tab", sample());
    const struct {
        std::vector<std::string> tool;
        double gross;
        int step;
        std::vector<Step> keys;  // from the damage field on
    } cases[] = {
        {{"1000", "10", "10", "800"}, 1000.0, 10, {"800", Key::Tab}},
        {{"1531", "12", "10", "1700", "--own-risk", "250"}, 1531.0, 12, {"1700", Key::Tab, "250", Key::Tab}},
        {{"1000", "14", "10", "600", "--claimed", "1"}, 1000.0, 14, {"600", Key::ShiftTab, "1", Key::Tab}},
        {{"780", "20", "4", "900", "--years", "6", "--own-risk", "135,50"},
         780.0,
         20,
         {"900", Key::Tab, "135,50", Key::Tab, "4", Key::Tab, "6", Key::Tab}},
        {{"1250", "3", "0", "1250", "--claimed", "2", "--years", "1"},
         1250.0,
         3,
         {"1250", Key::ShiftTab, "2", Key::Tab, Key::Tab, Key::Tab, "0", Key::Tab, "1", Key::Tab}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"advise"};
        args.insert(args.end(), c.tool.begin(), c.tool.end());
        ToolRun t = runTool(args);  // loads the ladder the view then uses
        ASSERT_EQ(t.status, 0) << t.err;
        char verdict[32] = "";
        double amount = 0, cost = 0, ownRisk = 0, extra = 0, damage = 0;
        ASSERT_EQ(std::sscanf(t.out.c_str(), "advice for the %*s claim this year: %31[^,], %*s %lf", verdict, &amount),
                  2)
            << t.out;
        size_t at = t.out.find("\nclaiming costs ");
        ASSERT_EQ(std::sscanf(t.out.c_str() + at,
                              "\nclaiming costs %lf (own risk %lf + extra premium %lf), paying "
                              "yourself %lf",
                              &cost, &ownRisk, &extra, &damage),
                  4)
            << t.out;
        int breakEven = 0;
        int years = 0;
        const char* evenLine = t.out.c_str() + t.out.find("break-even: ");
        if (std::sscanf(evenLine, "break-even: year %d", &breakEven) != 1) {
            ASSERT_EQ(std::sscanf(evenLine, "break-even: none; within %d", &years), 1) << t.out;
        }

        std::vector<Step> keys = {Key::Tab, Key::Tab, Key::Tab, Key::Tab};  // on to the damage
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        keys.push_back(snap);
        keys.push_back(Key::Esc);
        int interest = std::stoi(c.tool[2]);
        ViewRun v = driveView(con, keys, c.gross, c.step, interest);
        ASSERT_EQ(v.snaps.size(), 1u);
        char line[160];
        std::snprintf(line, sizeof line, "%s, %s %.2f",
                      std::string(verdict) == "pay it yourself" ? "Zelf betalen" : "Claimen",
                      std::string(verdict) == "pay it yourself" ? "bespaart" : "wint", amount);
        EXPECT_EQ(answerLine(v.snaps[0], 1), line) << t.out;
        std::snprintf(line, sizeof line, "Eigen risico %.2f + extra premie %.2f = %.2f, schade %.2f", ownRisk, extra,
                      cost, damage);
        EXPECT_EQ(answerLine(v.snaps[0], 2), line) << t.out;
        if (breakEven > 0)
            std::snprintf(line, sizeof line, "Na %d jaar kost claimen meer dan de schade", breakEven);
        else
            std::snprintf(line, sizeof line, "Binnen %d jaar kost claimen niet meer dan de schade", years);
        EXPECT_EQ(answerLine(v.snaps[0], 3), line) << t.out;
        // The damage from which claiming pays and the turning interest.
        double threshold = 0;
        ASSERT_EQ(std::sscanf(t.out.c_str() + t.out.find("damage threshold: "),
                              "damage threshold: claiming pays for a damage above %lf", &threshold),
                  1)
            << t.out;
        std::snprintf(line, sizeof line, "Claimen loont bij een schade boven %.2f", threshold);
        EXPECT_EQ(answerLine(v.snaps[0], 4), line) << t.out;
        char below[32] = "";
        double turning = 0;
        const char* turningLine = t.out.c_str() + t.out.find("turning interest: ");
        if (std::sscanf(turningLine, "turning interest: %lf %% (below it: %31[^)])", &turning, below) == 2)
            std::snprintf(line, sizeof line, "Bij een rente onder %.1f %%: %s", turning,
                          std::string(below) == "pay it yourself" ? "zelf betalen" : "claimen");
        else
            std::snprintf(
                line, sizeof line, "Bij elke rente van 0 tot 20 %%: %s",
                std::strncmp(std::strstr(turningLine, "20 %: ") + 6, "pay", 3) == 0 ? "zelf betalen" : "claimen");
        EXPECT_EQ(answerLine(v.snaps[0], 5), line) << t.out;
    }
}

namespace {

// 31 steps from a 30 % surcharge to 75 % discount, one step up a claim-free
// year, a claim on the top step 17 steps down: eighteen years back up.
Bytes longLadder() {
    std::vector<Record> steps;
    for (int k = 1; k <= 31; ++k)
        steps.push_back({static_cast<float>(-30.0 + 3.5 * (k - 1)),
                         {static_cast<int16_t>(std::min(k + 1, 31)), static_cast<int16_t>(std::max(k - 17, 1)),
                          static_cast<int16_t>(std::max(k - 24, 1)), 1}});
    return ladderBytes(steps);
}

// The row of the chart's years, found by its label.
int yearRow(const Screen& s) {
    for (int row = 12; row <= 20; ++row)
        if (slice(s, row, 4, 13).find("jaar") != std::string::npos) return row;
    return -1;
}

}  // namespace

TEST(AdviceView, ThirtyYearsOnALongLadderAreEachCountedAndDrawnAt80By24) {
    Result r = run({"900", Key::Tab, "31", Key::Tab, "3", Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "4000", Key::Tab, Key::Tab, Key::Tab, "30",
                    Key::Tab, snap, Key::Esc, Key::F3},
                   longLadder(), 24);
    ASSERT_EQ(r.snaps.size(), 1u);
    const Screen& s = r.snaps[0];
    TempFolder folder;
    writeBytes("domrek.tab", longLadder());
    ToolRun t = runTool({"advise", "900", "31", "3", "4000", "--years", "30"});
    ASSERT_EQ(t.status, 0) << t.err;
    double cost = 0, extra = 0;
    ASSERT_EQ(std::sscanf(t.out.c_str() + t.out.find("\nclaiming costs "),
                          "\nclaiming costs %lf (own risk %*f + extra premium %lf)", &cost, &extra),
              2);
    EXPECT_EQ(answerLine(s, 2),
              textFormat("Eigen risico 0.00 + extra premie %.2f = %.2f, schade 4000.00", extra, cost));
    // Only the fourteenth year's extra premium takes the claim past the
    // damage: thirteen years would have said to claim.
    EXPECT_EQ(answerLine(s, 3), "Na 14 jaar kost claimen meer dan de schade");
    EXPECT_NE(t.out.find("\nbreak-even: year 14;"), std::string::npos) << t.out;
    // A bar for each of the thirty years, the last numbered, the frame whole.
    int years = yearRow(s);
    ASSERT_GT(years, 0);
    std::string numbers = slice(s, years, 3, 74);
    EXPECT_EQ(numbers.substr(numbers.find_last_not_of(' ') - 1, 2), "30") << numbers;
    std::string lowest = slice(s, years - 1, 14, 63);
    int bars = 0;
    for (const char* glyph : {"█", "▓"})
        for (size_t at = lowest.find(glyph); at != std::string::npos; at = lowest.find(glyph, at + 1)) ++bars;
    EXPECT_EQ(bars, 30) << lowest;
    EXPECT_EQ(slice(s, 21, 2, 3), "╚══");
    EXPECT_EQ(s.row(22), std::string(80, ' '));
    for (int row = 3; row <= 20; ++row) {
        std::string side = slice(s, row, 77, 1);
        EXPECT_TRUE(side == "║" || side == "╢") << row << " " << s.row(row);
    }
}

TEST(AdviceView, TheChartNamesTheTallestBarAndTheDamage) {
    const struct {
        const char* what;
        std::vector<Step> keys;  // from the damage field on
        const char* tallest;
        const char* damage;
    } cases[] = {
        {"the damage above every bar", {"5000", Key::Tab}, "1585.19", "5000.00"},
        {"the damage just above every bar", {"1600", Key::Tab}, "1585.19", "1600.00"},
        {"bars past the damage", {"1350", Key::Tab}, "1585.19", "1350.00"},
        {"bars just past the damage", {"1700", Key::Tab, "250", Key::Tab}, "1835.19", "1700.00"},
        {"the damage within the own risk", {"200", Key::Tab, "250", Key::Tab}, "1785.19", "200.00"},
        {"thirty years", {"1700", Key::Tab, "250", Key::Tab, Key::Tab, "30", Key::Tab}, "1835.19", "1700.00"},
    };
    for (const auto& c : cases) {
        std::vector<Step> script = {"1531", Key::Tab, "12", Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab};
        script.insert(script.end(), c.keys.begin(), c.keys.end());
        script.insert(script.end(), {snap, Key::Esc, Key::F3});
        Result r = run(script, sample(), 24);
        ASSERT_EQ(r.snaps.size(), 1u) << c.what;
        const Screen& s = r.snaps[0];
        int years = yearRow(s);
        ASSERT_GT(years, 0) << c.what;
        // The amounts at the left of the axis, top down.
        std::vector<std::string> labels;
        int damageRow = -1;
        for (int row = 13; row < years; ++row) {
            std::string label = slice(s, row, 4, 9);
            label.erase(0, label.find_first_not_of(' '));
            if (!label.empty() && std::isdigit(static_cast<unsigned char>(label[0]))) labels.push_back(label);
            if (label == c.damage) damageRow = row;
        }
        ASSERT_EQ(labels.size(), 2u) << c.what;
        EXPECT_TRUE((labels[0] == c.tallest && labels[1] == c.damage) ||
                    (labels[0] == c.damage && labels[1] == c.tallest))
            << c.what << ": " << labels[0] << ", " << labels[1];
        // The damage's amount stands beside its line.
        ASSERT_GT(damageRow, 0) << c.what;
        EXPECT_EQ(slice(s, damageRow, 14, 1), "─") << c.what;
    }
}

TEST(AdviceView, EveryLineIsWholeWithItsCentsAndNoneReadsMinusZero) {
    // Amounts as large as the fields take, a premium that rounds, a damage
    // of nothing: each line of the answer holds the tool's amounts whole.
    const struct {
        std::vector<std::string> main;  // premium, step, interest on the main form
        std::vector<Step> keys;         // from the damage field on
        std::vector<std::string> tool;  // the same question for the tool
    } cases[] = {
        {{"99999999", "1", "10"},
         {"999999999", Key::Tab, "99999999", Key::Tab, Key::Tab, "30", Key::Tab},
         {"99999999", "1", "10", "999999999", "--own-risk", "99999999", "--years", "30"}},
        {{"1000", "10", "10"},
         {"150000", Key::Tab, "150000", Key::Tab},
         {"1000", "10", "10", "150000", "--own-risk", "150000"}},
        {{"1000", "1", "10"}, {"0", Key::Tab}, {"1000", "1", "10", "0"}},
        {{"1000", "20", "0"},
         {"0,001", Key::Tab, Key::ShiftTab, Key::ShiftTab, "2", Key::Tab},
         {"1000", "20", "0", "0,001", "--claimed", "2"}},
        {{"1000", "10", "10"}, {"1245,99", Key::Tab}, {"1000", "10", "10", "1245,99"}},
        // Less than half a cent below zero is weighed, and shown, as 0.00.
        {{"1000", "10", "10"},
         {"-0,001", Key::Tab, "-0,004", Key::Tab},
         {"1000", "10", "10", "-0,001", "--own-risk", "-0,004"}},
    };
    TempFolder folder;
    writeBytes("domrek.tab", sample());
    for (const auto& c : cases) {
        std::vector<Step> script = {c.main[0].c_str(), Key::Tab, c.main[1].c_str(), Key::Tab, c.main[2].c_str(),
                                    Key::Enter,        "a",
                                    Key::Tab,          Key::Tab,
                                    Key::Tab,          Key::Tab};
        script.insert(script.end(), c.keys.begin(), c.keys.end());
        script.insert(script.end(), {snap, Key::Esc, Key::F3});
        Result r = run(script, sample(), 24);
        ASSERT_EQ(r.snaps.size(), 1u);
        const Screen& s = r.snaps[0];
        std::string screen;
        for (int row = 0; row < 24; ++row) {
            EXPECT_EQ(s.row(row).find("-0.00"), std::string::npos) << s.row(row);
            screen += s.row(row) + "\n";
        }
        std::vector<std::string> args{"advise"};
        args.insert(args.end(), c.tool.begin(), c.tool.end());
        ToolRun t = runTool(args);
        ASSERT_EQ(t.status, 0) << t.err;
        EXPECT_EQ(t.out.find("-0.00"), std::string::npos) << t.out;
        // Every amount of the tool's first lines is on the screen whole.
        std::string head = t.out.substr(0, t.out.find("\n\n"));
        for (size_t at = head.find_first_of("0123456789"); at != std::string::npos;
             at = head.find_first_of("0123456789", at)) {
            size_t end = head.find_first_not_of("0123456789.", at);
            std::string number = head.substr(at, end - at);
            if (number.find('.') != std::string::npos && number.back() != '.') {
                EXPECT_NE(screen.find(" " + number), std::string::npos) << number << "\n" << screen;
            }
            at = end;
        }
    }
}

TEST(AdviceView, ItsHelpFitsBetweenTheTitleBarAndTheStatusLineAt80By24) {
    Result r = run({"1531", Key::Tab, "12", Key::Enter, "a", Key::Tab, Key::Tab, Key::Tab, Key::Tab, "1700", Key::Tab, Key::F1, snap, "x", Key::Esc,
                    Key::F3},
                   sample(), 24);
    ASSERT_EQ(r.snaps.size(), 1u);
    const Screen& s = r.snaps[0];
    // The title bar whole: its name, then blanks up to the credit.
    EXPECT_EQ(slice(s, 0, 0, 9), "  DOMREK ");
    EXPECT_EQ(slice(s, 0, 14, 40), std::string(40, ' '));
    EXPECT_TRUE(showsSomewhere(s, "10 % is alleen de beginwaarde, het advies zegt waar het omslaat."));
    EXPECT_EQ(slice(s, 23, 0, 24), "  Tab,Enter=Volgend veld");
}

namespace {

// Tab from the net premium on to the damage: period, step, claims made.
const std::vector<Step> toDamage = {Key::Tab, Key::Tab, Key::Tab, Key::Tab};

std::vector<Step> joined(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The sample ladder with step 13 leading after a claim-free year to 41, as
// one typo in a table would have it.
Bytes brokenSample() {
    Bytes b = sample();
    const size_t nextAfterNone = 12 * 12 + 4;  // step 13's record, its first next step
    b[nextAfterNone] = 41;
    b[nextAfterNone + 1] = 0;
    return b;
}

}  // namespace

TEST(AdviceView, ADutchThousandsPointIsReadAsThousandsAndShownAsRead) {
    // As typed in the damage field, each against the verdict of the plain
    // number; "2.300" and "1.200" are thousands, "612.40" and "612,40" cents.
    const struct {
        const char* typed;
        const char* plain;
        const char* shown;  // the field once it closes
    } cases[] = {
        {"2.300", "2300", "2300.00  "},
        {"1.200", "1200", "1200.00  "},
        {"1.350,75", "1350.75", "1350.75  "},
        {"612.40", "612.4", "612.40   "},
        {"612,40", "612.4", "612.40   "},
    };
    for (const auto& c : cases) {
        Result typed = run(joined({{"1000", Key::Tab, "14", Key::Enter, "a"}, toDamage, {c.typed, Key::Tab, snap},
                                   {Key::Esc, Key::F3}}),
                           sample());
        Result plain = run(joined({{"1000", Key::Tab, "14", Key::Enter, "a"}, toDamage, {c.plain, Key::Tab, snap},
                                   {Key::Esc, Key::F3}}),
                           sample());
        ASSERT_EQ(typed.snaps.size(), 1u) << c.typed;
        ASSERT_EQ(plain.snaps.size(), 1u) << c.typed;
        EXPECT_EQ(slice(typed.snaps[0], 3, 64, 9), c.shown) << c.typed;
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(answerLine(typed.snaps[0], n), answerLine(plain.snaps[0], n)) << c.typed;
    }
    // Neither cents nor thousands: refused, the field kept open on the wrong
    // character, the status line saying what an amount takes.
    const struct {
        const char* typed;
        int cursorCol;
        const char* note;
    } refused[] = {
        {"1.2345", 69, "  Een punt scheidt duizendtallen (2.300) of staat voor de centen (612.40)"},
        {"12.34,5", 66, "  Punten alleen tussen groepen van drie cijfers voor de komma: 1.350,75"},
    };
    for (const auto& c : refused) {
        Result r = run(joined({{"1000", Key::Tab, "14", Key::Enter, "a"}, toDamage, {c.typed, Key::Tab, snap},
                               {Key::Esc, Key::Esc, Key::F3}}),
                       sample());
        ASSERT_EQ(r.snaps.size(), 1u) << c.typed;
        EXPECT_EQ(r.snaps[0].cursorRow, 3) << c.typed;
        EXPECT_EQ(r.snaps[0].cursorCol, c.cursorCol) << c.typed;
        EXPECT_EQ(slice(r.snaps[0], 24, 0, static_cast<int>(std::strlen(c.note))), c.note) << c.typed;
        EXPECT_EQ(answerLine(r.snaps[0], 1), "Vul het schadebedrag in") << c.typed;
    }
}

TEST(AdviceView, AMonthlyPremiumGivesTheVerdictOfTwelveOfThem) {
    // 48,50 a month, the period toggled with Space, Enter or chosen with m,
    // against 582 a year, on step 14 with an own risk of 135 and a damage of
    // 900; and what the tool says for the same.
    const std::vector<Step> rest = joined({{Key::Tab, Key::Tab}, {Key::Tab, "900", Key::Tab, "135", Key::Tab, snap}});
    Result yearly = run(joined({{"1000", Key::Tab, "14", Key::Enter, "a", "582", Key::Tab}, rest, {Key::Esc, Key::F3}}),
                        sample());
    ASSERT_EQ(yearly.snaps.size(), 1u);
    for (Step toggle : {Step(" "), Step(Key::Enter), Step("m")}) {
        Result monthly = run(joined({{"1000", Key::Tab, "14", Key::Enter, "a", "48,50", Key::Tab, toggle}, rest,
                                     {Key::Esc, Key::F3}}),
                             sample());
        ASSERT_EQ(monthly.snaps.size(), 1u);
        const Screen& s = monthly.snaps[0];
        EXPECT_EQ(slice(s, 3, 4, 43), "Netto maandpremie. . [48.50   ] per [maand]");
        EXPECT_EQ(slice(s, 4, 4, 43), "per jaar 582.00, bruto 1662.86 op trede 14 ");
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(answerLine(s, n), answerLine(yearly.snaps[0], n)) << n;
    }
    TestConsole con;
    TempFolder folder;
    writeBytes("domrek.tab", sample());
    ToolRun month = runTool({"advise", "48,50", "14", "10", "900", "--net", "--monthly", "--own-risk", "135"});
    ToolRun year = runTool({"advise", "582", "14", "10", "900", "--net", "--own-risk", "135"});
    EXPECT_EQ(month.status, 0) << month.err;
    EXPECT_EQ(month.out, year.out);
    EXPECT_NE(year.out.find("advice for the 1st claim this year: "), std::string::npos);
}

TEST(AdviceView, ThePeriodFieldTakesSpaceEnterJAndMAndRingsAtAnyOtherCharacter) {
    // From the main form's premium the net follows the period: 612.40 a
    // year is 51.03 a month, still from the same gross.
    Result r = run({"1531", Key::Tab, "12", Key::Enter, "a", Key::Tab, " ", snap, "x", snap, "j", snap, Key::Esc,
                    Key::F3},
                   sample());
    ASSERT_EQ(r.snaps.size(), 3u);
    EXPECT_EQ(slice(r.snaps[0], 3, 4, 43), "Netto maandpremie. . [51.03   ] per [maand]");
    EXPECT_EQ(slice(r.snaps[0], 4, 4, 43), "uit bruto 1531.00 op trede 12              ");
    EXPECT_EQ(r.snaps[0].cursorCol, 41);
    EXPECT_EQ(slice(r.snaps[1], 24, 0, 62), "  Spatie of Enter wisselt tussen jaar en maand (of typ j of m)");
    EXPECT_EQ(r.tones, 1u);
    EXPECT_EQ(slice(r.snaps[2], 3, 4, 43), "Netto jaarpremie . . [612.40  ] per [jaar ]");
    EXPECT_EQ(slice(r.snaps[2], 24, 0, 25), "  Tab,Enter=Volgend veld ");
}

TEST(AdviceView, KeepsItsCaseForTheSessionAndFollowsTheMainFormWhereNothingWasTyped) {
    // 612,40 typed as the net premium, a damage and an own risk; closed and
    // opened again: the same case. The main form's step changed in between
    // reaches the view's step, which was not typed in it.
    Result r = run(joined({{"1000", Key::Tab, "14", Key::Enter, "a", "612,40", Key::Tab, snap},
                           {Key::Tab, Key::Tab, Key::Tab, "1350", Key::Tab, "250", Key::Tab, snap, Key::Esc},
                           {Key::Enter, "a", snap, Key::Esc, "12", Key::Enter, "a", snap, Key::Esc, Key::F3}}),
                   sample());
    ASSERT_EQ(r.snaps.size(), 4u);
    EXPECT_EQ(slice(r.snaps[0], 3, 26, 8), "612.40  ");
    EXPECT_EQ(r.snaps[0].cursorCol, 41);  // on to the period
    for (int row = 3; row <= 21; ++row) EXPECT_EQ(windowRow(r.snaps[2], row), windowRow(r.snaps[1], row)) << row;
    EXPECT_EQ(r.snaps[2].cursorRow, 3);  // opened on the net premium again
    EXPECT_EQ(r.snaps[2].cursorCol, 26);
    EXPECT_EQ(slice(r.snaps[3], 5, 26, 2), "12");
    EXPECT_EQ(slice(r.snaps[3], 3, 26, 8), "612.40  ");
    EXPECT_EQ(slice(r.snaps[3], 3, 64, 9), "1350.00  ");
    EXPECT_EQ(answerLine(r.snaps[3], 2), "Eigen risico 250.00 + extra premie 1585.19 = 1835.19, schade 1350.00");
}

TEST(AdviceView, NoVerdictWhenTheWayLeadsOffTheLadderAndTheMainFormSaysSoFromTheStart) {
    Result r = run(joined({{snap, "1000", Key::Tab, "10", Key::Enter, "a"}, toDamage,
                           {"900", Key::Tab, snap, Key::Esc, Key::Esc, Key::F3}}),
                   brokenSample());
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(slice(r.snaps[0], 10, 2, 72), "Trede 13 gaat na een schadevrij jaar naar 41; die staat niet in de tabel");
    EXPECT_EQ(answerLine(r.snaps[1], 1), "Geen advies mogelijk");
    EXPECT_EQ(answerLine(r.snaps[1], 2), "Trede 13 gaat na een schadevrij jaar naar 41; die staat niet in de tabel");
    for (int row = 12; row <= 20; ++row) EXPECT_EQ(slice(r.snaps[1], row, 3, 74), std::string(74, ' ')) << row;
    // The tool says the same and gives no figures.
    writeBytes("broken.tab", brokenSample());
    ToolRun t = runTool({"advise", "1000", "10", "10", "900", "broken.tab"});
    EXPECT_EQ(t.status, 1);
    EXPECT_EQ(t.out, "");
    EXPECT_EQ(t.err,
              "domrek-tab: no advice: step 13 leads after a claim-free year to 41, which is not on the ladder (steps "
              "1 to 20)\n");
}

TEST(AdviceView, AKeyTheFieldHasNoRoomForRingsAndSaysSoAtOnce) {
    // "582" into the two cells of "Trede": the "2" rings and the status line
    // says so before Tab; put right, the step is taken.
    Result r = run({"1000", Key::Tab, "14", Key::Enter, "a", Key::Tab, Key::Tab, "582", snap, Key::Backspace,
                    Key::Backspace, "12", Key::Tab, snap, Key::Esc, Key::F3},
                   sample());
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(slice(r.snaps[0], 24, 0, 46), "  Te lang voor dit veld: er passen 2 tekens in");
    EXPECT_EQ(slice(r.snaps[0], 5, 26, 2), "58");
    EXPECT_EQ(r.tones, 1u);
    EXPECT_EQ(slice(r.snaps[1], 5, 26, 2), "12");
    EXPECT_EQ(slice(r.snaps[1], 24, 0, 25), "  Tab,Enter=Volgend veld ");
}

// Every field of the view answers a click, found as a person finds it: by
// its brackets on the screen. Another field's "[" and "]" move there with
// the text offered, a cell of its text puts the cursor there; in the field
// being edited the cursor goes to the cell clicked, at most just past the
// text; the cells just outside the brackets do nothing.
TEST(AdviceView, AClickOnAnyCellOfAFieldMovesThere) {
    TempFolder folder;
    writeBytes("domrek.tab", sample());
    Screen opened;
    {
        TestConsole con;
        ASSERT_TRUE(loadLadderFile("domrek.tab"));
        opened = driveView(con, {snap, Key::Esc}, 1531.0, 12, 10).snaps.at(0);
    }
    int fields = 0;
    for (int row = 3; row <= 6; ++row) {
        for (int open = 2; open < 78; ++open) {
            if (opened.charAt(row, open) != '[') continue;
            int close = open + 1;
            while (close < 78 && opened.charAt(row, close) != ']') ++close;
            ASSERT_LT(close, 78) << row << "," << open;
            ++fields;
            int end = open + 1;  // one past the text, at most the last cell
            for (int col = open + 1; col < close; ++col)
                if (opened.charAt(row, col) != ' ') end = std::min(col + 1, close - 1);
            bool edited = opened.cursorRow == row && opened.cursorCol > open && opened.cursorCol < close;
            auto onText = [&](int col) { return col > open && col < close && opened.charAt(row, col) != ' '; };
            // Where the cursor goes for a click at col.
            auto cursorFor = [&](int col) {
                if (col < open || col > close) return opened.cursorCol;
                if (onText(col)) return col;
                if (!edited) return open + 1;
                return col == open ? open + 1 : end;
            };
            const int cols[] = {open - 1, open, open + 1, close - 1, close, close + 1};
            for (int col : cols) {
                bool onField = col >= open && col <= close;
                TestConsole con;
                ASSERT_TRUE(loadLadderFile("domrek.tab"));
                ViewRun v = driveView(con, {Step::click(row, col), snap, Key::Esc}, 1531.0, 12, 10);
                ASSERT_EQ(v.snaps.size(), 1u);
                EXPECT_EQ(v.snaps[0].cursorRow, onField ? row : opened.cursorRow) << "click at " << row << "," << col;
                EXPECT_EQ(v.snaps[0].cursorCol, cursorFor(col)) << "click at " << row << "," << col;
            }
        }
    }
    EXPECT_GE(fields, 8);
}

// Clicked and typed into as a new user does: the digits land in the field
// clicked, not in the one the view opened on; a click on the text corrects
// it where it was clicked.
TEST(AdviceView, WhatIsTypedAfterAClickLandsInTheFieldClicked) {
    TempFolder folder;
    writeBytes("domrek.tab", sample());
    const struct {
        int col;  // on the net premium's row; its "[" stands at 25
        const char* typed;
        const char* net;
    } cases[] = {
        {25, "700", "700.00  "},  // the bracket: the text offered, typed over
        {30, "5", "612.50  "},    // on the 4 of 612.40: that digit corrected
        {33, "9", "9.00    "},    // a blank past the text: offered, typed over
    };
    for (const auto& c : cases) {
        TestConsole con;
        ASSERT_TRUE(loadLadderFile("domrek.tab"));
        // From the period, so the net premium is another field than the one edited.
        ViewRun v =
            driveView(con, {Key::Tab, Step::click(3, c.col), c.typed, Key::Tab, snap, Key::Esc}, 1531.0, 12, 10);
        ASSERT_EQ(v.snaps.size(), 1u);
        EXPECT_EQ(slice(v.snaps[0], 3, 26, 8), c.net) << c.col;
        EXPECT_EQ(slice(v.snaps[0], 3, 64, 9), "         ") << c.col;  // the damage still blank
    }
}
