// "domrek-tab advise --batch": a table of cases, one a row, each answered
// by the very code that answers one case on the command line.
#include <array>
#include <iterator>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "core/message_text.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "storage/ladder.h"
#include "tool/tab_advise.h"
#include "tool/tab_input.h"
#include "tool/tab_messages.h"
#include "tool/tab_table.h"

namespace {

// The columns a batch may have, named as the arguments and options are.
enum Column { Premium, Step, Rate, Damage, OwnRisk, Claimed, Years, Net, Monthly, columnCount };
constexpr std::array<const char*, columnCount> columnNamesInOrder = {  // not a text
    "premium", "step", "rate", "damage", "own_risk", "claimed", "years", "net", "monthly"};
constexpr int requiredColumns = Damage + 1;

std::string trimmed(const std::string& s) {
    size_t from = 0;
    size_t to = s.size();
    while (from < to && std::isspace(static_cast<unsigned char>(s[from]))) ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(s[to - 1]))) --to;
    return s.substr(from, to - from);
}

// One line of comma-separated values; a field in double quotes may hold
// commas ("612,40") and "" for a quote. False for a quote left open.
bool splitLine(const std::string& line, std::vector<std::string>* fields) {
    fields->clear();
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        if (quoted) {
            if (ch != '"') {
                field += ch;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (ch == '"' && trimmed(field).empty()) {
            quoted = true;
            wasQuoted = true;
            field.clear();
        } else if (ch == ',') {
            fields->push_back(wasQuoted ? field : trimmed(field));
            field.clear();
            wasQuoted = false;
        } else if (!wasQuoted || !std::isspace(static_cast<unsigned char>(ch))) {
            field += ch;
        }
    }
    fields->push_back(wasQuoted ? field : trimmed(field));
    return !quoted;
}

// The line without its line end (a CR before the LF included).
bool readLine(std::istream& in, std::string* line) {
    if (!std::getline(in, *line)) return false;
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}

// Where each column stands in a row, from the header; -1 when absent.
// False with *error for a name no column has, one given twice, or a
// required one missing.
bool readHeader(const std::vector<std::string>& names, std::array<int, columnCount>* at, std::string* error) {
    at->fill(-1);
    for (size_t i = 0; i < names.size(); ++i) {
        std::string name = names[i];
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        int column = -1;
        for (int c = 0; c < columnCount; ++c)
            if (name == columnNamesInOrder[static_cast<size_t>(c)]) column = c;
        if (column < 0) {
            *error = textFormat(tr("the header names a column \"%s\"; the columns are premium, step, rate and damage, and "
                                   "optionally own_risk, claimed, years, net and monthly"),
                                shownText(names[i]).c_str());
            return false;
        }
        if ((*at)[static_cast<size_t>(column)] >= 0) {
            *error = textFormat(tr("the header names the column %s twice"), name.c_str());
            return false;
        }
        (*at)[static_cast<size_t>(column)] = static_cast<int>(i);
    }
    for (int c = 0; c < requiredColumns; ++c) {
        if ((*at)[static_cast<size_t>(c)] < 0) {
            *error = textFormat(tr("the header has no column %s; premium, step, rate and damage are needed"),
                                columnNamesInOrder[static_cast<size_t>(c)]);
            return false;
        }
    }
    return true;
}

// A 0/1 column: empty is 0.
bool readFlag(const std::string& value, const char* name, bool* flag, std::string* error) {
    if (value.empty() || value == "0" || value == "1") {
        *flag = value == "1";
        return true;
    }
    *error = textFormat(tr("%s \"%s\" is not 0 or 1"), name, shownText(value).c_str());
    return false;
}

// The case a row holds; an empty optional cell is as if its column were
// not there.
bool caseOfRow(const std::vector<std::string>& fields, const std::array<int, columnCount>& at, AdviseCase* c,
               std::string* error) {
    auto cell = [&](Column column) -> const std::string* {
        int i = at[static_cast<size_t>(column)];
        return i >= 0 ? &fields[static_cast<size_t>(i)] : nullptr;
    };
    c->words.clear();
    for (Column column : {Premium, Step, Rate, Damage}) c->words.push_back(*cell(column));
    auto optional = [&](Column column) -> std::optional<std::string> {
        const std::string* value = cell(column);
        if (value == nullptr || value->empty()) return std::nullopt;
        return *value;
    };
    c->values.ownRisk = optional(OwnRisk);
    c->values.claimed = optional(Claimed);
    c->values.years = optional(Years);
    c->net = false;
    c->values.monthly = false;
    if (const std::string* net = cell(Net); net != nullptr && !readFlag(*net, "net", &c->net, error))  // not a text
        return false;
    if (const std::string* monthly = cell(Monthly);
        monthly != nullptr && !readFlag(*monthly, "monthly", &c->values.monthly, error))  // not a text
        return false;
    return true;
}

// The answer's row for a case: its number, then the row of the claim that
// applies.
TableRow answerRow(long row, const ClaimAdvice& a) {
    TableRow answer{wholeCell("case", row)};
    TableRow claim = std::move(adviceRows(a)[static_cast<size_t>(a.claimed)]);
    answer.insert(answer.end(), std::make_move_iterator(claim.begin()), std::make_move_iterator(claim.end()));
    return answer;
}

}  // namespace

int runAdviseBatch(std::istream& cases, const std::string& casesName, const std::string& file, OutputForm form,
                   std::ostream& out, std::ostream& err) {
    const std::string where = shownText(casesName);
    std::string line;
    std::vector<std::string> fields;
    std::array<int, columnCount> at{};
    std::string error;
    bool header = readLine(cases, &line);
    // A spreadsheet may start its text with a byte-order mark.
    if (header && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (!header || trimmed(line).empty())
        return badInput(err, textFormat(tr("%s: no header line naming the columns"), where.c_str()));
    if (!splitLine(line, &fields) || !readHeader(fields, &at, &error))
        return badInput(err, where + ": " + (error.empty() ? std::string(tr("the header line has a quote left open")) : error));
    if (!loadToolLadder(file, &error)) return badInput(err, error);
    if (toolLadderIsText(file, &error)) return badInput(err, error);
    const LadderTable& ladder = currentLadder();
    const std::string ladderName = inputName(file);
    const size_t width = fields.size();
    std::vector<TableRow> answers;
    int status = statusDone;
    AdviseCase c;
    AdviceQuestion q{};
    ClaimAdvice a{};
    long row = 0;
    while (readLine(cases, &line)) {
        if (trimmed(line).empty()) continue;
        ++row;
        error.clear();
        if (!splitLine(line, &fields)) {
            error = tr("a quote is left open");
        } else if (fields.size() != width) {
            error = textFormat(tr("%zu values where the header names %zu"), fields.size(), width);
        }
        if (error.empty() && caseOfRow(fields, at, &c, &error) &&
            adviseCase(c, columnNames, ladder, ladderName, &q, &a, &error)) {
            answers.push_back(answerRow(row, a));
            continue;
        }
        status = badInput(err, textFormat(tr("%s: row %ld: %s"), where.c_str(), row, error.c_str()));
    }
    if (answers.empty() && form != OutputForm::Json) {
        // No case answered: the header all the same, as a table with no rows.
        TableRow names = answerRow(0, ClaimAdvice{});
        for (size_t i = 0; i < names.size(); ++i) out << (i > 0 ? "," : "") << names[i].name;
        out << "\n";
    } else {
        writeTable(answers, form == OutputForm::Json ? OutputForm::Json : OutputForm::Csv, out);
    }
    return status;
}
