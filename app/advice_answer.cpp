#include "app/advice_answer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/ladder_notice.h"
#include "core/number_text.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"
#include "storage/ladder.h"

namespace {

constexpr int lineSize = 96;
constexpr int amountWidth = 9;
constexpr int margin = 1;  // blank columns inside the frame
// Amounts compared to the cent: closer than half a cent is the same.
constexpr double halfCent = 0.005;

// An amount in at most nine columns, without padding: "%.2f" when that
// fits, else a shorter form of the same value.
struct Amount {
    char text[amountWidth + 1];
};

Amount amountOf(double value) {
    Amount a;
    fitNumber(a.text, sizeof a.text, value, amountWidth, 2, Align::Left);
    for (int i = amountWidth - 1; i > 0 && a.text[i] == ' '; --i) a.text[i] = '\0';
    return a;
}

// One line of the answer, cut to the interior and blank to its end.
void putAnswerLine(const AnswerPlace& p, int row, int attr, const char* text) {
    putFieldAt(row, p.left, p.width, attrText(), "");
    putFieldAt(row, p.left + margin, p.width - 2 * margin, attr, text);
}

// A single rule across the interior, its ends meeting the double frame,
// with a title near its left end.
void putRuleLine(const AnswerPlace& p, int row, const char* title) {
    char line[lineSize];
    int n = std::min(p.width + 2, lineSize - 1);
    std::memset(line, Glyph::SingleHorizontal, static_cast<size_t>(n));
    line[0] = Glyph::DoubleSingleTeeLeft;
    line[n - 1] = Glyph::DoubleSingleTeeRight;
    line[n] = '\0';
    size_t length = std::strlen(title);
    if (length > 0 && static_cast<int>(length) + 4 < n) {
        line[2] = ' ';
        std::memcpy(line + 3, title, length);
        line[3 + length] = ' ';
    }
    putStringAt(row, p.left - 1, attrText(), line);
}

void verdictLine(char (&out)[lineSize], const ClaimVerdict& v) {
    Amount amount = amountOf(v.amount);
    switch (v.verdict) {
    case Verdict::PayYourself: std::snprintf(out, sizeof out, "Zelf betalen, bespaart %s", amount.text); break;
    case Verdict::Claim: std::snprintf(out, sizeof out, "Claimen, wint %s", amount.text); break;
    case Verdict::Even: std::snprintf(out, sizeof out, "Gelijk: beide kosten evenveel"); break;
    case Verdict::Unknown: std::snprintf(out, sizeof out, "Geen advies mogelijk"); break;
    }
}

// The figures the verdict compared.
void figuresLine(char (&out)[lineSize], const ClaimAdvice& a, const ClaimVerdict& v) {
    Amount damage = amountOf(a.damage);
    Amount ownRisk = amountOf(a.ownRisk);
    if (a.insurerPaysNothing) {
        std::snprintf(out, sizeof out, "Schade %s niet boven eigen risico %s: verzekeraar betaalt niets", damage.text,
                      ownRisk.text);
        return;
    }
    Amount extra = amountOf(v.extra);
    Amount cost = amountOf(v.cost);
    std::snprintf(out, sizeof out, "Eigen risico %s + extra premie %s = %s, schade %s", ownRisk.text, extra.text,
                  cost.text, damage.text);
}

void breakEvenLine(char (&out)[lineSize], const ClaimAdvice& a, const ClaimVerdict& v) {
    if (v.breakEvenYear > 0)
        std::snprintf(out, sizeof out, "Na %d jaar kost claimen meer dan de schade", v.breakEvenYear);
    else
        std::snprintf(out, sizeof out, "Binnen %d jaar kost claimen niet meer dan de schade", a.years);
}

// Why there is no verdict, in one line.
void reasonLine(char (&out)[lineSize], const ClaimAdvice& a, int step) {
    switch (a.refusal) {
    case NoAdvice::NoLadder:
        std::snprintf(out, sizeof out, "Geen bonus/malus-tabel ingevoerd: geen trede heeft een waarde");
        break;
    case NoAdvice::Step: std::snprintf(out, sizeof out, "%s", stepNotOnLadderText(step).c_str()); break;
    case NoAdvice::Discount: {
        char discount[amountWidth + 1];
        fitNumber(discount, sizeof discount, ladderDiscount(step), 6, 2, Align::Left);
        std::snprintf(out, sizeof out, "Trede %d geeft %s%% korting: geen bruto premie bij deze netto premie", step,
                      discount);
        break;
    }
    case NoAdvice::Premium: std::snprintf(out, sizeof out, "Een premie van nul of minder geeft geen advies"); break;
    case NoAdvice::Claimed: std::snprintf(out, sizeof out, "Al geclaimd dit jaar: 0, 1 of 2"); break;
    case NoAdvice::Damage: std::snprintf(out, sizeof out, "Een schadebedrag onder nul geeft geen advies"); break;
    case NoAdvice::OwnRisk: std::snprintf(out, sizeof out, "Een eigen risico onder nul geeft geen advies"); break;
    case NoAdvice::Years: std::snprintf(out, sizeof out, "Jaren: 1 tot 13"); break;
    case NoAdvice::NotANumber: std::snprintf(out, sizeof out, "De premies worden te groot om mee te rekenen"); break;
    case NoAdvice::None: out[0] = '\0'; break;
    }
}

// The chart: per year the own risk plus the claim's extra premium through
// that year as a bar, solid while claiming still costs less than the
// damage and shaded once it costs more, with the damage as a level line.
struct Chart {
    int labelCol;   // amounts, right-aligned in nine columns
    int firstSlot;  // column of year 1's slot: two blank columns, then the bar
    int bottomRow;  // the lowest bar row
    double top;     // the amount of the top row
};

constexpr int slotWidth = 4;
constexpr int barOffset = 2;
constexpr int barWidth = 2;

int rowsFor(double amount, double top) {
    if (!(amount > 0.0)) return 0;
    // Rounded half up by hand: the one call into the maths library would
    // cost the program some 200 KiB of resident memory for nothing else.
    double scaled = amount / top * chartBarRows;
    if (!(scaled < chartBarRows)) return chartBarRows;
    return std::clamp(static_cast<int>(scaled + 0.5), 1, chartBarRows);
}

double barAmount(const ClaimAdvice& a, const ClaimVerdict& v, int year) { return a.ownRisk + v.extraThrough[year - 1]; }

bool costsMore(const ClaimAdvice& a, const ClaimVerdict& v, int year) {
    return barAmount(a, v, year) - a.damage >= halfCent;
}

void putLabel(const Chart& c, int row, double amount) {
    char label[amountWidth + 1];
    fitNumber(label, sizeof label, amount, amountWidth, 2, Align::Right);
    putStringAt(row, c.labelCol, attrText(), label);
}

void drawDamageLine(const Chart& c, int level, int years) {
    if (level == 0) return;
    int row = c.bottomRow - level + 1;
    for (int col = c.firstSlot; col < c.firstSlot + years * slotWidth; ++col)
        putCharAt(row, col, attrText(), Glyph::SingleHorizontal);
}

void drawBar(const Chart& c, int year, int height, char glyph) {
    int col = c.firstSlot + (year - 1) * slotWidth + barOffset;
    for (int i = 0; i < height; ++i)
        for (int k = 0; k < barWidth; ++k) putCharAt(c.bottomRow - i, col + k, attrOutput(), glyph);
}

void drawYears(const Chart& c, int years) {
    putStringAt(c.bottomRow + 1, c.labelCol, attrText(), "     jaar");
    for (int y = 1; y <= years; ++y) {
        char number[12];
        std::snprintf(number, sizeof number, "%2d", y);
        putStringAt(c.bottomRow + 1, c.firstSlot + (y - 1) * slotWidth + barOffset, attrText(), number);
    }
}

void drawChart(const AnswerPlace& p, const ClaimAdvice& a, const ClaimVerdict& v) {
    Chart c{p.left + margin, p.left + margin + amountWidth + 1, p.chartRow + chartBarRows, a.damage};
    for (int y = 1; y <= a.years; ++y) c.top = std::max(c.top, barAmount(a, v, y));
    for (int i = 0; i < chartBarRows; ++i)
        putCharAt(c.bottomRow - i, c.firstSlot - 1, attrText(), Glyph::SingleVertical);
    drawYears(c, a.years);
    if (!(c.top > 0.0) || !std::isfinite(c.top)) return;
    // The damage's level, and the bars kept on their side of it: a bar
    // that costs more than the damage reaches the line, one that costs
    // less stays at or below it.
    int level = rowsFor(a.damage, c.top);
    drawDamageLine(c, level, a.years);
    for (int y = 1; y <= a.years; ++y) {
        int height = rowsFor(barAmount(a, v, y), c.top);
        bool more = costsMore(a, v, y);
        height = more ? std::max(height, level) : std::min(height, level);
        drawBar(c, y, height, more ? Glyph::DarkShade : Glyph::FullBlock);
    }
    putLabel(c, c.bottomRow - chartBarRows + 1, c.top);
    if (level > 0) putLabel(c, c.bottomRow - level + 1, a.damage);
    char legend[lineSize];
    std::snprintf(legend, sizeof legend, "%c%c claimen kost minder dan de schade   %c%c kost meer   %c%c schade",
                  Glyph::FullBlock, Glyph::FullBlock, Glyph::DarkShade, Glyph::DarkShade, Glyph::SingleHorizontal,
                  Glyph::SingleHorizontal);
    putAnswerLine(p, p.lastRow, attrText(), legend);
    // The swatches in the bars' own colours, so they match in every mode.
    for (int i = 0; legend[i] != '\0' && i < p.width - 2 * margin; ++i) {
        if (legend[i] == Glyph::FullBlock || legend[i] == Glyph::DarkShade)
            putCharAt(p.lastRow, p.left + margin + i, attrOutput(), legend[i]);
    }
}

void clearChart(const AnswerPlace& p) {
    for (int row = p.chartRow + 1; row <= p.lastRow; ++row) putAnswerLine(p, row, attrText(), "");
}

}  // namespace

