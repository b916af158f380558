#include "storage/ladder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/ladder_check.h"
#include "core/ladder_text.h"
#include "core/message_text.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "storage/fatal_rescue.h"
#include "storage/file_bytes.h"
#include "storage/file_lock.h"
#include "storage/file_target.h"
#include "storage/ladder_cells.h"
#include "storage/rescue_file.h"
#include "storage/user_folder.h"

namespace {

// Everything the ladder module keeps between calls.
struct LadderState {
    LadderTable table{};
    // The table and the bytes as the file held them at load: what this
    // session changed is the difference between that table and the one now.
    // Whatever follows step 31 in a file is not read: it stays on disk, the
    // file kept open, and a save carries it into the new file, so a large
    // file costs no memory. (Bytes past step 31 read from a pipe are the
    // table's surplus.)
    LadderTable loadedTable{};
    std::vector<uint8_t> loadedSteps;
    FileRest loadedRest;
    // The file as a save read it again (its steps, and the rest a rescue
    // may still copy from it).
    FileBytes readAgain;
    bool loadedFound = false;
    bool loaded = false;
    std::string filePath = ladderFileName;
    bool pathNamed = false;
    // The file loaded last could not be read to its end, so writing the
    // table over it would lose whatever was not read.
    bool loadedPartly = false;
    std::string loadProblem;
    // The folder the ladder was loaded in, from the root, so that messages
    // name the file from the root even once that folder is gone.
    std::string loadFolder;
    bool (*hurry)() = nullptr;
};

LadderState ladderState;

// How long a save waits for another instance's save to finish (which takes
// milliseconds): long enough for a slow disk, and on the way out after a
// signal short enough that the whole exit stays within a second.
constexpr int lockWaitMs = 2000;
constexpr int hurriedLockWaitMs = 250;

// Whether the file as read again holds the steps it held at load and as
// much after them. What follows comes from the file now either way, so
// only the steps need comparing.
bool sameAsLoaded(const FileBytes& now) {
    return now.bytes == ladderState.loadedSteps &&
           now.rest.size == ladderState.loadedRest.size + ladderState.table.surplus.size();
}

// The records of t's steps; all 31 when more follows them, so that keeps
// its place.
std::vector<uint8_t> stepsImage(const LadderTable& t, bool followed) {
    LadderTable steps = ladderSteps(t);
    if (followed) steps.stepCount = ladderMaxStep;
    return encodeLadder(steps);
}

// The table's own image: its steps, then what followed them in the file
// loaded (on disk, *rest) or what it holds after them itself.
std::vector<uint8_t> tableImage(const FileRest** rest) {
    const LadderState& st = ladderState;
    *rest = &st.loadedRest;
    if (!st.table.surplus.empty()) return encodeLadder(st.table);
    return stepsImage(st.table, st.loadedRest.size > 0);
}

std::string stepList(const std::vector<int>& steps) {
    std::string text;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) text += i + 1 == steps.size() ? tr(" and ") : ", ";
        text += std::to_string(steps[i]);
    }
    return text;
}

// The image to write, then *rest after it: this table, or, when another
// instance saved the file since it was loaded, this session's changes
// applied onto what it holds. What follows step 31 is the file's as it is
// now, as the merge keeps it.
std::vector<uint8_t> imageToWrite(const char* path, const FileBytes& now, bool force, LadderSave* result,
                                  const FileRest** rest) {
    if (force || !now.complete) return tableImage(rest);
    *rest = &now.rest;
    const bool followed = now.rest.size > 0;
    if (sameAsLoaded(now) && now.found == ladderState.loadedFound) return stepsImage(ladderState.table, followed);
    std::vector<int> alsoChanged;
    LadderTable merged = mergeLadder(ladderState.loadedTable, ladderState.table, decodeLadder(now.bytes), &alsoChanged);
    if (!alsoChanged.empty())
        result->messages.push_back(textFormat(alsoChanged.size() == 1
                                                  ? tr("%s: step %s also changed in the file since the start; this "
                                                       "session's values were kept")
                                                  : tr("%s: steps %s also changed in the file since the start; this "
                                                       "session's values were kept"),
                                              shownText(path).c_str(), stepList(alsoChanged).c_str()));
    return stepsImage(merged, followed);
}

