#include "app/main_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/advice_view.h"
#include "app/ladder_editor.h"
#include "app/ladder_notice.h"
#include "app/number_fields.h"
#include "app/projection.h"
#include "core/number_text.h"
#include "core/premium.h"
#include "core/text_format.h"
#include "input/clock.h"
#include "input/keyboard.h"
#include "input/pointer.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"
#include "screen/popup_scope.h"
#include "screen/screen.h"
#include "storage/ladder.h"
#include "widgets/field.h"
#include "widgets/number_field.h"
#include "widgets/status_line.h"

const MenuColumn mainMenu[menuColumnCount] = {{{"Reken"}}, {{"Bonus/Malus-Tabel"}}, {{"Advies"}}};

namespace {

// Where everything on the main form stands, named once.
constexpr int lineSize = 80;
constexpr int layoutCols = 80;
constexpr int titleRow = 0;
constexpr int titleCol = 2;
constexpr int menuRow = 1;
constexpr int labelCol = 2;
constexpr int fieldCol = 32;
constexpr int outputCol = 32;
// The help box: its top row, its left column and the width inside its frame.
constexpr int helpTop = 9;
constexpr int helpCol = 10;
constexpr int helpInner = 53;

// Twelve characters, in the credit colour, at column 56 of the title bar.
constexpr const char* creditText = " (c) DOMREK ";
constexpr int creditCol = 56;

constexpr int premiumRow = 3;
constexpr int stepRow = 4;
constexpr int interestRow = 5;
constexpr int discountRow = 7;
constexpr int netRow = 8;
// Below the results: a step the ladder does not hold.
constexpr int stepNoteRow = 10;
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
    // Where the next edit opens its cursor: a click's column on the field's
    // text, else -1 (the text offered).
    int startPos = -1;
};

// The row and width of fields 1..3, in the order Tab goes through them.
struct FormField {
    int row;
    int width;
};
constexpr FormField formFields[] = {{}, {premiumRow, premiumWidth}, {stepRow, stepWidth}, {interestRow, stepWidth}};
constexpr int formFieldCount = 3;

void drawTitleBar() {
    gotoRowCol(titleRow, 0);
    setAttr(attrTitle());
    for (int col = 0; col < layoutCols; ++col) putChar(' ');
    putStringAt(titleRow, titleCol, attrTitle(), "DOMREK " DOMREK_VERSION);
    putStringAt(titleRow, creditCol, attrCredit(), creditText);
}

void drawLabels() {
    putStringAt(premiumRow, labelCol, attrText(), "Bruto jaarpremie . . . . . . [        ]");
    putStringAt(stepRow, labelCol, attrText(), "Huidige bonus/malus trede. . [  ]");
    putStringAt(interestRow, labelCol, attrText(), "Reken rente percentage . . . [  ]");
    putStringAt(discountRow, labelCol, attrText(), "Kortingspercentage . . . . :       %");
    putStringAt(netRow, labelCol, attrText(), "Netto jaarpremie . . . . . :");
}

// The premium in its eight cells: the amount's two decimals when that fits
// (formatAmount), else a shorter
// form of the same value, so the bracket at column 40 stays and what the
// field editor is given reads back as (nearly) the same amount.
void formatPremium(char* line, double gross) { fitAmount(line, lineSize, gross, premiumWidth, Align::Left); }

// A step or interest read back from two cells always fits "%-2d".
void formatSmall(char* line, int value) { fitInt(line, lineSize, value, stepWidth); }

// Field id's text as it is shown and offered.
void formatField(char* line, const FormState& form, int id) {
    if (id == 1)
        formatPremium(line, form.gross);
    else
        formatSmall(line, id == 2 ? form.step : form.interest);
}

void showInputs(const FormState& form) {
    char line[lineSize];
    for (int id = 1; id <= formFieldCount; ++id) {
        formatField(line, form, id);
        putStringAt(formFields[id].row, fieldCol, attrField(), line);
    }
}

// Edits one field offered as text until it holds a number, and says
// whether the text came back other than offered: only then is it read, so
// passing through a field never changes (rounds) what it holds.
struct FieldEdit {
    KeyCode key;
    bool changed;
};

FieldEdit editOffered(int row, int width, char* line, NumberCheck check, int startPos) {
    char offered[lineSize];
    std::snprintf(offered, sizeof offered, "%-*.*s", width, width, line);
    KeyCode key = editNumberFieldFrom(row, fieldCol, width, attrField(), line, check, startPos);
    return {key, std::strcmp(line, offered) != 0};
}

// Edits the current field and reads it back, whatever key ended the edit.
KeyCode editCurrentField(FormState& form) {
    char line[lineSize];
    const FormField& f = formFields[form.field];
    formatField(line, form, form.field);
    FieldEdit edit = editOffered(f.row, f.width, line, form.field == 1 ? checkMoney : checkWhole, form.startPos);
    form.startPos = -1;
    if (edit.changed) {
        if (form.field == 1)
            readMoney(line, &form.gross);
        else
            readWhole(line, form.field == 2 ? &form.step : &form.interest);
    }
    return edit.key;
}

