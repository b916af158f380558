// The ladder as a value: one table of up to 31 steps and its byte form, the
// 12-byte little-endian records of "domrek.tab". Nothing here touches a file
// or the process-wide ladder, so the calculator, the tool and the tests all
// read and write the same format through the same two functions.
#pragma once

#include <cstddef>
#include <cstdint>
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

constexpr int ladderRecordSize = 12;
constexpr int ladderMaxStep = 31;

// The table a file of these bytes holds: one step per whole record up to
// step 31 (a trailing piece shorter than a record is no step), and every
// byte after step 31 as surplus. Nothing is marked changed.
LadderTable decodeLadder(const uint8_t* bytes, size_t size);
inline LadderTable decodeLadder(const std::vector<uint8_t>& bytes) { return decodeLadder(bytes.data(), bytes.size()); }

// The file image of a table: its steps in order, then the surplus. With a
// surplus all 31 steps are written, so the surplus keeps its place.
std::vector<uint8_t> encodeLadder(const LadderTable& table);

// A step's values in a table. A step outside 0..31 reads as the empty step;
// claim counts of 3 or more share the last next step. Setting a step outside
// 1..31 does nothing; setting one past the step count raises the count, and
// a value that differs marks the table changed.
float stepDiscount(const LadderTable& table, int step);
int stepNext(const LadderTable& table, int step, int claims);
void setStepDiscount(LadderTable& table, int step, float percent);
void setStepNext(LadderTable& table, int step, int claims, int next);
// Makes the table count steps (cut to 0..31). Steps dropped off the end
// are cleared, so a step added later starts empty; a count that differs
// marks the table changed.
void setStepCount(LadderTable& table, int count);

// The table without its surplus: the steps, their count and the changed
// flag, for code that works on the steps alone and need not copy a large
// file's tail.
LadderTable ladderSteps(const LadderTable& table);

// Gives table the length and every value of edited that differs from its
// own, value by value, by the rule of the setters above: a discount is
// stored only where it differs as a float (so -0 over 0 changes nothing, a
// NaN always does), and the changed flag is set only by a real change. The
// surplus of table stays, and edited's is not looked at. This is how an
// edited copy goes back into the ladder it was taken from.
void takeSteps(LadderTable& table, const LadderTable& edited);

// Whether no step was ever given a value: every discount and next step of
// every slot is zero, however many steps the table counts (a visit to the
// ladder editor that changes nothing counts 20 steps of nothing).
bool ladderIsEmpty(const LadderTable& table);

// A table holding exactly these steps (steps[k] is step k + 1, at most 31).
LadderTable ladderFromSteps(const std::vector<LadderStep>& steps);

// The same value, bit for bit (a NaN discount equals the same NaN).
bool sameStep(const LadderStep& a, const LadderStep& b);
bool sameDiscount(float a, float b);

// Applies what changed from base to mine onto theirs: every discount and
// next step whose bits differ between base and mine takes mine's value, all
// else stays as theirs holds it. The step count is theirs, or mine's where
// mine has another length than base, raised to cover every step mine
// changed within its own length. Steps whose changed
// values theirs had also changed away from base go to *alsoChanged.
LadderTable mergeLadder(const LadderTable& base, const LadderTable& mine, const LadderTable& theirs,
                        std::vector<int>* alsoChanged);
