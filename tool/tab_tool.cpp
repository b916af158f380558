/*
 * Parses the words of a command line into an Arguments value and runs one ladder command on it,
 * with results going to out, messages to err and the exit status coming back as the return value.
 * Control passes from runTabTool, which settles language and input stream, to runCommand, which
 * refuses options that do not fit the command before a run function starts. The run functions
 * share one current ladder, filled by loadToolLadder or setLadderSteps. Formatting, warnings and
 * saving then read it through currentLadder(), so filling it has to come first.
 */
#include "tool/tab_tool.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/ladder_check.h"
#include "core/ladder_text.h"
#include "core/message_text.h"
#include "core/messages.h"
#include "core/number_input.h"
#include "core/premium.h"
#include "core/text_format.h"
#include "storage/file_bytes.h"
#include "storage/ladder.h"
#include "storage/user_folder.h"
#include "tool/tab_advise.h"
#include "tool/tab_input.h"
#include "tool/tab_messages.h"
#include "tool/tab_table.h"

namespace {

// A text table is a few hundred bytes; this is far beyond any real one.
constexpr size_t textLimit = size_t{1} << 20;
// A table of cases: some thirty bytes a case, so millions of them.
constexpr size_t casesLimit = size_t{256} << 20;

// The help texts are only marked for translation here. runCommand passes them through tr() when it
// prints them, which is after openMessages has chosen the language; translating at this point
// would be too early.
const char* const toolHelp = N_(
    "Usage: domrek-tab COMMAND [ARGUMENTS]\n"
    "Shows, makes and uses the bonus/malus ladder file of the DOMREK calculator.\n"
    "\n"
    "Commands:\n"
    "  show [FILE] [--json]                     the ladder as a text table\n"
    "  make TEXT [FILE] [--force]               write FILE from a text table\n"
    "  restore RESCUE [FILE]                    put a rescued ladder back into FILE\n"
    "  check [FILE]                             what looks wrong in the ladder\n"
    "  project PREMIUM STEP RATE [FILE] [--csv | --json]\n"
    "                                           the thirteen-year claim projection\n"
    "  advise PREMIUM STEP RATE DAMAGE [FILE] [--own-risk AMOUNT] [--claimed N]\n"
    "         [--years N] [--net] [--monthly] [--csv | --json]\n"
    "                                           claim the damage or pay it yourself\n"
    "  advise --batch CASES [FILE] [--json]     the same for every row of a CSV\n"
    "\n"
    "FILE is, unless given, \"domrek.tab\" in the current folder, else your own\n"
    "ladder: $XDG_DATA_HOME/domrek/domrek.tab (~/.local/share/domrek/domrek.tab).\n"
    "A FILE or TEXT of \"-\" is standard input (standard output for the FILE that\n"
    "make writes).\n"
    "Amounts are written as 612,40, 612.40 or 1.350,75; in money a point before\n"
    "three digits groups the thousands (2.300 is 2300).\n"
    "\"domrek-tab COMMAND --help\" tells more about a command;\n"
    "\"domrek-tab --version\" shows the version. --lang nl|en before or after the\n"
    "COMMAND chooses Dutch or English (else DOMREK_LANG, else the locale).\n"
    "Exit status: 0 done, 1 bad input or a file that could not be read or written,\n"
    "2 wrong usage. Messages go to stderr, results to stdout.\n");

// The names listed under --json are the ones ladderRows gives its cells, and "lowest first" is the
// order of its loop. A column added or renamed there has to be changed in this text too.
const char* const showHelp = N_(
    "Usage: domrek-tab show [FILE] [--json]\n"
    "Prints the ladder in FILE (default: see \"domrek-tab --help\") as a text table,\n"
    "highest step first, one step a line: the step, its discount in percent\n"
    "(negative: a surcharge) and the next step after 0, 1, 2 and 3 or more claims.\n"
    "Lines starting with # are comments. \"make\" reads this table back unchanged.\n"
    "What \"check\" finds in the ladder is said on stderr as well.\n"
    "FILE \"-\" reads the ladder from standard input.\n"
    "  --json   the steps as a JSON array, lowest first, one object a step:\n"
    "           step, discount, next_step_0_claims, next_step_1_claim,\n"
    "           next_step_2_claims, next_step_3_claims\n");

const char* const makeHelp = N_(
    "Usage: domrek-tab make TEXT [FILE] [--force]\n"
    "Writes FILE (default: see \"domrek-tab --help\") from the text table in TEXT,\n"
    "the form \"show\" prints. Each line holds six numbers: the step (1 to 31), its\n"
    "discount in percent (a decimal comma is fine), and the next step after 0, 1,\n"
    "2 and 3 or more claims (-32768 to 32767). Lines may come in any order, but\n"
    "every step from 1 to the highest must be there once. # starts a comment.\n"
    "A table as an insurer publishes it is read too: its first line that is not a\n"
    "comment names the columns, in any order, such as\n"
    "  svj trede korting na0 na1 na2 na3 na4+\n"
    "  claim-free years, step, discount, after 0 .. after 3, after 4+ (or after 3+)\n"
    "The claim-free years are read past (\">=26\" is fine). With na3 and na4+ the\n"
    "file keeps na3 for 3 or more claims, and says once that na4+ is not kept.\n"
    "A next step that is not on the ladder is refused, naming its line and\n"
    "column, unless --force is given.\n"
    "FILE is replaced whole, under the lock a calculator saving it takes too; on\n"
    "any error it is left as it was. When it held a different ladder, that one is\n"
    "kept as FILE~ first (if it cannot be kept, FILE is not replaced). Which file\n"
    "was written, and what \"check\" would find in the new ladder, is said on\n"
    "stderr.\n"
    "TEXT \"-\" reads the table from standard input; FILE \"-\" writes the ladder's\n"
    "bytes to standard output (no lock, no FILE~, no \"wrote\" line).\n");

const char* const restoreHelp = N_(
    "Usage: domrek-tab restore RESCUE [FILE]\n"
    "Puts the ladder kept in the rescue file RESCUE (where the calculator keeps\n"
    "one when it cannot save, or when it fails) back into FILE (default: see\n"
    "\"domrek-tab --help\"), as a save of the calculator writes it: never through a\n"
    "symbolic link someone else could have planted, nor into a data folder that\n"
    "is not yours; under the lock a calculator saving FILE takes too; steps\n"
    "another instance changed in FILE while RESCUE was made, and RESCUE leaves as\n"
    "they were, are kept. RESCUE itself is left as it was; on any error so is FILE.\n"
    "RESCUE \"-\" reads the rescued ladder from standard input.\n");

const char* const checkHelp = N_(
    "Usage: domrek-tab check [FILE]\n"
    "Says, one line each, what looks wrong in the ladder in FILE (default: see\n"
    "\"domrek-tab --help\"): a next step outside the ladder, a discount above 100 %\n"
    "or not a finite number, a step that no other step leads to, a file length\n"
    "that is not a whole number of 12-byte records. The calculator works with\n"
    "such a ladder all the same. A file that holds text instead of records is\n"
    "refused, as the calculator refuses it. FILE \"-\" reads standard input.\n"
    "Exit status: 0 nothing found, 1 something found or the file not readable.\n");

// The column names and the empty year on the corrected row come from projectionRow, so this text
// has to change along with it.
const char* const projectHelp = N_(
    "Usage: domrek-tab project PREMIUM STEP RATE [FILE] [--csv | --json]\n"
    "Prints, for each of the next thirteen years, how much more premium 1, 2 or 3\n"
    "claims this year cost in total through that year than a claim-free year, and\n"
    "those extras corrected for interest: the numbers of the calculator's\n"
    "projection screen, on the ladder in FILE (default: see \"domrek-tab --help\").\n"
    "  PREMIUM  the gross yearly premium, e.g. 1000, 1000,50, 1.000,50 or 1.000\n"
    "  STEP     the current step on the ladder\n"
    "  RATE     the interest in percent, as on the main form: 10 means 10 %\n"
    "  --csv    comma-separated values with a header row, for a spreadsheet: the\n"
    "           columns kind (year, or corrected for the row of totals corrected\n"
    "           for interest), year (empty on the corrected row), extra_1_claim,\n"
    "           extra_2_claims and extra_3_claims\n"
    "  --json   the same rows and names as a JSON array of objects (null for\n"
    "           the corrected row's year)\n"
    "A STEP that is not on the ladder is refused (status 1), saying which steps\n"
    "the ladder has; so is a ladder without steps. FILE \"-\" reads standard input.\n");

// The command's words: its options taken out, the rest in order.
struct Arguments {
    // Parsing starts after the command, so words[0] is its first argument and not its name. The
    // run functions read the words by position and check their number first.
    std::vector<std::string> words;
    // The switches are noted here for whichever command is run; whether one fits the command is
    // decided later, in runCommand.
    bool help = false;
    bool csv = false;
    bool json = false;
    bool net = false;
    bool force = false;
    // Options that take a value ("--years 5" or "--years=5"), as given.
    AdviseValues values;
    // Being present is what counts, not being non-empty: "--batch=" stores an empty string and
    // still selects the batch form of advise.
    std::optional<std::string> batch;  // --batch CASES
    // Empty means none was met. The first one found is kept, so the message names the leftmost
    // unknown option.
    std::string unknownOption;
    std::string missingValue;  // an option given without its value
};

// The options that take a value, and where it goes.
std::optional<std::string>* valueSlot(Arguments& a, const std::string& option) {
    // The result points into a itself, so it may be used only while that Arguments object lives. A
    // null result is how takeValued learns that the word is not an option with a value; a new
    // option of this kind needs its line here.
    if (option == "--own-risk") return &a.values.ownRisk;
    if (option == "--claimed") return &a.values.claimed;
    if (option == "--years") return &a.values.years;
    if (option == "--batch") return &a.batch;
    return nullptr;
}

// An option with its value, from w and the word after it; false when w is
// no such option. *i moves past a value taken from the next word.
bool takeValued(Arguments& a, const std::string& w, int argc, const char* const* argv, int* i) {
    // Splits at the first '='. In "--years=5" it is at index 7, which gives the option "--years"
    // and the value "5". Without one, find returns npos and substr(0, npos) is the whole word.
    size_t equals = w.find('=');
    std::optional<std::string>* slot = valueSlot(a, w.substr(0, equals));
    if (slot == nullptr) return false;
    // A value after '=' goes before the next word, and then *i stays where it is. Otherwise the
    // next word is taken whatever it looks like, so "--own-risk -5" stores "-5". An option given
    // twice keeps its last value.
    if (equals != std::string::npos) {
        *slot = w.substr(equals + 1);
    } else if (*i + 1 < argc) {
        *slot = argv[++*i];
    } else if (a.missingValue.empty()) {
        // Reached when the option is the last word on the line. The slot stays unset, and
        // runCommand turns the noted name into a "needs a value" message.
        a.missingValue = w;
    }
    // True even when the value is missing: the word was recognised, and false would make
    // argumentsOf report it as an unknown option as well.
    return true;
}

// "--" ends the options; a word like "-9" is a number, not an option.
Arguments argumentsOf(int argc, const char* const* argv, int first) {
    Arguments a;
    bool options = true;
    for (int i = first; i < argc; ++i) {
        std::string w = argv[i];
        if (options && w == "--") {
            // The "--" itself is dropped and each later word is kept as it is, so "-- --json"
            // yields the word "--json". A second "--" is an ordinary word too.
            options = false;
        } else if (options && (w == "--help" || w == "-h")) {
            a.help = true;
        } else if (options && w == "--csv") {
            a.csv = true;
        } else if (options && w == "--json") {
            a.json = true;
        } else if (options && w == "--net") {
            a.net = true;
        } else if (options && w == "--monthly") {
            a.values.monthly = true;
        } else if (options && w == "--force") {
            a.force = true;
        } else if (options && takeValued(a, w, argc, argv, &i)) {
            continue;
        } else if (options && w.size() > 1 && w[0] == '-' &&
                   (w[1] == '-' || std::isalpha(static_cast<unsigned char>(w[1])))) {
            // Comes after all known options, so "--json=1" also ends here, because valueSlot knows
            // no "--json". A lone "-" is too short for the test and "-9" has a digit second, so
            // both become words: the standard stream and a negative number.
            if (a.unknownOption.empty()) a.unknownOption = w;
        } else {
            a.words.push_back(w);
        }
    }
    return a;
}

// The FILE given, else "domrek.tab" here or the person's own ladder.
std::string fileArgument(const Arguments& a, size_t index) {
    // index is the place of FILE after the command's required words: 0 for show, check and the
    // batch form of advise, 1 for make and restore, 3 for project, 4 for advise. The callers have
    // already refused surplus words, so a word at that place is the FILE.
    return a.words.size() > index ? a.words[index] : defaultLadderPath();
}

// What check finds in the ladder just loaded.
std::vector<std::string> loadedWarnings() {
    // Works on the bytes kept from the last load, so loadToolLadder must have succeeded first. The
    // raw bytes are needed because a length that is no whole number of records cannot be seen in
    // the decoded steps.
    const FileBytes& bytes = loadedToolBytes();
    return ladderFileWarnings(bytes.bytes, bytes.complete);
}

// JSON would win if both switches were set, but runCommand refuses that pair before a command
// runs.
OutputForm formOf(const Arguments& a) { return a.json ? OutputForm::Json : a.csv ? OutputForm::Csv : OutputForm::Text; }

// The steps as show --json gives them, lowest first.
std::vector<TableRow> ladderRows(const LadderTable& ladder) {
    std::vector<TableRow> rows;
    // Steps count from 1 and are used directly as the index into stepSlots. The bound is the
    // smaller of the ladder's own count and ladderMaxStep, so a larger count does not lead the
    // loop past the highest step. A ladder without steps gives no rows.
    for (int step = 1; step <= std::min(ladder.stepCount, ladderMaxStep); ++step) {
        const LadderStep& s = ladder.stepSlots[step];
        // not a text: the names of the columns
        rows.push_back({wholeCell("step", step), discountCell("discount", s.discountPercent),  // not a text
                        wholeCell("next_step_0_claims", s.nextStep[0]), wholeCell("next_step_1_claim", s.nextStep[1]),  // not a text
                        wholeCell("next_step_2_claims", s.nextStep[2]),  // not a text
                        wholeCell("next_step_3_claims", s.nextStep[3])});  // not a text
    }
    return rows;
}

// Writes to err so that a table or JSON sent to a file or pipe stays free of warnings.
void printWarnings(std::ostream& err, const std::string& where, const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings)
        err << textFormat(tr("domrek-tab: warning: %s: %s"), shownText(where).c_str(), w.c_str()) << "\n";
}

