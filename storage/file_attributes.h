// What a new file written in place of an old one takes over from it, so the
// replace changes the bytes and nothing else: owner, group, permission bits,
// extended attributes (access control lists among them).
#pragma once

#include <sys/stat.h>

// Gives the new file at fd everything above that the old file (open at
// oldFd, described by old) has, removing what the new one was given by its
// folder (a default access control list) and the old one lacks. False when
// any of it could not be given; the old file is then rewritten in place.
bool keepAttributes(int fd, int oldFd, const struct stat& old);

// A file that is new takes the bits any new file would: 0666 less the umask.
void giveNewFileMode(int fd);
