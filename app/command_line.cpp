/*
 * Turns the program's arguments into one CommandLine value and holds the fixed texts for help and
 * version. The arguments are read once, left to right, and the first usage error, help or version
 * request ends the reading, so whatever follows it is not looked at. Nothing is printed or opened
 * here: a problem travels back as text in the result, and the caller acts on it.
 */
#include "app/command_line.h"

#include <cstring>

#include "core/message_text.h"
#include "core/messages.h"
#include "core/text_format.h"

// The option list here is written by hand, so an option added to or dropped from parseCommandLine
// has to be changed here too.
const char* const calculatorHelp = N_(
    "Usage: domrek [--no-mouse] [--lang nl|en] [FILE]\n"
    "The DOMREK bonus/malus calculator, full-screen on this terminal: the net\n"
    "yearly premium at a step of the ladder, what one, two or three claims this\n"
    "year would cost over the next thirteen years, and whether a damage costs\n"
    "less to claim or to pay yourself (\"Advies\").\n"
    "\n"
    "FILE is the ladder to read at start and to write back at the end when it\n"
    "was changed; without it, \"domrek.tab\" in the current folder, or, when that\n"
    "holds none, your own: $XDG_DATA_HOME/domrek/domrek.tab (without that variable\n"
    "~/.local/share/domrek/domrek.tab), made at the first save. Without a ladder\n"
    "every discount is 0: enter one on the \"Bonus/Malus-Tabel\" screen, or make\n"
    "one from a text table with \"domrek-tab make TEXT [FILE]\".\n"
    "Amounts are typed as 612,40, 612.40 or 1.350,75; 2.300 is 2300.\n"
    "\n"
    "  --no-mouse    leave the mouse to the terminal (no clicks, no wheel)\n"
    "  --lang nl|en  Dutch or English (else DOMREK_LANG, else the locale)\n"
    "  -h, --help    show this text and exit\n"
    "  --version     show the version and exit\n"
    "  --            ends the options, for a FILE whose name starts with -\n"
    "\n"
    "Environment: SCHERM chooses the colours (C colour, M monochrome, L plain) and\n"
    "the layout size; NO_COLOR (not empty) turns colour off; more in domrek(1).\n"
    "Exit status: 0 done, 1 the terminal or the ladder failed, 2 wrong usage.\n");

// Both programs show the version the build sets.
const char* const calculatorVersion = "domrek " DOMREK_VERSION "\n";  // not a text: name and version

namespace {

// The argument as it can be shown in a message: controls (also the 8-bit
// ones) and bytes that are no UTF-8 escaped, and at most a line's worth.
std::string shown(const char* arg) { return shownText(arg, 60); }

// Starts from a fresh CommandLine, so a file or --no-mouse read before the error is not passed on
// with it.
CommandLine usageError(std::string problem) {
    CommandLine line;
    line.action = CommandAction::UsageError;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool options = true;
    bool haveFile = false;
    // Starts at 1 to skip the program's name; without arguments the defaults stand: run, mouse on,
    // default ladder.
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const char* arg = argv[i];
        if (options && std::strcmp(arg, "--") == 0) {
            options = false;
            continue;
        }
        // A lone "-" also counts as an option here and ends as unknown; after "--" it is a file
        // name.
        if (options && arg[0] == '-') {
            if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
                line.action = CommandAction::Help;
                return line;
            }
            // The language was chosen from it before the command line is
            // read (so that even a usage error is in it); here it is checked.
            if (std::strcmp(arg, "--lang") == 0 || std::strncmp(arg, "--lang=", 7) == 0) {
                // Index 6 is just past "--lang": '=' in the joined form, the ending zero in the
                // other. The separate form takes the next argument whatever it looks like and
                // steps i over it, so in "--lang nl x.tab" the file is x.tab, not nl.
                const char* value = arg[6] == '=' ? arg + 7 : (i + 1 < argc ? argv[++i] : nullptr);
                if (value == nullptr) return usageError(tr("--lang needs a language: nl or en"));
                if (!knownLanguage(value))
                    return usageError(textFormat(tr("unknown language '%s' (nl or en)"), shown(value).c_str()));
                continue;
            }
            if (std::strcmp(arg, "--no-mouse") == 0) {
                line.mouse = false;
                continue;
            }
            if (std::strcmp(arg, "--version") == 0) {
                line.action = CommandAction::Version;
                return line;
            }
            return usageError(textFormat(tr("unknown option '%s'"), shown(arg).c_str()));
        }
        // An empty ladder in the result means the default file, so an empty name would pass
        // unnoticed as no name.
        if (arg[0] == '\0') return usageError(tr("the ladder file name is empty"));
        if (haveFile) return usageError(textFormat(tr("one ladder file at most, not also '%s'"), shown(arg).c_str()));
        line.ladder = arg;
        haveFile = true;
    }
    return line;
}
