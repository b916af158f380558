#include "storage/file_bytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/text_format.h"

namespace {

std::string errnoText(int code) { return std::strerror(code); }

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

// Keeps the old file's owner and group on the new one, each on its own: a
// user may set the group (to one of theirs) where the owner is out of reach.
// False when either could not be kept; the file is then written in place.
bool keepOwnerAndGroup(int fd, const struct stat& old) {
    struct stat now;
    if (fstat(fd, &now) != 0) return false;
    if (now.st_uid != old.st_uid && fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0) return false;
    if (now.st_gid != old.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) return false;
    return true;
}

void keepMode(int fd, const struct stat& old) {
    // After the owner: a change of owner clears the set-id bits.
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

// EINVAL: this file system has nothing to flush to; the data is written.
bool flushed(int fd) { return fsync(fd) == 0 || errno == EINVAL; }

bool writeAllAt(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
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

bool writeWhole(int fd, const std::vector<uint8_t>& bytes) {
    return writeAllAt(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && flushed(fd);
}

// Rewrites the existing file itself: its inode, links, owner and group stay.
bool writeInPlace(const std::string& target, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>* current,
                  std::string* problem) {
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *problem = errnoText(errno);
        return false;
    }
    bool ok = writeWhole(fd, bytes);
    int failure = errno;
    // Part of the new bytes may be in the file now: the old ones go back, so
    // a failure leaves the file as it was wherever the disk allows.
    if (!ok && current != nullptr) {
        if (!writeWhole(fd, *current)) {
        }
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) *problem = errnoText(failure);
    return ok;
}

// The file may be replaced: the user may write it and it has a write bit
// (root may write anything, but a file without any is protected on purpose).
bool mayReplace(const std::string& target, const struct stat& st, std::string* problem) {
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        *problem = errno == EACCES ? "the file is write-protected" : errnoText(errno);
        return false;
    }
    if ((st.st_mode & 0222) == 0) {
        *problem = "the file is write-protected";
        return false;
    }
    return true;
}

// A folder that refuses a new file (no write permission, or a name that
// becomes too long with our suffix) may still let the file be written.
bool refusesNewFile(int code) { return code == EACCES || code == EPERM || code == ENAMETOOLONG; }

enum class Beside { Written, Failed, InPlace };

// The normal path: a new file beside target, renamed over it.
Beside writeBeside(const std::string& target, bool exists, const struct stat& old, const std::vector<uint8_t>& bytes,
                   std::string* problem) {
    std::string tempName;
    int fd = createBeside(target, &tempName);
    if (fd < 0) {
        int code = errno;
        if (exists && refusesNewFile(code)) return Beside::InPlace;
        *problem = errnoText(code);
        return Beside::Failed;
    }
    if (exists && !keepOwnerAndGroup(fd, old)) {
        close(fd);
        unlink(tempName.c_str());
        return Beside::InPlace;
    }
    if (exists) keepMode(fd, old);
    bool ok = writeAllAt(fd, bytes) && flushed(fd);
    int failure = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && rename(tempName.c_str(), target.c_str()) != 0) {
        ok = false;
        failure = errno;
        // A file mounted on its own (EBUSY) or across file systems (EXDEV)
        // cannot be renamed over, but it can be written.
        if (exists && (failure == EBUSY || failure == EXDEV)) {
            unlink(tempName.c_str());
            return Beside::InPlace;
        }
    }
    if (!ok) {
        unlink(tempName.c_str());
        *problem = errnoText(failure);
        return Beside::Failed;
    }
    syncFolder(target);
    return Beside::Written;
}

// Our temporary names: NAME.new-PID-N. The PID, or 0 for any other name.
long temporaryPid(const std::string& name, const std::string& base) {
    std::string prefix = base + ".new-";
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const char* p = name.c_str() + prefix.size();
    char* end = nullptr;
    long pid = std::strtol(p, &end, 10);
    if (end == p || *end != '-' || pid <= 0) return 0;
    const char* n = end + 1;
    std::strtol(n, &end, 10);
    if (end == n || *end != '\0') return 0;
    return pid;
}

bool processGone(long pid) { return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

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
    // Read straight into room for the whole file and the one byte that
    // tells it ended: grown piece by piece, or read through a buffer of its
    // own, a large file would be held up to twice over while it is read.
    size_t expected = st.st_size > 0 ? std::min(static_cast<size_t>(st.st_size), limit) : 0;
    r.bytes.reserve(expected + 1);
    for (;;) {
        size_t had = r.bytes.size();
        size_t room = limit - had;
        size_t ask = r.bytes.capacity() > had ? r.bytes.capacity() - had : size_t{65536};
        ask = std::min(ask, room + 1);
        r.bytes.resize(had + ask);
        ssize_t n = read(fd, r.bytes.data() + had, ask);
        r.bytes.resize(had + static_cast<size_t>(std::max<ssize_t>(n, 0)));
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
        if (static_cast<size_t>(n) > room) {
            r.bytes.resize(limit);
            r.partial = true;
            r.problem = textFormat("longer than %zu bytes", limit);
            break;
        }
    }
    close(fd);
    return r;
}

void ignoreFileSizeSignal() {
    static bool done = false;
    if (done) return;
    done = true;
    signal(SIGXFSZ, SIG_IGN);
}

bool writeFileBytes(const char* path, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>* current,
                    std::string* problem) {
    ignoreFileSizeSignal();
    std::string target;
    bool exists = false;
    struct stat old;
    if (!findTarget(path, &target, &exists, &old, problem)) return false;
    if (exists && !mayReplace(target, old, problem)) return false;
    // Renaming a new file over one of several links would split them.
    if (!exists || old.st_nlink <= 1) {
        Beside beside = writeBeside(target, exists, old, bytes, problem);
        if (beside != Beside::InPlace) return beside == Beside::Written;
    }
    return writeInPlace(target, bytes, current, problem);
}

void removeStaleTemporaries(const char* path) {
    std::string target;
    bool exists = false;
    struct stat st;
    std::string ignored;
    if (!findTarget(path, &target, &exists, &st, &ignored)) target = path;
    std::string folder = folderOf(target);
    size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        long pid = temporaryPid(name, base);
        if (pid == 0 || pid == static_cast<long>(getpid())) continue;
        struct stat tmp;
        if (fstatat(dirfd(dir), name.c_str(), &tmp, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(tmp.st_mode) || tmp.st_uid != geteuid() || !processGone(pid)) continue;
        if (unlinkat(dirfd(dir), name.c_str(), 0) != 0) {
            // Someone else's folder rules: it stays, as before.
        }
    }
    closedir(dir);
}

std::string absolutePath(const char* path) {
    if (path[0] == '/') return path;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return path;
    std::string folder = cwd;
    return folder + (folder == "/" ? "" : "/") + path;
}
