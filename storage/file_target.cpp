#include "storage/file_target.h"
#include "core/messages.h"
#include "core/text_format.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string errnoText(int code) { return std::strerror(code); }

// As many links as the kernel follows in one path.
constexpr int maxLinks = 40;

const char* const othersLink = N_(
    "a symbolic link of another user in a folder others may write, so anyone there could "
    "have made it lead to any file");
const char* const foreignTarget = N_("a symbolic link to a file of someone else than the link's owner");

std::string nameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a link's text leads, read from the folder the link is in.
std::string linkDestination(const std::string& link, const std::string& text) {
    if (!text.empty() && text[0] == '/') return text;
    return folderOf(link) + "/" + text;
}

bool othersMayWrite(const std::string& folder) {
    struct stat st;
    // A folder that cannot be looked at counts as one others may write.
    return stat(folder.c_str(), &st) != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The end of the chain of links at path: the file (or nothing) it leads to,
// and the owner of every link on the way that must lead to its owner's own
// file.
struct LinkChain {
    std::string end;
    struct stat st {};  // the end, when it exists
    bool exists = false;
    std::vector<uid_t> checkedLinkOwners;
    bool planted = false;  // refused as a link someone else could have planted
    std::string problem;
};

bool readLink(const std::string& link, std::string* text, std::string* problem) {
    std::vector<char> buffer(PATH_MAX);
    ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0) {
        *problem = errnoText(errno);
        return false;
    }
    if (static_cast<size_t>(n) >= buffer.size()) {
        *problem = errnoText(ENAMETOOLONG);
        return false;
    }
    text->assign(buffer.data(), static_cast<size_t>(n));
    return true;
}

bool followLinks(const char* path, LinkChain* chain) {
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat ls;
        if (lstat(current.c_str(), &ls) != 0) {
            if (errno == ENOENT && hops == 0) {
                chain->end = current;
                return true;
            }
            chain->problem = hops > 0 ? textFormat(tr("broken symbolic link (%s)"), errnoText(errno).c_str()) : errnoText(errno);
            return false;
        }
        if (!S_ISLNK(ls.st_mode)) {
            chain->end = current;
            chain->st = ls;
            chain->exists = true;
            break;
        }
        if (hops == maxLinks) {
            chain->problem = errnoText(ELOOP);
            return false;
        }
        bool exposed = othersMayWrite(folderOf(current));
        if (ls.st_uid != geteuid() && exposed) {
            chain->planted = true;
            chain->problem = tr(othersLink);
            return false;
        }
        // A link the user keeps in a folder others may not write may lead to
        // a colleague's file, as a shared ladder does; any other link must
        // lead to a file of its own owner.
        if (ls.st_uid != geteuid() || exposed) chain->checkedLinkOwners.push_back(ls.st_uid);
        std::string text;
        if (!readLink(current, &text, &chain->problem)) return false;
        current = linkDestination(current, text);
    }
    // Anything but a regular file is refused for what it is, wherever the
    // links came from.
    if (!S_ISREG(chain->st.st_mode)) return true;
    for (uid_t owner : chain->checkedLinkOwners) {
        if (owner != chain->st.st_uid) {
            chain->planted = true;
            chain->problem = tr(foreignTarget);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string plantedLinkProblem(const char* path) {
    LinkChain chain;
    if (followLinks(path, &chain) || !chain.planted) return "";
    return chain.problem;
}

bool findFileTarget(const char* path, FileTarget* target, std::string* problem) {
    LinkChain chain;
    if (!followLinks(path, &chain)) {
        *problem = chain.problem;
        return false;
    }
    if (chain.exists && S_ISDIR(chain.st.st_mode)) {
        *problem = errnoText(EISDIR);
        return false;
    }
    if (chain.exists && !S_ISREG(chain.st.st_mode)) {
        *problem = tr("not a regular file");
        return false;
    }
    target->name = nameOf(chain.end);
    if (target->name.empty() || target->name == "." || target->name == "..") {
        *problem = errnoText(EISDIR);
        return false;
    }
    // The folder without links in it, so that what is written there is the
    // folder that was looked at here.
    char* real = realpath(folderOf(chain.end).c_str(), nullptr);
    if (real == nullptr) {
        *problem = errnoText(errno);
        return false;
    }
    target->folder = real;
    std::free(real);
    target->exists = chain.exists;
    target->st = chain.st;
    return true;
}
