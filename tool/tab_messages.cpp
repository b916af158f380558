#include "tool/tab_messages.h"

#include "core/message_text.h"
#include "core/number_input.h"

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

namespace {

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

}  // namespace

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

bool readMoney(const std::string& word, const char* name, double* value, std::ostream& err) {
    TypedNumber n = readTypedNumber(word, NumberKind::Money);
    if (n.ok) {
        *value = n.value;
        return true;
    }
    std::string what = std::string(name) + " \"" + shownText(word) + "\" is not an amount";
    if (n.fault == NumberFault::Grouping && word.find(',') == std::string::npos)
        badInput(err, what + ": at character " + std::to_string(n.wrongAt + 1) +
                          ", a point stands before the cents (612.40) or between groups of three digits (2.300)");
    else
        badInput(err, what + " (" + numberFault(n) + "); write it as 612,40, 612.40, 2.300 or 1.350,75");
    return false;
}

bool readWholeWord(const std::string& word, long low, long high, long* value) {
    TypedNumber n = readTypedNumber(word, NumberKind::Whole);
    if (!n.ok || n.value < static_cast<double>(low) || n.value > static_cast<double>(high)) return false;
    *value = static_cast<long>(n.value);
    return true;
}