// The save failed: says why and, unless keepCopy is false (the caller has
// the ladder somewhere already), keeps it in a rescue file and says where
// and how to put it back.
void rescue(const char* path, const std::vector<uint8_t>& image, const FileRest* rest, const std::string& problem,
            bool keepCopy, LadderSave* result) {
    result->saved = false;
    result->problem = problem;
    result->messages.push_back(textFormat(tr("%s: cannot write the ladder: %s"), shownText(path).c_str(), problem.c_str()));
    if (!keepCopy) return;
    std::string destination = absoluteLadderPath(path);
    // A way back pasted anywhere must write the same file.
    std::string file = destination.empty() ? "FILE" : shellQuoted(destination);  // not a text: the command's word
    std::string rescueProblem;
    std::string kept = keepRescueCopy(image, &rescueProblem, rest);
    if (kept.empty()) {
        // The last place left is this message: the table as text, which
        // "domrek-tab make" turns back into the file.
        result->messages.push_back(textFormat(tr("the ladder could not be kept in a file anywhere else either (%s); "
                                                 "unless you keep the table below, this session's changes are lost."),
                                              rescueProblem.c_str()));
        result->messages.push_back(textFormat(tr("To put it back, save the lines from \"# Ladder\" on as a text file and "
                                                 "run: domrek-tab make TEXTFILE %s"),
                                              file.c_str()));
        std::string text = formatLadderText(decodeLadder(image), path);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        result->messages.push_back(text);
        return;
    }
    result->messages.push_back(textFormat(tr("this session's ladder is kept in %s"), shownText(kept, 400).c_str()));
    // The tool writes by the rules of a save: a link planted at the file,
    // then or when it is pasted, is refused, never written through.
    result->messages.push_back(textFormat(tr("to put it back: domrek-tab restore %s %s (\"domrek-tab show\" shows it)"),
                                          shellQuoted(kept).c_str(), file.c_str()));
}

// Why a ladder may not be written at path before anything is read or
// made: a link someone else could have planted, or a folder that is not
// the person's own.
std::string placeProblem(const char* path) {
    std::string planted = plantedLinkProblem(path);
    return planted.empty() ? ladderFolderProblem(path) : planted;
}

// Writes a ladder file by the rules of every save: no link someone else
// could have planted is followed, the person's folders are theirs (and
// made, private, at the first save), the file is read again under the
// lock, temporaries of killed saves go, and the file is replaced or, where
// it must be, rewritten in place. image gets what was written (or would
// have been) and *rest what follows it from a file (null for none);
// false with *problem when nothing was written. The rest copied into a
// rescue comes from a file kept open: it must be used before the next load.
bool writeLadder(const char* path, const std::vector<uint8_t>* bytes, bool whole, std::vector<uint8_t>* image,
                 const FileRest** rest, std::string* problem, LadderSave* result) {
    auto own = [&] {
        *rest = nullptr;
        *image = bytes != nullptr ? *bytes : tableImage(rest);
    };
    if (std::string refused = placeProblem(path); !refused.empty()) {
        own();
        *problem = refused;
        return false;
    }
    std::string folder = folderOf(path);
    if (folder == userDataFolder() && !makePrivateFolders(folder)) {
        int failure = errno;
        own();
        *problem = folder + ": " + std::strerror(failure);
        return false;
    }
    // Made or not, the folders are looked at again: one may have been put
    // in their place meanwhile.
    if (std::string refused = ladderFolderProblem(path); !refused.empty()) {
        own();
        *problem = refused;
        return false;
    }
    std::string lockProblem;
    FileLock lock = lockFileOf(path, LockWait{lockWaitMs, hurriedLockWaitMs, ladderState.hurry}, &lockProblem);
    const size_t stepBytes = size_t{ladderMaxStep} * ladderRecordSize;
    // The steps only; what follows them is copied from the file itself.
    FileBytes& now = ladderState.readAgain;
    now = readFileHead(path, stepBytes, stepBytes + ladderSurplusLimit);
    *rest = nullptr;
    *image = bytes != nullptr ? *bytes : imageToWrite(path, now, whole, result, rest);
    removeStaleTemporaries(path);
    bool written = false;
    if (now.partial) {
        *problem = textFormat(tr("it cannot be read again (%s), so rewriting it could lose data"), now.problem.c_str());
    } else {
        written = writeFileBytes(path, *image, now.complete ? &now.bytes : nullptr, problem, *rest, &now.rest);
    }
    bool locked = lock.held;
    unlockFile(&lock);
    // Only a save that wrote can have raced another one.
    if (written && !locked)
        result->messages.push_back(
            textFormat(tr("%s: could not be locked (%s), so another instance may have saved it at the same time"),
                       shownText(path).c_str(), shownText(lockProblem, 400).c_str()));
    return written;
}

