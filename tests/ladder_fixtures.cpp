/*
 * Turns ladder records into file bytes and back by explicit shifts, so the result does not depend
 * on the host's byte order. The sample ladders all pass through the vector form of ladderBytes;
 * the last function decodes one and makes it the program's current ladder.
 */
#include "tests/ladder_fixtures.h"

#include <bit>

#include "storage/ladder.h"

namespace {

void putLe(Bytes* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

Bytes ladderBytes(const std::vector<Record>& records) {
    Bytes out;
    for (const Record& r : records) {
        putLe(&out, std::bit_cast<uint32_t>(r.discount), 4);
        for (int16_t n : r.next) putLe(&out, static_cast<uint16_t>(n), 2);
    }
    return out;
}

Bytes ladderBytes(std::initializer_list<Record> records) { return ladderBytes(std::vector<Record>(records)); }

Record recordAt(const Bytes& file, int step) {
    Record r{};
    // Step 3 starts at byte 24. The checked at() calls throw when the image ends before the record
    // does, and for step 0.
    size_t at = static_cast<size_t>(step - 1) * 12;
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(file.at(at + i)) << (8 * i);
    r.discount = std::bit_cast<float>(bits);
    for (size_t k = 0; k < 4; ++k)
        r.next[k] = static_cast<int16_t>(file.at(at + 4 + 2 * k) | (file.at(at + 5 + 2 * k) << 8));
    return r;
}

Bytes numberedRecords(int count) {
    std::vector<Record> records;
    for (int k = 0; k < count; ++k)
        records.push_back({static_cast<float>(k) + 0.5f,
                           {static_cast<int16_t>(k), static_cast<int16_t>(-k), static_cast<int16_t>(k + 1000), 7}});
    return ladderBytes(records);
}

Bytes workedExampleLadder() {
    return ladderBytes({{0.0f, {2, 1, 1, 1}},
                        {10.0f, {3, 1, 1, 1}},
                        {20.0f, {4, 1, 1, 1}},
                        {30.0f, {5, 2, 1, 1}},
                        {40.0f, {5, 3, 2, 1}}});
}

void useWorkedExampleLadder() {
    // Clears whatever an earlier test left in the shared ladder before the decoded one is
    // installed.
    resetLadder();
    installLadder(decodeLadder(workedExampleLadder()));
}
