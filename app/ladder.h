// The bonus/malus ladder: one process-wide table of up to 31 steps, read
// from "domrek.tab" at start and written back at the end when changed.
#pragma once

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

void loadLadder();
// Writes the table if it changed. False when the save failed; the old file
// is then left as it was and *error says why.
bool saveLadder(std::string* error = nullptr);
int ladderCount();
float ladderDiscount(int step);
int ladderNextStep(int step, int claims);
void setLadderDiscount(int step, float percent);
void setLadderNextStep(int step, int claims, int next);
