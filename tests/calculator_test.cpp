// The whole calculator driven by key scripts: the main form, its loop, the
// help screen, the menu bar and the way out.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "input/keys.h"
#include "screen/colours.h"
#include "tests/scenario.h"

using namespace scenario;

namespace {

std::string padded(const std::string& text, size_t width = 80) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// Step 1 at 10 % so the discount of the first step shows.
Bytes tenPercentLadder() { return ladderBytes({{10.0f, {2, 1, 1, 1}}, {20.0f, {2, 1, 1, 1}}}); }

}  // namespace

TEST(MainForm, RightAfterStart) {
    Result r = run({Step::pause(1), snap});
    ASSERT_EQ(r.snaps.size(), 1u);
    const Screen& s = r.snaps[0];
    EXPECT_EQ(s.row(0), padded(padded("  DOMREK " DOMREK_VERSION, 56) + " (c) DOMREK   12:00:00"));
    EXPECT_EQ(s.row(1), padded("  Reken  Bonus/Malus-Tabel  Advies"));
    EXPECT_EQ(s.row(2), padded(""));
    EXPECT_EQ(s.row(3), padded("  Bruto jaarpremie . . . . . . [0.00    ]"));
    EXPECT_EQ(s.row(4), padded("  Huidige bonus/malus trede. . [1 ]"));
    EXPECT_EQ(s.row(5), padded("  Reken rente percentage . . . [10]"));
    EXPECT_EQ(s.row(7), padded("  Kortingspercentage . . . . :       %"));
    EXPECT_EQ(s.row(8), padded("  Netto jaarpremie . . . . . :"));
    EXPECT_EQ(s.row(24), padded("  Enter=Verwerk  Esc=Annuleer  F1=Help  F3=Einde  F10=Balk  F10,A=Advies"));
    for (int r2 : {6, 9, 15, 23}) EXPECT_EQ(s.row(r2), padded("")) << r2;

    EXPECT_EQ(s.cursorRow, 3);
    EXPECT_EQ(s.cursorCol, 32);
    EXPECT_TRUE(s.cursorVisible);

    EXPECT_EQ(s.attr(0, 0), attrTitle());
    EXPECT_EQ(s.attr(0, 2), attrTitle());
    EXPECT_EQ(s.attr(0, 56), attrCredit());
    EXPECT_EQ(s.attr(0, 67), attrCredit());
    EXPECT_EQ(s.attr(0, 70), attrTitle());  // the clock keeps the title bar's colour
    EXPECT_EQ(s.attr(1, 0), attrMenuItem());
    EXPECT_EQ(s.attr(1, 2), attrMenuHotKey());
    EXPECT_EQ(s.attr(3, 2), attrText());
    for (int col = 32; col < 40; ++col) EXPECT_EQ(s.attr(3, col), attrField()) << col;
    EXPECT_EQ(s.attr(4, 32), attrField());
    EXPECT_EQ(s.attr(5, 33), attrField());
    EXPECT_EQ(s.attr(7, 32), attrText());  // no output yet
    EXPECT_EQ(s.attr(24, 79), attrStatusLine());
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.file.has_value());
}

TEST(MainForm, LeavingAFieldShowsDiscountAndNetAndMoves) {
    struct Case {
        int key;
        int cursorRow;
    } cases[] = {{Key::Tab, 4}, {Key::Down, 4}, {Key::Up, 5}};
    for (const Case& c : cases) {
        Result r = run({"1000", c.key, snap}, tenPercentLadder());
        ASSERT_EQ(r.snaps.size(), 1u);
        const Screen& s = r.snaps[0];
        EXPECT_EQ(s.row(3), padded("  Bruto jaarpremie . . . . . . [1000.00 ]")) << c.key;
        EXPECT_EQ(s.row(7), padded("  Kortingspercentage . . . . :  10.00%")) << c.key;
        EXPECT_EQ(s.row(8), padded("  Netto jaarpremie . . . . . :  900.00")) << c.key;
        EXPECT_EQ(s.attr(7, 32), attrOutput());
        EXPECT_EQ(s.attr(7, 37), attrText());  // the label's "%"
        EXPECT_EQ(s.attr(8, 32), attrOutput());
        EXPECT_EQ(s.cursorRow, c.cursorRow) << c.key;
        EXPECT_EQ(s.cursorCol, 32);
    }
}