// A save of the table: force writes it whole; keepCopy rescues it when
// the file cannot be written.
LadderSave saveTable(const char* path, bool force, bool keepCopy) {
    LadderSave result;
    if (!ladderState.table.changed && !force) return result;
    if (ladderState.loadedPartly) {
        const FileRest* rest = nullptr;
        std::vector<uint8_t> own = tableImage(&rest);
        rescue(path, own, rest,
               textFormat(tr("it was not read completely (%s), so rewriting it would lose data"),
                          ladderState.loadProblem.c_str()),
               keepCopy, &result);
        return result;
    }
    std::vector<uint8_t> image;
    const FileRest* rest = nullptr;
    std::string problem;
    result.wrote = writeLadder(path, nullptr, force, &image, &rest, &problem, &result);
    if (!result.wrote) {
        // The lock's note, if any, is about a write that did not happen.
        rescue(path, image, rest, problem, keepCopy, &result);
    } else if (path == ladderState.filePath) {
        dropFatalRescue();
    }
    return result;
}

// What a deadly signal would rescue (storage/fatal_rescue.h), prepared from
// the table as committed now.
void prepareCrashRescue() {
    const LadderTable& t = ladderState.table;
    if (!t.changed) {
        dropFatalRescue();
        return;
    }
    // The surplus stays in the table, and the rest in its open file, which
    // nothing changes until the next load: the handler reads them there
    // rather than from a second copy.
    const FileRest& rest = ladderState.loadedRest;
    prepareFatalRescue(stepsImage(t, !t.surplus.empty() || rest.size > 0), t.surplus.data(), t.surplus.size(),
                       absoluteLadderPath(ladderPath()),
                       FatalRescueRest{rest.file ? rest.file->fd() : -1, rest.offset, rest.size});
}

}  // namespace

void resetLadder() {
    dropFatalRescue();
    // The file named on the command line stays; a file only chosen goes,
    // so the next start chooses again.
    LadderState fresh;
    if (ladderState.pathNamed) {
        fresh.filePath = std::move(ladderState.filePath);
        fresh.pathNamed = true;
    }
    ladderState = std::move(fresh);
}

void setLadderSaveHurry(bool (*hurry)()) { ladderState.hurry = hurry; }

bool loadLadderFile(const char* path, std::string* error) {
    const size_t stepBytes = size_t{ladderMaxStep} * ladderRecordSize;
    return loadLadderBytes(readFileHead(path, stepBytes, stepBytes + ladderSurplusLimit), path, error);
}

bool loadLadderBytes(FileBytes file, const std::string& name, std::string* error) {
    // The table shows exactly this file, whatever was loaded before; the
    // changed flag stays as it was.
    LadderState& st = ladderState;
    dropFatalRescue();
    char cwd[4096];
    st.loadFolder = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
    bool changed = st.table.changed;
    const size_t stepBytes = size_t{ladderMaxStep} * ladderRecordSize;
    // The steps are decoded from the bytes before what follows them: a
    // file's rest stays on disk (readFileHead), bytes read past step 31 from
    // a pipe become the table's surplus without a copy.
    const size_t steps = std::min(file.bytes.size(), stepBytes);
    st.table = decodeLadder(file.bytes.data(), steps);
    st.table.changed = changed;
    st.loadedTable = ladderSteps(st.table);
    st.loadedSteps.assign(file.bytes.begin(), file.bytes.begin() + static_cast<long>(steps));
    file.bytes.erase(file.bytes.begin(), file.bytes.begin() + static_cast<long>(steps));
    st.table.surplus = std::move(file.bytes);
    st.loadedRest = std::move(file.rest);
    st.loadedFound = file.found;
    st.loaded = true;
    st.loadedPartly = file.partial;
    st.loadProblem = file.problem;
    if (!file.complete && error != nullptr)
        *error = textFormat(tr("%s: cannot read the ladder: %s"), shownText(name).c_str(), file.problem.c_str());
    return file.complete;
}

LadderSave saveLadderFile(const char* path, bool force) { return saveTable(path, force, !force); }

LadderSave saveLadderBytes(const char* path, const std::vector<uint8_t>& bytes) {
    LadderSave result;
    std::vector<uint8_t> image;
    const FileRest* rest = nullptr;
    std::string problem;
    result.wrote = writeLadder(path, &bytes, true, &image, &rest, &problem, &result);
    if (!result.wrote) rescue(path, image, rest, problem, false, &result);
    return result;
}