int runShow(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.words.size() > 1) return usageError(err, tr("show takes at most one FILE"), "show");
    const std::string file = fileArgument(a, 0);
    std::string error;
    if (!loadToolLadder(file, &error)) return badInput(err, error);
    if (a.json)
        writeTable(ladderRows(currentLadder()), OutputForm::Json, out);
    else
        out << formatLadderText(currentLadder(), inputName(file));
    // Warnings do not change the status here: show still ends with statusDone, while check returns
    // statusBadInput for the same findings.
    printWarnings(err, inputName(file), loadedWarnings());
    return statusDone;
}

int runCheck(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.words.size() > 1) return usageError(err, tr("check takes at most one FILE"), "check");
    const std::string file = fileArgument(a, 0);
    std::string error;
    if (!loadToolLadder(file, &error)) return badInput(err, error);
    // Follows the load and reuses the same error string. Without this refusal, text read as
    // records would be judged as a ladder, and the findings would be about meaningless steps.
    if (toolLadderIsText(file, &error)) return badInput(err, error);
    const std::string name = inputName(file);
    std::vector<std::string> warnings = loadedWarnings();
    for (const std::string& w : warnings) out << shownText(name) << ": " << w << "\n";
    // For this command the findings are the result, so they went to out, one a line; the status
    // tells a script that there were some.
    if (!warnings.empty()) return statusBadInput;
    int count = ladderCount();
    // Zero, one and more steps have their own sentences so that each can be translated as a whole.
    // The count is passed in all three cases, though only the last format prints it.
    const char* found = count == 0 ? tr("%s: no steps, nothing found") : count == 1 ? tr("%s: 1 step, nothing found")
                                                                                    : tr("%s: %d steps, nothing found");
    out << textFormat(found, shownText(name).c_str(), count) << "\n";
    return statusDone;
}

