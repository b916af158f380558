// The committed ladder kept ready for a deadly signal (a crash, an abort):
// its bytes and the places a rescue file may go are prepared at each
// commit, so the signal's handler only opens, writes and closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Prepares the rescue of a ladder: steps (its records as the file holds
// them) and then surplus (the bytes after step 31, size bytes, which must
// stay where they are until the next prepare or drop), to go back to the
// file at ladder (from the root; "" when unknown).
// The bytes [offset, offset + size) of the open file fd that follow the
// steps in the ladder's file (storage/file_bytes.h: FileRest); fd -1 for
// none.
struct FatalRescueRest {
    int fd = -1;
    size_t offset = 0;
    size_t size = 0;
};
// rest (which must stay open as long) follows the surplus.
void prepareFatalRescue(const std::vector<uint8_t>& steps, const uint8_t* surplus, size_t size,
                        const std::string& ladder, FatalRescueRest rest = {});
// Nothing to rescue any more: the ladder is saved, or another is loaded.
void dropFatalRescue();

// For the handler of a deadly signal, before the terminal is given back:
// writes the prepared ladder to a new rescue file, in the data folder when
// it is the user's own and there, else in the temporary folder. Only
// async-signal-safe calls.
void writeFatalRescue();
// For the same handler once the terminal is back: says on stderr where the
// ladder went and the command that puts it back (or that it could not be
// kept). Only async-signal-safe calls; nothing when nothing was prepared.
void reportFatalRescue();
