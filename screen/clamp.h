// One clamp for every bound put on a position, size or index, and the
// limits the views cut far-off positions and sizes to.
#pragma once

// value cut to low..high (the caller keeps low <= high). Taken as long long,
// so a sum of ints can be passed before it could overflow.
constexpr int clampTo(long long value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return static_cast<int>(value);
}

// No screen comes near these. A position or size past them would only make
// the drawing loops long and the position sums overflow, so it is cut here.
constexpr int positionLimit = 1 << 29;
constexpr int sizeLimit = 4096;