LadderSave restoreLadder(const FileBytes& kept, const std::string& keptName, const char* path) {
    LadderSave result;
    result.saved = false;
    if (!kept.complete) {
        result.messages.push_back(
            textFormat(tr("%s: cannot read the ladder: %s"), shownText(keptName).c_str(), kept.problem.c_str()));
        return result;
    }
    if (ladderLooksLikeText(kept.bytes)) {
        result.messages.push_back(
            textFormat(tr("%s: holds text, not a ladder file; a text table is made into one with \"domrek-tab make\""),
                       shownText(keptName).c_str()));
        return result;
    }
    // Refused before the file is even read, as at a save.
    if (std::string refused = placeProblem(path); !refused.empty()) {
        result.messages.push_back(textFormat(tr("%s: cannot write the ladder: %s"), shownText(path).c_str(), refused.c_str()));
        return result;
    }
    // The file as it is now is what the rescued ladder replaces; another
    // instance saving it meanwhile is merged with, as at every save.
    std::string error;
    if (!loadLadderFile(path, &error) && ladderState.loadedPartly) {
        result.messages.push_back(textFormat(tr("%s, so writing over it could lose data"), error.c_str()));
        return result;
    }
    dropFatalRescue();
    LadderTable rescued = decodeLadder(kept.bytes);
    rescued.changed = true;
    ladderState.table = std::move(rescued);
    return saveTable(path, false, false);
}

void setLadderPath(const char* file) {
    ladderState.pathNamed = file != nullptr && *file != '\0';
    ladderState.filePath = ladderState.pathNamed ? file : ladderFileName;
}

void chooseLadderPath() {
    if (!ladderState.pathNamed) ladderState.filePath = defaultLadderPath();
}

const char* ladderPath() { return ladderState.filePath.c_str(); }

void loadLadder() { loadLadderFile(ladderPath()); }

LadderSave saveLadder() { return saveLadderFile(ladderPath(), false); }

bool ladderFileFound() { return ladderState.loadedFound; }

bool ladderFileIsText(const char* path, std::string* error) {
    // The bytes at load are the steps' and then what follows them, on disk
    // or in the table.
    const std::vector<uint8_t>& surplus = ladderState.table.surplus;
    if (!ladderState.loadedFound || !ladderLooksLikeText(ladderState.loadedSteps) ||
        !fileRestLooksLikeText(ladderState.loadedRest) || (!surplus.empty() && !ladderLooksLikeText(surplus)))
        return false;
    if (error != nullptr)
        *error = textFormat(tr("%s: holds text, not a ladder file; to make one from a text table, keep the table under "
                               "another name and run: domrek-tab make TABLE %s"),
                            shownText(path).c_str(), shellQuoted(path).c_str());
    return true;
}

bool ladderLoaded() { return ladderState.loaded; }

std::string ladderReadProblem(const char* path) {
    std::string planted = plantedLinkProblem(path);
    if (!planted.empty() || folderOf(path) != userDataFolder()) return planted;
    // Nothing there is nothing false to read: the save says what it must.
    struct stat st;
    if (lstat(path, &st) != 0 && errno == ENOENT) return "";
    return dataFolderProblem();
}

std::string absoluteLadderPath(const char* path) {
    if (path[0] == '/') return path;
    char cwd[4096];
    std::string folder = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ladderState.loadFolder;
    if (folder.empty()) return "";
    return folder + (folder == "/" ? "" : "/") + path;
}


void installLadder(const LadderTable& value) {
    resetLadder();
    ladderState.table = value;
    ladderState.loadedTable = ladderSteps(value);
    ladderState.loadedSteps = encodeLadder(value);
    ladderState.loadedSteps.resize(ladderState.loadedSteps.size() - value.surplus.size());
    ladderState.loadedFound = true;
    ladderState.loaded = true;
}

void setLadderSteps(const std::vector<LadderStep>& steps) {
    resetLadder();
    ladderState.table = ladderFromSteps(steps);
}

const LadderTable& currentLadder() { return ladderState.table; }

void commitLadder(const LadderTable& edited) {
    takeSteps(ladderState.table, edited);
    // From now on a crash keeps this ladder in a rescue file.
    prepareCrashRescue();
}

int ladderCount() { return ladderState.table.stepCount; }

bool ladderChanged() { return ladderState.table.changed; }

size_t ladderSurplusSize() { return ladderState.loadedRest.size + ladderState.table.surplus.size(); }

float ladderDiscount(int step) { return stepDiscount(ladderState.table, step); }

int ladderNextStep(int step, int claims) { return stepNext(ladderState.table, step, claims); }

void setLadderDiscount(int step, float percent) { setStepDiscount(ladderState.table, step, percent); }

void setLadderNextStep(int step, int claims, int next) { setStepNext(ladderState.table, step, claims, next); }

void setLadderCount(int count) { setStepCount(ladderState.table, count); }