void drawAdviceAnswer(const AnswerPlace& p, const ClaimAdvice& a, int step, bool damageGiven) {
    char heading[lineSize];
    std::snprintf(heading, sizeof heading, "Advies voor de %de domrek dit jaar", a.claimed + 1);
    putRuleLine(p, p.headingRow, heading);
    putRuleLine(p, p.chartRow, "Eigen risico + extra premie t/m elk jaar, rente gecorrigeerd");
    clearChart(p);
    char line[lineSize];
    const ClaimVerdict& v = adviceAnswer(a);
    if (!damageGiven) {
        putAnswerLine(p, p.headingRow + 1, attrOutput(), "Vul het schadebedrag in");
        putAnswerLine(p, p.headingRow + 2, attrText(), "");
        putAnswerLine(p, p.headingRow + 3, attrText(), "");
        return;
    }
    verdictLine(line, v);
    putAnswerLine(p, p.headingRow + 1, attrOutput(), line);
    if (a.refusal != NoAdvice::None) {
        reasonLine(line, a, step);
        putAnswerLine(p, p.headingRow + 2, attrText(), line);
        putAnswerLine(p, p.headingRow + 3, attrText(), "");
        return;
    }
    figuresLine(line, a, v);
    putAnswerLine(p, p.headingRow + 2, attrText(), line);
    breakEvenLine(line, a, v);
    putAnswerLine(p, p.headingRow + 3, attrText(), line);
    drawChart(p, a, v);
}
