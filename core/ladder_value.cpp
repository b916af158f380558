/*
 * Converts ladder tables to and from their byte records, edits them and merges two edited copies
 * of one original. Decoding shifts record k into slot k + 1, and encoding undoes that shift.
 * Rebuilding a table from a list and copying edits back both run through the single-value setters,
 * so the step count and the changed flag follow one rule. Merging writes its result directly and
 * compares bits, where the discount setter compares floats.
 */
#include "core/ladder_value.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace {

uint32_t readLe32(const uint8_t* p) {
    // Each byte is widened before its shift, because a plain int shifted by 24 could run into the
    // sign bit. Bytes 00 00 20 41 give 0x41200000, which as a float is 10.0.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Passing through uint16_t keeps the bit pattern, so FF FF reads as -1 and not 65535.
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
    // The next steps lie at offsets 4, 6, 8 and 10, which fills the 12-byte record.
    for (int i = 0; i < 4; ++i) s.nextStep[i] = readLe16(record + 4 + 2 * i);
    return s;
}

void encodeStep(const LadderStep& s, uint8_t* record) {
    writeLe32(record, std::bit_cast<uint32_t>(s.discountPercent));
    for (int i = 0; i < 4; ++i) writeLe16(record + 4 + 2 * i, s.nextStep[i]);
}

// Takes mine's value where it differs from base; true when theirs had
// changed the same value too.
template <typename T, typename Same>
bool applyOne(const T& base, const T& mine, const T& theirs, T* merged, Same same) {
    // merged already holds theirs' value, so returning here leaves that in place.
    if (same(base, mine)) return false;
    *merged = mine;
    // Also true when both sides made the same change: base 5, mine 7, theirs 7 is reported.
    return !same(base, theirs);
}

}  // namespace

LadderTable decodeLadder(const uint8_t* bytes, size_t size) {
    LadderTable table{};
    const size_t stepBytes = size_t{ladderMaxStep} * ladderRecordSize;
    // Whole records only: 30 bytes give 2 steps and the last 6 bytes are dropped, while 400 bytes
    // give 31 steps and 28 bytes of surplus.
    size_t records = std::min(size, stepBytes) / ladderRecordSize;
    for (size_t k = 0; k < records; ++k) table.stepSlots[k + 1] = decodeStep(bytes + k * ladderRecordSize);
    table.stepCount = static_cast<int>(records);
    if (size > stepBytes) table.surplus.assign(bytes + stepBytes, bytes + size);
    return table;
}

