#include "storage/ladder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/ladder_check.h"
#include "core/ladder_text.h"
#include "core/message_text.h"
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
    // Whatever follows step 31 is not read: it stays on disk, the file kept
    // open, and a save carries it into the new file, so a large file costs
    // no memory.
    LadderTable loadedTable{};
    std::vector<uint8_t> loadedSteps;
    FileRest loadedRest;
    bool loadedFound = false;
    bool loaded = false;
    std::string filePath = ladderFileName;
    bool pathNamed = false;
    // The file loaded last could not be read to its end, so writing the
    // table over it would lose whatever was not read.
    bool loadedPartly = false;
    std::string loadProblem;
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

std::string stepList(const std::vector<int>& steps) {
    std::string text;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) text += i + 1 == steps.size() ? " and " : ", ";
        text += std::to_string(steps[i]);
    }
    return text;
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
        result->messages.push_back(shownText(path) + ": " + (alsoChanged.size() == 1 ? "step " : "steps ") +
                                   stepList(alsoChanged) +
                                   " also changed in the file since the start; this session's values were kept");
    return stepsImage(merged, followed);
}

// The save failed: keeps the ladder in a rescue file and says where. A
// whole table written on request comes from somewhere the caller still has,
// so only the session's own edits are rescued.
void rescue(const char* path, const std::vector<uint8_t>& image, const FileRest* rest, const std::string& problem,
            bool force, LadderSave* result) {
    result->saved = false;
    result->messages.push_back(shownText(path) + ": cannot write the ladder: " + problem);
    if (force) return;
    std::string rescueProblem;
    std::string kept = keepRescueCopy(image, &rescueProblem, rest);
    if (kept.empty()) {
        // The last place left is this message: the table as text, which
        // "domrek-tab make" turns back into the file.
        result->messages.push_back("the ladder could not be kept in a file anywhere else either (" + rescueProblem +
                                   "); unless you keep the table below, this session's changes are lost.");
        result->messages.push_back(
            "To put it back, save the lines from \"# Ladder\" on as a text file and run: "
            "domrek-tab make TEXTFILE " +
            shellQuoted(absolutePath(path)));
        std::string text = formatLadderText(decodeLadder(image), path);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        result->messages.push_back(text);
        return;
    }
    result->messages.push_back("this session's ladder is kept in " + shownText(kept, 400));
    // cp would write through a planted link: it goes first, where the
    // folder lets the user remove it, and otherwise nothing is copied.
    std::string destination = shellQuoted(absolutePath(path));
    std::string removeLink = plantedLinkProblem(path).empty() ? "" : "rm -f " + destination + " && ";
    result->messages.push_back("to put it back: " + removeLink + "cp " + shellQuoted(kept) + " " + destination +
                               " (\"domrek-tab show\" shows it)");
}

}  // namespace

void resetLadder() {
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
    if (!file.complete && error != nullptr) *error = shownText(name) + ": cannot read the ladder: " + file.problem;
    return file.complete;
}

LadderSave saveLadderFile(const char* path, bool force) {
    LadderSave result;
    if (!ladderState.table.changed && !force) return result;
    const FileRest* ownRest = nullptr;
    const std::vector<uint8_t> own = tableImage(&ownRest);
    if (ladderState.loadedPartly) {
        rescue(path, own, ownRest,
               "it was not read completely (" + ladderState.loadProblem + "), so rewriting it would lose data", force,
               &result);
        return result;
    }
    // A link someone else could have planted is not even read again: what
    // it leads to is no ladder to merge with, and is never written.
    if (std::string planted = plantedLinkProblem(path); !planted.empty()) {
        rescue(path, own, ownRest, planted, force, &result);
        return result;
    }
    // The person's own ladder is made, folders and all, at its first save.
    std::string personal = personalLadderPath();
    if (!personal.empty() && personal == path) {
        std::string folder = folderOf(personal);
        if (!makePrivateFolders(folder)) {
            int failure = errno;
            rescue(path, own, ownRest, folder + ": " + std::strerror(failure), force, &result);
            return result;
        }
    }
    std::string lockProblem;
    FileLock lock = lockFileOf(path, LockWait{lockWaitMs, hurriedLockWaitMs, ladderState.hurry}, &lockProblem);
    const size_t stepBytes = size_t{ladderMaxStep} * ladderRecordSize;
    FileBytes now = readFileHead(path, stepBytes, stepBytes + ladderSurplusLimit);
    const FileRest* rest = nullptr;
    std::vector<uint8_t> image = imageToWrite(path, now, force, &result, &rest);
    removeStaleTemporaries(path);
    std::string problem;
    bool written = false;
    if (now.partial) {
        problem = "it cannot be read again (" + now.problem + "), so rewriting it could lose data";
    } else {
        written = writeFileBytes(path, image, now.complete ? &now.bytes : nullptr, &problem, rest);
    }
    bool locked = lock.held;
    unlockFile(&lock);
    result.wrote = written;
    if (!written) rescue(path, image, rest, problem, force, &result);
    // Only a save that wrote can have raced another one.
    if (written && !locked)
        result.messages.push_back(shownText(path) + ": could not be locked (" + shownText(lockProblem, 400) +
                                  "), so another instance may have saved it at the same time");
    return result;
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
    // The bytes at load are the steps' and then what follows on disk.
    const std::vector<uint8_t>& surplus = ladderState.table.surplus;
    if (!ladderState.loadedFound || !ladderLooksLikeText(ladderState.loadedSteps) ||
        !fileRestLooksLikeText(ladderState.loadedRest) || (!surplus.empty() && !ladderLooksLikeText(surplus)))
        return false;
    if (error != nullptr)
        *error = shownText(path) +
                 ": holds text, not a ladder file; to make one from a text table, keep the table under another "
                 "name and run: domrek-tab make TABLE " +
                 shellQuoted(path);
    return true;
}

bool ladderLoaded() { return ladderState.loaded; }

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

void commitLadder(const LadderTable& edited) { takeSteps(ladderState.table, edited); }

int ladderCount() { return ladderState.table.stepCount; }

bool ladderChanged() { return ladderState.table.changed; }

size_t ladderSurplusSize() { return ladderState.loadedRest.size + ladderState.table.surplus.size(); }

float ladderDiscount(int step) { return stepDiscount(ladderState.table, step); }

int ladderNextStep(int step, int claims) { return stepNext(ladderState.table, step, claims); }

void setLadderDiscount(int step, float percent) { setStepDiscount(ladderState.table, step, percent); }

void setLadderNextStep(int step, int claims, int next) { setStepNext(ladderState.table, step, claims, next); }

void setLadderCount(int count) { setStepCount(ladderState.table, count); }
