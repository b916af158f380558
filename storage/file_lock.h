// The advisory lock a save takes on a ladder file, so two instances (or an
// instance and "domrek-tab make") never read and write it at the same time.
#pragma once

#include <string>

struct FileLock {
    int fd = -1;
    bool held = false;
};

// How long to wait for another holder: ms, or once hurry (when given)
// answers true, hurriedMs counted from the start of the wait.
struct LockWait {
    int ms = 0;
    int hurriedMs = 0;
    bool (*hurry)() = nullptr;
};

// Takes an exclusive lock on the file at path (the file a symbolic link at
// path points to; its folder while there is no such file), waiting for
// another holder as wait says. A file that another save renamed into place
// while we waited is locked anew. On failure held is false and *problem
// says why; the caller goes on without it.
FileLock lockFileOf(const char* path, const LockWait& wait, std::string* problem);
void unlockFile(FileLock* lock);
