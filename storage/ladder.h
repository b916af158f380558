// The bonus/malus ladder: one process-wide table of up to 31 steps, read
// from "domrek.tab" at start and written back at the end when changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ladder_value.h"
#include "storage/file_bytes.h"

constexpr const char* ladderFileName = "domrek.tab";
// The most bytes after step 31 that are read and kept. A longer file is not
// rewritten, since its tail could not be written back.
constexpr size_t ladderSurplusLimit = size_t{16} << 20;

// The file loadLadder and saveLadder use: the one the user named, else
// (once chooseLadderPath has looked) "domrek.tab" in the current folder or,
// when that holds none, the person's own ladder (storage/user_folder.h).
// A null or empty path names none.
void setLadderPath(const char* path);
void chooseLadderPath();
const char* ladderPath();

// Reads the ladder file. A missing or unreadable file gives an empty ladder.
void loadLadder();

// What a save did: whether the ladder is now in its file, and the lines to
// tell the user once the screen is handed back (why a save failed and where
// the ladder went instead, values another instance had changed too, a lock
// that could not be had). A line names the file it is about.
struct LadderSave {
    bool saved = true;
    bool wrote = false;   // the file was written
    std::string problem;  // why it was not, when it was not
    std::vector<std::string> messages;
};

// Writes the table to the ladder file if it changed. The file is read again
// under a lock first: when another instance saved it since it was loaded,
// only this session's own changes are applied onto what it holds now. When
// the file cannot be written the ladder goes to a rescue file instead. The
// person's own ladder gets its folders (private to the user) at its first
// save.
LadderSave saveLadder();

// Asked while a save waits for another instance's lock: true once the
// program is being ended (a signal, the terminal gone), so the save waits
// only briefly and then goes on without the lock, saying so. Null (as
// after resetLadder) for none.
void setLadderSaveHurry(bool (*hurry)());

// The same for any file. Loading returns false (and says why) when the file
// was not read completely, including when it does not exist; the table then
// holds the steps that could be read. Saving with force writes this table
// whole, even unchanged, over whatever the file holds.
bool loadLadderFile(const char* path, std::string* error = nullptr);
// The same for bytes already read (from standard input, say), name standing
// for the file in the message.
bool loadLadderBytes(FileBytes file, const std::string& name, std::string* error = nullptr);
LadderSave saveLadderFile(const char* path, bool force);

// Writes bytes as the whole file at path by the rules of a save (no planted
// link, the person's folders theirs, the lock, temporaries of killed saves
// removed, in place where it must be), as a copy of a ladder is kept. On
// failure nothing is rescued: the caller has the bytes.
LadderSave saveLadderBytes(const char* path, const std::vector<uint8_t>& bytes);

// Puts the ladder read from a rescue file (kept; keptName names it in
// messages) back into the file at path, as the
// session that could not save it would have: by the rules of a save, the
// merge included (what another instance saves at the same time is kept
// where the rescued ladder does not differ from the file as found). The
// loaded ladder is then the rescued one. Nothing is rescued on failure.
LadderSave restoreLadder(const FileBytes& kept, const std::string& keptName, const char* path);

// Why the ladder at path is not to be read at all, or "": a symbolic link
// someone else could have planted, or a ladder in a data folder that is not
// the person's own (someone else could have put a false one there).
std::string ladderReadProblem(const char* path);

// path from the root, also once the current folder is gone (the folder the
// ladder was loaded in then stands for it); "" when it cannot be known.
std::string absoluteLadderPath(const char* path);

// Whether the file loaded last (from path) holds text where records
// should be, as a text table saved under the ladder's name does: its
// "steps" would be garbage. True with *error naming the file and the way
// to make a ladder of such a table.
bool ladderFileIsText(const char* path, std::string* error);
// Whether something was found at the path loaded last (a file, or a
// directory or device in its place), readable or not.
bool ladderFileFound();
// Whether a file was loaded (or tried) since the last reset.
bool ladderLoaded();
// Back to the start: every slot zero, no steps, nothing changed, no surplus;
// the file named stays.
void resetLadder();
bool ladderChanged();
// Bytes kept from after step 31 of the file loaded last.
size_t ladderSurplusSize();

// Puts a table in place of the loaded one, as if a file holding it had been
// loaded: the next save writes only what changes after this.
void installLadder(const LadderTable& table);

// Replaces the loaded ladder with exactly these steps.
void setLadderSteps(const std::vector<LadderStep>& steps);

// The table as it stands, for code that works on ladder values (the
// surplus included: take ladderSteps of it for a working copy).
const LadderTable& currentLadder();

// An edited copy of the ladder handed back whole: the ladder takes its
// length and each value that differs (see takeSteps), and what this
// session changed is then what a save applies onto the file. The records
// after step 31 stay as they were loaded.
void commitLadder(const LadderTable& edited);

// One value of the ladder as it stands (see stepDiscount, stepNext).
int ladderCount();
float ladderDiscount(int step);
int ladderNextStep(int step, int claims);
