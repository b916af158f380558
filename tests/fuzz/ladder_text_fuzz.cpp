// Any bytes as a ladder file and as a text table: the table "show" prints
// is read back by "make" as exactly the steps it came from (every discount's
// bits included, NaNs too), the checks and the advice run on whatever was loaded, and
// a text that reads as a table prints as one that reads back the same.
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/advice.h"
#include "app/ladder.h"
#include "app/ladder_check.h"
#include "app/ladder_text.h"

namespace {

std::string scratchPath() {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/domrek-text-fuzz-" + std::to_string(getpid()) + ".tab";
}

// The same bits, except that a minus zero is shown, and so read back, as
// the zero discount it is.
bool sameShownStep(const LadderStep& a, const LadderStep& b) {
    bool bothZero = a.discountPercent == 0.0f && b.discountPercent == 0.0f;
    if (!bothZero && std::bit_cast<uint32_t>(a.discountPercent) != std::bit_cast<uint32_t>(b.discountPercent))
        return false;
    for (int c = 0; c < 4; ++c)
        if (a.nextStep[c] != b.nextStep[c]) return false;
    return true;
}

std::vector<LadderStep> loadedSteps() {
    std::vector<LadderStep> steps;
    for (int s = 1; s <= ladderCount(); ++s) {
        LadderStep step{ladderDiscount(s), {}};
        for (int c = 0; c < 4; ++c) step.nextStep[c] = static_cast<int16_t>(ladderNextStep(s, c));
        steps.push_back(step);
    }
    return steps;
}

// The loaded ladder as show prints it, read back as make reads it.
void expectShowReadsBack() {
    std::vector<LadderStep> before = loadedSteps();
    std::vector<LadderStep> back;
    std::string error;
    if (!parseLadderText(formatLadderText("fuzz.tab"), "fuzz.tab", &back, &error)) std::abort();
    if (back.size() != before.size()) std::abort();
    for (size_t i = 0; i < back.size(); ++i)
        if (!sameShownStep(back[i], before[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratchPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    resetLadder();
    loadLadderFile(path.c_str());
    expectShowReadsBack();
    std::vector<uint8_t> bytes(data, data + size);
    (void)ladderFileWarnings(bytes, true);
    double sink = 0.0;
    for (int step = 0; step <= ladderCount() + 1; ++step) {
        ClaimAdvice a = adviseClaims(1000.0, step, 0.1, 800.0);
        sink += a.claims[0].amount + a.claims[2].extra;
    }
    (void)sink;

    std::vector<LadderStep> steps;
    std::string error;
    if (parseLadderText(std::string(data, data + size), "fuzz.txt", &steps, &error)) {
        setLadderSteps(steps);
        (void)ladderStepWarnings();
        expectShowReadsBack();
    }
    return 0;
}
