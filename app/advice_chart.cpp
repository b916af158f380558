#include "app/advice_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/messages.h"
#include "core/text_format.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"

namespace {

// Amounts compared to the cent: closer than half a cent is the same.
constexpr double halfCent = 0.005;
constexpr int narrowestLabel = 9;  // "     jaar" and the amounts beside the axis
constexpr int widestSlot = 4;      // columns per year: a gap, then the bar
constexpr int narrowestSlot = 2;

struct Chart {
    int labelCol;
    int room;        // columns from labelCol to the frame
    int labelWidth;  // amounts right-aligned in it, then the axis
    int firstSlot;   // column of year 1's slot
    int slot;        // columns per year
    int bar;         // the bar's columns, at the right of its slot
    int bottomRow;
    int rows;
    double top;  // the amount of the top row
};

double barAmount(const ClaimAdvice& a, const ClaimVerdict& v, int year) { return a.ownPart + v.extraThrough[year - 1]; }

bool costsMore(const ClaimAdvice& a, const ClaimVerdict& v, int year) {
    return barAmount(a, v, year) - a.damage >= halfCent;
}

int rowsFor(double amount, const Chart& c) {
    if (!(amount > 0.0)) return 0;
    // Rounded half up by hand: the one call into the maths library would
    // cost the program some 200 KiB of resident memory for nothing else.
    double scaled = amount / c.top * c.rows;
    if (!(scaled < c.rows)) return c.rows;
    return std::clamp(static_cast<int>(scaled + 0.5), 1, c.rows);
}

int tallestYear(const ClaimAdvice& a, const ClaimVerdict& v) {
    int tallest = 1;
    for (int y = 2; y <= a.years; ++y)
        if (barAmount(a, v, y) > barAmount(a, v, tallest)) tallest = y;
    return tallest;
}

// The label column as wide as the amounts need, the years as wide as the
// rest allows: four columns each up to fifteen years, two for thirty.
Chart layOut(const ChartPlace& place, const ClaimAdvice& a, double tallest) {
    Chart c{};
    c.labelCol = place.left;
    c.room = place.room;
    int widest = std::max({narrowestLabel, static_cast<int>(formatAmount(tallest).size()),
                           static_cast<int>(formatAmount(a.damage).size())});
    c.labelWidth = std::min(widest, place.room - 1 - a.years * narrowestSlot);
    c.slot = std::clamp((place.room - c.labelWidth - 1) / a.years, narrowestSlot, widestSlot);
    c.bar = c.slot >= 3 ? 2 : 1;
    c.firstSlot = c.labelCol + c.labelWidth + 1;
    c.bottomRow = place.bottomRow;
    c.rows = place.barRows;
    c.top = std::max(a.damage, tallest);
    return c;
}

int barCol(const Chart& c, int year) { return c.firstSlot + (year - 1) * c.slot + c.slot - c.bar; }

void putLabel(const Chart& c, int row, double amount) {
    std::string label = formatAmountWithin(amount, c.labelWidth);
    putStringAt(row, c.labelCol, attrText(), textFormat("%*s", c.labelWidth, label.c_str()).c_str());
}

// Year numbers under their bars: every year where a slot holds two digits
// and a gap, else the first year and every fifth.
void drawYears(const Chart& c, int years) {
    putStringAt(c.bottomRow + 1, c.labelCol, attrText(), textFormat("%*s", c.labelWidth, tr("jaar")).c_str());
    for (int y = 1; y <= years; ++y) {
        if (c.slot < 3 && y != 1 && y % 5 != 0) continue;
        putStringAt(c.bottomRow + 1, barCol(c, y) + c.bar - 2, attrText(), textFormat("%2d", y).c_str());
    }
}

void drawDamageLine(const Chart& c, int level, int years) {
    if (level == 0) return;
    int row = c.bottomRow - level + 1;
    for (int col = c.firstSlot; col < c.firstSlot + years * c.slot; ++col)
        putCharAt(row, col, attrText(), Glyph::SingleHorizontal);
}

void drawBar(const Chart& c, int year, int height, char glyph) {
    for (int i = 0; i < height; ++i)
        for (int k = 0; k < c.bar; ++k) putCharAt(c.bottomRow - i, barCol(c, year) + k, attrOutput(), glyph);
}

// The damage's amount beside its line, the tallest bar's beside its top.
// A bar that costs more stands above the line, so only a tallest bar at or
// below the damage can share the line's row: its amount then goes one row
// down, where its lower amount belongs.
void drawLabels(const Chart& c, double tallest, int tallestHeight, double damage, int level) {
    int tallestRow = c.bottomRow - tallestHeight + 1;
    int damageRow = c.bottomRow - level + 1;
    bool same = formatAmount(tallest) == formatAmount(damage);
    if (tallestHeight > 0 && !(same && tallestRow == damageRow)) {
        if (level > 0 && tallestRow == damageRow && tallestRow < c.bottomRow) ++tallestRow;
        putLabel(c, tallestRow, tallest);
    }
    if (level > 0) putLabel(c, damageRow, damage);
}

// The damage's level: the top row is left to the bars that cost more, so
// they stand out above the line.
int damageLevel(const Chart& c, const ClaimAdvice& a, const ClaimVerdict& v) {
    int level = rowsFor(a.damage, c);
    bool anyMore = false;
    for (int y = 1; y <= a.years; ++y) anyMore = anyMore || costsMore(a, v, y);
    if (anyMore && level == c.rows) --level;
    return level;
}

}  // namespace

void drawAdviceChart(const ChartPlace& place, const ClaimAdvice& a, const ClaimVerdict& v) {
    int tallest = tallestYear(a, v);
    Chart c = layOut(place, a, barAmount(a, v, tallest));
    for (int i = 0; i < c.rows; ++i) putCharAt(c.bottomRow - i, c.firstSlot - 1, attrText(), Glyph::SingleVertical);
    drawYears(c, a.years);
    if (!(c.top > 0.0) || !std::isfinite(c.top)) return;
    // The damage's level, and the bars kept on their side of it: a bar
    // that costs more than the damage rises above the line, one that costs
    // less stays at or below it.
    int level = damageLevel(c, a, v);
    drawDamageLine(c, level, a.years);
    int tallestHeight = 0;
    for (int y = 1; y <= a.years; ++y) {
        int height = rowsFor(barAmount(a, v, y), c);
        bool more = costsMore(a, v, y);
        height = more ? std::max(height, std::min(level + 1, c.rows)) : std::min(height, level);
        drawBar(c, y, height, more ? Glyph::DarkShade : Glyph::FullBlock);
        if (y == tallest) tallestHeight = height;
    }
    drawLabels(c, barAmount(a, v, tallest), tallestHeight, a.damage, level);
    std::string legend = textFormat(tr("%c%c claimen kost minder dan de schade   %c%c kost meer   %c%c schade"),
                                    Glyph::FullBlock, Glyph::FullBlock, Glyph::DarkShade, Glyph::DarkShade,
                                    Glyph::SingleHorizontal, Glyph::SingleHorizontal);
    // Within the frame, however long a translation of it is.
    putFieldAt(c.bottomRow + 2, c.labelCol, c.room, attrText(), legend.c_str());
    // The swatches in the bars' own colours, so they match in every mode.
    for (size_t i = 0; i < legend.size() && i < static_cast<size_t>(c.room); ++i) {
        if (legend[i] == Glyph::FullBlock || legend[i] == Glyph::DarkShade)
            putCharAt(c.bottomRow + 2, c.labelCol + static_cast<int>(i), attrOutput(), legend[i]);
    }
}
