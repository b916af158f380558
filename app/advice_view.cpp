#include "app/advice_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/advice_answer.h"
#include "app/number_fields.h"
#include "core/advice.h"
#include "core/ladder_text.h"
#include "core/number_text.h"
#include "core/premium.h"
#include "core/text_format.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "input/pointer.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"
#include "screen/popup_scope.h"
#include "screen/screen.h"
#include "storage/ladder.h"
#include "widgets/boxes.h"
#include "widgets/field.h"
#include "widgets/number_field.h"
#include "widgets/status_line.h"
#include "widgets/window.h"

namespace {

// The window: rows 2..21 and its shadow on row 22, columns 2..77 and the
// shadow to 79, so it fits a screen of 80 x 24 as well as 80 x 25.
constexpr int windowRow = 2;
constexpr int windowCol = 2;
constexpr int windowWidth = 76;
constexpr int windowHeight = 20;
constexpr int labelWidth = 23;  // label and dots, then the field's "["
constexpr int fieldTextSize = 16;

const char* const windowTitle = " Advies: claimen of zelf betalen ";
const char* const statusText = "  Tab,Enter=Volgend veld  Shift-Tab=Vorig veld  Esc=Terug  F1=Help";

constexpr AnswerPlace answerPlace{windowCol + 1, windowWidth - 2, windowRow + 5, windowRow + windowHeight - 2};

enum FieldId { NetField, StepField, ClaimedField, DamageField, OwnRiskField, RateField, YearsField, fieldCount };

struct FieldPlace {
    int row;
    int col;  // of the label
    const char* label;
    int width;
    bool whole;
    const char* unit;  // after the closing bracket
};

// In the order Tab goes through them: down the left column, then the right.
const FieldPlace fieldPlaces[fieldCount] = {
    {windowRow + 1, windowCol + 2, "Netto jaarpremie", 9, false, ""},
    {windowRow + 2, windowCol + 2, "Trede", 2, true, ""},
    {windowRow + 3, windowCol + 2, "Al geclaimd dit jaar", 1, true, ""},
    {windowRow + 1, windowCol + 38, "Schadebedrag", 9, false, ""},
    {windowRow + 2, windowCol + 38, "Eigen risico", 9, false, ""},
    {windowRow + 3, windowCol + 38, "Rente", 5, false, " %"},
    {windowRow + 4, windowCol + 38, "Jaren", 2, true, ""},
};
constexpr int grossRow = windowRow + 4;
constexpr int grossWidth = 11;

int fieldCol(const FieldPlace& f) { return f.col + labelWidth + 1; }

// The view's form: each field's text as last shown, and the values read
// from them. A text left as it was offered keeps its value unrounded.
struct AdviceForm {
    char text[fieldCount][fieldTextSize];
    double value[fieldCount];
    bool damageGiven = false;
    // The main form's premium, used as it is while the net premium and the
    // step are those the main form gave.
    double formGross;
    int formStep;
    bool netTyped = false;
    int field = DamageField;
    // Where the next edit opens its cursor: a click's column on the field's
    // text, else -1 (the text offered).
    int startPos = -1;
};

// "Label . . . . " up to the bracket, as the main form's labels run.
void putLabel(int row, int col, const char* label) {
    char line[labelWidth + 1];
    int n = std::snprintf(line, sizeof line, "%s", label);
    for (int i = n; i < labelWidth; ++i) line[i] = (labelWidth - i) % 2 == 0 ? '.' : ' ';
    line[labelWidth] = '\0';
    putStringAt(row, col, attrText(), line);
}

void putFieldFrame(const FieldPlace& f) {
    putLabel(f.row, f.col, f.label);
    // The brackets on the ends of the cells a click on the field is tested against.
    Rect frame = fieldFrameRect(f.row, fieldCol(f), f.width);
    int right = frame.col + frame.cols - 1;
    putCharAt(f.row, frame.col, attrText(), '[');
    putCharAt(f.row, right, attrText(), ']');
    putStringAt(f.row, right + 1, attrText(), f.unit);
}

void putFieldText(const AdviceForm& form, int id) {
    const FieldPlace& f = fieldPlaces[id];
    putFieldAt(f.row, fieldCol(f), f.width, attrField(), form.text[id]);
}

void offerAmount(AdviceForm& form, int id, double value) {
    form.value[id] = value;
    fitAmount(form.text[id], fieldTextSize, value, fieldPlaces[id].width, Align::Left);
}

void offerWhole(AdviceForm& form, int id, int value) {
    form.value[id] = value;
    fitInt(form.text[id], fieldTextSize, value, fieldPlaces[id].width);
}

// The rate as typed on the main form: whole percent, shown without decimals.
void offerRate(AdviceForm& form, int interest) {
    form.value[RateField] = interest;
    std::snprintf(form.text[RateField], fieldTextSize, "%-5d", interest);
}

AdviceForm formFrom(double gross, int step, int interest) {
    AdviceForm form{};
    form.formGross = gross;
    form.formStep = step;
    offerAmount(form, NetField, netPremium(gross, ladderDiscount(step)));
    offerWhole(form, StepField, step);
    offerWhole(form, ClaimedField, 0);
    form.value[DamageField] = 0.0;
    std::snprintf(form.text[DamageField], fieldTextSize, "%*s", fieldPlaces[DamageField].width, "");
    offerAmount(form, OwnRiskField, 0.0);
    offerRate(form, interest);
    offerWhole(form, YearsField, projectionYears);
    form.field = DamageField;
    return form;
}

int wholeValue(const AdviceForm& form, int id) { return static_cast<int>(form.value[id]); }

AdviceQuestion questionOf(const AdviceForm& form) {
    int step = wholeValue(form, StepField);
    bool formPremium = !form.netTyped && step == form.formStep;
    return {formPremium ? form.formGross : form.value[NetField],
            !formPremium,
            step,
            form.value[RateField] / 100.0,
            wholeValue(form, YearsField),
            wholeValue(form, ClaimedField),
            form.value[DamageField],
            form.value[OwnRiskField]};
}

// The gross premium the answer works with, beside the net one; blank when
// the step gives none.
void putGross(const ClaimAdvice& advice) {
    const FieldPlace& f = fieldPlaces[NetField];
    putStringAt(grossRow, f.col, attrText(), "Bruto jaarpremie . . :  ");
    bool known = advice.refusal != NoAdvice::NoLadder && advice.refusal != NoAdvice::Step &&
                 advice.refusal != NoAdvice::Discount;
    // With its cents, in the room up to the right-hand column's labels.
    std::string amount = known ? formatAmountWithin(advice.gross, grossWidth) : "";
    putStringAt(grossRow, fieldCol(f), attrOutput(), textFormat("%-*s", grossWidth, amount.c_str()).c_str());
}

void drawAnswer(const AdviceForm& form) {
    AdviceQuestion q = questionOf(form);
    ClaimAdvice advice = adviseClaim(currentLadder(), q);
    putGross(advice);
    drawAdviceAnswer(answerPlace, advice, q.step, form.damageGiven);
}

void drawForm(const AdviceForm& form) {
    putStringAt(windowRow, windowCol + 2, attrText(), windowTitle);
    for (int id = 0; id < fieldCount; ++id) {
        putFieldFrame(fieldPlaces[id]);
        putFieldText(form, id);
    }
}

// Reads the field's text back after an edit the field's check accepted; a
// text left as it was offered keeps its value.
void readField(AdviceForm& form, int id, const char* offered) {
    const char* text = form.text[id];
    if (std::strcmp(text, offered) == 0) return;
    double v = 0.0;
    if (id == DamageField && std::strspn(text, " ") == std::strlen(text)) {
        form.damageGiven = false;
        return;
    }
    if (!readAdviceNumber(text, fieldPlaces[id].whole, &v)) return;
    // Shown again as the field shows its values; the value read stays
    // unrounded, as on the main form.
    if (fieldPlaces[id].whole)
        offerWhole(form, id, static_cast<int>(v));
    else if (id != RateField)
        offerAmount(form, id, v);
    form.value[id] = v;
    if (id == NetField) form.netTyped = true;
    if (id == DamageField) form.damageGiven = true;
}

// The damage may be left blank (no damage typed yet); every other field
// holds a number.
FieldVerdict checkDamage(const char* text) {
    if (std::strspn(text, " ") == std::strlen(text)) return {};
    return checkAmount(text);
}

FieldVerdict checkClaimed(const char* text) {
    return checkWholeWithin(text, 0, adviceMaxClaimed, "Al geclaimd dit jaar: 0, 1 of 2");
}

FieldVerdict checkYears(const char* text) {
    static const std::string refusal = textFormat("Jaren: 1 tot en met %d", adviceMaxYears);
    return checkWholeWithin(text, 1, adviceMaxYears, refusal.c_str());
}

NumberCheck checkOf(int id) {
    switch (id) {
    case DamageField: return checkDamage;
    case ClaimedField: return checkClaimed;
    case YearsField: return checkYears;
    default: return fieldPlaces[id].whole ? checkWhole : checkAmount;
    }
}

// Edits the current field until its text is a value the field takes (the
// number field rings and says what is expected until then), reads it, and
// returns the key that ended the edit. Esc and F3 leave without reading.
KeyCode editCurrentField(AdviceForm& form) {
    const int id = form.field;
    const FieldPlace& f = fieldPlaces[id];
    char offered[fieldTextSize];
    std::snprintf(offered, sizeof offered, "%-*.*s", f.width, f.width, form.text[id]);
    char buffer[fieldTextSize];
    std::snprintf(buffer, sizeof buffer, "%s", offered);
    KeyCode key = editNumberFieldFrom(f.row, fieldCol(f), f.width, attrField(), buffer, checkOf(id), form.startPos);
    form.startPos = -1;
    std::snprintf(form.text[id], fieldTextSize, "%s", buffer);
    if (key != Key::Esc && key != Key::F3) readField(form, id, offered);
    return key;
}

// A click on a field of the table moves there, the cursor to the clicked
// cell where the field has text; a click elsewhere does nothing.
void clickField(AdviceForm& form, const PointerEvent& click) {
    for (int id = 0; id < fieldCount; ++id) {
        const FieldPlace& f = fieldPlaces[id];
        FieldClick hit = fieldClick(f.row, fieldCol(f), f.width, form.text[id], click, id == form.field);
        if (!hit.onField) continue;
        form.field = id;
        form.startPos = hit.pos;
        return;
    }
}

void moveField(AdviceForm& form, KeyCode key) {
    switch (key) {
    case Key::Tab:
    case Key::Enter:
    case Key::Down: form.field = (form.field + 1) % fieldCount; break;
    case Key::ShiftTab:
    case Key::Up: form.field = (form.field + fieldCount - 1) % fieldCount; break;
    case Key::F1: showAdviceHelp(); break;
    case Key::PointerClick: clickField(form, pointerEventOf(key)); break;
    default: break;
    }
}

const char* const helpText =
    "Toets              Betekenis\n"
    "\n"
    "Tab, Enter, Omlaag volgend veld\n"
    "Shift-Tab, Omhoog  vorig veld\n"
    "Esc, F3            terug; het hoofdscherm blijft zoals het was\n"
    "\n"
    "Claimen kost het eigen risico (of de schade, als die kleiner is)\n"
    "plus de extra premie van deze schade over de jaren (tot 30: de\n"
    "schadevrije jaren gaan mee naar een andere verzekeraar of auto),\n"
    "elk later jaar met de rente teruggerekend naar nu. Zelf betalen\n"
    "kost de schade. Gearceerde balken: claimen kost dan meer.\n"
    "Rente: wat het geld elders per jaar zou opbrengen (spaarrente);\n"
    "10 % is alleen de beginwaarde, het advies zegt waar het omslaat.\n"
    "Netto jaarpremie: wat u betaalt; bruto = netto / (1 - korting).\n"
    "\n"
    "Druk op een toets om verder te gaan";

}  // namespace

bool readAdviceNumber(const char* text, bool whole, double* value) {
    if (!whole) return readAmount(text, value);
    int n = 0;
    if (!readWhole(text, &n)) return false;
    *value = n;
    return true;
}

void drawAdviceStatusLine() { drawStatusLine(statusText); }

void showAdviceHelp() { showKeyHelp(helpText); }

void showAdvice(double gross, int step, int interest) {
    AdviceForm form = formFrom(gross, step, interest);
    openWindow(windowRow, windowCol, windowWidth, windowHeight);
    drawAdviceStatusLine();
    drawForm(form);
    for (;;) {
        drawAnswer(form);
        KeyCode key = editCurrentField(form);
        putFieldText(form, form.field);
        if (key == Key::Esc || key == Key::F3) break;
        moveField(form, key);
    }
    closeWindow();
}
