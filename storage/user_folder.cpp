#include "storage/user_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "storage/file_target.h"

constexpr const char* ladderName = "domrek.tab";

namespace {

std::string absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : "";
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The folders from the top the program answers for down to its own: the
// XDG_DATA_HOME folder, or ~/.local and ~/.local/share; then "domrek".
std::vector<std::string> dataFolderChain() {
    std::vector<std::string> chain;
    std::string data = absoluteEnv("XDG_DATA_HOME");
    if (!data.empty()) {
        chain.push_back(withoutTrailingSlash(data));
    } else {
        std::string home = absoluteEnv("HOME");
        if (home.empty()) return chain;
        std::string local = withoutTrailingSlash(home) + (home == "/" ? "" : "/") + ".local";
        chain.push_back(local);
        chain.push_back(local + "/share");
    }
    chain.push_back((chain.back() == "/" ? "" : chain.back()) + "/domrek");
    return chain;
}

// Why folder is not the user's own, or "": missing (it will be made
// private), or a folder of the user that nobody else may write, reached
// through no link but one of the user's own.
std::string notOwnFolder(const std::string& folder, std::string shown = "") {
    if (shown.empty()) shown = folder;
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0) return errno == ENOENT ? "" : shown + ": " + std::strerror(errno);
    if (S_ISLNK(st.st_mode)) {
        if (st.st_uid != geteuid()) return shown + ": a symbolic link of another user";
        if (stat(folder.c_str(), &st) != 0) return shown + ": broken symbolic link (" + std::strerror(errno) + ")";
    }
    if (!S_ISDIR(st.st_mode)) return shown + ": not a folder";
    if (st.st_uid != geteuid()) return shown + ": a folder of another user";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return shown + ": others may write in it (" + ((st.st_mode & S_IWOTH) != 0 ? "anyone" : "its group") + ")";
    return "";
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

std::string dataFolderProblem() {
    for (const std::string& folder : dataFolderChain()) {
        std::string problem = notOwnFolder(folder);
        if (!problem.empty()) return problem + "; nothing is written there";
    }
    return "";
}

std::string ladderFolderProblem(const std::string& path) {
    std::string data = userDataFolder();
    if (!data.empty()) return folderOf(path) == data ? dataFolderProblem() : "";
    // Without a data folder the current folder's ladder is the one there
    // is; it is not made where someone else could swap it for theirs.
    struct stat st;
    if (path != ladderName || lstat(path.c_str(), &st) == 0) return "";
    char cwd[4096];
    std::string problem = notOwnFolder(".", getcwd(cwd, sizeof cwd) != nullptr ? cwd : "the current folder");
    return problem.empty() ? "" : "a new ladder is not made here: " + problem + " (HOME is not set)";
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
