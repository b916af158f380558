// Every view says its own keys: the status line of each view and the help
// box F1 opens there, cell for cell; the screens at 80 x 24; and the
// mouse, where the terminal reports it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/keys.h"
#include "screen/colours.h"
#include "tests/scenario.h"

using namespace scenario;

namespace {

std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

int baseAttr(int (*role)()) { return role(); }

int helpAttr(int (*role)()) {
    enterHelpColours();
    int a = role();
    leaveHelpColours();
    return a;
}

// A help box as a view's F1 shows it: the lines framed, each padded to the
// widest, then a blank line and the "Enter" button, centred across the
// screen, above the status line with its shadow.
struct HelpBox {
    std::vector<std::string> rows;
    int top;
    int col;
    int width;  // of the frame
};

HelpBox helpBox(const std::vector<std::string>& lines) {
    int width = 0;
    for (const std::string& l : lines) width = std::max(width, static_cast<int>(l.size()));
    std::string rule;
    for (int i = 0; i < width + 2; ++i) rule += "═";
    HelpBox box;
    box.rows.push_back("╔" + rule + "╗");
    for (const std::string& l : lines) box.rows.push_back("║ " + l + std::string(width - l.size(), ' ') + " ║");
    const std::string button = "> Enter  ";
    int left = (width - static_cast<int>(button.size())) / 2;
    box.rows.push_back("║ " + std::string(width, ' ') + " ║");
    box.rows.push_back("║ " + std::string(left, ' ') + button + std::string(width - left - button.size(), ' ') + " ║");
    box.rows.push_back("╚" + rule + "╝");
    int height = static_cast<int>(box.rows.size());
    box.top = std::min(9, 23 - height);
    box.col = (80 - width) / 2 - 2;
    box.width = width + 4;
    return box;
}

}  // namespace

TEST(Views, EachViewNamesItsKeysAndF1ShowsThem) {
    struct View {
        const char* name;
        std::vector<Step> open;  // from the main form, into the view
        std::string status;
        std::vector<std::string> help;
    };
    const View views[] = {
        {"menu bar",
         {Key::F10},
         "  Links/Rechts=Andere titel  Enter=Kies  Esc=Terug  F1=Help",
         {"Toets              Betekenis", "", "Links / Rechts     andere titel",
          "Enter, Omlaag      de gekozen titel openen", "letter             de titel met die hoofdletter openen",
          "Esc                terug", "", "Druk op een toets om verder te gaan"}},
        {"ladder editor",
         {Key::Enter, "b"},
         "  F3=Bewaar  Esc=Annuleer  F1=Help  PgUp/PgDn=Blad  F7=Trede erbij  F8=Trede weg",
         {"Toets              Betekenis", "", "Tab / Shift-Tab    volgende / vorige cel",
          "Omlaag / Omhoog    volgende / vorige trede", "PgDn / PgUp        een blad verder / terug",
          "Ctrl-Home/Ctrl-End eerste / laatste trede", "F7                 een trede erbij, aan het eind",
          "F8                 de laatste trede weg", "F3, Enter          wijzigingen bewaren, terug",
          "Esc                wijzigingen weggooien, terug", "", "Druk op een toets om verder te gaan"}},
        {"projection",
         {Key::Enter, "r"},
         "  Een toets=Terug  F1=Help",
         {"De extra premie die 1, 2 of 3 schades dit jaar kosten,", "jaar na jaar opgeteld, en het totaal met de rente",
          "gecorrigeerd.", "", "Toets              Betekenis", "", "F1                 deze hulp",
          "elke andere toets  terug naar het formulier", "", "Druk op een toets om verder te gaan"}},
        {"advice view",
         {Key::Enter, "a"},
         "  Tab,Enter=Volgend veld  Shift-Tab=Vorig veld  Esc=Terug  F1=Help",
         {"Toets              Betekenis", "", "Tab, Enter, Omlaag volgend veld (Shift-Tab, Omhoog: vorig)",
          "Spatie, Enter      op \"per\": jaar of maand (j of m kiest)",
          "Esc, F3            terug; het hoofdscherm blijft zoals het was", "",
          "Claimen kost het eigen risico (of de schade, als die kleiner is)",
          "plus de extra premie van deze schade over de jaren (tot 30: de",
          "schadevrije jaren gaan mee naar een andere verzekeraar of auto),",
          "elk later jaar met de rente teruggerekend naar nu. Zelf betalen",
          "kost de schade. Gearceerde balken: claimen kost dan meer.",
          "Rente: wat het geld elders per jaar zou opbrengen (spaarrente);",
          "10 % is alleen de beginwaarde, het advies zegt waar het omslaat.",
          "Netto jaarpremie: wat u betaalt; bruto = netto / (1 - korting).",
          "",
          "Druk op een toets om verder te gaan"}},
    };
    for (const View& v : views) {
        std::vector<Step> script = v.open;
        script.insert(script.end(), {snap, Key::F1, snap, Key::Esc, snap, Key::Esc, Key::Esc, Key::Esc});
        Result r = run(script, workedExampleLadder());
        ASSERT_EQ(r.snaps.size(), 3u) << v.name;
        const Screen& view = r.snaps[0];
        EXPECT_EQ(view.row(24), padded(v.status)) << v.name;
        for (int col = 0; col < 80; ++col) ASSERT_EQ(view.attr(24, col), baseAttr(attrStatusLine)) << v.name << col;
        const Screen& help = r.snaps[1];
        HelpBox box = helpBox(v.help);
        for (size_t i = 0; i < box.rows.size(); ++i)
            EXPECT_EQ(slice(help, box.top + static_cast<int>(i), box.col, box.width), box.rows[i])
                << v.name << " help row " << i;
        for (int col = box.col; col < box.col + box.width; ++col)
            EXPECT_EQ(help.attr(box.top + 1, col), helpAttr(attrText)) << v.name << col;
        EXPECT_EQ(help.row(24), view.row(24)) << v.name;
        // Any key closes the help: the view is back as it was.
        EXPECT_EQ(r.snaps[2].rows, view.rows) << v.name;
    }
}

