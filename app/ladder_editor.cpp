#include "app/ladder_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/ladder_table.h"
#include "app/number_fields.h"
#include "core/number_text.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "input/pointer.h"
#include "screen/colours.h"
#include "screen/popup_scope.h"
#include "storage/ladder.h"
#include "widgets/boxes.h"
#include "widgets/field.h"
#include "widgets/status_line.h"

namespace {

constexpr int lineSize = 80;
constexpr int wheelRows = 3;

// New steps are added here, and the last one removed.
constexpr KeyCode addStepKey = Key::F7;
constexpr KeyCode removeStepKey = Key::F8;

const char* const statusText = "  F3=Bewaar  Esc=Annuleer  F1=Help  PgUp/PgDn=Blad  F7=Trede erbij  F8=Trede weg";

const char* const helpText =
    "Toets              Betekenis\n"
    "\n"
    "Tab / Shift-Tab    volgende / vorige cel\n"
    "Omlaag / Omhoog    volgende / vorige trede\n"
    "PgDn / PgUp        een blad verder / terug\n"
    "Ctrl-Home/Ctrl-End eerste / laatste trede\n"
    "F7                 een trede erbij, aan het eind\n"
    "F8                 de laatste trede weg\n"
    "F3, Enter          wijzigingen bewaren, terug\n"
    "Esc                wijzigingen weggooien, terug\n"
    "\n"
    "Druk op een toets om verder te gaan";

const char* const yesNo[] = {"Ja", "Nee", nullptr};

// Where the editor stands: the cell being edited and the page shown.
struct Cursor {
    int step;
    int column;
    TablePage page;
};

// The text a discount cell holds, read as a discount ("72,5" is 72.5); false
// for a text the field left as it was offered that is no number.
bool readDiscountCell(const char* text, float* discount) {
    double value = 0.0;
    if (!readAmount(text, &value)) return false;
    *discount = toFloat32(value);
    return true;
}

// The text a next-step cell holds, read as a step.
bool readNextCell(const char* text, int* next) { return readWhole(text, next); }

// The text offered for a cell: "%5.1f" of the discount, or its
// six-character form ("-100.0") or a shorter one when that does not fit; a
// next step as "%-2d", or "**" beyond two digits.
void formatCell(char* buffer, const LadderStep& step, int column) {
    if (column != 1) {
        fitInt(buffer, lineSize, step.nextStep[column - 2], cellEditWidth(column));
        return;
    }
    // "nan" in five cells; any other value in its own form when that fits.
    int width = cellEditWidth(column);
    float discount = step.discountPercent;
    if (fitNumber(buffer, lineSize, discount, width - 1, 1, Align::Right) || std::isnan(discount)) return;
    fitNumber(buffer, lineSize, discount, width, 1, Align::Right);
}

// Edits one cell and reads it back, whatever key ended the edit. A cell left
// with its text as offered keeps its exact value (11.25 offered as " 11.2",
// a NaN's bits, a next step beyond two digits), so merely passing through
// the table changes nothing. A changed text read as a value is shown in the
// column's format at once ("35" as " 35.0"), in the colour its value now
// asks for; one that cannot be read stays as typed.
KeyCode editCell(WorkingCopy& copy, const Cursor& at) {
    LadderStep& step = copy.table.stepSlots[at.step];
    char buffer[lineSize];
    formatCell(buffer, step, at.column);
    int width = cellEditWidth(at.column);
    char offered[lineSize];
    std::snprintf(offered, sizeof offered, "%-*.*s", width, width, buffer);
    KeyCode key = editNumberField(screenRowOf(at.page, at.step), cellScreenCol(at.column), width, attrField(), buffer,
                                  at.column == 1 ? checkAmount : checkWhole);
    if (std::strcmp(buffer, offered) != 0) {
        int next = 0;
        bool read = false;
        if (at.column == 1) {
            read = readDiscountCell(buffer, &step.discountPercent);
        } else if (readNextCell(buffer, &next)) {
            step.nextStep[at.column - 2] = static_cast<int16_t>(next);  // two digits at most
            read = true;
        }
        if (read) formatCell(buffer, step, at.column);
    }
    copy.shown[at.step] = true;
    drawCellText(copy, at.page, at.step, at.column, buffer);
    return key;
}

int wrapStep(int step, int count) {
    if (step < 1) return count;
    if (step > count) return 1;
    return step;
}

// A click on a cell moves there; on an arrow of the frame it pages.
void clickAt(const WorkingCopy& copy, Cursor& at, const PointerEvent& click) {
    int step = 0;
    int column = 0;
    if (cellAt(at.page, stepsOf(copy), click, &step, &column)) {
        at.step = step;
        at.column = column;
        return;
    }
    int arrow = arrowAt(at.page, stepsOf(copy), click);
    if (arrow != 0) {
        scrollPage(at.page, arrow * at.page.rows, stepsOf(copy));
        at.step = arrow < 0 ? at.page.first + at.page.rows - 1 : at.page.first;
    }
}

// The wheel moves the page; the cursor stays on its step while that is on
// the page, else comes to the nearest row of it.
void wheel(const WorkingCopy& copy, Cursor& at, int delta) {
    scrollPage(at.page, delta, stepsOf(copy));
    int last = std::min(at.page.first + at.page.rows - 1, stepsOf(copy));
    if (at.step < at.page.first) at.step = at.page.first;
    if (at.step > last) at.step = last;
}

// Moves by the key that ended the edit, the page following the cursor.
void move(const WorkingCopy& copy, Cursor& at, KeyCode key) {
    int count = stepsOf(copy);
    switch (key) {
    case Key::Tab:
        if (++at.column > tableColumns) {
            at.column = 1;
            at.step = wrapStep(at.step + 1, count);
        }
        break;
    case Key::ShiftTab:
        if (--at.column < 1) {
            at.column = tableColumns;
            at.step = wrapStep(at.step - 1, count);
        }
        break;
    case Key::Up: at.step = wrapStep(at.step - 1, count); break;
    case Key::Down: at.step = wrapStep(at.step + 1, count); break;
    case Key::PgUp:
        scrollPage(at.page, -at.page.rows, count);
        at.step = at.step - at.page.rows < 1 ? 1 : at.step - at.page.rows;
        break;
    case Key::PgDn:
        scrollPage(at.page, at.page.rows, count);
        at.step = at.step + at.page.rows > count ? count : at.step + at.page.rows;
        break;
    case Key::CtrlHome: at.step = 1; break;
    case Key::CtrlEnd: at.step = count; break;
    case Key::PointerClick: clickAt(copy, at, pointerEventOf(key)); break;
    case Key::WheelUp: wheel(copy, at, -wheelRows); break;
    case Key::WheelDown: wheel(copy, at, wheelRows); break;
    default: break;
    }
    followStep(at.page, at.step, count);
}

// A new empty step at the end, or the last one removed. A ladder keeps at
// least one step, at most 31; with records after step 31 in its file it
// keeps all 31, since those records stand behind them.
void changeLength(WorkingCopy& copy, Cursor& at, KeyCode key) {
    Beeper beeper;
    int count = stepsOf(copy);
    if (key == addStepKey) {
        if (count >= ladderMaxStep) {
            beeper.beep();
            return;
        }
        // Setting the count cleared the step when it was removed.
        setStepCount(copy.table, count + 1);
        copy.shown[count + 1] = false;
        at.step = count + 1;
        at.column = 1;
    } else {
        if (count <= 1 || copy.keepsSurplus) {
            beeper.beep();
            return;
        }
        setStepCount(copy.table, count - 1);
        if (at.step > count - 1) at.step = count - 1;
    }
    followStep(at.page, at.step, stepsOf(copy));
}

const char* const columnNames[tableColumns + 1] = {"", "korting", "0 schades", "1 schade", "2 schades", "3 schades"};

// The question before keeping cells the ladder cannot use, naming the
// first; false sends the user back to that cell.
bool keepInvalid(const WorkingCopy& copy, Cursor& at) {
    int step = 0;
    int column = 0;
    if (!firstInvalidCell(copy, &step, &column)) return true;
    // At most 56 characters a line, whatever the cell holds: the box fits.
    char text[2 * lineSize];
    if (column == 1)
        std::snprintf(text, sizeof text, "Trede %d, korting: meer dan 100 of geen getal.\nToch bewaren?", step);
    else
        std::snprintf(text, sizeof text, "Trede %d, %s: %d is geen trede (1 tot %d).\nToch bewaren?", step,
                      columnNames[column], stepNext(copy.table, step, column - 2), stepsOf(copy));
    if (messageBox(text, yesNo) == 0) return true;
    at.step = step;
    at.column = column;
    followStep(at.page, at.step, stepsOf(copy));
    return false;
}

// Esc after a change asks first; once the keyboard is gone the change is
// let go without a question, as every view is cancelled then.
bool throwAway() {
    if (keyboardGone()) return true;
    return messageBox("Wijzigingen weggooien?", yesNo) == 0;
}

void drawEditor(const WorkingCopy& copy, const TablePage& page) {
    drawTable(copy, page);
    drawStatusLine(statusText);
}

}  // namespace

void editLadder() {
    PopupScope popup;
    const WorkingCopy opened = workingCopyOf(currentLadder(), ladderSurplusSize() > 0);
    WorkingCopy copy = opened;
    Cursor at{1, 1, firstPage()};
    drawEditor(copy, at.page);
    for (;;) {
        KeyCode key = editCell(copy, at);
        int shownFirst = at.page.first;
        int shownCount = stepsOf(copy);
        bool leave = false;
        if (key == Key::F3 || key == Key::Enter) {
            leave = sameCopy(copy, opened) || keepInvalid(copy, at);
            if (leave && !sameCopy(copy, opened)) commitLadder(copy.table);
        } else if (key == Key::Esc) {
            leave = sameCopy(copy, opened) || throwAway();
        } else if (key == Key::F1) {
            showKeyHelp(helpText);
        } else if (key == addStepKey || key == removeStepKey) {
            changeLength(copy, at, key);
        } else {
            move(copy, at, key);
        }
        if (leave) return;
        if (at.page.first != shownFirst || stepsOf(copy) != shownCount) drawEditor(copy, at.page);
    }
}
