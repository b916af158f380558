#include "app/main_form.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/advice_view.h"
#include "app/ladder_editor.h"
#include "app/projection.h"
#include "core/number_text.h"
#include "core/premium.h"
#include "input/clock.h"
#include "input/keyboard.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"
#include "screen/popup_scope.h"
#include "screen/screen.h"
#include "storage/ladder.h"
#include "widgets/field.h"

const MenuColumn mainMenu[menuColumnCount] = {{{"Reken"}}, {{"Bonus/Malus-Tabel"}}, {{"Advies"}}};

namespace {

constexpr int lineSize = 80;
constexpr int layoutCols = 80;
constexpr int fieldCol = 32;
constexpr int outputCol = 32;

// Twelve characters, in the credit colour, at column 56 of the title bar.
constexpr const char* creditText = " (c) DOMREK ";

constexpr int premiumRow = 3;
constexpr int stepRow = 4;
constexpr int interestRow = 5;
constexpr int discountRow = 7;
constexpr int netRow = 8;
constexpr int premiumWidth = 8;
constexpr int stepWidth = 2;

// The discount takes columns 32..36, right-aligned, so the label's "%" at
// column 37 stays visible beside it.
constexpr int discountWidth = 5;
constexpr int percentCol = 37;

const char* const statusText = "  Enter=Verwerk  Esc=Annuleer  F1=Help  F3=Einde  F10=Balk  F10,A=Advies";

struct FormState {
    double gross = 0.0;
    int step = 1;
    int interest = 10;
    int field = 1;  // 1 premium, 2 step, 3 interest
};

void drawTitleBar() {
    gotoRowCol(0, 0);
    setAttr(attrTitle());
    for (int col = 0; col < layoutCols; ++col) putChar(' ');
    putStringAt(0, 2, attrTitle(), "DOMREK 2.1");
    putStringAt(0, 56, attrCredit(), creditText);
}

void drawLabels() {
    putStringAt(3, 2, attrText(), "Bruto jaarpremie . . . . . . [        ]");
    putStringAt(4, 2, attrText(), "Huidige bonus/malus trede. . [  ]");
    putStringAt(5, 2, attrText(), "Reken rente percentage . . . [  ]");
    putStringAt(7, 2, attrText(), "Kortingspercentage . . . . :       %");
    putStringAt(8, 2, attrText(), "Netto jaarpremie . . . . . :");
}

void drawStatusLine() {
    for (int col = 0; col < layoutCols; ++col) putCharAt(24, col, attrStatusLine(), ' ');
    putTextAt(24, 0, statusText);
}

// The premium in its eight cells: "%-8.2f" when that fits, else a shorter
// form of the same value, so the bracket at column 40 stays and what the
// field editor is given reads back as (nearly) the same amount.
void formatPremium(char* line, double gross) { fitNumber(line, lineSize, gross, premiumWidth, 2, Align::Left); }

// A step or interest read back from two cells always fits "%-2d".
void formatSmall(char* line, int value) { fitInt(line, lineSize, value, stepWidth); }

void showInputs(const FormState& form) {
    char line[lineSize];
    formatPremium(line, form.gross);
    putStringAt(premiumRow, fieldCol, attrField(), line);
    formatSmall(line, form.step);
    putStringAt(stepRow, fieldCol, attrField(), line);
    formatSmall(line, form.interest);
    putStringAt(interestRow, fieldCol, attrField(), line);
}

// Edits one field offered as text and says whether the text came back
// exactly as offered: the field then keeps its value unrounded, so passing
// through a field never changes what it holds.
struct FieldEdit {
    KeyCode key;
    bool changed;
};

FieldEdit editOffered(int row, int width, char* line) {
    char offered[lineSize];
    std::snprintf(offered, sizeof offered, "%-*.*s", width, width, line);
    KeyCode key = editField(row, fieldCol, width, attrField(), line);
    return {key, std::strcmp(line, offered) != 0};
}

// Edits the current field and reads it back, whatever key ended the edit.
KeyCode editCurrentField(FormState& form) {
    char line[lineSize];
    FieldEdit edit{0, false};
    switch (form.field) {
    case 1:
        formatPremium(line, form.gross);
        edit = editOffered(premiumRow, premiumWidth, line);
        if (edit.changed) form.gross = std::strtod(line, nullptr);  // as atof reads, but defined when out of range
        break;
    case 2:
        formatSmall(line, form.step);
        edit = editOffered(stepRow, stepWidth, line);
        if (edit.changed) form.step = std::atoi(line);
        break;
    default:
        formatSmall(line, form.interest);
        edit = editOffered(interestRow, stepWidth, line);
        if (edit.changed) form.interest = std::atoi(line);
        break;
    }
    return edit.key;
}

// The net premium as "%-8.2f" from column 32, in a shorter form of the same
// amount when that would pass the last column. The rest of the row is
// blanked so no digits of a longer earlier value are left behind.
void showNet(double net) {
    constexpr int room = layoutCols - outputCol;
    char line[lineSize];
    fitNumber(line, sizeof line, net, room, 2, Align::Left);
    int length = room;
    while (length > premiumWidth && line[length - 1] == ' ') --length;
    line[length] = '\0';
    putStringAt(netRow, outputCol, attrOutput(), line);
    for (int col = outputCol + length; col < layoutCols; ++col) putCharAt(netRow, col, attrText(), ' ');
}

void showResults(const FormState& form) {
    // The ladder answers steps outside its table like the empty step 0.
    float discount = ladderDiscount(form.step);
    char line[lineSize];
    fitNumber(line, sizeof line, discount, discountWidth, 2, Align::Right);
    putStringAt(discountRow, outputCol, attrOutput(), line);
    putCharAt(discountRow, percentCol, attrText(), '%');
    showNet(netPremium(form.gross, discount));
}

void moveField(FormState& form, KeyCode key) {
    switch (key) {
    case Key::Tab:
    case Key::Down: ++form.field; break;
    case Key::Up: --form.field; break;
    case Key::F1: showHelp(); break;
    default: break;
    }
    if (form.field < 1) form.field = 3;
    if (form.field > 3) form.field = 1;
}

void runMenu(const FormState& form) {
    int column = 0;
    int item = 0;
    KeyCode key = runMenuBar(1, 0, 79, mainMenu, &column, &item);
    if (key != Key::Enter) return;
    if (column == 0)
        showProjection(form.gross, form.step, form.interest / 100.0);
    else if (column == 1)
        editLadder();
    else if (column == 2)
        showAdvice(form.gross, form.step, form.interest);
}

// One line of the help box: blank, frame, 53 inner characters, frame, blank.
void putHelpLine(int row, char left, const char* inner, char right) {
    char line[lineSize];
    std::snprintf(line, sizeof line, " %c%-53s%c ", left, inner, right);
    putStringAt(row, 10, attrText(), line);
}

void putHelpRule(int row, char left, char right) {
    char rule[54];
    for (int i = 0; i < 53; ++i) rule[i] = Glyph::DoubleHorizontal;
    rule[53] = '\0';
    putHelpLine(row, left, rule, right);
}

void putHelpText(int row, const char* inner) { putHelpLine(row, Glyph::DoubleVertical, inner, Glyph::DoubleVertical); }

}  // namespace

