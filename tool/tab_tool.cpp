#include "tool/tab_tool.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ladder_check.h"
#include "core/ladder_text.h"
#include "core/message_text.h"
#include "core/number_input.h"
#include "core/premium.h"
#include "core/text_format.h"
#include "storage/file_bytes.h"
#include "storage/ladder.h"
#include "storage/user_folder.h"
#include "tool/tab_advise.h"

namespace {

constexpr int statusDone = 0;
constexpr int statusBadInput = 1;
constexpr int statusUsage = 2;
// A text table is a few hundred bytes; this is far beyond any real one.
constexpr size_t textLimit = size_t{1} << 20;

const char* const toolHelp =
    "Usage: domrek-tab COMMAND [ARGUMENTS]\n"
    "Shows, makes and uses the bonus/malus ladder file of the DOMREK calculator.\n"
    "\n"
    "Commands:\n"
    "  show [FILE]                              the ladder as a text table\n"
    "  make TEXT [FILE]                         write FILE from a text table\n"
    "  check [FILE]                             what looks wrong in the ladder\n"
    "  project PREMIUM STEP RATE [FILE] [--csv] the thirteen-year claim projection\n"
    "  advise PREMIUM STEP RATE DAMAGE [FILE] [--csv] [--net]\n"
    "                                           claim the damage or pay it yourself\n"
    "\n"
    "FILE is, unless given, \"domrek.tab\" in the current folder, else your own\n"
    "ladder: $XDG_DATA_HOME/domrek/domrek.tab (~/.local/share/domrek/domrek.tab).\n"
    "Amounts are written as 612,40, 612.40 or 1.350,75.\n"
    "\"domrek-tab COMMAND --help\" tells more about a command;\n"
    "\"domrek-tab --version\" shows the version.\n"
    "Exit status: 0 done, 1 bad input or a file that could not be read or written,\n"
    "2 wrong usage. Messages go to stderr, results to stdout.\n";

const char* const showHelp =
    "Usage: domrek-tab show [FILE]\n"
    "Prints the ladder in FILE (default: see \"domrek-tab --help\") as a text table,\n"
    "highest step first, one step a line: the step, its discount in percent\n"
    "(negative: a surcharge) and the next step after 0, 1, 2 and 3 or more claims.\n"
    "Lines starting with # are comments. \"make\" reads this table back unchanged.\n"
    "What \"check\" finds in the ladder is said on stderr as well.\n";

const char* const makeHelp =
    "Usage: domrek-tab make TEXT [FILE]\n"
    "Writes FILE (default: see \"domrek-tab --help\") from the text table in TEXT,\n"
    "the form \"show\" prints. Each line holds six numbers: the step (1 to 31), its\n"
    "discount in percent (a decimal comma is fine), and the next step after 0, 1,\n"
    "2 and 3 or more claims (-32768 to 32767). Lines may come in any order, but\n"
    "every step from 1 to the highest must be there once. # starts a comment.\n"
    "FILE is replaced whole, under the lock a calculator saving it takes too; on\n"
    "any error it is left as it was. When it held a different ladder, that one is\n"
    "kept as FILE~ first (if it cannot be kept, FILE is not replaced). Which file\n"
    "was written, and what \"check\" would find in the new ladder, is said on\n"
    "stderr; the file is written all the same.\n";

const char* const checkHelp =
    "Usage: domrek-tab check [FILE]\n"
    "Says, one line each, what looks wrong in the ladder in FILE (default: see\n"
    "\"domrek-tab --help\"): a next step outside the ladder, a discount above 100 %\n"
    "or not a finite number, a step that no other step leads to, a file length\n"
    "that is not a whole number of 12-byte records. The calculator works with\n"
    "such a ladder all the same. A file that holds text instead of records is\n"
    "refused, as the calculator refuses it.\n"
    "Exit status: 0 nothing found, 1 something found or the file not readable.\n";

const char* const projectHelp =
    "Usage: domrek-tab project PREMIUM STEP RATE [FILE] [--csv]\n"
    "Prints, for each of the next thirteen years, how much more premium 1, 2 or 3\n"
    "claims this year cost in total through that year than a claim-free year, and\n"
    "those extras corrected for interest: the numbers of the calculator's\n"
    "projection screen, on the ladder in FILE (default: see \"domrek-tab --help\").\n"
    "  PREMIUM  the gross yearly premium, e.g. 1000, 1000,50 or 1.000,50\n"
    "  STEP     the current step on the ladder\n"
    "  RATE     the interest in percent, as on the main form: 10 means 10 %\n"
    "  --csv    comma-separated values with a header row, for a spreadsheet\n";

const char* const adviseHelp =
    "Usage: domrek-tab advise PREMIUM STEP RATE DAMAGE [FILE] [--csv] [--net]\n"
    "Says whether to claim a damage or to pay it yourself, as the calculator's\n"
    "\"Advies\" does: for a first claim this year, and for a second and a third\n"
    "one on top, the extra premium the claim costs over the next thirteen years,\n"
    "corrected for interest, against the damage, on the ladder in FILE (default:\n"
    "see \"domrek-tab --help\"). Below that extra premium paying it yourself saves\n"
    "money, above it claiming does.\n"
    "  PREMIUM  the gross yearly premium, e.g. 1000, 1000,50 or 1.000,50\n"
    "  STEP     the current step on the ladder\n"
    "  RATE     the interest in percent, as on the main form: 10 means 10 %\n"
    "  DAMAGE   the amount of the damage\n"
    "  --net    PREMIUM is the net premium paid at STEP; the gross premium is\n"
    "           worked out from the step's discount\n"
    "  --csv    comma-separated values with a header row: per claim the gross\n"
    "           premium, the extra premium, the damage, the advice (pay, claim,\n"
    "           even, or none when an amount is not a number) and what it gains\n";

// The command's words: its options taken out, the rest in order.
struct Arguments {
    std::vector<std::string> words;
    bool help = false;
    bool csv = false;
    bool net = false;
    std::string unknownOption;
};

// "--" ends the options; a word like "-9" is a number, not an option.
Arguments argumentsOf(int argc, const char* const* argv, int first) {
    Arguments a;
    bool options = true;
    for (int i = first; i < argc; ++i) {
        std::string w = argv[i];
        if (options && w == "--") {
            options = false;
        } else if (options && (w == "--help" || w == "-h")) {
            a.help = true;
        } else if (options && w == "--csv") {
            a.csv = true;
        } else if (options && w == "--net") {
            a.net = true;
        } else if (options && w.size() > 1 && w[0] == '-' &&
                   (w[1] == '-' || std::isalpha(static_cast<unsigned char>(w[1])))) {
            if (a.unknownOption.empty()) a.unknownOption = w;
        } else {
            a.words.push_back(w);
        }
    }
    return a;
}

// Messages echo names, fields and words from files and arguments; each goes
// out with its control bytes escaped, so none can act on the terminal.
int usageError(std::ostream& err, const std::string& what, const char* command) {
    err << "domrek-tab: " << shownText(what, 400) << "\n";
    err << "Try \"domrek-tab " << (command != nullptr ? shownText(command) + " " : "") << "--help\".\n";
    return statusUsage;
}

int badInput(std::ostream& err, const std::string& what) {
    err << "domrek-tab: " << shownText(what, 400) << "\n";
    return statusBadInput;
}

// The FILE given, else "domrek.tab" here or the person's own ladder.
std::string fileArgument(const Arguments& a, size_t index) {
    return a.words.size() > index ? a.words[index] : defaultLadderPath();
}

// What check finds in the file just loaded from path.
std::vector<std::string> fileWarnings(const char* path) {
    FileBytes bytes = readFileBytes(path, ladderMaxStep * ladderRecordSize + ladderSurplusLimit);
    return ladderFileWarnings(bytes.bytes, bytes.complete);
}

void printWarnings(std::ostream& err, const std::string& where, const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) err << "domrek-tab: warning: " << shownText(where) << ": " << w << "\n";
}