// Before make replaces a ladder that differs from the new one, its bytes
// go to FILE~ (*backup), so a table made over the wrong file costs nothing.
// False when they could not be kept: the file is then not replaced.
bool keepReplacedLadder(const std::string& file, std::string* backup, std::string* problem) {
    // The largest size read as a ladder file: a full set of records plus the surplus allowed. With
    // the 31 steps and 12-byte records the help texts give, the records alone are 31 * 12 = 372
    // bytes.
    const size_t limit = size_t{ladderMaxStep} * ladderRecordSize + ladderSurplusLimit;
    FileBytes old = readFileBytes(file.c_str(), limit);
    // The comparison is with the new ladder in its file form, so setLadderSteps must have run
    // before this method. When the bytes are equal there is nothing to keep: running make twice on
    // one table leaves an earlier FILE~ alone. *backup then stays empty, which runMake reads as
    // "no copy made".
    if (!old.complete || old.bytes == encodeLadder(currentLadder())) return true;
    std::string name = file + "~";
    // Written as the ladder itself is, links, folders, lock and all.
    LadderSave kept = saveLadderBytes(name.c_str(), old.bytes);
    // The reason is handed back through *problem, and runMake stops on the false result before it
    // touches FILE.
    if (!kept.wrote) {
        *problem = textFormat(tr("%s: cannot keep the ladder %s holds now (%s), so %s is left as it was"),
                              shownText(name).c_str(), shownText(file).c_str(), kept.problem.c_str(),
                              shownText(file).c_str());
        return false;
    }
    *backup = name;
    return true;
}

