// Whole small files as bytes: a bounded read, and a replace that either
// puts every new byte in place or leaves the old file as it was.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/file_target.h"

// A file kept open for reading, closed with the last copy of its handle.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The bytes [offset, offset + size) of a file left on disk rather than read:
// what follows the head readFileHead reads. Copied into another file with
// copyFileRest, so a file of any length costs no more memory than its head.
struct FileRest {
    std::shared_ptr<OpenFile> file;
    struct stat st {};  // the open file, to tell whether a target is the same file
    size_t offset = 0;
    size_t size = 0;
};

struct FileBytes {
    std::vector<uint8_t> bytes;  // what was read, at most the limit (the head)
    FileRest rest;               // with readFileHead: what follows the head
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
// The same for what a person hands a command-line tool: a pipe named by its
// path (/dev/stdin of a pipeline, a shell's process substitution) is read
// to its end, waiting for its writer, as a regular file is.
FileBytes readInputBytes(const char* path, size_t limit);

// The same, reading only the first head bytes into memory: the rest of the
// file (up to limit in all) stays on disk, open in rest. Complete means the
// file's length is within the limit and its head was read whole.
FileBytes readFileHead(const char* path, size_t head, size_t limit);

// Copies rest to fd at offset at, exactly its size: false (errno set) when
// a read or write failed or the file it comes from has become shorter.
bool copyFileRest(const FileRest& rest, int fd, size_t at);

// Whether every byte of rest is a text byte (see ladderLooksLikeText); reads
// it piece by piece.
bool fileRestLooksLikeText(const FileRest& rest);

// Writes bytes as the whole content of the file at path (or of the file a
// symbolic link at path points to, unless the link is one someone else
// could have planted: see plantedLinkProblem). Normally a new file is
// written beside it, private until it has the old file's permission bits,
// owner, group and extended attributes (access control lists among them),
// flushed and renamed over it: an interrupted save leaves the old file or
// the new one. Where that cannot be done (the folder refuses a new file, the
// file has other hard links, its owner, group or attributes could not be
// kept on a new file) the file is rewritten in place; if that fails
// part-way, current (what it held, when known) is written back. A file the
// user may not write, or one without any write bit, is not replaced. False
// when anything failed, with *problem saying why; no temporary file is left.
// With rest, the file is bytes followed by rest; written in place over the
// very file rest comes from, that part is already where it belongs. current
// may be only the old file's head, currentRest then what follows it in
// that file (readFileHead's rest), which stays for a failure to put back.
bool writeFileBytes(const char* path, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>* current,
                    std::string* problem, const FileRest* rest = nullptr, const FileRest* currentRest = nullptr);

// An over-limit write then fails with EFBIG, reported like a full disk,
// instead of SIGXFSZ ending the program with the edits unsaved. Done by
// every write here, and nowhere else (the terminal leaves SIGXFSZ alone);
// once done it holds for the process.
void ignoreFileSizeSignal();

// Removes temporary files an earlier save beside path left when it was
// killed: regular files of this user named like ours, whose process is gone.
void removeStaleTemporaries(const char* path);

// path from the root, for a message; path itself when that cannot be found.
std::string absolutePath(const char* path);
