// The ladder tool's machine-readable output: rows of named cells, written
// as CSV (a header line, then one line a row) or as JSON (an array of one
// object a row) from the same names and values, so a column added to a
// command's rows appears in both.
#pragma once

#include <ostream>
#include <string>
#include <vector>

enum class OutputForm { Text, Csv, Json };

enum class CellKind { Number, Text };

// One value under its column name. A number cell holds the number as the
// CSV shows it, or nothing for no value (empty in CSV, null in JSON).
struct TableCell {
    std::string name;
    std::string value;
    CellKind kind = CellKind::Number;
};

using TableRow = std::vector<TableCell>;

TableCell amountCell(const std::string& name, double value);  // two decimals
TableCell wholeCell(const std::string& name, long value);
TableCell discountCell(const std::string& name, float percent);
TableCell textCell(const std::string& name, const std::string& value);
TableCell noNumberCell(const std::string& name);

// Every row has the same names in the same order; the CSV header is the
// first row's names. Csv or Json only.
void writeTable(const std::vector<TableRow>& rows, OutputForm form, std::ostream& out);
