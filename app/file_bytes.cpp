#include "app/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string errnoText(int code) { return std::strerror(code); }

// The folder part of a path, for the directory sync after a rename.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Resolves path to the file that is to be replaced: the path itself, or
// what a symbolic link at path points to. *exists and *st describe it.
bool findTarget(const char* path, std::string* target, bool* exists, struct stat* st, std::string* problem) {
    struct stat ls;
    if (lstat(path, &ls) != 0) {
        if (errno != ENOENT) {
            *problem = errnoText(errno);
            return false;
        }
        *target = path;
        *exists = false;
        return true;
    }
    *target = path;
    if (S_ISLNK(ls.st_mode)) {
        char* real = realpath(path, nullptr);
        if (real == nullptr) {
            *problem = "broken symbolic link (" + errnoText(errno) + ")";
            return false;
        }
        *target = real;
        std::free(real);
    }
    if (stat(target->c_str(), st) != 0) {
        *problem = errnoText(errno);
        return false;
    }
    if (S_ISDIR(st->st_mode)) {
        *problem = errnoText(EISDIR);
        return false;
    }
    if (!S_ISREG(st->st_mode)) {
        *problem = "not a regular file";
        return false;
    }
    *exists = true;
    return true;
}

// Creates a temporary file beside target under a name nobody else holds.
int createBeside(const std::string& target, std::string* tempName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".new-%ld-%d", static_cast<long>(getpid()), attempt);
        *tempName = target + suffix;
        // 0666 lets the umask decide the bits of a file that is new.
        int fd = open(tempName->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Gives the new file the old one's owner (where allowed) and permission
// bits. Best effort: a file system without ownership or modes refuses, and
// the new file is still right in content.
void copyOwnerAndMode(int fd, const struct stat& old) {
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not permitted: the file stays ours.
        }
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) {
        // Not supported here: the umask's bits stay.
    }
}

void syncFolder(const std::string& file) {
    int dir = open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    // Makes the rename itself durable; not every file system can.
    if (fsync(dir) != 0) {
    }
    close(dir);
}

}  // namespace

FileBytes readFileBytes(const char* path, size_t limit) {
    FileBytes r;
    // Non-blocking, so a pipe with no writer cannot hold the program up.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.found = errno != ENOENT && errno != ENOTDIR;
        r.partial = r.found;
        r.problem = errnoText(errno);
        return r;
    }
    r.found = true;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        r.partial = true;
        r.problem = errnoText(errno);
        close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.problem = S_ISDIR(st.st_mode) ? errnoText(EISDIR) : "not a regular file";
        close(fd);
        return r;
    }
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.partial = true;
            r.problem = errnoText(errno);
            break;
        }
        if (n == 0) {
            r.complete = true;
            break;
        }
        size_t room = limit - r.bytes.size();
        if (static_cast<size_t>(n) > room) {
            r.bytes.insert(r.bytes.end(), chunk, chunk + room);
            r.partial = true;
            char text[64];
            std::snprintf(text, sizeof text, "longer than %zu bytes", limit);
            r.problem = text;
            break;
        }
        r.bytes.insert(r.bytes.end(), chunk, chunk + n);
    }
    close(fd);
    return r;
}

bool replaceFileBytes(const char* path, const std::vector<uint8_t>& bytes, std::string* problem) {
    std::string target;
    bool exists = false;
    struct stat old;
    if (!findTarget(path, &target, &exists, &old, problem)) return false;

    std::string tempName;
    int fd = createBeside(target, &tempName);
    if (fd < 0) {
        *problem = errnoText(errno);
        return false;
    }
    if (exists) copyOwnerAndMode(fd, old);

    bool ok = writeAll(fd, bytes);
    // EINVAL: this file system has nothing to flush to; the data is written.
    if (ok && fsync(fd) != 0 && errno != EINVAL) ok = false;
    int failure = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && rename(tempName.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        unlink(tempName.c_str());
        *problem = errnoText(failure);
        return false;
    }
    syncFolder(target);
    return true;
}
