// The file a write to a path goes to: the path itself, or the file the
// symbolic links at that path lead to, each link checked against being one
// that someone else could have planted to make us write their choice of file.
#pragma once

#include <sys/stat.h>

#include <string>

struct FileTarget {
    std::string folder;  // the folder holding the file, from the root, no links
    std::string name;    // its name in that folder
    bool exists = false;
    struct stat st {};  // the file, when it exists
    std::string path() const { return folder == "/" ? "/" + name : folder + "/" + name; }
};

// Why a symbolic link at path must not be written through, or "" when it may
// (or path is no link). A link is refused when it belongs to someone else and
// sits in a folder others may write (anyone there could have made it), or
// when the file it leads to belongs to someone else than the link does.
std::string plantedLinkProblem(const char* path);

// Resolves path to the file to write, refusing a planted link (see above).
// False with *problem saying why for such a link, a broken one, a directory,
// or anything but a regular file; a path that names nothing is a new file.
bool findFileTarget(const char* path, FileTarget* target, std::string* problem);

// The folder part of a path: "." for a bare name.
std::string folderOf(const std::string& path);