TEST(MainForm, TypingOverAShownValueReplacesIt) {
    // Each script ends back in the premium field, whose values are on show.
    struct Case {
        std::vector<Step> keys;
        const char* fields;  // columns 31..40 of rows 3, 4 and 5
    } cases[] = {
        {{"780", Key::Tab, Key::Up}, "[780.00  ][1 ][10]"},
        {{"1000", Key::Tab, Key::Up, "500", Key::Tab, Key::Up}, "[500.00  ][1 ][10]"},
        {{Key::Up, "4", Key::Tab}, "[0.00    ][1 ][4 ]"},
        {{"1000", Key::Tab, Key::Up, Key::Home, "5", Key::Tab, Key::Up}, "[5000.00 ][1 ][10]"},
        {{Key::Down, "2", Key::Up}, "[0.00    ][2 ][10]"},
    };
    for (const Case& c : cases) {
        std::vector<Step> script = c.keys;
        script.push_back(snap);
        Result r = run(script, tenPercentLadder());
        ASSERT_EQ(r.snaps.size(), 1u);
        const Screen& s = r.snaps[0];
        EXPECT_EQ(slice(s, 3, 31, 10) + slice(s, 4, 31, 4) + slice(s, 5, 31, 4), c.fields);
    }
}

TEST(MainForm, AFieldLeftAsOfferedKeepsItsExactValue) {
    // 0.005 is offered as "0.01"; passing through keeps 0.005, whose net at
    // 10 % is 0.0045 ("0.00"), where 0.01 would give 0.009 ("0.01").
    Result r =
        run({"0.005", Key::Tab, Key::Up, snap, Key::Tab, snap, Key::Up, Key::End, Key::Backspace, "2", Key::Tab, snap},
            tenPercentLadder());
    ASSERT_EQ(r.snaps.size(), 3u);
    EXPECT_EQ(slice(r.snaps[0], 3, 31, 10), "[0.01    ]");
    EXPECT_EQ(r.snaps[1].row(8), padded("  Netto jaarpremie . . . . . :  0.00"));
    // Once its text is edited the field holds what it shows: 0.02.
    EXPECT_EQ(r.snaps[2].row(8), padded("  Netto jaarpremie . . . . . :  0.02"));
}

TEST(MainForm, FieldsCycleAndOtherKeysStay) {
    // Tab from the interest field wraps to the premium field; Shift-Tab and
    // a letter that ends nothing edit the same field again.
    Result r = run({Key::Up, snap, Key::Tab, snap, Key::ShiftTab, snap, Key::Down, Key::PgDn, snap});
    ASSERT_EQ(r.snaps.size(), 4u);
    EXPECT_EQ(r.snaps[0].cursorRow, 5);
    EXPECT_EQ(r.snaps[1].cursorRow, 3);
    EXPECT_EQ(r.snaps[2].cursorRow, 3);
    EXPECT_EQ(r.snaps[3].cursorRow, 4);
}

TEST(MainForm, EnterReadsBackThenOpensTheBarAndEscReturnsToTheField) {
    Result r = run({"1000", Key::Enter, snap, Key::Esc, snap}, tenPercentLadder());
    ASSERT_EQ(r.snaps.size(), 2u);
    const Screen& bar = r.snaps[0];
    EXPECT_EQ(bar.row(8), padded("  Netto jaarpremie . . . . . :  900.00"));
    EXPECT_EQ(bar.attr(1, 2), attrMenuSelectedHotKey());
    EXPECT_EQ(bar.attr(1, 3), attrMenuSelected());
    const Screen& back = r.snaps[1];
    EXPECT_EQ(back.cursorRow, 3);
    EXPECT_EQ(back.cursorCol, 32);
    EXPECT_EQ(back.attr(1, 3), attrMenuItem());
    EXPECT_EQ(back.row(3), padded("  Bruto jaarpremie . . . . . . [1000.00 ]"));
    EXPECT_EQ(r.status, 0);
}

