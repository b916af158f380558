// The bonus/malus ladder: one process-wide table of up to 31 steps, read
// from "domrek.tab" at start and written back at the end when changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One step, stored in the file as 12 little-endian bytes.
struct LadderStep {
    float discountPercent;
    int16_t nextStep[4];  // after 0, 1, 2, 3 or more claims
};

struct LadderTable {
    LadderStep stepSlots[32];  // slot s holds step s; slot 0 stays zero
    int stepCount;
    bool changed;
    // Records after step 31, kept byte for byte and written back after it.
    std::vector<uint8_t> surplus;
};

constexpr const char* ladderFileName = "domrek.tab";
constexpr int ladderRecordSize = 12;
constexpr int ladderMaxStep = 31;
// The most bytes after step 31 that are read and kept. A longer file is not
// rewritten, since its tail could not be written back.
constexpr size_t ladderSurplusLimit = size_t{16} << 20;

// The file loadLadder and saveLadder use: "domrek.tab" in the current
// folder unless the user named another.
void setLadderPath(const char* path);
const char* ladderPath();

// Reads the ladder file. A missing or unreadable file gives an empty ladder.
void loadLadder();
// Writes the table to the ladder file if it changed. False when the save
// failed; the old file is then left as it was and *error says why.
bool saveLadder(std::string* error = nullptr);

// The same for any file. Loading returns false (and says why) when the file
// was not read completely, including when it does not exist; the table then
// holds the steps that could be read. Saving with force writes even an
// unchanged table.
bool loadLadderFile(const char* path, std::string* error = nullptr);
bool saveLadderFile(const char* path, bool force, std::string* error = nullptr);
// Back to the start: every slot zero, no steps, nothing changed, no surplus.
void resetLadder();
bool ladderChanged();
// Bytes kept from after step 31 of the file loaded last.
size_t ladderSurplusSize();

int ladderCount();
float ladderDiscount(int step);
int ladderNextStep(int step, int claims);
void setLadderDiscount(int step, float percent);
void setLadderNextStep(int step, int claims, int next);
