/*
 * Prints the tool's error lines and turns typed words into numbers. The readers hand the word to
 * readTypedNumber with the kind they want; readNumber and readMoney then report a failure through
 * badInput, while readWholeWord only returns false and leaves the message to its caller. All three
 * write *value only on success, so a caller's default survives a wrong word.
 */
#include "tool/tab_messages.h"

#include "core/message_text.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "core/number_input.h"

// Messages echo names, fields and words from files and arguments; each goes
// out with its control bytes escaped, so none can act on the terminal.
int usageError(std::ostream& err, const std::string& what, const char* command) {
    err << "domrek-tab: " << shownText(what, 400) << "\n";
    // A null command leaves out the middle word, giving "domrek-tab --help" instead of, say,
    // "domrek-tab make --help".
    std::string help = "domrek-tab " + (command != nullptr ? shownText(command) + " " : std::string()) + "--help";
    err << textFormat(tr("Try \"%s\"."), help.c_str()) << "\n";
    return statusUsage;
}

int badInput(std::ostream& err, const std::string& what) {
    err << "domrek-tab: " << shownText(what, 400) << "\n";
    return statusBadInput;
}

namespace {

// What is wrong with a number as typed, and where (counting from 1).
std::string numberFault(const TypedNumber& n) {
    // wrongAt counts from 0, so a wrongAt of 2 is reported as character 3.
    int at = static_cast<int>(n.wrongAt + 1);
    switch (n.fault) {
    case NumberFault::Empty: return tr("nothing is given");
    case NumberFault::SignInMiddle: return textFormat(tr("a sign belongs in front at character %d"), at);
    case NumberFault::SecondSeparator: return textFormat(tr("a second decimal separator at character %d"), at);
    case NumberFault::Grouping:
        return textFormat(tr("points stand between groups of three digits before the comma at character %d"), at);
    case NumberFault::NoDigits: return tr("no digits");
    case NumberFault::NotWhole: return textFormat(tr("a decimal separator at character %d"), at);
    case NumberFault::TooLarge: return tr("too large");
    // A fault without a case of its own gets this wording, so a new NumberFault needs its own case
    // if it is not about a wrong character.
    default: return textFormat(tr("not a digit at character %d"), at);
    }
}

}  // namespace

// An amount or a rate as people write it: "612,40", "612.40", "1.350,75".
bool readNumber(const std::string& word, const char* name, double* value, std::ostream& err) {
    TypedNumber n = readTypedNumber(word, NumberKind::Amount);
    if (!n.ok) {
        badInput(err, textFormat(tr("%s \"%s\" is not a number (%s); write it as 612,40, 612.40 or 1.350,75"), name,
                                 shownText(word).c_str(), numberFault(n).c_str()));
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
    std::string shown = shownText(word);
    // With no comma in the word, the point at fault may have been meant for the cents, so the
    // message shows both uses of a point. The text numberFault has for Grouping speaks of digits
    // "before the comma", which this word does not have.
    if (n.fault == NumberFault::Grouping && word.find(',') == std::string::npos)
        badInput(err, textFormat(tr("%s \"%s\" is not an amount: at character %d, a point stands before the cents "
                                    "(612.40) or between groups of three digits (2.300)"),
                                 name, shown.c_str(), static_cast<int>(n.wrongAt + 1)));
    else
        badInput(err, textFormat(tr("%s \"%s\" is not an amount (%s); write it as 612,40, 612.40, 2.300 or 1.350,75"),
                                 name, shown.c_str(), numberFault(n).c_str()));
    return false;
}

bool readWholeWord(const std::string& word, long low, long high, long* value) {
    TypedNumber n = readTypedNumber(word, NumberKind::Whole);
    // The range is checked on the double, before the cast, because converting a double that does
    // not fit in a long is undefined. Both ends belong to the range: from 1 to 30, 30 passes and
    // 31 fails.
    if (!n.ok || n.value < static_cast<double>(low) || n.value > static_cast<double>(high)) return false;
    *value = static_cast<long>(n.value);
    return true;
}