TEST(MainForm, RekenShowsTheProjectionBoxOfTheWorkedExample) {
    // 1000 on step 5 at 10 % interest, chosen with F10 and Enter on "Reken".
    Result r = run({"1000", Key::Tab, "5", Key::F10, Key::Enter, snap, "x", snap}, workedExampleLadder());
    ASSERT_EQ(r.snaps.size(), 2u);
    const Screen& s = r.snaps[0];
    auto line = [](const char* c) {
        std::string out;
        for (int i = 0; i < 59; ++i) out += c;
        return out;
    };
    auto dashes = [&](int n) { return line("─").substr(0, static_cast<size_t>(n) * 3); };
    EXPECT_EQ(slice(s, 4, 10, 61), "┌" + line("─") + "┐");
    EXPECT_EQ(slice(s, 5, 10, 61), "│ Jaar / Extra premie bij     1 schade  2 schades 3 schades │");
    EXPECT_EQ(slice(s, 6, 10, 61), "│ " + dashes(27) + " " + dashes(9) + " " + dashes(9) + " " + dashes(9) + " │");
    EXPECT_EQ(slice(s, 7, 10, 61), "│ t/m   1e jaar                  200.00    300.00    400.00 │");
    EXPECT_EQ(slice(s, 8, 10, 61), "│ t/m   2e jaar                  300.00    500.00    700.00 │");
    EXPECT_EQ(slice(s, 9, 10, 61), "│ t/m   3e jaar                  300.00    600.00    900.00 │");
    for (int year = 4; year <= 13; ++year) {
        char expected[100];
        std::snprintf(expected, sizeof expected, "│ t/m %3de jaar                  300.00    600.00   1000.00 │", year);
        EXPECT_EQ(slice(s, year + 6, 10, 61), expected) << year;
    }
    EXPECT_EQ(slice(s, 20, 10, 61), "├" + line("─") + "┤");
    EXPECT_EQ(slice(s, 21, 10, 61), "│ Totaal rente gecorrigeerd      290.91    564.46    913.15 │");
    EXPECT_EQ(slice(s, 22, 10, 61), "└" + line("─") + "┘");

    enterPopupColours();
    int popupText = attrText();
    leavePopupColours();
    for (int row = 4; row <= 22; ++row)
        for (int col = 10; col <= 70; ++col) ASSERT_EQ(s.attr(row, col), popupText) << row << "," << col;
    // Only the box is drawn: the form shows around it.
    EXPECT_EQ(slice(s, 4, 0, 10), "  Huidige ");
    EXPECT_EQ(slice(s, 8, 0, 10), "  Netto ja");
    EXPECT_EQ(s.attr(8, 71), attrText());
    EXPECT_EQ(s.row(3), padded("  Bruto jaarpremie . . . . . . [1000.00 ]"));
    EXPECT_EQ(s.row(24), padded("  Een toets=Terug  F1=Help"));

    // Any key: back in the step field, the form as it was.
    const Screen& back = r.snaps[1];
    EXPECT_EQ(back.cursorRow, 4);
    EXPECT_EQ(back.row(7), padded("  Kortingspercentage . . . . :  40.00%"));
    EXPECT_EQ(back.row(8), padded("  Netto jaarpremie . . . . . :  600.00"));
    EXPECT_EQ(back.row(12), padded(""));
    EXPECT_EQ(back.attr(12, 40), attrText());
}

TEST(MainForm, KeysTheBarHandsBackAreDropped) {
    // F3 on the bar neither ends the program nor leaves the field; the
    // keys after it still reach the form.
    Result r = run({"1000", Key::Enter, Key::F3, snap, Key::Tab, snap}, tenPercentLadder());
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(r.snaps[0].cursorRow, 3);
    EXPECT_EQ(r.snaps[0].attr(1, 3), attrMenuItem());
    EXPECT_EQ(r.snaps[1].cursorRow, 4);
    EXPECT_EQ(r.status, 0);
}

