#include "core/messages.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

// gettext's count of catalogue changes, in the C library.
extern "C" int _nl_msg_cat_cntr;

namespace {

constexpr const char* domain = "domrek";

struct MessagesState {
    bool open = false;
    std::string folder;  // set by the tests; empty: found beside the program
    // LANGUAGE as it was before a chosen language replaced it, for reset.
    bool languageReplaced = false;
    bool hadLanguage = false;
    std::string oldLanguage;
};
MessagesState messagesState;

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The catalogues of this build or installation: build/locale beside a
// program in the build folder, share/locale beside an installed bin/.
std::string folderBesideProgram() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string dir(exe);
        dir.erase(dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/'));
        for (const char* place : {"/locale", "/../share/locale", "/../locale"}) {
            if (isFolder(dir + place)) return dir + place;
        }
    }
#ifdef DOMREK_LOCALEDIR
    return DOMREK_LOCALEDIR;
#else
    return "/usr/share/locale";
#endif
}

const char* firstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return nullptr;
}

// "nl" of "nl_NL.UTF-8", "en" of "en", nothing of "C" or "fr_FR".
std::string languageOfLocale(const char* locale) {
    if (locale == nullptr) return "";
    std::string code(locale, std::strcspn(locale, "_.@:"));
    return knownLanguage(code.c_str()) ? code : "";
}

bool isPlainLocale(const char* locale) {
    return locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
}

// LANGUAGE as the environment gave it, before a chosen language replaced it.
void putLanguageBack() {
    if (!messagesState.languageReplaced) return;
    if (messagesState.hadLanguage) {
        setenv("LANGUAGE", messagesState.oldLanguage.c_str(), 1);
    } else {
        unsetenv("LANGUAGE");
    }
    messagesState.languageReplaced = false;
}

}  // namespace

const char* tr(const char* text) {
    // The empty id is the catalogue's header, not an empty text.
    if (!messagesState.open || text == nullptr || text[0] == '\0') return text;
    const char* translated = dgettext(domain, text);
    return translated != nullptr && translated[0] != '\0' ? translated : text;
}

bool knownLanguage(const char* language) {
    return language != nullptr && (std::strcmp(language, "nl") == 0 || std::strcmp(language, "en") == 0);  // not a text
}

void openMessages(const char* override) {
    // Chosen afresh from the environment as it was, whatever an earlier
    // choice set.
    putLanguageBack();
    std::string chosen;
    if (knownLanguage(override)) {
        chosen = override;
    } else if (const char* setting = std::getenv("DOMREK_LANG"); knownLanguage(setting)) {
        chosen = setting;
    }
    const char* locale = std::setlocale(LC_MESSAGES, "");
    if (locale == nullptr && chosen.empty() && firstSet({"LANGUAGE"}) == nullptr) {
        // The locale asked for is not installed on this machine: its
        // language is still the person's wish, even if its characters are
        // not to be had.
        chosen = languageOfLocale(firstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
    }
    if (!chosen.empty()) {
        // gettext reads LANGUAGE first, but not under the plain C locale.
        if (!messagesState.languageReplaced) {
            const char* old = std::getenv("LANGUAGE");
            messagesState.languageReplaced = true;
            messagesState.hadLanguage = old != nullptr;
            messagesState.oldLanguage = old != nullptr ? old : "";
        }
        setenv("LANGUAGE", chosen.c_str(), 1);
        if (isPlainLocale(std::setlocale(LC_MESSAGES, nullptr))) std::setlocale(LC_MESSAGES, "C.UTF-8");
    }
    // gettext keeps what it translated for an earlier choice until this
    // counter moves (the way its manual gives for a language changed while
    // running; only the tests choose more than once).
    ++_nl_msg_cat_cntr;
    std::string folder = messagesState.folder.empty() ? folderBesideProgram() : messagesState.folder;
    bindtextdomain(domain, folder.c_str());
    bind_textdomain_codeset(domain, "UTF-8");
    messagesState.open = true;
}

LanguageOption findLanguageOption(int argc, const char* const* argv) {
    LanguageOption option;
    bool options = true;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const char* arg = argv[i];
        if (i > 0 && options && std::strcmp(arg, "--") == 0) options = false;
        if (i > 0 && options && std::strncmp(arg, "--lang=", 7) == 0) {
            option.given = true;
            option.value = arg + 7;
            continue;
        }
        if (i > 0 && options && std::strcmp(arg, "--lang") == 0) {
            option.given = true;
            if (i + 1 < argc && argv[i + 1] != nullptr) {
                option.value = argv[++i];
            } else {
                option.missingValue = true;
            }
            continue;
        }
        option.rest.push_back(arg);
    }
    return option;
}

std::string messageLanguage() {
    // Each catalogue translates this id into its own language's code.
    const char* code = tr("domrek-language");
    return knownLanguage(code) ? code : "";
}

void setMessageFolder(const std::string& folder) { messagesState.folder = folder; }

void resetMessages() {
    putLanguageBack();
    messagesState = MessagesState{};
    std::setlocale(LC_MESSAGES, "C");
}