int runShow(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.words.size() > 1) return usageError(err, "show takes at most one FILE", "show");
    const std::string name = fileArgument(a, 0);
    const char* file = name.c_str();
    std::string error;
    if (!loadLadderFile(file, &error)) return badInput(err, error);
    out << formatLadderText(currentLadder(), file);
    printWarnings(err, file, fileWarnings(file));
    return statusDone;
}

int runCheck(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.words.size() > 1) return usageError(err, "check takes at most one FILE", "check");
    const std::string name = fileArgument(a, 0);
    const char* file = name.c_str();
    std::string error;
    if (!loadLadderFile(file, &error)) return badInput(err, error);
    if (ladderFileIsText(file, &error)) return badInput(err, error);
    std::vector<std::string> warnings = fileWarnings(file);
    for (const std::string& w : warnings) out << shownText(file) << ": " << w << "\n";
    if (!warnings.empty()) return statusBadInput;
    int count = ladderCount();
    out << shownText(file) << ": "
        << (count == 0   ? std::string("no steps")
            : count == 1 ? std::string("1 step")
                         : std::to_string(count) + " steps")
        << ", nothing found\n";
    return statusDone;
}

// Before make replaces a ladder that differs from the new one, its bytes
// go to FILE~ (*backup), so a table made over the wrong file costs nothing.
// False when they could not be kept: the file is then not replaced.
bool keepReplacedLadder(const std::string& file, std::string* backup, std::string* problem) {
    const size_t limit = size_t{ladderMaxStep} * ladderRecordSize + ladderSurplusLimit;
    FileBytes old = readFileBytes(file.c_str(), limit);
    if (!old.complete || old.bytes == encodeLadder(currentLadder())) return true;
    std::string name = file + "~";
    FileBytes before = readFileBytes(name.c_str(), limit);
    std::string why;
    if (!writeFileBytes(name.c_str(), old.bytes, before.complete ? &before.bytes : nullptr, &why)) {
        *problem = shownText(name) + ": cannot keep the ladder " + shownText(file) + " holds now (" + why + "), so " +
                   shownText(file) + " is left as it was";
        return false;
    }
    *backup = name;
    return true;
}

