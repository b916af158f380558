#include "storage/file_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The names of fd's extended attributes, each ended by a NUL. A file system
// without them has none.
bool attributeNames(int fd, std::vector<char>* names) {
    // The list may grow between asking for its size and reading it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0) {
            names->clear();
            return errno == ENOTSUP;
        }
        names->resize(static_cast<size_t>(size));
        if (size == 0) return true;
        ssize_t got = flistxattr(fd, names->data(), names->size());
        if (got >= 0) {
            names->resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// fd's attribute name; false with errno set when it has none or it failed.
bool attributeValue(int fd, const char* name, std::vector<char>* value) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        ssize_t size = fgetxattr(fd, name, nullptr, 0);
        if (size < 0) return false;
        value->resize(static_cast<size_t>(size));
        if (size == 0) return true;
        ssize_t got = fgetxattr(fd, name, value->data(), value->size());
        if (got >= 0) {
            value->resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    errno = ERANGE;
    return false;
}

std::vector<std::string> splitNames(const std::vector<char>& names) {
    std::vector<std::string> list;
    size_t start = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != '\0') continue;
        if (i > start) list.emplace_back(names.data() + start, i - start);
        start = i + 1;
    }
    return list;
}

bool listed(const std::vector<std::string>& list, const std::string& name) {
    for (const std::string& n : list)
        if (n == name) return true;
    return false;
}

bool copyAttributes(int fd, int oldFd) {
    std::vector<char> oldRaw;
    std::vector<char> newRaw;
    if (!attributeNames(oldFd, &oldRaw) || !attributeNames(fd, &newRaw)) return false;
    std::vector<std::string> oldNames = splitNames(oldRaw);
    for (const std::string& name : splitNames(newRaw)) {
        if (!listed(oldNames, name) && fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA) return false;
    }
    for (const std::string& name : oldNames) {
        std::vector<char> value;
        if (!attributeValue(oldFd, name.c_str(), &value)) {
            if (errno == ENODATA) continue;  // removed since it was listed
            return false;
        }
        // One the new file already holds as it is (a security label given
        // on creation) is left alone: setting it may need rights we lack.
        std::vector<char> now;
        if (attributeValue(fd, name.c_str(), &now) && now == value) continue;
        if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

// Each on its own: a user may set the group (to one of theirs) where the
// owner is out of reach.
bool keepOwnerAndGroup(int fd, const struct stat& old) {
    struct stat now;
    if (fstat(fd, &now) != 0) return false;
    if (now.st_uid != old.st_uid && fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0) return false;
    if (now.st_gid != old.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) return false;
    return true;
}

}  // namespace

bool keepAttributes(int fd, int oldFd, const struct stat& old) {
    if (!keepOwnerAndGroup(fd, old) || !copyAttributes(fd, oldFd)) return false;
    // Last: a change of owner clears the set-id bits, and with an access
    // list the group bits are its mask, which the old file's bits equal.
    if (fchmod(fd, old.st_mode & 07777) != 0) return false;
    struct stat now;
    return fstat(fd, &now) == 0 && (now.st_mode & 07777) == (old.st_mode & 07777);
}

void giveNewFileMode(int fd) {
    mode_t mask = umask(077);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) {
        // Not supported here: the file stays private to its owner.
    }
}
