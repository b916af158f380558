#include "storage/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/messages.h"
#include "storage/file_target.h"

namespace {

std::string errnoText(int code) { return std::strerror(code); }

bool sameFile(int fd, const std::string& target) {
    struct stat held;
    struct stat now;
    return fstat(fd, &held) == 0 && stat(target.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

long long monotonicMs() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void pause20ms() {
    struct timespec t {
        0, 20 * 1000 * 1000
    };
    nanosleep(&t, nullptr);
}

}  // namespace

FileLock lockFileOf(const char* path, const LockWait& wait, std::string* problem) {
    FileLock lock;
    FileTarget found;
    std::string ignored;
    std::string target = path;
    bool exists = false;
    struct stat st;
    if (findFileTarget(path, &found, &ignored)) {
        target = found.path();
        exists = found.exists;
    }
    const long long start = monotonicMs();
    for (;;) {
        // Without a file there is nothing to lock but its folder.
        std::string lockName = exists ? target : folderOf(target);
        int fd = open(lockName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 && exists && errno == EACCES)
            fd = open(lockName.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            *problem = lockName + ": " + errnoText(errno);
            return lock;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The save we waited for may have renamed a new file into place:
            // our lock is then on the old one, which nobody reads any more.
            // A file that appeared while we waited on the folder is what
            // the next save locks, so it is locked instead.
            bool appeared = !exists && stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
            if ((!exists && !appeared) || (exists && sameFile(fd, target))) {
                lock.fd = fd;
                lock.held = true;
                return lock;
            }
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
            *problem = errnoText(errno);
            close(fd);
            return lock;
        }
        close(fd);
        long long waited = monotonicMs() - start;
        if (waited >= wait.ms) {
            *problem = tr("another instance held it for longer than a moment");
            return lock;
        }
        if (wait.hurry != nullptr && wait.hurry() && waited >= wait.hurriedMs) {
            *problem = tr("another instance held it, and the program was told to end");
            return lock;
        }
        pause20ms();
        struct stat again;
        exists = stat(target.c_str(), &again) == 0 && S_ISREG(again.st_mode);
    }
}

void unlockFile(FileLock* lock) {
    if (lock->fd >= 0) close(lock->fd);  // closing the last descriptor releases the lock
    lock->fd = -1;
    lock->held = false;
}
