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

#include "core/ladder_check.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "storage/file_attributes.h"

namespace {

std::string errnoText(int code) { return std::strerror(code); }

// Creates a temporary file beside the target, in the folder open at dir,
// under a name nobody else holds. Private to its owner until it is given
// the target's own bits, so nobody else can open it meanwhile.
int createBeside(int dir, const std::string& name, std::string* tempName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempName = name + textFormat(".new-%ld-%d", static_cast<long>(getpid()), attempt);
        int fd = openat(dir, tempName->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(int dir) {
    int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Makes the rename itself durable; not every file system can.
    if (fsync(fd) != 0) {
    }
    close(fd);
}

// EINVAL: this file system has nothing to flush to; the data is written.
bool flushed(int fd) { return fsync(fd) == 0 || errno == EINVAL; }

bool writeAllAt(int fd, const uint8_t* data, size_t size, size_t at) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(at + done));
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

bool writeAllAt(int fd, const std::vector<uint8_t>& bytes) { return writeAllAt(fd, bytes.data(), bytes.size(), 0); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether rest is already in the file written (open as st) right after
// bytes of this length: then it stays where it is.
bool restInPlace(const FileRest* rest, const struct stat& st, size_t length) {
    return rest != nullptr && rest->size > 0 && rest->file && sameFile(rest->st, st) && rest->offset == length;
}

// The file becomes bytes, then rest.
bool writeWhole(int fd, const std::vector<uint8_t>& bytes, const FileRest* rest) {
    size_t length = bytes.size();
    if (!writeAllAt(fd, bytes)) return false;
    if (rest != nullptr && rest->size > 0) {
        struct stat st;
        if (fstat(fd, &st) != 0) return false;
        if (!restInPlace(rest, st, length) && !copyFileRest(*rest, fd, length)) return false;
        length += rest->size;
    }
    return ftruncate(fd, static_cast<off_t>(length)) == 0 && flushed(fd);
}

// Opens the target's name in dir as the very file that was checked: never
// through a symbolic link put there since, never another file renamed there.
int openChecked(int dir, const FileTarget& target, int flags, std::string* problem) {
    int fd = openat(dir, target.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *problem = errno == ELOOP ? tr("it was replaced by a symbolic link while it was saved") : errnoText(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !sameFile(st, target.st)) {
        *problem = tr("it was replaced by another file while it was saved");
        close(fd);
        return -1;
    }
    return fd;
}

// Rewrites the existing file itself: its inode, links, owner, group and
// attributes stay.
bool writeInPlace(int dir, const FileTarget& target, const std::vector<uint8_t>& bytes,
                  const std::vector<uint8_t>* current, std::string* problem, const FileRest* rest,
                  const FileRest* currentRest) {
    int fd = openChecked(dir, target, O_WRONLY, problem);
    if (fd < 0) return false;
    bool ok = writeWhole(fd, bytes, rest);
    int failure = errno;
    // Part of the new bytes may be in the file now: the old ones go back, so
    // a failure leaves the file as it was wherever the disk allows. A rest
    // this file holds itself was never moved, so it follows the old head.
    if (!ok && current != nullptr) {
        const FileRest* own = restInPlace(currentRest, target.st, current->size()) ? currentRest
                              : restInPlace(rest, target.st, current->size())      ? rest
                                                                                   : nullptr;
        if (!writeWhole(fd, *current, own)) {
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
bool mayReplace(int dir, const FileTarget& target, std::string* problem) {
    if (faccessat(dir, target.name.c_str(), W_OK, AT_EACCESS) != 0) {
        *problem = errno == EACCES ? tr("the file is write-protected") : errnoText(errno);
        return false;
    }
    if ((target.st.st_mode & 0222) == 0) {
        *problem = tr("the file is write-protected");
        return false;
    }
    return true;
}

// A folder that refuses a new file (no write permission, or a name that
// becomes too long with our suffix) may still let the file be written.
bool refusesNewFile(int code) { return code == EACCES || code == EPERM || code == ENAMETOOLONG; }

// The old file, to read its attributes from: for reading, or where it may
// only be written, for writing (which writes nothing by itself).
int openOld(int dir, const FileTarget& target) {
    std::string ignored;
    int fd = openChecked(dir, target, O_RDONLY, &ignored);
    return fd >= 0 ? fd : openChecked(dir, target, O_WRONLY, &ignored);
}

// The new file takes what the old one has, or what any new file gets.
bool giveAttributes(int fd, int dir, const FileTarget& target) {
    if (!target.exists) {
        giveNewFileMode(fd);
        return true;
    }
    int oldFd = openOld(dir, target);
    if (oldFd < 0) return false;
    bool kept = keepAttributes(fd, oldFd, target.st);
    close(oldFd);
    return kept;
}

enum class Beside { Written, Failed, InPlace };

// The normal path: a new file beside the target, renamed over it.
Beside writeBeside(int dir, const FileTarget& target, const std::vector<uint8_t>& bytes, std::string* problem,
                   const FileRest* rest) {
    std::string tempName;
    int fd = createBeside(dir, target.name, &tempName);
    if (fd < 0) {
        int code = errno;
        if (target.exists && refusesNewFile(code)) return Beside::InPlace;
        *problem = errnoText(code);
        return Beside::Failed;
    }
    // Everything but the bytes first: the file is never readable by more
    // people, nor holding the ladder with fewer rights, than the old one.
    if (!giveAttributes(fd, dir, target)) {
        close(fd);
        unlinkat(dir, tempName.c_str(), 0);
        return Beside::InPlace;
    }
    bool ok = writeAllAt(fd, bytes) && (rest == nullptr || copyFileRest(*rest, fd, bytes.size())) && flushed(fd);
    int failure = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    // The rename replaces whatever has the name now, a link planted since
    // included, and writes through nothing.
    if (ok && renameat(dir, tempName.c_str(), dir, target.name.c_str()) != 0) {
        ok = false;
        failure = errno;
        // A file mounted on its own (EBUSY) or across file systems (EXDEV)
        // cannot be renamed over, but it can be written.
        if (target.exists && (failure == EBUSY || failure == EXDEV)) {
            unlinkat(dir, tempName.c_str(), 0);
            return Beside::InPlace;
        }
    }
    if (!ok) {
        unlinkat(dir, tempName.c_str(), 0);
        *problem = errnoText(failure);
        return Beside::Failed;
    }
    syncFolder(dir);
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

// Opens the regular file at path for reading; -1 with r saying what was
// found otherwise.
int openRegular(const char* path, FileBytes* r, struct stat* st) {
    // Non-blocking, so a pipe with no writer cannot hold the program up.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r->found = errno != ENOENT && errno != ENOTDIR;
        r->partial = r->found;
        r->problem = errnoText(errno);
        return -1;
    }
    r->found = true;
    if (fstat(fd, st) != 0) {
        r->partial = true;
        r->problem = errnoText(errno);
        close(fd);
        return -1;
    }
    if (!S_ISREG(st->st_mode)) {
        r->problem = S_ISDIR(st->st_mode) ? errnoText(EISDIR) : tr("not a regular file");
        close(fd);
        return -1;
    }
    return fd;
}

// Reads up to size bytes at offset into out; fewer only at the end of the file.
ssize_t readAt(int fd, uint8_t* out, size_t size, size_t offset) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Reads fd to its end into r, at most limit bytes, expecting about expected.
void readToEnd(int fd, size_t expected, size_t limit, FileBytes& r) {
    // Read straight into room for the whole file and the one byte that
    // tells it ended: grown piece by piece, or read through a buffer of its
    // own, a large file would be held up to twice over while it is read.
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
        if (r.bytes.size() > limit) {
            r.bytes.resize(limit);
            r.partial = true;
            r.problem = textFormat(tr("longer than %zu bytes"), limit);
            break;
        }
    }
}

}  // namespace

OpenFile::~OpenFile() {
    if (fd_ >= 0) close(fd_);
}

FileBytes readFileHead(const char* path, size_t head, size_t limit) {
    FileBytes r;
    struct stat st;
    int fd = openRegular(path, &r, &st);
    if (fd < 0) return r;
    r.bytes.resize(std::min(head, limit));
    ssize_t n = readAt(fd, r.bytes.data(), r.bytes.size(), 0);
    if (n < 0) {
        r.bytes.clear();
        r.partial = true;
        r.problem = errnoText(errno);
        close(fd);
        return r;
    }
    r.bytes.resize(static_cast<size_t>(n));
    // A head cut short is the whole file; otherwise the length says what
    // follows it.
    size_t length = r.bytes.size() < head ? r.bytes.size() : std::max(static_cast<size_t>(std::max<off_t>(st.st_size, 0)), r.bytes.size());
    if (length > limit) {
        r.partial = true;
        r.problem = textFormat(tr("longer than %zu bytes"), limit);
    } else {
        r.complete = true;
    }
    if (length > r.bytes.size()) {
        r.rest.file = std::make_shared<OpenFile>(fd);
        r.rest.st = st;
        r.rest.offset = r.bytes.size();
        r.rest.size = std::min(length, limit) - r.bytes.size();
    } else {
        close(fd);
    }
    return r;
}

bool copyFileRest(const FileRest& rest, int fd, size_t at) {
    if (rest.size == 0) return true;
    if (!rest.file) {
        errno = EBADF;
        return false;
    }
    const int from = rest.file->fd();
    size_t done = 0;
    // The kernel copies file to file where it can; a pair of file systems
    // that cannot goes through a small buffer instead.
    bool kernel = true;
    while (done < rest.size) {
        off_t in = static_cast<off_t>(rest.offset + done);
        off_t out = static_cast<off_t>(at + done);
        ssize_t n = -1;
        if (kernel) {
            n = copy_file_range(from, &in, fd, &out, rest.size - done, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                          errno == EBADF)) {
                kernel = false;
                continue;
            }
        } else {
            uint8_t buffer[65536];
            ssize_t got = readAt(from, buffer, std::min(sizeof buffer, rest.size - done), rest.offset + done);
            if (got > 0) {
                n = writeAllAt(fd, buffer, static_cast<size_t>(got), at + done) ? got : -1;
            } else {
                n = got;
            }
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            // The file it comes from was cut short since it was read.
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool fileRestLooksLikeText(const FileRest& rest) {
    if (rest.size == 0 || !rest.file) return rest.size == 0;
    uint8_t buffer[65536];
    for (size_t done = 0; done < rest.size;) {
        ssize_t got = readAt(rest.file->fd(), buffer, std::min(sizeof buffer, rest.size - done), rest.offset + done);
        if (got <= 0) return false;
        if (!ladderLooksLikeText(std::vector<uint8_t>(buffer, buffer + got))) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

FileBytes readFileBytes(const char* path, size_t limit) {
    FileBytes r;
    struct stat st;
    int fd = openRegular(path, &r, &st);
    if (fd < 0) return r;
    readToEnd(fd, st.st_size > 0 ? std::min(static_cast<size_t>(st.st_size), limit) : 0, limit, r);
    close(fd);
    return r;
}

FileBytes readInputBytes(const char* path, size_t limit) {
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISFIFO(st.st_mode)) return readFileBytes(path, limit);
    FileBytes r;
    r.found = true;
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.partial = true;
        r.problem = errnoText(errno);
        return r;
    }
    readToEnd(fd, 0, limit, r);
    close(fd);
    return r;
}

void ignoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

bool writeFileBytes(const char* path, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>* current,
                    std::string* problem, const FileRest* rest, const FileRest* currentRest) {
    ignoreFileSizeSignal();
    FileTarget target;
    if (!findFileTarget(path, &target, problem)) return false;
    // Every name below is looked up in this folder, the one just checked.
    int dir = open(target.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        *problem = errnoText(errno);
        return false;
    }
    bool ok = false;
    if (!target.exists || mayReplace(dir, target, problem)) {
        // Renaming a new file over one of several links would split them.
        Beside beside = Beside::InPlace;
        if (!target.exists || target.st.st_nlink <= 1) beside = writeBeside(dir, target, bytes, problem, rest);
        ok = beside == Beside::Written;
        if (beside == Beside::InPlace) ok = writeInPlace(dir, target, bytes, current, problem, rest, currentRest);
    }
    close(dir);
    return ok;
}

void removeStaleTemporaries(const char* path) {
    FileTarget target;
    std::string ignored;
    std::string folder = folderOf(path);
    std::string base = path;
    if (findFileTarget(path, &target, &ignored)) {
        folder = target.folder;
        base = target.name;
    } else if (size_t slash = base.rfind('/'); slash != std::string::npos) {
        base = base.substr(slash + 1);
    }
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
