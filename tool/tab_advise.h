// The ladder tool's "advise": the one verdict for a damage, as the
// calculator's advice view gives it, with its figures and break-even year,
// then the three claims of this year, as text, CSV or JSON.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/advice.h"
#include "tool/tab_table.h"

extern const char* const adviseHelp;

// The values of --own-risk, --claimed and --years, as given, and whether
// --monthly says the premium is paid per month.
struct AdviseValues {
    std::optional<std::string> ownRisk;
    std::optional<std::string> claimed;
    std::optional<std::string> years;
    bool monthly = false;
    bool given() const { return ownRisk || claimed || years; }
};

// The advice as CSV and JSON give it: a row per claim this year (the 1st,
// 2nd and 3rd), each with the figures of the question.
std::vector<TableRow> adviceRows(const ClaimAdvice& a);

// words are PREMIUM, STEP, RATE and DAMAGE (and FILE, named by file, "-"
// for standard input); net is the flag. Prints the advice on the ladder in
// file in form and returns 0, or says on err in one line why there is none
// and returns 1.
int runAdvise(const std::vector<std::string>& words, const char* file, const AdviseValues& values, bool net,
              OutputForm form, std::ostream& out, std::ostream& err);
