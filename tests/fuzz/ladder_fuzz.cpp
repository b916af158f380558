// Any bytes as "domrek.tab": decoding never fails badly, encoding gives the
// same bytes back (whole records up to step 31, everything after it), the
// claim projection over the decoded ladder matches one worked out here
// straight from the raw bytes, for steps inside and outside the table, and
// merging a session's changes keeps exactly those changes and nothing else.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ladder_value.h"
#include "core/premium.h"

namespace {

const uint8_t* input;
size_t inputSize;

// The record of step s in the input, or null: step 0, steps past 31 and
// steps without a whole record read as the empty step.
const uint8_t* recordOf(int step) {
    if (step < 1 || step > ladderMaxStep) return nullptr;
    size_t at = static_cast<size_t>(step - 1) * ladderRecordSize;
    return at + ladderRecordSize <= inputSize ? input + at : nullptr;
}

double discountOf(int step) {
    const uint8_t* r = recordOf(step);
    if (r == nullptr) return 0.0;
    uint32_t bits = uint32_t{r[0]} | uint32_t{r[1]} << 8 | uint32_t{r[2]} << 16 | uint32_t{r[3]} << 24;
    return std::bit_cast<float>(bits);
}

int nextOf(int step, int claims) {
    const uint8_t* r = recordOf(step);
    if (r == nullptr) return 0;
    const uint8_t* p = r + 4 + 2 * claims;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

// The extra premium of c claims through year 13 and its interest-corrected
// sum, following the four paths year by year.
void expectedProjection(double gross, int step, double rate, double through13[3], double corrected[3]) {
    int cur[4];
    double cum[4] = {};
    double corr[4] = {};
    double factor = 1.0;
    for (int p = 0; p < 4; ++p) cur[p] = nextOf(step, p);
    for (int year = 1; year <= projectionYears; ++year) {
        double prem[4];
        for (int p = 0; p < 4; ++p) {
            prem[p] = (1.0 - discountOf(cur[p]) / 100.0) * gross;
            cum[p] += prem[p];
        }
        if (factor != 0.0)
            for (int p = 1; p < 4; ++p) corr[p] += (prem[p] - prem[0]) / factor;
        for (int p = 0; p < 4; ++p) cur[p] = nextOf(cur[p], 0);
        factor *= 1.0 + rate;
    }
    for (int c = 0; c < 3; ++c) {
        through13[c] = cum[c + 1] - cum[0];
        corrected[c] = corr[c + 1];
    }
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// base: the input as loaded; theirs: the input's second half, as another
// instance saved it; mine: base with a few next steps changed, as picked by
// the first bytes.
void checkMerge(const LadderTable& base, const uint8_t* data, size_t size) {
    LadderTable theirs = decodeLadder(data + size / 2, size - size / 2);
    LadderTable mine = base;
    for (size_t k = 0; k < size && k < 8; ++k) {
        int step = data[k] % ladderMaxStep + 1;
        int claims = (data[k] >> 5) & 3;
        mine.stepSlots[step].nextStep[claims] = static_cast<int16_t>(mine.stepSlots[step].nextStep[claims] ^ (k + 1));
        if (step > mine.stepCount) mine.stepCount = step;
    }
    std::vector<int> also;
    if (encodeLadder(mergeLadder(base, base, theirs, &also)) != encodeLadder(theirs) || !also.empty()) std::abort();
    if (encodeLadder(mergeLadder(base, mine, base, &also)) != encodeLadder(mine) || !also.empty()) std::abort();
    LadderTable merged = mergeLadder(base, mine, theirs, &also);
    for (int step = 1; step <= ladderMaxStep; ++step) {
        const LadderStep& b = base.stepSlots[step];
        const LadderStep& m = mine.stepSlots[step];
        const LadderStep& t = theirs.stepSlots[step];
        const LadderStep& out = merged.stepSlots[step];
        if (!sameDiscount(out.discountPercent, t.discountPercent)) std::abort();
        for (int c = 0; c < 4; ++c)
            if (out.nextStep[c] != (b.nextStep[c] != m.nextStep[c] ? m.nextStep[c] : t.nextStep[c])) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input = data;
    inputSize = size;
    LadderTable table = decodeLadder(data, size);

    std::vector<uint8_t> encoded = encodeLadder(table);
    size_t stepBytes = size_t{ladderMaxStep} * ladderRecordSize;
    size_t expected = size > stepBytes ? size : size / ladderRecordSize * ladderRecordSize;
    if (encoded.size() != expected || (expected > 0 && std::memcmp(encoded.data(), data, expected) != 0)) std::abort();

    checkMerge(table, data, size);

    // Steps the step field can hold and the ones the file can lead to; a
    // few rates, the -100 % that zeroes the discount factor among them.
    const int steps[] = {-9, 0, 1, 2, 5, 17, 30, 31, 32, 99};
    const double rates[] = {0.0, 0.10, -1.0, -0.09, 0.99};
    for (int step : steps) {
        for (double rate : rates) {
            ClaimProjection p = projectClaims(table, 1000.0, step, rate);
            double through13[3];
            double corrected[3];
            expectedProjection(1000.0, step, rate, through13, corrected);
            for (int c = 0; c < 3; ++c)
                if (!same(p.extraThrough[12][c], through13[c]) || !same(p.correctedTotal[c], corrected[c]))
                    std::abort();
        }
    }
    return 0;
}
