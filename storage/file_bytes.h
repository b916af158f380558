// Whole small files as bytes: a bounded read, and a replace that either
// puts every new byte in place or leaves the old file as it was.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FileBytes {
    std::vector<uint8_t> bytes;  // what was read, at most the limit
    bool found = false;          // the path names something
    bool complete = false;       // a regular file, read to its end within the limit
    // The file exists but some of its contents are unknown (it could not be
    // opened, a read failed, or it is longer than the limit). Rewriting it
    // from what was read would lose the rest.
    bool partial = false;
    std::string problem;  // why it is not complete, for a message
};

// The folder part of a path: "." for a bare name.
std::string folderOf(const std::string& path);

// The file a write to path goes to: path itself, or the file a symbolic link
// at path points to, in *target; *exists and *st describe it. False, with
// *problem saying why, for a broken link or anything but a regular file.
bool findTarget(const char* path, std::string* target, bool* exists, struct stat* st, std::string* problem);

// Reads the regular file at path, at most limit bytes. Anything else (a
// directory, a pipe, a device) is found but not read, so reading never
// blocks and never runs away.
FileBytes readFileBytes(const char* path, size_t limit);

// Writes bytes as the whole content of the file at path (or of the file a
// symbolic link at path points to). Normally a new file is written beside
// it, flushed and renamed over it, keeping the old file's permission bits,
// owner and group: an interrupted save leaves the old file or the new one.
// Where that cannot be done (the folder refuses a new file, the file has
// other hard links, its owner or group could not be kept on a new file) the
// file is rewritten in place; if that fails part-way, current (what it held,
// when known) is written back. A file the user may not write, or one without
// any write bit, is not replaced. False when anything failed, with *problem
// saying why; no temporary file is left.
bool writeFileBytes(const char* path, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>* current,
                    std::string* problem);

// An over-limit write then fails with EFBIG, reported like a full disk,
// instead of SIGXFSZ ending the program with the edits unsaved. Done by
// every write here; once done it holds for the process.
void ignoreFileSizeSignal();

// Removes temporary files an earlier save beside path left when it was
// killed: regular files of this user named like ours, whose process is gone.
void removeStaleTemporaries(const char* path);

// path from the root, for a message; path itself when that cannot be found.
std::string absolutePath(const char* path);
