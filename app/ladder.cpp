#include "app/ladder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/file_bytes.h"

namespace {

LadderTable table{};
std::string filePath = ladderFileName;
// The file loaded last could not be read to its end, so writing the table
// over it would lose whatever was not read.
bool loadedPartly = false;
std::string loadProblem;

bool isStep(int step) { return step >= 0 && step <= ladderMaxStep; }
// Slot 0 is never written, so it keeps reading as the empty step.
bool isSettableStep(int step) { return step >= 1 && step <= ladderMaxStep; }

// Claim counts of 3 or more share element 3; a negative count (no caller
// passes one) is read as a claim-free year rather than outside the array.
int claimsIndex(int claims) {
    if (claims < 0) return 0;
    return claims > 3 ? 3 : claims;
}

uint32_t readLe32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

int16_t readLe16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

void writeLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void writeLe16(uint8_t* p, int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

LadderStep decodeStep(const uint8_t* record) {
    LadderStep s;
    s.discountPercent = std::bit_cast<float>(readLe32(record));
    for (int i = 0; i < 4; ++i) s.nextStep[i] = readLe16(record + 4 + 2 * i);
    return s;
}

void encodeStep(const LadderStep& s, uint8_t* record) {
    writeLe32(record, std::bit_cast<uint32_t>(s.discountPercent));
    for (int i = 0; i < 4; ++i) writeLe16(record + 4 + 2 * i, s.nextStep[i]);
}

void raiseCount(int step) {
    if (step > table.stepCount) table.stepCount = step;
}

// The file image: the steps in order, then the bytes kept from after step
// 31. With such bytes all 31 steps are written, so they keep their place.
std::vector<uint8_t> fileImage() {
    int records = table.surplus.empty() ? table.stepCount : ladderMaxStep;
    std::vector<uint8_t> bytes(static_cast<size_t>(records) * ladderRecordSize);
    for (int step = 1; step <= records; ++step)
        encodeStep(table.stepSlots[step], bytes.data() + (step - 1) * ladderRecordSize);
    bytes.insert(bytes.end(), table.surplus.begin(), table.surplus.end());
    return bytes;
}

}  // namespace

void resetLadder() {
    table = LadderTable{};
    loadedPartly = false;
    loadProblem.clear();
}

bool loadLadderFile(const char* path, std::string* error) {
    // The table shows exactly this file, whatever was loaded before; the
    // changed flag stays as it was.
    bool changed = table.changed;
    table = LadderTable{};
    table.changed = changed;

    const size_t stepBytes = size_t{ladderMaxStep} * ladderRecordSize;
    FileBytes file = readFileBytes(path, stepBytes + ladderSurplusLimit);
    loadedPartly = file.partial;
    loadProblem = file.problem;

    // A trailing piece shorter than a record is no step. Past step 31 every
    // byte, a trailing piece included, is kept to be written back.
    size_t records = std::min(file.bytes.size(), stepBytes) / ladderRecordSize;
    for (size_t k = 0; k < records; ++k) table.stepSlots[k + 1] = decodeStep(file.bytes.data() + k * ladderRecordSize);
    table.stepCount = static_cast<int>(records);
    if (file.bytes.size() > stepBytes) table.surplus.assign(file.bytes.begin() + stepBytes, file.bytes.end());

    if (!file.complete && error != nullptr) *error = std::string(path) + ": cannot read the ladder: " + file.problem;
    return file.complete;
}

bool saveLadderFile(const char* path, bool force, std::string* error) {
    if (!table.changed && !force) return true;
    std::string problem;
    if (loadedPartly) {
        problem = "it was not read completely (" + loadProblem + "), so rewriting it would lose data";
    } else if (replaceFileBytes(path, fileImage(), &problem)) {
        return true;
    }
    if (error != nullptr) *error = std::string(path) + ": cannot write the ladder: " + problem;
    return false;
}

void setLadderPath(const char* file) { filePath = file != nullptr && *file != '\0' ? file : ladderFileName; }

const char* ladderPath() { return filePath.c_str(); }

void loadLadder() { loadLadderFile(ladderPath()); }

bool saveLadder(std::string* error) { return saveLadderFile(ladderPath(), false, error); }

int ladderCount() { return table.stepCount; }

bool ladderChanged() { return table.changed; }

size_t ladderSurplusSize() { return table.surplus.size(); }

float ladderDiscount(int step) { return isStep(step) ? table.stepSlots[step].discountPercent : 0.0f; }

int ladderNextStep(int step, int claims) {
    return isStep(step) ? table.stepSlots[step].nextStep[claimsIndex(claims)] : 0;
}

void setLadderDiscount(int step, float percent) {
    if (!isSettableStep(step)) return;
    raiseCount(step);
    float& stored = table.stepSlots[step].discountPercent;
    // A float comparison, as the editor means it: NaN never equals, so
    // storing NaN always counts as a change.
    if (stored != percent) {
        stored = percent;
        table.changed = true;
    }
}

void setLadderNextStep(int step, int claims, int next) {
    if (!isSettableStep(step)) return;
    raiseCount(step);
    int16_t& stored = table.stepSlots[step].nextStep[claimsIndex(claims)];
    if (stored != next) {
        // Kept as 16 bits, as the file holds it.
        stored = static_cast<int16_t>(next);
        table.changed = true;
    }
}