TEST(Views, TheMainFormKeepsItsStatusLineAndHelp) {
    Result r = run({snap, Key::F1, snap, Key::Esc});
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(r.snaps[0].row(24), padded("  Enter=Verwerk  Esc=Annuleer  F1=Help  F3=Einde  F10=Balk  F10,A=Advies"));
    EXPECT_EQ(slice(r.snaps[1], 12, 10, 57), " ║  Enter            Start verwerking                  ║ ");
}

TEST(Views, EightyByTwentyFourHasTheStatusLineOnItsLastRowAndTheEditorScrolls) {
    std::vector<Step> downs(19, Step(Key::Down));
    std::vector<Step> script = {snap, Key::F1, snap, Key::Esc, Key::Enter, "r", snap, Key::Esc, Key::Enter, "b"};
    script.insert(script.end(), downs.begin(), downs.end());
    script.insert(script.end(), {snap, Key::Esc});
    Result r = run(script, numberedRecords(31), 24);
    ASSERT_EQ(r.snaps.size(), 4u);
    const char* const mainStatus = "  Enter=Verwerk  Esc=Annuleer  F1=Help  F3=Einde  F10=Balk  F10,A=Advies";
    EXPECT_EQ(r.snaps[0].row(23), padded(mainStatus));
    EXPECT_EQ(slice(r.snaps[1], 20, 10, 57), " ╚═════════════════════════════════════════════════════╝ ");
    EXPECT_EQ(
        slice(r.snaps[2], 22, 10, 61), "└" + [] {
            std::string s;
            for (int i = 0; i < 59; ++i) s += "─";
            return s;
        }() + "┘");
    EXPECT_EQ(r.snaps[2].row(23), padded("  Een toets=Terug  F1=Help"));
    // Nineteen rows of steps; the twentieth Down brought step 20 onto the
    // last, step 2 on top with the mark above.
    const Screen& editor = r.snaps[3];
    EXPECT_EQ(slice(editor, 4, 10, 5), "│   2");
    EXPECT_EQ(slice(editor, 22, 10, 5), "│  20");
    EXPECT_EQ(slice(editor, 4, 70, 1), "↑");
    EXPECT_EQ(slice(editor, 22, 70, 1), "↓");
    EXPECT_EQ(editor.cursorRow, 22);
    EXPECT_EQ(editor.row(23).substr(0, 12), "  F3=Bewaar ");
}

