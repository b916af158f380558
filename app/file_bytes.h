// Whole small files as bytes: a bounded read, and a replace that either
// puts every new byte in place or leaves the old file as it was.
#pragma once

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

// Reads the regular file at path, at most limit bytes. Anything else (a
// directory, a pipe, a device) is found but not read, so reading never
// blocks and never runs away.
FileBytes readFileBytes(const char* path, size_t limit);

// Replaces the file at path with bytes: a new file is written beside it
// (beside the file a symbolic link points to, when path is one), flushed to
// disk and renamed over it, keeping the old file's permission bits. False
// when anything failed; the old file is then untouched, no temporary file is
// left and *problem says why.
bool replaceFileBytes(const char* path, const std::vector<uint8_t>& bytes, std::string* problem);
