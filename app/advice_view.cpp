#include "app/advice_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/advice_answer.h"
#include "app/number_fields.h"
#include "core/messages.h"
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
constexpr int fieldTextSize = 16;
constexpr int lineSize = 80;

const char* const windowTitle = N_(" Advies: claimen of zelf betalen ");
const char* const statusText = N_("  Tab,Enter=Volgend veld  Shift-Tab=Vorig veld  Esc=Terug  F1=Help");

constexpr AnswerPlace answerPlace{windowCol + 1, windowWidth - 2, windowRow + 5, windowRow + windowHeight - 2};

enum FieldId {
    NetField,
    PeriodField,
    StepField,
    ClaimedField,
    DamageField,
    OwnRiskField,
    RateField,
    YearsField,
    fieldCount
};

enum class FieldKind { Money, Rate, Whole, Period };

struct FieldPlace {
    int row;
    int col;  // of the label
    const char* label;
    int labelWidth;  // label and dots, then the field's "["
    int width;
    FieldKind kind;
    const char* unit;  // after the closing bracket
};

constexpr int leftCol = windowCol + 2;
constexpr int rightCol = windowCol + 46;
constexpr int leftLabel = 21;
constexpr int rightLabel = 15;

// In the order a policy gives them, which is the order Tab goes through
// them: what is paid and per what, the step, the claims made, then the
// damage, its own risk, and the interest and years weighed.
const FieldPlace fieldPlaces[fieldCount] = {
    {windowRow + 1, leftCol, N_("Netto jaarpremie"), leftLabel, 8, FieldKind::Money, ""},
    {windowRow + 1, leftCol + 32, N_("per"), 4, 5, FieldKind::Period, ""},
    {windowRow + 3, leftCol, N_("Trede"), leftLabel, 2, FieldKind::Whole, ""},
    {windowRow + 4, leftCol, N_("Al geclaimd dit jaar"), leftLabel, 1, FieldKind::Whole, ""},
    {windowRow + 1, rightCol, N_("Schadebedrag"), rightLabel, 9, FieldKind::Money, ""},
    {windowRow + 2, rightCol, N_("Eigen risico"), rightLabel, 9, FieldKind::Money, ""},
    {windowRow + 3, rightCol, N_("Rente"), rightLabel, 5, FieldKind::Rate, " %"},
    {windowRow + 4, rightCol, N_("Jaren"), rightLabel, 2, FieldKind::Whole, ""},
};
// Under the net premium, up to the right column: where its value came from.
constexpr int sourceRow = windowRow + 2;
constexpr int sourceWidth = rightCol - 1 - leftCol;

const char* const periodWords[2] = {N_("jaar"), N_("maand")};
const char* const netLabels[2] = {N_("Netto jaarpremie"), N_("Netto maandpremie")};
constexpr int monthsPerYear = 12;

int fieldCol(const FieldPlace& f) { return f.col + f.labelWidth + 1; }

// The view's form: each field's text as last shown, and the values read
// from them. A text left as it was offered keeps its value unrounded. It
// lives for the session, so the view opens again on the case it showed.
struct AdviceForm {
    char text[fieldCount][fieldTextSize];
    double value[fieldCount];
    bool typed[fieldCount];  // typed in the view, not taken from the main form
    bool damageGiven = false;
    bool monthly = false;  // the net premium is paid per month
    // The main form's premium, used as it is while the net premium and the
    // step are those the main form gave.
    double formGross;
    int formStep;
    int field = NetField;
    // Where the next edit opens its cursor: a click's column on the field's
    // text, else -1 (the text offered).
    int startPos = -1;
};

struct AdviceViewState {
    bool kept = false;
    AdviceForm form{};
};

AdviceViewState adviceViewState;

