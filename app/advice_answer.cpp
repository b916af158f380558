#include "app/advice_answer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/advice_chart.h"
#include "app/ladder_notice.h"
#include "core/number_text.h"
#include "core/text_format.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"
#include "storage/ladder.h"

namespace {

constexpr int lineSize = 96;
constexpr int margin = 1;  // blank columns inside the frame
// The chart needs its rule, a year row and a legend around at least this
// many rows of bars; with fewer left under long answer lines it is left out.
constexpr int fewestBarRows = 2;

int textWidth(const AnswerPlace& p) { return p.width - 2 * margin; }

// One line of the answer, blank to its end, between the window's side
// lines (the row may have held a rule before).
void putAnswerLine(const AnswerPlace& p, int row, int attr, const std::string& text) {
    putCharAt(row, p.left - 1, attrText(), Glyph::DoubleVertical);
    putCharAt(row, p.left + p.width, attrText(), Glyph::DoubleVertical);
    putFieldAt(row, p.left, p.width, attrText(), "");
    putFieldAt(row, p.left + margin, textWidth(p), attr, text.c_str());
}

// A single rule across the interior, its ends meeting the double frame,
// with a title near its left end when the title fits whole.
void putRuleLine(const AnswerPlace& p, int row, const std::string& title) {
    char line[lineSize];
    int n = std::min(p.width + 2, lineSize - 1);
    std::memset(line, Glyph::SingleHorizontal, static_cast<size_t>(n));
    line[0] = Glyph::DoubleSingleTeeLeft;
    line[n - 1] = Glyph::DoubleSingleTeeRight;
    line[n] = '\0';
    size_t length = title.size();
    if (length > 0 && static_cast<int>(length) + 4 < n) {
        line[2] = ' ';
        std::memcpy(line + 3, title.data(), length);
        line[3 + length] = ' ';
    }
    putStringAt(row, p.left - 1, attrText(), line);
}

// The verdict in the words of the screens, after "Bij een rente onder ...:".
const char* verdictPhrase(Verdict v) {
    switch (v) {
    case Verdict::PayYourself: return "zelf betalen";
    case Verdict::Claim: return "claimen";
    case Verdict::Even: return "beide kosten evenveel";
    case Verdict::Unknown: break;
    }
    return "geen advies";
}

std::string verdictLine(const ClaimVerdict& v, int width) {
    switch (v.verdict) {
    case Verdict::PayYourself: return "Zelf betalen, bespaart " + formatAmountWithin(v.amount, width);
    case Verdict::Claim: return "Claimen, wint " + formatAmountWithin(v.amount, width);
    case Verdict::Even: return "Gelijk: beide kosten evenveel";
    case Verdict::Unknown: break;
    }
    return "Geen advies mogelijk";
}

// Why there is no verdict.
std::string reasonLine(const ClaimAdvice& a, int step) {
    switch (a.refusal) {
    case NoAdvice::NoLadder: return "Geen bonus/malus-tabel ingevoerd: geen trede heeft een waarde";
    case NoAdvice::Step: return stepNotOnLadderText(step);
    case NoAdvice::Discount: {
        char discount[16];
        fitNumber(discount, sizeof discount, ladderDiscount(step), 6, 2, Align::Left);
        *std::find(discount, discount + std::strlen(discount), ' ') = '\0';
        return textFormat("Trede %d geeft %s%% korting: geen bruto premie bij deze netto premie", step, discount);
    }
    case NoAdvice::Premium: return "Een premie van nul of minder geeft geen advies";
    case NoAdvice::Claimed: return "Al geclaimd dit jaar: 0, 1 of 2";
    case NoAdvice::Damage: return "Een schadebedrag onder nul geeft geen advies";
    case NoAdvice::OwnRisk: return "Een eigen risico onder nul geeft geen advies";
    case NoAdvice::Years: return textFormat("Jaren: 1 tot en met %d", adviceMaxYears);
    case NoAdvice::NotANumber: return "De premies worden te groot om mee te rekenen";
    // Whole, however long: the answer wraps its lines.
    case NoAdvice::OffLadder: return linkOffLadderNote(a.offLadder, lineSize);
    case NoAdvice::None: break;
    }
    return "";
}

// The lines under the verdict: the figures compared, the break-even year,
// the damage from which claiming pays, the interest at which it turns.
std::vector<std::string> answerLines(const ClaimAdvice& a, const ClaimVerdict& v, int width) {
    auto amount = [width](double value) { return formatAmountWithin(value, width); };
    std::vector<std::string> lines;
    if (a.insurerPaysNothing) {
        lines.push_back("Schade " + amount(a.damage) + " + extra premie " + amount(v.extra) + " = " + amount(v.cost) +
                        ", zelf betalen " + amount(a.damage));
        lines.push_back("Schade " + amount(a.damage) + " niet boven eigen risico " + amount(a.ownRisk) +
                        ": verzekeraar betaalt niets");
    } else {
        lines.push_back("Eigen risico " + amount(a.ownRisk) + " + extra premie " + amount(v.extra) + " = " +
                        amount(v.cost) + ", schade " + amount(a.damage));
    }
    if (v.breakEvenYear > 0)
        lines.push_back(textFormat("Na %d jaar kost claimen meer dan de schade", v.breakEvenYear));
    else
        lines.push_back(textFormat("Binnen %d jaar kost claimen niet meer dan de schade", a.years));
    lines.push_back("Claimen loont bij een schade boven " + amount(v.damageThreshold));
    if (v.turningTenths < 0)
        lines.push_back(textFormat("Bij elke rente van 0 tot %d %%: ", turningTenthsMax / 10) +
                        verdictPhrase(v.verdictBelowTurn));
    else
        lines.push_back(textFormat("Bij een rente onder %.1f %%: ", turningPercent(v)) +
                        verdictPhrase(v.verdictBelowTurn));
    return lines;
}

struct AnswerRow {
    int attr;
    std::string text;
};

void addWrapped(std::vector<AnswerRow>& rows, int attr, const std::string& line, int width) {
    for (const std::string& part : wrapAtSpaces(line, width)) rows.push_back({attr, part});
}

// The answer's rows from under the heading, and the chart in what is left.
void drawRows(const AnswerPlace& p, const std::vector<AnswerRow>& rows, const ClaimAdvice* chartOf) {
    int row = p.headingRow + 1;
    for (const AnswerRow& r : rows) {
        if (row > p.lastRow) break;
        putAnswerLine(p, row++, r.attr, r.text);
    }
    int barRows = p.lastRow - 2 - row;
    if (chartOf != nullptr && barRows >= fewestBarRows) {
        const ClaimAdvice& a = *chartOf;
        putRuleLine(p, row,
                    a.insurerPaysNothing ? "Schade + extra premie t/m elk jaar, rente gecorrigeerd"
                                         : "Eigen risico + extra premie t/m elk jaar, rente gecorrigeerd");
        for (int r = row + 1; r <= p.lastRow; ++r) putAnswerLine(p, r, attrText(), "");
        ChartPlace place{p.left + margin, p.width - margin, row + barRows, barRows};
        drawAdviceChart(place, a, adviceAnswer(a));
        return;
    }
    for (; row <= p.lastRow; ++row) putAnswerLine(p, row, attrText(), "");
}

}  // namespace

void drawAdviceAnswer(const AnswerPlace& p, const ClaimAdvice& a, int step, bool damageGiven) {
    putRuleLine(p, p.headingRow, textFormat("Advies voor de %de schade dit jaar", a.claimed + 1));
    const int width = textWidth(p);
    std::vector<AnswerRow> rows;
    if (!damageGiven) {
        rows.push_back({attrOutput(), "Vul het schadebedrag in"});
        drawRows(p, rows, nullptr);
        return;
    }
    const ClaimVerdict& v = adviceAnswer(a);
    addWrapped(rows, attrOutput(), verdictLine(v, width), width);
    if (a.refusal != NoAdvice::None) {
        addWrapped(rows, attrText(), reasonLine(a, step), width);
        drawRows(p, rows, nullptr);
        return;
    }
    for (const std::string& line : answerLines(a, v, width)) addWrapped(rows, attrText(), line, width);
    drawRows(p, rows, &a);
}
