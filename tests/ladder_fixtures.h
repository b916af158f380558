// Ladder files for the tests, written byte by byte here rather than through
// the program's own encoder, so a fault in that shows as a mismatch.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct Record {
    float discount;
    int16_t next[4];  // after 0, 1, 2, 3 or more claims
};

// The file of these records, step 1 first: 12 little-endian bytes each.
Bytes ladderBytes(std::initializer_list<Record> records);
Bytes ladderBytes(const std::vector<Record>& records);
// The record of step (1-based) in a file image.
Record recordAt(const Bytes& file, int step);

// count records, record k (from 0) being step k + 1 with a discount of
// k + 0.5 and next steps k, -k, k + 1000, 7: every step tells itself apart.
Bytes numberedRecords(int count);

// The five-step ladder whose projection at 1000.0, step 5 and 10 % is the
// worked example: 0 %, 10 %, 20 %, 30 %, 40 %.
Bytes workedExampleLadder();
// That ladder as the loaded one, unchanged.
void useWorkedExampleLadder();
