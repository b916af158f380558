/*
 * Builds table cells and writes rows of them as CSV or JSON. A cell holds its value as finished
 * text together with its kind; CSV ignores the kind and quotes by content, while JSON uses it to
 * choose between a string and a bare number. The CSV header comes from the first row alone, so all
 * rows must hold the same cells in the same order.
 */
#include "tool/tab_table.h"

#include <cctype>

#include "core/ladder_text.h"
#include "core/text_format.h"

TableCell amountCell(const std::string& name, double value) { return {name, formatAmount(value), CellKind::Number}; }

TableCell wholeCell(const std::string& name, long value) { return {name, std::to_string(value), CellKind::Number}; }

TableCell discountCell(const std::string& name, float percent) {
    return {name, formatDiscount(percent), CellKind::Number};
}

TableCell textCell(const std::string& name, const std::string& value) { return {name, value, CellKind::Text}; }

// The kind stays Number so that JSON gives null, where an empty text cell would give "". CSV
// leaves the field empty either way.
TableCell noNumberCell(const std::string& name) { return {name, "", CellKind::Number}; }

namespace {

// A field with a separator, a quote or a line break in it goes in quotes,
// its quotes doubled.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void writeCsv(const std::vector<TableRow>& rows, std::ostream& out) {
    // Without a row there are no names for a header, so nothing is written; runAdviseBatch prints
    // the header itself in that case.
    if (rows.empty()) return;
    const char* comma = "";
    for (const TableCell& cell : rows[0]) {
        out << comma << csvField(cell.name);
        comma = ",";
    }
    out << "\n";
    for (const TableRow& row : rows) {
        comma = "";
        for (const TableCell& cell : row) {
            out << comma << csvField(cell.value);
            comma = ",";
        }
        out << "\n";
    }
}

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
        // control characters below; as unsigned it goes out unchanged.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else if (u < 0x20)
            quoted += textFormat("\\u%04x", u);
        else
            quoted += c;
    }
    return quoted + "\"";
}

// Leaves *at behind the digits it found, so that isJsonNumber can go on from there; false when
// there was not one digit.
bool digitsAt(const std::string& text, size_t* at) {
    size_t start = *at;
    while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) ++*at;
    return *at > start;
}

// Whether text is a number as JSON writes one: "nan", "inf" and the empty
// cell are not, and become null.
bool isJsonNumber(const std::string& text) {
    size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    if (!digitsAt(text, &at)) return false;
    // The comma operator steps over the point before digits are looked for: 612.40 passes, 612.
    // does not.
    if (at < text.size() && text[at] == '.' && (++at, !digitsAt(text, &at))) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digitsAt(text, &at)) return false;
    }
    // Anything left over rules the text out: 612,40 stops at index 3 of 6 and so becomes null.
    return at == text.size();
}

std::string jsonValue(const TableCell& cell) {
    if (cell.kind == CellKind::Text) return jsonString(cell.value);
    return isJsonNumber(cell.value) ? cell.value : "null";
}

void writeJson(const std::vector<TableRow>& rows, std::ostream& out) {
    out << "[";
    // Written before each row, not after it, because JSON allows no comma behind the last element.
    const char* between = "\n";
    for (const TableRow& row : rows) {
        out << between << "  {";
        const char* comma = "";
        for (const TableCell& cell : row) {
            out << comma << jsonString(cell.name) << ": " << jsonValue(cell);
            comma = ", ";
        }
        out << "}";
        between = ",\n";
    }
    out << (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace

void writeTable(const std::vector<TableRow>& rows, OutputForm form, std::ostream& out) {
    // Every form but Json comes out as CSV, so a caller with another form has to deal with it
    // before this call.
    if (form == OutputForm::Json)
        writeJson(rows, out);
    else
        writeCsv(rows, out);
}