TEST(MainForm, HelpShowsTheKeysAndAnyKeyBringsTheFormBackCellForCell) {
    Result r = run({"1000", Key::Tab, snap, Key::F1, snap, "x", snap}, tenPercentLadder());
    ASSERT_EQ(r.snaps.size(), 3u);
    const Screen& help = r.snaps[1];
    const std::string inner = "═════════════════════════════════════════════════════";
    EXPECT_EQ(slice(help, 9, 10, 57), " ╔" + inner + "╗ ");
    EXPECT_EQ(slice(help, 10, 10, 57), " ║  Toets            Betekenis                         ║ ");
    EXPECT_EQ(slice(help, 11, 10, 57), " ║" + std::string(53, ' ') + "║ ");
    EXPECT_EQ(slice(help, 12, 10, 57), " ║  Enter            Start verwerking                  ║ ");
    EXPECT_EQ(slice(help, 13, 10, 57), " ║  Esc              Funktie afbreken                  ║ ");
    EXPECT_EQ(slice(help, 14, 10, 57), " ║  F1               Help (=deze tekst)                ║ ");
    EXPECT_EQ(slice(help, 15, 10, 57), " ║  F3               Einde                             ║ ");
    EXPECT_EQ(slice(help, 16, 10, 57), " ║  F10              Aktiveren andere funktie          ║ ");
    EXPECT_EQ(slice(help, 17, 10, 57), " ║  F10, A           Advies: claimen of zelf betalen   ║ ");
    EXPECT_EQ(slice(help, 18, 10, 57), " ║" + std::string(53, ' ') + "║ ");
    EXPECT_EQ(slice(help, 19, 10, 57), " ║  Druk op een toets om verder te gaan                ║ ");
    EXPECT_EQ(slice(help, 20, 10, 57), " ╚" + inner + "╝ ");
    enterHelpColours();
    int helpText = attrText();
    leaveHelpColours();
    EXPECT_EQ(help.attr(9, 10), helpText);
    EXPECT_EQ(help.attr(20, 66), helpText);
    EXPECT_EQ(help.attr(9, 67), attrText());
    EXPECT_EQ(help.row(8), r.snaps[0].row(8));

    EXPECT_EQ(r.snaps[2], r.snaps[0]);  // characters, attributes and cursor
}

TEST(MainForm, DiscountSharesItsColumnsWithThePercentSign) {
    // The discount stands right-aligned in columns 32..36 beside the "%"
    // at 37; a wider value drops decimals, then takes exponent form.
    const Bytes ladder = ladderBytes({{35.0f, {1, 1, 1, 1}},
                                      {100.0f, {1, 1, 1, 1}},
                                      {-25.0f, {1, 1, 1, 1}},
                                      {5.5f, {1, 1, 1, 1}},
                                      {123456.0f, {1, 1, 1, 1}},
                                      {NAN, {1, 1, 1, 1}}});
    struct Case {
        const char* step;
        const char* shown;  // columns 32..37
    } cases[] = {{"1", "35.00%"}, {"2", "100.0%"}, {"3", "-25.0%"},  {"4", " 5.50%"}, {"5", "1e+05%"},
                 {"6", "  nan%"}, {"0", " 0.00%"}, {"99", " 0.00%"}, {"-9", " 0.00%"}};
    for (const Case& c : cases) {
        Result r = run({"1000", Key::Tab, Key::CtrlDel, c.step, Key::Tab, snap}, ladder);
        ASSERT_EQ(r.snaps.size(), 1u);
        EXPECT_EQ(slice(r.snaps[0], 7, 29, 9), ":  " + std::string(c.shown)) << c.step;
    }
}