// Checks come before writing: read the text, parse it, make it the current ladder, test its links,
// keep the old file, and only then save. Each failure returns before FILE is written, which is
// what the help text promises.
int runMake(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.words.empty() || a.words.size() > 2) return usageError(err, tr("make takes TEXT and at most one FILE"), "make");
    const std::string textName = inputName(a.words[0]);
    FileBytes text = readToolInput(a.words[0], textLimit);
    if (!text.complete)
        return badInput(err, textFormat(tr("%s: cannot read the table: %s"), shownText(textName).c_str(), text.problem.c_str()));
    std::vector<LadderStep> steps;
    std::string error;
    LadderTextSource source;
    if (!parseLadderText(std::string(text.bytes.begin(), text.bytes.end()), textName, &steps, &error, &source))
        return badInput(err, error);
    if (!source.note.empty()) err << "domrek-tab: " << shownText(textName) << ": " << source.note << "\n";
    // From here on the new table is the current ladder. The link test, the warnings, the
    // comparison in keepReplacedLadder and the encoding below all work on it, so this has to stay
    // ahead of them.
    setLadderSteps(steps);
    // A next step off the ladder makes every projection through it up: such
    // a table is a typo until the person says otherwise.
    StepLink off = firstLinkOffLadder(currentLadder());
    // The lines of the source text are stored per step from index 0, so a bad link on step 5
    // reports lines[4], wherever that line stood in the text. off.claims picks the column the next
    // step was read from, which matters when a header puts the columns in another order.
    if (off.found && !a.force)
        return badInput(err, textFormat(tr("%s:%d: column %d: %s; nothing is written (--force makes the ladder all the same)"),
                                        shownText(textName).c_str(), source.lines[static_cast<size_t>(off.step - 1)],
                                        source.nextColumn[off.claims], linkOffLadderText(currentLadder(), off).c_str()));
    printWarnings(err, textName, ladderStepWarnings(currentLadder()));
    const std::string file = fileArgument(a, 1);
    // Standard output has no earlier content to keep and no file to lock, so this branch leaves
    // before both. Only the ladder's bytes go to out; notes and warnings went to err.
    if (isStandardStream(file)) {
        std::vector<uint8_t> bytes = encodeLadder(currentLadder());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return statusDone;
    }
    std::string backup;
    std::string problem;
    // Must come before the save, since afterwards the old ladder can no longer be read from FILE.
    if (!keepReplacedLadder(file, &backup, &problem)) return badInput(err, problem);
    // The whole table replaces what the file holds, under the same lock a
    // calculator saving beside us takes.
    LadderSave save = saveLadderFile(file.c_str(), true);
    if (save.wrote)
        err << (backup.empty() ? textFormat(tr("domrek-tab: wrote %s"), shownText(file).c_str())
                               : textFormat(tr("domrek-tab: wrote %s; the ladder it replaced is kept in %s"),
                                            shownText(file).c_str(), shownText(backup).c_str()))
            << "\n";
    for (const std::string& line : save.messages) err << "domrek-tab: " << line << "\n";
    // Two separate results are used: wrote decides whether the "wrote" line appears, saved decides
    // the status. The messages are printed in either case.
    return save.saved ? statusDone : statusBadInput;
}