// The net premium as an amount from column 32, in a shorter form of the same
// amount when that would pass the last column. The rest of the row is
// blanked so no digits of a longer earlier value are left behind.
void showNet(double net) {
    constexpr int room = layoutCols - outputCol;
    char line[lineSize];
    fitAmount(line, sizeof line, net, room, Align::Left);
    int length = room;
    while (length > premiumWidth && line[length - 1] == ' ') --length;
    line[length] = '\0';
    putStringAt(netRow, outputCol, attrOutput(), line);
    for (int col = outputCol + length; col < layoutCols; ++col) putCharAt(netRow, col, attrText(), ' ');
}

// Says so when the ladder does not hold the step, whose discount then
// reads as 0; else names the ladder's first step that leads off it, since
// no projection or advice through it can be trusted; a blank line otherwise.
void showStepNote(int step) {
    constexpr int width = layoutCols - labelCol;
    std::string note = stepNotOnLadderText(step);
    if (note.empty()) note = ladderFaultNote(width);
    putFieldAt(stepNoteRow, labelCol, width, attrText(), note.c_str());
}

void showResults(const FormState& form) {
    // The ladder answers steps outside its table like the empty step 0.
    float discount = ladderDiscount(form.step);
    char line[lineSize];
    fitNumber(line, sizeof line, discount, discountWidth, 2, Align::Right);
    putStringAt(discountRow, outputCol, attrOutput(), line);
    putCharAt(discountRow, percentCol, attrText(), '%');
    showNet(netPremium(form.gross, discount));
    showStepNote(form.step);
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

void runMenu(const FormState& form, int column = 0, int item = 0);

// A click on a field moves there (on its text, the cursor to the clicked
// cell); on a title of the menu bar it opens that title.
void clickAt(FormState& form, const PointerEvent& click) {
    int title = menuColumnAt(menuRow, 0, mainMenu, click);
    if (title >= 0) {
        runMenu(form, title, 1);
        return;
    }
    char line[lineSize];
    for (int id = 1; id <= formFieldCount; ++id) {
        formatField(line, form, id);
        FieldClick hit = fieldClick(formFields[id].row, fieldCol, formFields[id].width, line, click, id == form.field);
        if (!hit.onField) continue;
        form.field = id;
        form.startPos = hit.pos;
        return;
    }
}

// The bar on its first title, or, with item above 0, the title column
// chosen at once.
void runMenu(const FormState& form, int column, int item) {
    KeyCode key = runMenuBar(menuRow, 0, layoutCols - 1, mainMenu, &column, &item);
    if (key != Key::Enter) return;
    if (column == 0)
        showProjection(form.gross, form.step, form.interest / 100.0);
    else if (column == 1) {
        editLadder();
        showResults(form);  // the step's discount as the editor left the ladder
    } else if (column == 2)
        showAdvice(form.gross, form.step, form.interest);
}

// One line of the help box: blank, frame, the inner characters, frame, blank.
void putHelpLine(int row, char left, const char* inner, char right) {
    char line[lineSize];
    std::snprintf(line, sizeof line, " %c%-*s%c ", left, helpInner, inner, right);
    putStringAt(row, helpCol, attrText(), line);
}

void putHelpRule(int row, char left, char right) {
    char rule[helpInner + 1];
    for (int i = 0; i < helpInner; ++i) rule[i] = Glyph::DoubleHorizontal;
    rule[helpInner] = '\0';
    putHelpLine(row, left, rule, right);
}

void putHelpText(int row, const char* inner) { putHelpLine(row, Glyph::DoubleVertical, inner, Glyph::DoubleVertical); }

}  // namespace

void drawMainScreen() {
    clearScreen(attrText());
    drawTitleBar();
    drawMenuBar(menuRow, 0, layoutCols - 1, mainMenu);
    drawLabels();
    drawStatusLine(statusText);
    startClock(titleRow, screenCols() - 10);
}

void showHelp() {
    PopupScope help(PopupColours::Help);
    putHelpRule(helpTop, Glyph::DoubleTopLeft, Glyph::DoubleTopRight);
    putHelpText(helpTop + 1, "  Toets            Betekenis");
    putHelpText(helpTop + 2, "");
    putHelpText(helpTop + 3, "  Enter            Start verwerking");
    putHelpText(helpTop + 4, "  Esc              Funktie afbreken");
    putHelpText(helpTop + 5, "  F1               Help (=deze tekst)");
    putHelpText(helpTop + 6, "  F3               Einde");
    putHelpText(helpTop + 7, "  F10              Aktiveren andere funktie");
    putHelpText(helpTop + 8, "  F10, A           Advies: claimen of zelf betalen");
    putHelpText(helpTop + 9, "");
    putHelpText(helpTop + 10, "  Druk op een toets om verder te gaan");
    putHelpRule(helpTop + 11, Glyph::DoubleBottomLeft, Glyph::DoubleBottomRight);
    waitKey();
}

void runMainLoop() {
    FormState form;
    // A ladder that leads off itself is named from the start.
    putFieldAt(stepNoteRow, labelCol, layoutCols - labelCol, attrText(), ladderFaultNote(layoutCols - labelCol).c_str());
    for (;;) {
        showInputs(form);
        KeyCode key = editCurrentField(form);
        showResults(form);
        moveField(form, key);
        if (key == Key::PointerClick) clickAt(form, pointerEventOf(key));
        if (key == Key::F10 || key == Key::Enter) {
            runMenu(form);
            key = 0;  // a key handed back by the bar never ends the program
        }
        if (key == Key::F3 || key == Key::Esc) break;
    }
}