std::vector<uint8_t> encodeLadder(const LadderTable& table) {
    // stepCount is a public field, so the clamp keeps a stray value from indexing past slot 31 or
    // turning into a huge size.
    int records = table.surplus.empty() ? std::clamp(table.stepCount, 0, ladderMaxStep) : ladderMaxStep;
    std::vector<uint8_t> bytes(static_cast<size_t>(records) * ladderRecordSize);
    for (int step = 1; step <= records; ++step)
        encodeStep(table.stepSlots[step], bytes.data() + (step - 1) * ladderRecordSize);
    bytes.insert(bytes.end(), table.surplus.begin(), table.surplus.end());
    return bytes;
}

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself, which == would not.
bool sameDiscount(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

bool sameStep(const LadderStep& a, const LadderStep& b) {
    if (!sameDiscount(a.discountPercent, b.discountPercent)) return false;
    return std::equal(a.nextStep, a.nextStep + 4, b.nextStep);
}

LadderTable mergeLadder(const LadderTable& base, const LadderTable& mine, const LadderTable& theirs,
                        std::vector<int>* alsoChanged) {
    LadderTable merged = theirs;
    merged.changed = true;
    // A length set in this session (steps added or removed) is kept.
    int count = mine.stepCount != base.stepCount ? mine.stepCount : theirs.stepCount;
    // All 31 slots are compared, whatever the counts, so steps that mine removed carry their
    // cleared values over theirs.
    for (int step = 1; step <= ladderMaxStep; ++step) {
        const LadderStep& b = base.stepSlots[step];
        const LadderStep& m = mine.stepSlots[step];
        const LadderStep& t = theirs.stepSlots[step];
        LadderStep& out = merged.stepSlots[step];
        bool conflict =
            applyOne(b.discountPercent, m.discountPercent, t.discountPercent, &out.discountPercent, sameDiscount);
        // The |= evaluates its right side every time; a short-circuiting || would skip mine's
        // remaining changes after the first conflict.
        for (int c = 0; c < 4; ++c)
            conflict |= applyOne(b.nextStep[c], m.nextStep[c], t.nextStep[c], &out.nextStep[c],
                                 [](int16_t x, int16_t y) { return x == y; });
        // If theirs shrank to 3 steps while mine, still 5 long, changed step 4, the count becomes
        // 4. The bound on mine's length stops slots cleared by mine's own shortening from raising
        // the count again.
        if (!sameStep(b, m) && step <= mine.stepCount) count = std::max(count, step);
        if (conflict && alsoChanged != nullptr) alsoChanged->push_back(step);
    }
    merged.stepCount = count;
    return merged;
}

namespace {

bool isStep(int step) { return step >= 0 && step <= ladderMaxStep; }
// Slot 0 is never written, so it keeps reading as the empty step.
bool isSettableStep(int step) { return step >= 1 && step <= ladderMaxStep; }

// Claim counts of 3 or more share element 3; a negative count (no caller
// passes one) is read as a claim-free year rather than outside the array.
int claimsIndex(int claims) {
    if (claims < 0) return 0;
    return claims > 3 ? 3 : claims;
}

// Leaves the changed flag alone: storing 0 at step 20 of an empty table gives a count of 20 with
// nothing marked changed.
void raiseCount(LadderTable& table, int step) {
    if (step > table.stepCount) table.stepCount = step;
}

}  // namespace

float stepDiscount(const LadderTable& table, int step) {
    return isStep(step) ? table.stepSlots[step].discountPercent : 0.0f;
}

int stepNext(const LadderTable& table, int step, int claims) {
    return isStep(step) ? table.stepSlots[step].nextStep[claimsIndex(claims)] : 0;
}

void setStepDiscount(LadderTable& table, int step, float percent) {
    if (!isSettableStep(step)) return;
    raiseCount(table, step);
    float& stored = table.stepSlots[step].discountPercent;
    // A float comparison, as the editor means it: NaN never equals, so
    // storing NaN always counts as a change.
    if (stored != percent) {
        stored = percent;
        table.changed = true;
    }
}

void setStepNext(LadderTable& table, int step, int claims, int next) {
    if (!isSettableStep(step)) return;
    raiseCount(table, step);
    int16_t& stored = table.stepSlots[step].nextStep[claimsIndex(claims)];
    if (stored != next) {
        // Kept as 16 bits, as the file holds it.
        stored = static_cast<int16_t>(next);
        table.changed = true;
    }
}

void setStepCount(LadderTable& table, int count) {
    count = std::clamp(count, 0, ladderMaxStep);
    if (count == table.stepCount) return;
    // This runs when the table grows as well, so going from 3 to 5 steps clears slots 4 and up.
    for (int step = count + 1; step <= ladderMaxStep; ++step) table.stepSlots[step] = LadderStep{};
    table.stepCount = count;
    table.changed = true;
}

LadderTable ladderSteps(const LadderTable& table) {
    LadderTable steps{};
    std::copy(std::begin(table.stepSlots), std::end(table.stepSlots), steps.stepSlots);
    steps.stepCount = table.stepCount;
    steps.changed = table.changed;
    return steps;
}

void takeSteps(LadderTable& table, const LadderTable& edited) {
    // The length goes first: it clears dropped or newly added slots, and the values are then
    // written over them.
    setStepCount(table, edited.stepCount);
    // The count is at most 31 once set; the bound says so to the compiler.
    for (int step = 1; step <= table.stepCount && step <= ladderMaxStep; ++step) {
        const LadderStep& from = edited.stepSlots[step];
        // The bit test keeps an identical NaN from reaching the setter, which would count it as a
        // change. A -0.0 over 0.0 passes this test but is stopped by the setter's float
        // comparison.
        if (!sameDiscount(from.discountPercent, stepDiscount(table, step)))
            setStepDiscount(table, step, from.discountPercent);
        for (int c = 0; c < 4; ++c)
            if (from.nextStep[c] != stepNext(table, step, c)) setStepNext(table, step, c, from.nextStep[c]);
    }
}

LadderTable ladderFromSteps(const std::vector<LadderStep>& steps) {
    LadderTable table{};
    int step = 0;
    for (const LadderStep& s : steps) {
        if (++step > ladderMaxStep) break;
        // Called for zero values too, since it raises the count: three all-zero steps give a table
        // of length 3, still unchanged.
        setStepDiscount(table, step, s.discountPercent);
        for (int c = 0; c < 4; ++c) setStepNext(table, step, c, s.nextStep[c]);
    }
    return table;
}

// The surplus is not consulted, so a table holding nothing but surplus counts as empty. A NaN
// discount differs from zero and makes it non-empty.
bool ladderIsEmpty(const LadderTable& table) {
    for (const LadderStep& s : table.stepSlots) {
        // -0.0 is a zero discount too: it gives the same premium.
        if (s.discountPercent != 0.0f) return false;
        for (int16_t next : s.nextStep)
            if (next != 0) return false;
    }
    return true;
}
