/*
 * Works out from the environment where the user's files go, and creates that folder when asked.
 * Building a path touches no disk, except that defaultLadderPath looks in the current folder
 * first.
 */
#include "storage/user_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

constexpr const char* ladderName = "domrek.tab";

namespace {

std::string absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : "";
}

}  // namespace

std::string userDataFolder() {
    std::string data = absoluteEnv("XDG_DATA_HOME");
    if (data.empty()) {
        std::string home = absoluteEnv("HOME");
        if (home.empty()) return "";
        data = home + (home.back() == '/' ? "" : "/") + ".local/share";
    }
    return data + (data.back() == '/' ? "" : "/") + "domrek";
}

bool makePrivateFolders(const std::string& folder) {
    // Makes each prefix in turn, past the leading slash: /a, /a/b, then all of /a/b/c once no
    // slash is left.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!part.empty() && part.back() != '/' && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    // EEXIST also covers a plain file, so the last part is checked here; stat lets a link to a
    // folder pass.
    if (stat(folder.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

std::string personalLadderPath() {
    std::string folder = userDataFolder();
    return folder.empty() ? "" : folder + "/" + ladderName;
}

std::string defaultLadderPath() {
    struct stat st;
    // lstat also finds a link whose target is missing, and an error other than ENOENT counts as
    // found.
    if (lstat(ladderName, &st) == 0 || errno != ENOENT) return ladderName;
    std::string personal = personalLadderPath();
    return personal.empty() ? ladderName : personal;
}
