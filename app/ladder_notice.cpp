#include "app/ladder_notice.h"

#include <unistd.h>

#include <climits>

#include "storage/ladder.h"
#include "widgets/boxes.h"

namespace {

// The widest path line that keeps the box and its shadow on 80 columns.
constexpr size_t pathRoom = 70;

// Where the file is, as the user would look for it: a relative name is
// joined to the current folder.
std::string absolutePath(const char* path) {
    std::string name = path;
    if (!name.empty() && name[0] == '/') return name;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return name;
    while (name.compare(0, 2, "./") == 0) name.erase(0, 2);
    std::string folder = cwd;
    return folder + (folder.size() > 1 ? "/" : "") + name;
}

// One line of the box: control bytes (a new line would split it) as '?',
// and a path too long for the box shortened at its start, where the folders
// the user knows least are.
std::string boxLine(const std::string& text) {
    std::string out;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        out += c < 0x20 || c == 0x7F ? '?' : ch;
    }
    if (out.size() > pathRoom) out = "..." + out.substr(out.size() - (pathRoom - 3));
    return out;
}

}  // namespace

std::string missingLadderText(const char* path) {
    return "Geen bonus/malus-tabel gevonden:\n" + boxLine(absolutePath(path)) +
           "\n"
           "\n"
           "Zonder tabel is elke korting 0 % en lijkt een schade\n"
           "niets extra te kosten: geen basis voor een beslissing.\n"
           "\n"
           "Voer de tabel in via het menu \"Bonus/Malus-Tabel\",\n"
           "of maak hem van een teksttabel met \"domrek-tab make\".";
}

void noticeWhenNoLadder() {
    if (ladderCount() > 0) return;
    std::string text = missingLadderText(ladderPath());
    noticeUntilKey(text.c_str());
}