int runMake(const Arguments& a, std::ostream& err) {
    if (a.words.empty() || a.words.size() > 2) return usageError(err, "make takes TEXT and at most one FILE", "make");
    const std::string& textName = a.words[0];
    FileBytes text = readFileBytes(textName.c_str(), textLimit);
    if (!text.complete) return badInput(err, shownText(textName) + ": cannot read the table: " + text.problem);
    std::vector<LadderStep> steps;
    std::string error;
    if (!parseLadderText(std::string(text.bytes.begin(), text.bytes.end()), textName, &steps, &error))
        return badInput(err, error);
    setLadderSteps(steps);
    printWarnings(err, textName, ladderStepWarnings(currentLadder()));
    const std::string file = fileArgument(a, 1);
    std::string backup;
    std::string problem;
    if (!keepReplacedLadder(file, &backup, &problem)) return badInput(err, problem);
    // The whole table replaces what the file holds, under the same lock a
    // calculator saving beside us takes.
    LadderSave save = saveLadderFile(file.c_str(), true);
    if (save.wrote)
        err << "domrek-tab: wrote " << shownText(file)
            << (backup.empty() ? std::string() : "; the ladder it replaced is kept in " + shownText(backup)) << "\n";
    for (const std::string& line : save.messages) err << "domrek-tab: " << line << "\n";
    return save.saved ? statusDone : statusBadInput;
}

// What is wrong with a number as typed, and where (counting from 1).
std::string numberFault(const TypedNumber& n) {
    std::string at = " at character " + std::to_string(n.wrongAt + 1);
    switch (n.fault) {
    case NumberFault::Empty: return "nothing is given";
    case NumberFault::SignInMiddle: return "a sign belongs in front" + at;
    case NumberFault::SecondSeparator: return "a second decimal separator" + at;
    case NumberFault::Grouping: return "points stand between groups of three digits before the comma" + at;
    case NumberFault::NoDigits: return "no digits";
    case NumberFault::NotWhole: return "a decimal separator" + at;
    case NumberFault::TooLarge: return "too large";
    default: return "not a digit" + at;
    }
}

// An amount or a rate as people write it: "612,40", "612.40", "1.350,75".
bool readNumber(const std::string& word, const char* name, double* value, std::ostream& err) {
    TypedNumber n = readTypedNumber(word, NumberKind::Amount);
    if (!n.ok) {
        badInput(err, std::string(name) + " \"" + shownText(word) + "\" is not a number (" + numberFault(n) +
                          "); write it as 612,40, 612.40 or 1.350,75");
        return false;
    }
    *value = n.value;
    return true;
}

bool readStep(const std::string& word, long* step) {
    TypedNumber n = readTypedNumber(word, NumberKind::Whole);
    if (!n.ok || n.value < -32768 || n.value > 32767) return false;
    *step = static_cast<long>(n.value);
    return true;
}

void printProjectionText(const ClaimProjection& p, double premium, int step, double ratePercent, std::ostream& out) {
    out << "Extra premium through each year after 1, 2 or 3 claims this year\n";
    out << textFormat("gross premium %.2f, step %d (discount %s %%, net %.2f), interest %g %%\n\n", premium, step,
                      formatDiscount(ladderDiscount(step)).c_str(), netPremium(premium, ladderDiscount(step)),
                      ratePercent);
    out << textFormat("%-9s %9s %9s %9s\n", "year", "1 claim", "2 claims", "3 claims");
    for (int y = 0; y < projectionYears; ++y)
        out << textFormat("%-9d %9.2f %9.2f %9.2f\n", y + 1, p.extraThrough[y][0], p.extraThrough[y][1],
                          p.extraThrough[y][2]);
    out << textFormat("%-9s %9.2f %9.2f %9.2f\n", "corrected", p.correctedTotal[0], p.correctedTotal[1],
                      p.correctedTotal[2]);
}