// "Label . . . . " up to the bracket, as the main form's labels run.
void putLabel(int row, int col, const char* label, int width) {
    char line[lineSize];
    if (width >= lineSize) width = lineSize - 1;
    int n = std::snprintf(line, static_cast<size_t>(width) + 1, "%s", label);
    if (n > width) n = width;
    for (int i = n; i < width; ++i) line[i] = (width - i) % 2 == 0 ? '.' : ' ';
    line[width] = '\0';
    putStringAt(row, col, attrText(), line);
}

const char* labelOf(const AdviceForm& form, int id) {
    return tr(id == NetField ? netLabels[form.monthly ? 1 : 0] : fieldPlaces[id].label);
}

void putFieldFrame(const AdviceForm& form, int id) {
    const FieldPlace& f = fieldPlaces[id];
    putLabel(f.row, f.col, labelOf(form, id), f.labelWidth);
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

void offerPeriod(AdviceForm& form) {
    std::snprintf(form.text[PeriodField], fieldTextSize, "%-*s", fieldPlaces[PeriodField].width,
                  tr(periodWords[form.monthly ? 1 : 0]));
}

// The main form's net premium, per year or per month as the period says.
void offerFormNet(AdviceForm& form) {
    double net = netPremium(form.formGross, ladderDiscount(form.formStep));
    offerAmount(form, NetField, form.monthly ? net / monthsPerYear : net);
}

AdviceForm formFrom(double gross, int step, int interest) {
    AdviceForm form{};
    form.formGross = gross;
    form.formStep = step;
    offerFormNet(form);
    offerPeriod(form);
    offerWhole(form, StepField, step);
    offerWhole(form, ClaimedField, 0);
    form.value[DamageField] = 0.0;
    std::snprintf(form.text[DamageField], fieldTextSize, "%*s", fieldPlaces[DamageField].width, "");
    offerAmount(form, OwnRiskField, 0.0);
    offerRate(form, interest);
    offerWhole(form, YearsField, projectionYears);
    return form;
}

// The case as it was left, with what was not typed in the view taken from
// the main form as it is now.
void followMainForm(AdviceForm& form, double gross, int step, int interest) {
    form.formGross = gross;
    form.formStep = step;
    if (!form.typed[NetField]) offerFormNet(form);
    if (!form.typed[StepField]) offerWhole(form, StepField, step);
    if (!form.typed[RateField]) offerRate(form, interest);
}

int wholeValue(const AdviceForm& form, int id) { return static_cast<int>(form.value[id]); }

// The main form's gross premium is used as it is while the view's net
// premium and step are still the main form's.
bool usesFormPremium(const AdviceForm& form) {
    return !form.typed[NetField] && wholeValue(form, StepField) == form.formStep;
}

double yearNet(const AdviceForm& form) {
    return form.monthly ? form.value[NetField] * monthsPerYear : form.value[NetField];
}

AdviceQuestion questionOf(const AdviceForm& form) {
    bool formPremium = usesFormPremium(form);
    return {formPremium ? form.formGross : yearNet(form),
            !formPremium,
            wholeValue(form, StepField),
            form.value[RateField] / 100.0,
            wholeValue(form, YearsField),
            wholeValue(form, ClaimedField),
            form.value[DamageField],
            form.value[OwnRiskField]};
}

// Where the net premium came from while it is the main form's ("uit bruto
// 1531.00 op trede 12"), and once typed the year's premium and the gross
// one the answer works with; the longest of these that fits.
std::string sourceText(const AdviceForm& form, const ClaimAdvice& advice) {
    bool grossKnown = advice.refusal != NoAdvice::NoLadder && advice.refusal != NoAdvice::Step &&
                      advice.refusal != NoAdvice::Discount;
    std::vector<std::string> tries;
    const std::string step = std::to_string(form.typed[NetField] ? wholeValue(form, StepField) : form.formStep);
    if (!form.typed[NetField]) {
        std::string gross = formatAmount(form.formGross);
        if (form.monthly)
            tries.push_back(textFormat(tr("uit bruto %s op trede %s, per jaar %s"), gross.c_str(), step.c_str(),
                                       formatAmount(yearNet(form)).c_str()));
        tries.push_back(textFormat(tr("uit bruto %s op trede %s"), gross.c_str(), step.c_str()));
    } else {
        std::string year = formatAmount(yearNet(form));
        std::string gross = formatAmount(advice.gross);
        if (form.monthly && grossKnown) {
            tries.push_back(textFormat(tr("per jaar %s, bruto %s op trede %s"), year.c_str(), gross.c_str(), step.c_str()));
            tries.push_back(textFormat(tr("per jaar %s, bruto %s"), year.c_str(), gross.c_str()));
        } else if (grossKnown) {
            tries.push_back(textFormat(tr("bruto %s op trede %s"), gross.c_str(), step.c_str()));
            tries.push_back(textFormat(tr("bruto %s"), gross.c_str()));
        }
        if (form.monthly) tries.push_back(textFormat(tr("per jaar %s"), year.c_str()));
    }
    for (const std::string& t : tries)
        if (static_cast<int>(t.size()) <= sourceWidth) return t;
    return "";
}

void putSource(const AdviceForm& form, const ClaimAdvice& advice) {
    putFieldAt(sourceRow, leftCol, sourceWidth, attrText(), sourceText(form, advice).c_str());
}

void drawAnswer(const AdviceForm& form) {
    AdviceQuestion q = questionOf(form);
    ClaimAdvice advice = adviseClaim(currentLadder(), q);
    putSource(form, advice);
    drawAdviceAnswer(answerPlace, advice, q.step, form.damageGiven);
}

void drawForm(const AdviceForm& form) {
    putStringAt(windowRow, windowCol + 2, attrText(), tr(windowTitle));
    for (int id = 0; id < fieldCount; ++id) {
        putFieldFrame(form, id);
        putFieldText(form, id);
    }
}

bool isBlankText(const char* text) { return std::strspn(text, " ") == std::strlen(text); }

bool readNumber(const char* text, FieldKind kind, double* value) {
    if (kind == FieldKind::Money) return readMoney(text, value);
    if (kind == FieldKind::Rate) return readAmount(text, value);
    int n = 0;
    if (!readWhole(text, &n)) return false;
    *value = n;
    return true;
}

// Reads the field's text back after an edit the field's check accepted; a
// text left as it was offered keeps its value.
void readField(AdviceForm& form, int id, const char* offered) {
    const char* text = form.text[id];
    if (std::strcmp(text, offered) == 0) return;
    double v = 0.0;
    if (id == DamageField && isBlankText(text)) {
        form.damageGiven = false;
        return;
    }
    FieldKind kind = fieldPlaces[id].kind;
    if (!readNumber(text, kind, &v)) return;
    // Shown again as read ("2.300" as 2300.00), so nobody is surprised;
    // the value stays unrounded, as on the main form.
    if (kind == FieldKind::Whole)
        offerWhole(form, id, static_cast<int>(v));
    else if (kind == FieldKind::Money)
        offerAmount(form, id, v);
    form.value[id] = v;
    form.typed[id] = true;
    if (id == DamageField) form.damageGiven = true;
}

// The damage may be left blank (no damage typed yet); every other field
// holds a number.
FieldVerdict checkDamage(const char* text) {
    if (isBlankText(text)) return {};
    return checkMoney(text);
}

FieldVerdict checkClaimed(const char* text) {
    return checkWholeWithin(text, 0, adviceMaxClaimed, tr("Al geclaimd dit jaar: 0, 1 of 2"));
}

FieldVerdict checkYears(const char* text) {
    const std::string refusal = textFormat(tr("Jaren: 1 tot en met %d"), adviceMaxYears);
    return checkWholeWithin(text, 1, adviceMaxYears, refusal.c_str());
}

NumberCheck checkOf(int id) {
    switch (id) {
    case DamageField: return checkDamage;
    case ClaimedField: return checkClaimed;
    case YearsField: return checkYears;
    default: break;
    }
    switch (fieldPlaces[id].kind) {
    case FieldKind::Money: return checkMoney;
    case FieldKind::Rate: return checkAmount;
    default: return checkWhole;
    }
}

// The period's word and, while the net premium is the main form's, that
// premium per year or per month to match.
void setPeriod(AdviceForm& form, bool monthly) {
    form.monthly = monthly;
    offerPeriod(form);
    if (!form.typed[NetField]) offerFormNet(form);
    putFieldFrame(form, NetField);
    putFieldText(form, NetField);
    putFieldText(form, PeriodField);
}

const char* const periodNote = N_("  Spatie of Enter wisselt tussen jaar en maand (of typ j of m)");

// Whether key is the first letter of word, in either case.
bool startsWithKey(const char* word, KeyCode key) {
    auto lower = [](int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return word[0] != '\0' && lower(static_cast<unsigned char>(word[0])) == lower(key);
}

// The period field: Space or Enter toggles it, j and m choose; any other
// character rings and says which keys it takes. Returns 0 after a change,
// so the answer is drawn again and the field stays, else the key that
// leaves it.
KeyCode editPeriod(AdviceForm& form) {
    const FieldPlace& f = fieldPlaces[PeriodField];
    bool noted = false;
    for (;;) {
        putFieldText(form, PeriodField);
        gotoRowCol(f.row, fieldCol(f));
        setCursorMode(insertMode() == 1 ? 2 : 1);
        KeyCode key = waitKey();
        setCursorMode(0);
        if (noted) drawAdviceStatusLine();
        noted = false;
        if (key == ' ' || key == Key::Enter) {
            setPeriod(form, !form.monthly);
            return 0;
        }
        // The first letter of each word chooses it: j and m, or y and m.
        if (startsWithKey(tr(periodWords[0]), key) || startsWithKey(tr(periodWords[1]), key)) {
            setPeriod(form, startsWithKey(tr(periodWords[1]), key));
            return 0;
        }
        if (static_cast<unsigned>(key) - 0x20u <= 0xFFu - 0x20u) {
            Beeper beeper;
            beeper.beep();
            drawStatusLine(tr(periodNote));
            noted = true;
            continue;
        }
        return key;
    }
}

// Edits the current field until its text is a value the field takes (the
// number field rings and says what is expected until then), reads it, and
// returns the key that ended the edit. Esc and F3 leave without reading.
KeyCode editCurrentField(AdviceForm& form) {
    const int id = form.field;
    if (id == PeriodField) return editPeriod(form);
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
// cell where the field has text; one on the period toggles it as Space
// does. A click elsewhere does nothing.
void clickField(AdviceForm& form, const PointerEvent& click) {
    for (int id = 0; id < fieldCount; ++id) {
        const FieldPlace& f = fieldPlaces[id];
        FieldClick hit = fieldClick(f.row, fieldCol(f), f.width, form.text[id], click, id == form.field);
        if (!hit.onField) continue;
        form.field = id;
        if (id == PeriodField)
            setPeriod(form, !form.monthly);
        else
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

const char* const helpText = N_(
    "Toets              Betekenis\n"
    "\n"
    "Tab, Enter, Omlaag volgend veld (Shift-Tab, Omhoog: vorig)\n"
    "Spatie, Enter      op \"per\": jaar of maand (j of m kiest)\n"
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
    "Druk op een toets om verder te gaan");

}  // namespace

void drawAdviceStatusLine() { drawStatusLine(tr(statusText)); }

void showAdviceHelp() { showKeyHelp(tr(helpText)); }

void resetAdviceView() { adviceViewState = AdviceViewState{}; }

void showAdvice(double gross, int step, int interest) {
    AdviceViewState& state = adviceViewState;
    if (!state.kept)
        state.form = formFrom(gross, step, interest);
    else
        followMainForm(state.form, gross, step, interest);
    state.kept = true;
    AdviceForm& form = state.form;
    // It opens on what the person pays, so a premium that is not what they
    // pay is seen before the damage is typed.
    form.field = NetField;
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