TEST(MainForm, ValuesTooLargeForTheirPlacesStayBounded) {
    // A premium too wide for its eight cells is shown in a shorter form of
    // the same amount, so the bracket at column 40 stays; outputs never
    // pass the last column nor leave digits of a longer earlier value.
    struct Case {
        const char* typed;
        const char* field;  // columns 31..40
        const char* net;    // from column 32
    } cases[] = {
        {"123456.7", "[123456.7]", "111111.03"},
        {"99999999", "[99999999]", "89999999.10"},
        {"-9999999", "[-9999999]", "-8999999.10"},
        {"1.234,56", "[1234.56 ]", "1111.10"},
    };
    for (const Case& c : cases) {
        // Type the value, then edit the field once more: the text the field
        // editor is given reads back as the same amount.
        Result r = run({Key::CtrlDel, c.typed, Key::Tab, Key::Up, Key::Up, Key::Up, snap}, tenPercentLadder());
        ASSERT_EQ(r.snaps.size(), 1u);
        const Screen& s = r.snaps[0];
        EXPECT_EQ(slice(s, 3, 31, 10), c.field) << c.typed;
        EXPECT_EQ(s.row(8), padded("  Netto jaarpremie . . . . . :  " + std::string(c.net))) << c.typed;
        EXPECT_EQ(s.row(4), padded("  Huidige bonus/malus trede. . [1 ]")) << c.typed;
    }
    // A long net followed by a short one leaves nothing of the first.
    Result r =
        run({Key::CtrlDel, "99999999", Key::Up, Key::Down, Key::CtrlDel, "5", Key::Tab, snap}, tenPercentLadder());
    ASSERT_EQ(r.snaps.size(), 1u);
    EXPECT_EQ(r.snaps[0].row(8), padded("  Netto jaarpremie . . . . . :  4.50"));
}

TEST(MainForm, ResultsFollowAnEditedLadderAsSoonAsTheEditorCloses) {
    Result r = run({"1000", Key::Enter, "b", Key::CtrlDel, "35", Key::F3, snap, Key::Tab, snap}, tenPercentLadder());
    ASSERT_EQ(r.snaps.size(), 2u);
    for (const Screen& s : r.snaps) {
        EXPECT_EQ(s.row(7), padded("  Kortingspercentage . . . . :  35.00%"));
        EXPECT_EQ(s.row(8), padded("  Netto jaarpremie . . . . . :  650.00"));
    }
}

TEST(MainForm, EscEndsAndSavesAChangedLadder) {
    // Ladder editor via the bar's hot key, step 1's discount changed, F3.
    Result r = run({Key::Enter, "b", Key::CtrlDel, "35", Key::F3, Key::Esc}, workedExampleLadder());
    EXPECT_EQ(r.status, 0);
    // Said once the screen is handed back: the file written, from the root.
    EXPECT_EQ(r.saveError.rfind("the ladder is saved in /tmp/", 0), 0u) << r.saveError;
    EXPECT_EQ(r.saveError.find('\n'), std::string::npos) << r.saveError;
    EXPECT_EQ(r.saveError.substr(r.saveError.size() - 11), "/domrek.tab") << r.saveError;
    ASSERT_TRUE(r.file.has_value());
    // The ladder keeps its five steps.
    ASSERT_EQ(r.file->size(), 5u * 12);
    EXPECT_EQ(recordAt(*r.file, 1).discount, 35.0f);
    Bytes before = workedExampleLadder();
    EXPECT_TRUE(std::equal(r.file->begin() + 12, r.file->end(), before.begin() + 12));
    // The screen is handed back as it was found.
    EXPECT_EQ(r.final.row(0), padded(""));
    EXPECT_EQ(r.final.attr(12, 40), 0x07);
}

TEST(MainForm, AnUnchangedLadderIsNotWritten) {
    // F3 ends like Esc; nothing changed, so the file is neither created nor
    // rewritten (the same inode, the same bytes).
    Result none = run({"1000", Key::F3});
    EXPECT_EQ(none.status, 0);
    EXPECT_FALSE(none.file.has_value());

    TempFolder folder;
    writeFile(ladderFileName, workedExampleLadder());
    struct stat before {};
    ASSERT_EQ(stat(ladderFileName, &before), 0);
    TestConsole con;
    con.feedKeys({Key::Enter, 'b', Key::F3, Key::F3});
    std::string error;
    EXPECT_EQ(runCalculator(&error), 0);
    struct stat after {};
    ASSERT_EQ(stat(ladderFileName, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile(ladderFileName), workedExampleLadder());
}

TEST(MainForm, AFailedSaveGivesStatusOneAndSaysWhy) {
    // A folder where the file should be: it cannot be replaced.
    TempFolder folder;
    std::filesystem::create_directory(ladderFileName);
    TestConsole con;
    con.feedKeys({' ', Key::Enter, 'b', '7', Key::F3, Key::Esc});  // the blank closes the no-ladder notice
    std::string error;
    EXPECT_EQ(runCalculator(&error), 1);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(ladderFileName));
}

