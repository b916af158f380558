#include "app/projection.h"

#include <cstdio>
#include <cstring>

#include "core/number_text.h"
#include "core/premium.h"
#include "core/text_format.h"
#include "input/keyboard.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"
#include "screen/popup_scope.h"
#include "screen/screen.h"
#include "storage/ladder.h"
#include "widgets/boxes.h"
#include "widgets/status_line.h"

namespace {

constexpr int lineSize = 80;
constexpr int boxCol = 10;
constexpr int innerWidth = 59;  // between the frames at columns 10 and 70
constexpr int amountWidth = 9;

const char* const statusText = "  Een toets=Terug  F1=Help";
const char* const helpText =
    "De extra premie die 1, 2 of 3 schades dit jaar kosten,\n"
    "jaar na jaar opgeteld, en het totaal met de rente\n"
    "gecorrigeerd.\n"
    "\n"
    "Toets              Betekenis\n"
    "\n"
    "F1                 deze hulp\n"
    "elke andere toets  terug naar het formulier\n"
    "\n"
    "Druk op een toets om verder te gaan";

void putLine(int row, const char* line) { putStringAt(row, boxCol, attrText(), line); }

// One row of the box: inner between the two side frames.
void putFramedLine(int row, const char* inner) {
    char line[lineSize];
    std::snprintf(line, sizeof line, "%c%s%c", Glyph::SingleVertical, inner, Glyph::SingleVertical);
    putLine(row, line);
}

void putRule(int row, char left, char right) {
    char line[lineSize];
    line[0] = left;
    std::memset(line + 1, Glyph::SingleHorizontal, innerWidth);
    line[innerWidth + 1] = right;
    line[innerWidth + 2] = '\0';
    putLine(row, line);
}

// Under the headings: blank, 27, blank, 9, blank, 9, blank, 9, blank.
void putHeadingRule(int row) {
    char line[lineSize];
    std::snprintf(line, sizeof line, "%c%*s%c", Glyph::SingleVertical, innerWidth, "", Glyph::SingleVertical);
    const int runs[4][2] = {{2, 27}, {30, 9}, {40, 9}, {50, 9}};
    for (const auto& run : runs) std::memset(line + run[0], Glyph::SingleHorizontal, static_cast<size_t>(run[1]));
    putLine(row, line);
}

// Three amounts, each in nine columns, right-aligned: formatAmount's text
// when it fits, else a shorter
// form of the same value, so the right frame stays at column 70 for any
// premium, overflowed (inf) and undefined (nan) results included.
void putAmountLine(int row, const char* label, const double amounts[3]) {
    char text[3][amountWidth + 1];
    for (int c = 0; c < 3; ++c) fitAmount(text[c], sizeof text[c], amounts[c], amountWidth, Align::Right);
    char inner[innerWidth + 1];
    std::snprintf(inner, sizeof inner, " %-27s %s %s %s ", label, text[0], text[1], text[2]);
    putFramedLine(row, inner);
}

void drawProjection(const ClaimProjection& projection) {
    putRule(4, Glyph::SingleTopLeft, Glyph::SingleTopRight);
    putFramedLine(5, " Jaar / Extra premie bij     1 schade  2 schades 3 schades ");
    putHeadingRule(6);
    for (int year = 1; year <= projectionYears; ++year) {
        char label[32];
        std::snprintf(label, sizeof label, "t/m %3de jaar", year);
        putAmountLine(year + 6, label, projection.extraThrough[year - 1]);
    }
    putRule(20, Glyph::SingleTeeLeft, Glyph::SingleTeeRight);
    putAmountLine(21, "Totaal rente gecorrigeerd", projection.correctedTotal);
    putRule(22, Glyph::SingleBottomLeft, Glyph::SingleBottomRight);
}

}  // namespace

void showProjection(double gross, int step, double rate) {
    ClaimProjection projection = projectClaims(currentLadder(), gross, step, rate);
    PopupScope popup;
    drawProjection(projection);
    drawStatusLine(statusText);
    // The wheel is no key: it does not close the box.
    KeyCode key = 0;
    do {
        key = waitKey();
        if (key == Key::F1) showKeyHelp(helpText);
    } while (key == Key::F1 || key == Key::WheelUp || key == Key::WheelDown);
}
