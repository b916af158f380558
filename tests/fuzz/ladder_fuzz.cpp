// Any bytes as "domrek.tab": loading never fails badly, the projection runs
// for every step the step field can hold and every rate the interest field
// can hold, and writing the ladder back gives the same bytes (whole records
// up to step 31, everything after it).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/ladder.h"
#include "app/premium.h"

namespace {

// On a memory file system where there is one, so the save's flush is cheap.
std::string scratchPath(const char* name) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/domrek-fuzz-" + std::to_string(getpid()) + "-" + name;
}

std::vector<uint8_t> readAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string in = scratchPath("in.tab");
    static const std::string out = scratchPath("out.tab");
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    resetLadder();
    loadLadderFile(in.c_str());

    double sink = 0.0;
    for (int step = -9; step <= 99; ++step) {
        for (int percent = -9; percent <= 99; ++percent) {
            ClaimProjection p = projectClaims(1000.0, step, percent / 100.0);
            sink += p.correctedTotal[0] + p.extraThrough[12][2];
        }
        sink += netPremium(1e300, ladderDiscount(step));
    }
    (void)sink;

    if (!saveLadderFile(out.c_str(), true)) std::abort();
    std::vector<uint8_t> saved = readAll(out);
    size_t stepBytes = size_t{ladderMaxStep} * ladderRecordSize;
    size_t expected = size > stepBytes ? size : size / ladderRecordSize * ladderRecordSize;
    if (saved.size() != expected || (expected > 0 && std::memcmp(saved.data(), data, expected) != 0)) std::abort();
    return 0;
}
