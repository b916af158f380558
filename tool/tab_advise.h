// The ladder tool's "advise": the one verdict for a damage, as the
// calculator's advice view gives it, with its figures and break-even year,
// then the three claims of this year, as text, CSV or JSON.
#pragma once

#include <istream>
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

// One case as the command line or a row of a batch gives it: the words
// PREMIUM, STEP, RATE and DAMAGE, the option values (--monthly among
// them), and whether the premium is the net one.
struct AdviseCase {
    std::vector<std::string> words;
    AdviseValues values;
    bool net = false;
};

// What a message calls each value: the command line's names, or the
// columns of a batch.
struct AdviseNames {
    const char* premium;
    const char* step;
    const char* rate;
    const char* damage;
    const char* ownRisk;
    const char* claimed;
    const char* years;
};
extern const AdviseNames argumentNames;
extern const AdviseNames columnNames;

// The case's values read as the advice takes them: true with *question,
// or false with *error naming the value that is wrong and why.
bool readAdviseCase(const AdviseCase& c, const AdviseNames& names, AdviceQuestion* question, std::string* error);
// The advice for one case on ladder (kept in file, for messages): true with
// *advice, or false with *error saying in one line why there is none.
bool adviseCase(const AdviseCase& c, const AdviseNames& names, const LadderTable& ladder, const std::string& file,
                AdviceQuestion* question, ClaimAdvice* advice, std::string* error);

// Answers every case of the CSV in cases (called casesName in messages) on
// the ladder in file: one row a case, "case" (its number) and then the row
// of adviceRows for the claim that applies, as CSV or JSON. A bad row is
// named on err and the rest still answered; 0 when every row was, else 1.
int runAdviseBatch(std::istream& cases, const std::string& casesName, const std::string& file, OutputForm form,
                   std::ostream& out, std::ostream& err);
