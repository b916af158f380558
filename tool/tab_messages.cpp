#include "tool/tab_messages.h"

#include <cmath>

#include "core/ladder_text.h"
#include "core/message_text.h"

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

bool readNumber(const std::string& word, const char* name, double* value, std::ostream& err) {
    if (!parseDecimal(word, value)) {
        badInput(err, std::string(name) + " \"" + shownText(word) + "\" is not a number");
        return false;
    }
    if (!std::isfinite(*value)) {
        badInput(err, std::string(name) + " \"" + shownText(word) + "\" is not finite");
        return false;
    }
    return true;
}
