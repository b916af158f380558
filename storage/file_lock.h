// The advisory lock a save takes on a ladder file, so two instances (or an
// instance and "domrek-tab make") never read and write it at the same time.
#pragma once

#include <string>

struct FileLock {
    int fd = -1;
    bool held = false;
};

// Takes an exclusive lock on the file at path (the file a symbolic link at
// path points to; its folder while there is no such file), waiting at most
// waitMs for another holder. A file that another save renamed into place
// while we waited is locked anew. On failure held is false and *problem
// says why; the caller goes on without it.
FileLock lockFileOf(const char* path, int waitMs, std::string* problem);
void unlockFile(FileLock* lock);
