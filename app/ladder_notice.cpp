/*
 * Builds the Dutch messages about the ladder and its file, mostly as strings that the caller
 * places on the screen; only the start notice opens a box itself. Paths are turned into screen
 * cells first and cut from the left afterwards. That order matters: widths count cells, and
 * cutting raw UTF-8 could split a character. The step notes ask for the loaded ladder on each
 * call, so they follow its current contents.
 */
#include "app/ladder_notice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string_view>

#include "core/utf8.h"
#include "screen/cp437.h"
#include "storage/file_bytes.h"
#include "storage/ladder.h"
#include "storage/user_folder.h"
#include "widgets/boxes.h"

std::string cellsOfOutsideText(const std::string& text) {
    std::string out;
    std::string_view rest(text);
    while (!rest.empty()) {
        // The loop ends only because each read takes bytes off rest, so readUtf8 must report a
        // length of at least 1 for malformed bytes too.
        Utf8Char c = readUtf8(rest);
        rest.remove_prefix(c.length);
        if (c.read != Utf8Read::Character || c.code < 0x20 || c.code == 0x7F || (c.code >= 0x80 && c.code < 0xA0)) {
            out += '?';
            continue;
        }
        int glyph = unicodeToCp437(c.code);
        // A result below 0x20, negative ones included, is not used as a cell but tried as a spare
        // one; if that is negative too, "?" is written.
        if (glyph < 0x20) glyph = spareCellFor(c.code);
        out += glyph < 0 ? '?' : static_cast<char>(glyph);
    }
    return out;
}

namespace {

// The widest path line that keeps the box and its shadow on 80 columns.
constexpr int pathRoom = 70;

// The name as cells, and a text too long for width shortened at its start.
std::string shortened(const std::string& text, int width) {
    std::string out = cellsOfOutsideText(text);
    size_t room = width > 0 ? static_cast<size_t>(width) : 0;
    if (out.size() <= room) return out;
    // With three cells or fewer there is no room for text after the dots, so just the tail is
    // kept. At width 10, a 15-cell path becomes "..." and its last 7 cells.
    if (room <= 3) return out.substr(out.size() - room);
    return "..." + out.substr(out.size() - (room - 3));
}

// Where the file is, as the user would look for it: a relative name is
// joined to the current folder.
std::string fromRoot(const char* path) {
    std::string name = path;
    while (name.compare(0, 2, "./") == 0) name.erase(0, 2);
    return absolutePath(name.c_str());
}

bool isFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder the running program lies in, "" when it cannot be told.
std::string programFolder() {
    char exe[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned count.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    std::string path(exe, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

std::string sampleTablePath() {
    std::string folder = programFolder();
    if (folder.empty()) return "";
    for (const char* place : {"/../share/domrek/domrek.txt", "/../examples/domrek.txt"}) {
        std::string path = folder + place;
        if (!isFile(path)) continue;
        char real[PATH_MAX];
        // Resolves the "..": from /usr/bin the first place becomes /usr/share/domrek/domrek.txt.
        // If that fails, the unresolved path still names the file.
        return realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
    }
    return "";
}

std::string missingLadderText(const char* path) {
    std::string text = "Geen bonus/malus-tabel gevonden:\n" + shortened(fromRoot(path), pathRoom) + "\n";
    std::string personal = personalLadderPath();
    if (!personal.empty() && personal == path) text += "(en in deze map staat geen domrek.tab)\n";
    text +=
        "\n"
        "Zonder tabel is elke korting 0 % en lijkt een schade\n"
        "niets extra te kosten: geen basis voor een beslissing.\n"
        "Voer de tabel in via het menu \"Bonus/Malus-Tabel\" (hij\n"
        "wordt dan in dat bestand bewaard), of maak hem met\n";
    std::string sample = sampleTablePath();
    if (sample.empty()) return text + "\"domrek-tab make\" van een teksttabel.";
    return text + "\"domrek-tab make\" van een teksttabel, zoals het voorbeeld\n" + shortened(sample, pathRoom);
}

void noticeWhenNoLadder() {
    if (ladderCount() > 0) return;
    std::string text = missingLadderText(ladderPath());
    noticeUntilKey(text.c_str());
}

std::string ladderFileShown(int width) { return shortened(fromRoot(ladderPath()), width); }

std::string stepNotOnLadderText(int step) {
    int steps = ladderCount();
    if (step >= 1 && step <= steps) return "";
    std::string range = steps == 0   ? "de tabel is leeg"
                        : steps == 1 ? "alleen trede 1"
                                     : "treden 1 tot " + std::to_string(steps);
    return "Trede " + std::to_string(step) + " staat niet in de tabel (" + range + ")";
}

std::string linkOffLadderNote(const StepLink& link, int width) {
    static const char* const after[4] = {"na een schadevrij jaar", "na 1 schade", "na 2 schades",
                                         "na 3 of meer schades"};
    // The mask keeps the index inside the four phrases; claims of 0 to 3 pass unchanged.
    std::string way = "Trede " + std::to_string(link.step) + " gaat " + after[link.claims & 3] + " naar " +
                      std::to_string(link.next);
    std::string note = way + "; die staat niet in de tabel";
    // The text is plain ASCII, so bytes equal cells. For step 13 going to 41 after a claim-free
    // year, the long form takes 72 cells and the short one 62.
    if (static_cast<int>(note.size()) <= width) return note;
    return way + ": niet in de tabel";
}

std::string ladderFaultNote(int width) {
    StepLink link = firstLinkOffLadder(currentLadder());
    return link.found ? linkOffLadderNote(link, width) : "";
}