// The three amounts of a row (after 1, 2 and 3 claims), each in a column
// of nine.
std::string amountColumns(const double (&amounts)[3]) {
    // Each amount takes a blank and at least nine places, so three of them fill 30 characters and
    // line up with the heading after its nine-wide first column. A longer amount widens its column
    // and is not cut off.
    std::string row;
    for (double amount : amounts) row += textFormat(" %9s", formatAmount(amount).c_str());
    return row;
}

void printProjectionText(const ClaimProjection& p, double premium, int step, double ratePercent, std::ostream& out) {
    out << tr("Extra premium through each year after 1, 2 or 3 claims this year\n");
    // ratePercent is the percentage as typed, so 10 prints as "10"; the projection itself was
    // given 0.1. The discount and net premium are looked up in the current ladder and not in p, so
    // that ladder must still be the one p was made from.
    out << textFormat(tr("gross premium %s, step %d (discount %s %%, net %s), interest %g %%\n\n"),
                      formatAmount(premium).c_str(), step, formatDiscount(ladderDiscount(step)).c_str(),
                      formatAmount(netPremium(premium, ladderDiscount(step))).c_str(), ratePercent);
    out << textFormat("%-9s %9s %9s %9s\n", tr("year"), tr("1 claim"), tr("2 claims"), tr("3 claims"));
    for (int y = 0; y < projectionYears; ++y)
        out << textFormat("%-9d", y + 1) << amountColumns(p.extraThrough[y]) << "\n";
    out << textFormat("%-9s", tr("corrected")) << amountColumns(p.correctedTotal) << "\n";
}