TEST(MainForm, TheKeyboardGoingAwayEndsEveryViewThroughTheNormalExit) {
    // The script runs out in each view in turn; every view cancels, the
    // ladder committed so far is saved, the screen is handed back.
    struct Case {
        const char* where;
        std::vector<Step> script;
    } cases[] = {
        {"field", {"1000"}},
        {"menu bar", {"1000", Key::Enter}},
        {"help", {Key::F1}},
        {"projection", {Key::Enter, "r"}},
        {"ladder editor", {Key::Enter, "b", Key::Tab, "9"}},
        {"advice amount", {Key::Enter, "a", "800"}},
        {"advice box", {Key::Enter, "a", "800", Key::Enter}},
    };
    for (const Case& c : cases) {
        std::vector<Step> script = {Key::Enter, "b", Key::CtrlDel, "35", Key::F3};
        script.insert(script.end(), c.script.begin(), c.script.end());
        Result r = run(script, workedExampleLadder());
        EXPECT_EQ(r.status, 0) << c.where;
        ASSERT_TRUE(r.file.has_value()) << c.where;
        EXPECT_EQ(recordAt(*r.file, 1).discount, 35.0f) << c.where;
        EXPECT_EQ(recordAt(*r.file, 1).next[0], 2) << c.where;  // the uncommitted 9 is gone
        EXPECT_EQ(r.final.row(3), padded("")) << c.where;
    }
}