void printProjectionCsv(const ClaimProjection& p, std::ostream& out) {
    out << "year,1 claim,2 claims,3 claims\n";
    for (int y = 0; y < projectionYears; ++y)
        out << textFormat("%d,%.2f,%.2f,%.2f\n", y + 1, p.extraThrough[y][0], p.extraThrough[y][1],
                          p.extraThrough[y][2]);
    out << textFormat("corrected,%.2f,%.2f,%.2f\n", p.correctedTotal[0], p.correctedTotal[1], p.correctedTotal[2]);
}

int runProject(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.words.size() < 3 || a.words.size() > 4)
        return usageError(err, "project takes PREMIUM, STEP, RATE and at most one FILE", "project");
    double premium = 0.0;
    double ratePercent = 0.0;
    if (!readNumber(a.words[0], "PREMIUM", &premium, err)) return statusBadInput;
    long step = 0;
    if (!readStep(a.words[1], &step))
        return badInput(err, "STEP \"" + shownText(a.words[1]) + "\" is not a whole number from -32768 to 32767");
    if (!readNumber(a.words[2], "RATE", &ratePercent, err)) return statusBadInput;
    const std::string name = fileArgument(a, 3);
    const char* file = name.c_str();
    std::string error;
    if (!loadLadderFile(file, &error)) return badInput(err, error);
    if (ladderFileIsText(file, &error)) return badInput(err, error);
    if (!ladderHasStep(currentLadder(), step, file, &error)) return badInput(err, error);
    // As the main form passes it: the percentage as a fraction.
    ClaimProjection p = projectClaims(currentLadder(), premium, static_cast<int>(step), ratePercent / 100.0);
    if (a.csv) {
        printProjectionCsv(p, out);
    } else {
        printProjectionText(p, premium, static_cast<int>(step), ratePercent, out);
    }
    return statusDone;
}

int runAdvise(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.words.size() < 4 || a.words.size() > 5)
        return usageError(err, "advise takes PREMIUM, STEP, RATE, DAMAGE and at most one FILE", "advise");
    AdviseRequest r{};
    if (!readNumber(a.words[0], "PREMIUM", &r.premium, err)) return statusBadInput;
    long step = 0;
    if (!readStep(a.words[1], &step))
        return badInput(err, "STEP \"" + a.words[1] + "\" is not a whole number from -32768 to 32767");
    if (!readNumber(a.words[2], "RATE", &r.ratePercent, err)) return statusBadInput;
    if (!readNumber(a.words[3], "DAMAGE", &r.damage, err)) return statusBadInput;
    if (r.damage < 0.0) return badInput(err, "DAMAGE \"" + a.words[3] + "\" is below zero: no damage to weigh");
    const std::string name = fileArgument(a, 4);
    const char* file = name.c_str();
    std::string error;
    if (!loadLadderFile(file, &error)) return badInput(err, error);
    if (ladderFileIsText(file, &error)) return badInput(err, error);
    if (!ladderHasStep(currentLadder(), step, file, &error)) return badInput(err, error);
    r.step = static_cast<int>(step);
    r.net = a.net;
    r.csv = a.csv;
    if (!printAdvice(r, out, &error)) return badInput(err, error);
    return statusDone;
}

int runCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) return usageError(err, "a command is needed: show, make, check, project or advise", nullptr);
    std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        out << toolHelp;
        return statusDone;
    }
    if (command == "--version") {
        out << "domrek-tab " DOMREK_VERSION "\n";
        return statusDone;
    }
    const char* help = command == "show"      ? showHelp
                       : command == "make"    ? makeHelp
                       : command == "check"   ? checkHelp
                       : command == "project" ? projectHelp
                       : command == "advise"  ? adviseHelp
                                              : nullptr;
    if (help == nullptr) return usageError(err, "unknown command \"" + shownText(command) + "\"", nullptr);
    Arguments a = argumentsOf(argc, argv, 2);
    if (a.help) {
        out << help;
        return statusDone;
    }
    if (!a.unknownOption.empty())
        return usageError(err, "unknown option \"" + shownText(a.unknownOption) + "\"", argv[1]);
    if (a.csv && command != "project" && command != "advise")
        return usageError(err, "--csv belongs to project and advise", argv[1]);
    if (a.net && command != "advise") return usageError(err, "--net belongs to advise", argv[1]);
    if (command == "show") return runShow(a, out, err);
    if (command == "make") return runMake(a, err);
    if (command == "check") return runCheck(a, out, err);
    if (command == "advise") return runAdvise(a, out, err);
    return runProject(a, out, err);
}

}  // namespace

int runTabTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    int status = runCommand(argc, argv, out, err);
    out.flush();
    // A result that could not be written out (a full disk, a closed pipe)
    // is no success.
    if (status == statusDone && !out) return badInput(err, "cannot write the output");
    return status;
}