// A year's row, or (year 0) the row of the totals corrected for interest.
TableRow projectionRow(int year, const double (&extra)[3]) {
    // not a text: the names and values of the columns
    return {textCell("kind", year > 0 ? "year" : "corrected"),  // not a text
            year > 0 ? wholeCell("year", year) : noNumberCell("year"), amountCell("extra_1_claim", extra[0]),  // not a text
            amountCell("extra_2_claims", extra[1]), amountCell("extra_3_claims", extra[2])};  // not a text
}

std::vector<TableRow> projectionRows(const ClaimProjection& p) {
    std::vector<TableRow> rows;
    // The index counts from 0 but the year from 1, because projectionRow takes year 0 as the sign
    // for the corrected row. Passing y unchanged would label the first year "corrected". With
    // thirteen years this makes fourteen rows, the corrected one last.
    for (int y = 0; y < projectionYears; ++y) rows.push_back(projectionRow(y + 1, p.extraThrough[y]));
    rows.push_back(projectionRow(0, p.correctedTotal));
    return rows;
}

// Takes no out: what restore produces is a file, and what it has to say goes to err.
int runRestore(const Arguments& a, std::ostream& err) {
    if (a.words.empty() || a.words.size() > 2)
        return usageError(err, tr("restore takes RESCUE and at most one FILE"), "restore");
    const std::string file = fileArgument(a, 1);
    // Tested before RESCUE is read, so a wrong call does not wait for standard input.
    if (isStandardStream(file))
        return usageError(err, tr("restore writes a ladder file by the rules of a save, not standard output"), "restore");
    // RESCUE "-" is read from standard input.
    const std::string kept = inputName(a.words[0]);
    const size_t limit = size_t{ladderMaxStep} * ladderRecordSize + ladderSurplusLimit;
    // The outcome of the read is passed on whole, with its complete flag and problem, and is not
    // looked at here. Success or failure comes back through save alone.
    LadderSave save = restoreLadder(readToolInput(a.words[0], limit), kept, file.c_str());
    if (save.wrote)
        err << textFormat(tr("domrek-tab: wrote %s from %s"), shownText(file).c_str(), shownText(kept).c_str()) << "\n";
    for (const std::string& line : save.messages) err << "domrek-tab: " << line << "\n";
    return save.saved ? statusDone : statusBadInput;
}