TEST(Views, TheMouseChoosesTitlesFieldsCellsAndButtons) {
    // A click on "Bonus/Malus-Tabel" opens the editor; one on step 3's
    // "1 schade" cell moves there; the wheel scrolls three steps.
    Result editor = run({Step::click(1, 12), snap, Step::click(6, 41), snap, Step::click(10, 30, Key::WheelDown), snap,
                         Key::Esc, Key::Esc},
                        numberedRecords(31));
    ASSERT_EQ(editor.snaps.size(), 3u);
    EXPECT_EQ(slice(editor.snaps[0], 2, 10, 7), "│ Trede");
    EXPECT_EQ(editor.snaps[1].cursorRow, 6);
    EXPECT_EQ(editor.snaps[1].cursorCol, 40);
    EXPECT_EQ(slice(editor.snaps[2], 4, 10, 5), "│   4");
    EXPECT_EQ(editor.snaps[2].cursorRow, 4);  // step 3 left the page: the cursor on its top row

    // A click on the interest field moves there; Ctrl-A stays a key of the
    // field's own (the same field again).
    Result field = run({Step::click(5, 32), snap, Key::CtrlA, snap, Key::Esc}, workedExampleLadder());
    ASSERT_EQ(field.snaps.size(), 2u);
    EXPECT_EQ(field.snaps[0].cursorRow, 5);
    EXPECT_EQ(field.snaps[1].cursorRow, 5);

    // A click on "Nee" in the question answers it: back in the editor.
    Result box = run({Key::Enter, "b", Key::CtrlDel, "5", Key::Esc, snap, Step::click(12, 43), snap, Key::F3, Key::Esc},
                     workedExampleLadder());
    ASSERT_EQ(box.snaps.size(), 2u);
    std::string question;
    for (const std::string& row : box.snaps[0].rows) question += row;
    ASSERT_NE(question.find("Wijzigingen weggooien?"), std::string::npos);
    EXPECT_EQ(box.snaps[1].cursorRow, 4);
    ASSERT_TRUE(box.file.has_value());
    EXPECT_EQ(recordAt(*box.file, 1).discount, 5.0f);
}

// The main form's targets at their edges: a title's last cell opens it and
// the cell past it does nothing; a field's brackets and text move there,
// the cell past its "]" does not; a click on the advice title opens that
// view. A click on the field being edited never offers its text again.
TEST(Views, TheMainFormsClicksAtTheEdgesOfTitlesAndFields) {
    const struct {
        int row, col;
        int cursorRow, cursorCol;  // where the next key is read
        const char* shows;         // a text on the screen then
    } cases[] = {
        {1, 25, 4, 20, "Trede   Korting"},   // the table's title, last cell: the editor
        {1, 26, 3, 32, "Bruto jaarpremie"},  // one past it: the form as it was
        {1, 28, 3, 26, "Advies: claimen"},   // the advice title, first cell: on its net premium
        {4, 31, 4, 32, "Bruto jaarpremie"},  // the step's "[": offered from its start
        {5, 32, 5, 32, "Bruto jaarpremie"},  // the interest's text
        {5, 33, 5, 33, "Bruto jaarpremie"},  // its last cell, "10"'s 0
        {5, 34, 5, 32, "Bruto jaarpremie"},  // its "]"
        {5, 35, 3, 32, "Bruto jaarpremie"},  // one past it: nothing
        {3, 40, 3, 36, "Bruto jaarpremie"},  // the premium's "]", the field edited: past its "0.00"
    };
    for (const auto& c : cases) {
        Result r = run({Step::click(c.row, c.col), snap, Key::Esc, Key::Esc, Key::Esc}, workedExampleLadder());
        ASSERT_EQ(r.snaps.size(), 1u);
        const Screen& s = r.snaps[0];
        EXPECT_EQ(s.cursorRow, c.cursorRow) << c.row << "," << c.col;
        EXPECT_EQ(s.cursorCol, c.cursorCol) << c.row << "," << c.col;
        bool shown = false;
        for (const std::string& row : s.rows) shown = shown || row.find(c.shows) != std::string::npos;
        EXPECT_TRUE(shown) << c.row << "," << c.col << ": " << c.shows;
    }
}