void drawMainScreen() {
    clearScreen(attrText());
    drawTitleBar();
    drawMenuBar(1, 0, 79, mainMenu);
    drawLabels();
    drawStatusLine();
    startClock(0, screenCols() - 10);
}

void showHelp() {
    PopupScope help(PopupColours::Help);
    putHelpRule(9, Glyph::DoubleTopLeft, Glyph::DoubleTopRight);
    putHelpText(10, "  Toets            Betekenis");
    putHelpText(11, "");
    putHelpText(12, "  Enter            Start verwerking");
    putHelpText(13, "  Esc              Funktie afbreken");
    putHelpText(14, "  F1               Help (=deze tekst)");
    putHelpText(15, "  F3               Einde");
    putHelpText(16, "  F10              Aktiveren andere funktie");
    putHelpText(17, "  F10, A           Advies: claimen of zelf betalen");
    putHelpText(18, "");
    putHelpText(19, "  Druk op een toets om verder te gaan");
    putHelpRule(20, Glyph::DoubleBottomLeft, Glyph::DoubleBottomRight);
    waitKey();
}

void runMainLoop() {
    FormState form;
    for (;;) {
        showInputs(form);
        KeyCode key = editCurrentField(form);
        showResults(form);
        moveField(form, key);
        if (key == Key::F10 || key == Key::Enter) {
            runMenu(form);
            key = 0;  // a key handed back by the bar never ends the program
        }
        if (key == Key::F3 || key == Key::Esc) break;
    }
}
