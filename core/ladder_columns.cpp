/*
 * Turns the words of a table's header line into column positions, then uses those positions to put
 * each data line into one fixed order. isLadderHeader decides whether a first line is a header;
 * readLadderHeader matches its words against the name list, refuses repeated, conflicting or
 * absent columns, and fills a LadderColumns. plainStepValues then takes that struct for each
 * following line and returns six values, so the step parser needs to know only the plain order.
 * Without a header the struct's defaults describe that same order.
 */
#include "core/ladder_columns.h"

#include <cctype>

#include "core/message_text.h"

namespace {

// The values index the array at in readLadderHeader, which has one entry for each of the ten; a
// new column needs that array to grow too.
enum class Column { Ignored, Step, Discount, Next0, Next1, Next2, Next3, Next3OrMore, Next4OrMore, Unknown };

struct ColumnName {
    const char* name;  // lower case, without blanks
    Column column;
};

// Compared with header words that are lowered and joined without blanks, so "discount %" and
// "Discount%" find the same entry.
const ColumnName columnNames[] = {
    {"svj", Column::Ignored},
    {"schadevrijejaren", Column::Ignored},
    {"claim-freeyears", Column::Ignored},
    {"claimfreeyears", Column::Ignored},
    {"trede", Column::Step},
    {"step", Column::Step},
    {"korting", Column::Discount},
    {"korting%", Column::Discount},
    {"korting(%)", Column::Discount},
    {"discount", Column::Discount},
    {"discount%", Column::Discount},
    {"discount(%)", Column::Discount},
    {"na0", Column::Next0},
    {"na1", Column::Next1},
    {"na2", Column::Next2},
    {"na3", Column::Next3},
    {"na3+", Column::Next3OrMore},
    {"na4+", Column::Next4OrMore},
    {"after0", Column::Next0},
    {"after1", Column::Next1},
    {"after2", Column::Next2},
    {"after3", Column::Next3},
    {"after3+", Column::Next3OrMore},
    {"after4+", Column::Next4OrMore},
};

// The longest name names the longest run of words: "claim-free years",
// "after 4+".
constexpr size_t longestName = 3;

std::string lowered(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Column columnOf(const std::string& joined) {
    for (const ColumnName& n : columnNames)
        if (joined == n.name) return n.column;
    return Column::Unknown;
}

// The columns the words name, each of one to three words, the longest
// match first, with the words that named each; false with *unknown the
// first word that names none.
bool columnsOf(const std::vector<std::string>& words, std::vector<Column>* columns, std::vector<std::string>* names,
               std::string* unknown) {
    size_t i = 0;
    while (i < words.size()) {
        size_t taken = 0;
        std::string joined;
        Column found = Column::Unknown;
        // Longer runs are tried even after a match, and the last match wins. For "after 3 +",
        // "after" names nothing, "after3" sets taken to 2 and "after3+" raises it to 3. For "na3
        // na4+" the run "na3na4+" names nothing, so taken stays 1 and na4+ is read next.
        for (size_t n = 1; n <= longestName && i + n <= words.size(); ++n) {
            joined += lowered(words[i + n - 1]);
            Column c = columnOf(joined);
            if (c != Column::Unknown) {
                found = c;
                taken = n;
            }
        }
        if (taken == 0) {
            *unknown = words[i];
            return false;
        }
        columns->push_back(found);
        std::string name = words[i];
        for (size_t n = 1; n < taken; ++n) name += " " + words[i + n];
        names->push_back(name);
        i += taken;
    }
    return true;
}

const char* const knownNames =
    "svj, trede, korting, na0, na1, na2, na3 (or na3+), na4+, or claim-free years, step, discount, "
    "after 0 .. after 3 (or after 3+), after 4+";

}  // namespace

bool isLadderHeader(const std::vector<std::string>& words) {
    return !words.empty() && std::isalpha(static_cast<unsigned char>(words[0][0])) != 0;
}

bool readLadderHeader(const std::vector<std::string>& words, LadderColumns* columns, std::string* fault,
                      std::string* note) {
    std::vector<Column> found;
    std::vector<std::string> names;
    std::string unknown;
    if (!columnsOf(words, &found, &names, &unknown)) {
        *fault = "the header names a column \"" + shownText(unknown) + "\" that a ladder table has not; the names are " +
                 knownNames;
        return false;
    }
    int at[10];
    for (int& a : at) a = -1;
    for (size_t i = 0; i < found.size(); ++i) {
        int& place = at[static_cast<int>(found[i])];
        // Ignored columns may repeat and get no place, yet they still count in i, so the positions
        // after them match the values on the data lines.
        if (found[i] == Column::Ignored) continue;
        if (place >= 0) {
            *fault = "column " + std::to_string(i + 1) + " (\"" + shownText(names[i]) +
                     "\") names the same column as column " + std::to_string(place + 1);
            return false;
        }
        place = static_cast<int>(i);
    }
    int three = at[static_cast<int>(Column::Next3)];
    int threeOrMore = at[static_cast<int>(Column::Next3OrMore)];
    int fourOrMore = at[static_cast<int>(Column::Next4OrMore)];
    if (three >= 0 && threeOrMore >= 0) {
        *fault = "the header names both a column for 3 claims and one for 3 or more";
        return false;
    }
    // three is set only by a column for exactly 3, so this refuses na3+ beside na4+ too.
    if (fourOrMore >= 0 && three < 0) {
        *fault = "the header names a column for 4 or more claims but none for 3";
        return false;
    }
    const struct {
        Column column;
        const char* names;
    } needed[] = {{Column::Step, "trede (step)"},  {Column::Discount, "korting (discount)"},
                  {Column::Next0, "na0 (after 0)"}, {Column::Next1, "na1 (after 1)"},
                  {Column::Next2, "na2 (after 2)"}};
    for (const auto& n : needed) {
        if (at[static_cast<int>(n.column)] < 0) {
            *fault = std::string("the header names no column ") + n.names;
            return false;
        }
    }
    if (three < 0 && threeOrMore < 0) {
        *fault = "the header names no column for 3 or more claims: na3+ (after 3+), or na3 and na4+";
        return false;
    }
    // The checks above leave every place copied here at 0 or more. The result is built aside so
    // that *columns stays as it was when a header is refused. "svj trede korting na0 na1 na2 na3
    // na4+" gives step 1, discount 2, next 3, 4, 5, 6 and count 8.
    LadderColumns c;
    c.step = at[static_cast<int>(Column::Step)];
    c.discount = at[static_cast<int>(Column::Discount)];
    c.next[0] = at[static_cast<int>(Column::Next0)];
    c.next[1] = at[static_cast<int>(Column::Next1)];
    c.next[2] = at[static_cast<int>(Column::Next2)];
    c.next[3] = three >= 0 ? three : threeOrMore;
    c.named = true;
    for (size_t i = 0; i < names.size(); ++i) c.names += (i == 0 ? "" : ", ") + names[i];
    // Values are one word each: the header's count is the columns found.
    c.count = static_cast<int>(found.size());
    if (fourOrMore >= 0)
        *note = "the column \"" + shownText(names[static_cast<size_t>(fourOrMore)]) +
                "\" is not kept: the ladder file holds one next step for 3 or more claims, taken from the column for 3";
    *columns = c;
    return true;
}

// The places are used as indexes without a check: the caller must first make sure that values has
// c.count entries, as parseLadderText does.
std::vector<std::string> plainStepValues(const LadderColumns& c, const std::vector<std::string>& values) {
    std::string discount = values[static_cast<size_t>(c.discount)];
    // Only one sign is removed, and a lone "%" is kept so that the parser's message can show what
    // was written.
    if (c.named && discount.size() > 1 && discount.back() == '%') discount.pop_back();
    return {values[static_cast<size_t>(c.step)], discount, values[static_cast<size_t>(c.next[0])],
            values[static_cast<size_t>(c.next[1])], values[static_cast<size_t>(c.next[2])],
            values[static_cast<size_t>(c.next[3])]};
}