namespace {

Bytes sampleTab() { return readBytes(std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.tab"); }

}  // namespace

TEST(MainForm, NumbersAsPeopleTypeThem) {
    // Step 10 of the sample ladder gives 55 %.
    struct Case {
        const char* premium;
        const char* field;  // columns 31..40 once the field is left
        const char* net;
    } cases[] = {
        {"612,40", "[612.40  ]", "275.58"},
        {"1.350,75", "[1350.75 ]", "607.84"},
        {"612.40", "[612.40  ]", "275.58"},
    };
    for (const Case& c : cases) {
        Result r = run({c.premium, Key::Tab, Key::CtrlDel, "10", Key::Tab, snap}, sampleTab());
        ASSERT_EQ(r.snaps.size(), 1u);
        EXPECT_EQ(slice(r.snaps[0], 3, 31, 10), c.field) << c.premium;
        EXPECT_EQ(r.snaps[0].row(8), padded("  Netto jaarpremie . . . . . :  " + std::string(c.net))) << c.premium;
        EXPECT_EQ(r.tones, 0u) << c.premium;
    }
}

TEST(MainForm, TextThatIsNoNumberIsRefusedWhereItIsTyped) {
    // Each ending key rings, keeps the field open with the cursor on the
    // first wrong character, says on the status line what is expected and
    // leaves every output as it was (as the first field left them).
    struct Case {
        std::vector<Step> keys;
        int row;
        int cursorCol;
        size_t tones;  // the editor's own bell for a character without room, then the refusal
        const char* note;
    } cases[] = {
        {{"12x", Key::Tab}, 3, 34, 1, "  Alleen cijfers, met een komma of punt voor de decimalen: 612,40 of 1.350,75"},
        {{"1,2,3", Key::Enter}, 3, 35, 1, "  Een komma of punt voor de decimalen, niet twee: 612,40 of 1.350,75"},
        {{"12-3", Key::Down}, 3, 34, 1, "  Een min-teken hoort vooraan, bijvoorbeeld -12,50"},
        {{"1.35,0", Key::Tab}, 3, 33, 1, "  Punten alleen tussen groepen van drie cijfers voor de komma: 1.350,75"},
        {{Key::CtrlDel, Key::Tab}, 3, 32, 1, "  Vul een bedrag in, bijvoorbeeld 612,40 of 2.300"},
        {{"1.2345", Key::Tab}, 3, 37, 1, "  Een punt scheidt duizendtallen (2.300) of staat voor de centen (612.40)"},
        {{"5", Key::Up, "200", Key::Tab}, 5, 33, 2, "  Te lang voor dit veld: er passen 2 tekens in"},
        {{"5", Key::Down, "5,", Key::Tab}, 4, 33, 1, "  Een heel getal, zonder komma of punt, bijvoorbeeld 10"},
        {{"5", Key::Down, "a", Key::F3}, 4, 32, 1, "  Alleen cijfers, eventueel met een min-teken vooraan: 10 of -2"},
    };
    for (const Case& c : cases) {
        std::vector<Step> script = c.keys;
        script.push_back(snap);
        Result r = run(script, tenPercentLadder());
        ASSERT_EQ(r.snaps.size(), 1u);
        const Screen& s = r.snaps[0];
        EXPECT_EQ(r.tones, c.tones) << c.note;
        EXPECT_EQ(s.cursorRow, c.row) << c.note;
        EXPECT_EQ(s.cursorCol, c.cursorCol) << c.note;
        EXPECT_EQ(s.row(24), padded(c.note));
        EXPECT_EQ(s.attr(24, 0), attrStatusLine());
        bool moved = c.row != 3;
        EXPECT_EQ(s.row(7),
                  padded(moved ? "  Kortingspercentage . . . . :  10.00%" : "  Kortingspercentage . . . . :       %"))
            << c.note;
        EXPECT_EQ(s.row(8), padded(moved ? "  Netto jaarpremie . . . . . :  4.50" : "  Netto jaarpremie . . . . . :"))
            << c.note;
    }
}

TEST(MainForm, ARefusedFieldIsPutRightOrLeftWithEsc) {
    // Put right where the cursor stands, the field is read and the status
    // line comes back; Esc puts the offered value back and ends as ever.
    Result r = run({"12x", Key::Tab, snap, Key::Del, Key::Tab, snap, Key::Up, "7a", Key::Esc}, tenPercentLadder());
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(slice(r.snaps[0], 3, 31, 10), "[12x     ]");
    const Screen& fixed = r.snaps[1];
    EXPECT_EQ(slice(fixed, 3, 31, 10), "[12.00   ]");
    EXPECT_EQ(fixed.row(8), padded("  Netto jaarpremie . . . . . :  10.80"));
    EXPECT_EQ(fixed.row(24), padded("  Enter=Verwerk  Esc=Annuleer  F1=Help  F3=Einde  F10=Balk  F10,A=Advies"));
    EXPECT_EQ(fixed.cursorRow, 4);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.tones, 1u);  // Esc leaves without a word
}

TEST(MainForm, SaysWhenTheStepIsNotOnTheLadder) {
    struct Case {
        std::optional<Bytes> ladder;
        const char* step;
        const char* line;  // row 10
    } cases[] = {
        {sampleTab(), "40", "  Trede 40 staat niet in de tabel (treden 1 tot 20)"},
        {sampleTab(), "0", "  Trede 0 staat niet in de tabel (treden 1 tot 20)"},
        {sampleTab(), "-9", "  Trede -9 staat niet in de tabel (treden 1 tot 20)"},
        {sampleTab(), "20", ""},
        {ladderBytes({{40.0f, {1, 1, 1, 1}}}), "2", "  Trede 2 staat niet in de tabel (alleen trede 1)"},
        {std::nullopt, "1", "  Trede 1 staat niet in de tabel (de tabel is leeg)"},
    };
    for (const Case& c : cases) {
        Result r =
            run({"1000", Key::Tab, Key::CtrlDel, c.step, Key::Tab, snap, Key::Up, Key::CtrlDel, "1", Key::Tab, snap},
                c.ladder);
        ASSERT_EQ(r.snaps.size(), 2u);
        EXPECT_EQ(r.snaps[0].row(10), padded(c.line)) << c.step;
        // Back on a step the ladder holds, the line goes.
        if (c.ladder) {
            EXPECT_EQ(r.snaps[1].row(10), padded("")) << c.step;
        }
    }
}