int runProject(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.words.size() < 3 || a.words.size() > 4)
        return usageError(err, tr("project takes PREMIUM, STEP, RATE and at most one FILE"), "project");
    double premium = 0.0;
    double ratePercent = 0.0;
    // readMoney and readNumber are given the argument's name and err, so a failure returns the
    // status without a second message. readWholeWord gets no stream, which is why STEP has its
    // message built here.
    if (!readMoney(a.words[0], "PREMIUM", &premium, err)) return statusBadInput;
    long step = 0;
    // The range is that of a 16-bit signed number, so the casts of step to int further down lose
    // nothing. Whether the step is on the ladder can be asked only after the load, by
    // ladderHasStep.
    if (!readWholeWord(a.words[1], -32768, 32767, &step))
        return badInput(err, textFormat(tr("STEP \"%s\" is not a whole number from -32768 to 32767"),
                                        shownText(a.words[1]).c_str()));
    if (!readNumber(a.words[2], "RATE", &ratePercent, err)) return statusBadInput;
    const std::string file = fileArgument(a, 3);
    std::string error;
    if (!loadToolLadder(file, &error)) return badInput(err, error);
    if (toolLadderIsText(file, &error)) return badInput(err, error);
    if (!ladderHasStep(currentLadder(), step, inputName(file), &error)) return badInput(err, error);
    // As the main form passes it: the percentage as a fraction.
    ClaimProjection p = projectClaims(currentLadder(), premium, static_cast<int>(step), ratePercent / 100.0);
    // A RATE of 10 was divided by 100 for the projection, but the text form gets the undivided 10
    // because its heading shows a percentage. The other forms carry no heading and need only p.
    if (formOf(a) == OutputForm::Text)
        printProjectionText(p, premium, static_cast<int>(step), ratePercent, out);
    else
        writeTable(projectionRows(p), formOf(a), out);
    return statusDone;
}

// advise --batch CASES [FILE]: CASES a file, or "-" for standard input.
int runAdviseBatchCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.words.size() > 1) return usageError(err, tr("advise --batch takes CASES and at most one FILE"), "advise");
    // In batch form these values differ from case to case. Refusing them here keeps someone from
    // believing that one --years applies to all rows.
    if (a.values.given() || a.net)
        return usageError(err, tr("with --batch the own risk, claims, years and net premium are columns of CASES"),
                          "advise");
    const std::string file = fileArgument(a, 0);
    // The optional may be opened without a test because runAdviseCommand calls this method only
    // when batch is set.
    const std::string& cases = *a.batch;
    // One stream cannot supply both: reading the cases to their end would leave nothing for the
    // ladder. The test stands before the first read.
    if (isStandardStream(cases) && isStandardStream(file))
        return usageError(err, tr("the cases and the ladder cannot both come from standard input"), "advise");
    FileBytes bytes = readToolInput(cases, casesLimit);
    if (!bytes.complete)
        return badInput(err, textFormat(tr("%s: cannot read the cases: %s"), shownText(inputName(cases)).c_str(),
                                        bytes.problem.c_str()));
    // The cases are held in memory as a whole and then read as a stream. The ladder is not loaded
    // here; its file name goes along to runAdviseBatch.
    std::istringstream in(std::string(bytes.bytes.begin(), bytes.bytes.end()));
    return runAdviseBatch(in, inputName(cases), file, formOf(a), out, err);
}

int runAdviseCommand(const Arguments& a, std::ostream& out, std::ostream& err) {
    // Has to precede the count of words: with --batch the only word allowed is FILE, while the
    // plain form needs at least four.
    if (a.batch) return runAdviseBatchCommand(a, out, err);
    if (a.words.size() < 4 || a.words.size() > 5)
        return usageError(err, tr("advise takes PREMIUM, STEP, RATE, DAMAGE and at most one FILE"), "advise");
    const std::string file = fileArgument(a, 4);
    return runAdvise(a.words, file.c_str(), a.values, a.net, formOf(a), out, err);
}

int runCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) return usageError(err, tr("a command is needed: show, make, restore, check, project or advise"), nullptr);
    std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        out << tr(toolHelp);
        return statusDone;
    }
    if (command == "--version") {
        out << "domrek-tab " DOMREK_VERSION "\n";  // not a text: name and version
        return statusDone;
    }
    // The choice of help text also tests the command: a name without one is unknown and is refused
    // just below.
    const char* help = command == "show"      ? showHelp
                       : command == "make"    ? makeHelp
                       : command == "restore" ? restoreHelp
                       : command == "check"   ? checkHelp
                       : command == "project" ? projectHelp
                       : command == "advise"  ? adviseHelp
                                              : nullptr;
    if (help == nullptr) return usageError(err, textFormat(tr("unknown command \"%s\""), shownText(command).c_str()), nullptr);
    Arguments a = argumentsOf(argc, argv, 2);
    // Help goes before the checks on options, so "show --csv --help" prints the help for show and
    // does not complain about --csv.
    if (a.help) {
        out << tr(help);
        return statusDone;
    }
    if (!a.unknownOption.empty())
        return usageError(err, textFormat(tr("unknown option \"%s\""), shownText(a.unknownOption).c_str()), argv[1]);
    if (a.csv && command != "project" && command != "advise")
        return usageError(err, tr("--csv belongs to project and advise"), argv[1]);
    if (a.json && command != "show" && command != "project" && command != "advise")
        return usageError(err, tr("--json belongs to show, project and advise"), argv[1]);
    if (a.csv && a.json) return usageError(err, tr("--csv and --json do not go together"), argv[1]);
    if (a.net && command != "advise") return usageError(err, tr("--net belongs to advise"), argv[1]);
    if (a.values.monthly && command != "advise") return usageError(err, tr("--monthly belongs to advise"), argv[1]);
    if (a.force && command != "make") return usageError(err, tr("--force belongs to make"), argv[1]);
    // A missing value left its slot unset, so the tests on batch and given() below cannot notice
    // that option. Without this line it would be dropped silently.
    if (!a.missingValue.empty())
        return usageError(err, textFormat(tr("%s needs a value"), shownText(a.missingValue).c_str()), argv[1]);
    if (a.batch && command != "advise") return usageError(err, tr("--batch belongs to advise"), argv[1]);
    if (a.values.given() && command != "advise")
        return usageError(err, tr("--own-risk, --claimed and --years belong to advise"), argv[1]);
    if (command == "show") return runShow(a, out, err);
    if (command == "make") return runMake(a, out, err);
    if (command == "restore") return runRestore(a, err);
    if (command == "check") return runCheck(a, out, err);
    if (command == "advise") return runAdviseCommand(a, out, err);
    // Project needs no test because the help chain above has let through six names and five are
    // handled. A new command must be added to both places, or it would run as project.
    return runProject(a, out, err);
}

}  // namespace

int runTabTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    return runTabTool(argc, argv, std::cin, out, err);
}

int runTabTool(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
    // --lang may stand anywhere among the options; the commands never see it.
    LanguageOption language = findLanguageOption(argc, argv);
    bool known = knownLanguage(language.value.c_str());
    // A null pointer stands for "no usable choice on the command line". Messages are opened before
    // the two language errors are reported, so that those errors can be translated as well.
    openMessages(known ? language.value.c_str() : nullptr);
    if (language.missingValue) return usageError(err, tr("--lang needs a language: nl or en"), nullptr);
    if (language.given && !known)
        return usageError(err, textFormat(tr("unknown language \"%s\" (nl or en)"), shownText(language.value).c_str()),
                          nullptr);
    // Stores a pointer to the caller's stream for readers of "-". The returns above happen before
    // this point and so need no reset.
    setToolInput(&in);
    // rest is the command line without --lang and its value, with the tool's name still first.
    // "--lang nl show" therefore reaches runCommand with "show" as argv[1].
    int status = runCommand(static_cast<int>(language.rest.size()), language.rest.data(), out, err);
    // Takes the pointer back before returning, since the caller's stream may not outlive this
    // call.
    resetToolInput();
    // Output may still sit in a buffer, and a write error then shows only when it is flushed.
    // Testing the stream without this could report success for a result that never arrived.
    out.flush();
    // A result that could not be written out (a full disk, a closed pipe)
    // is no success.
    if (status == statusDone && !out) return badInput(err, tr("cannot write the output"));
    // A status other than done is returned as it is, so a failed write does not replace the
    // earlier reason or add a second message.
    return status;
}
