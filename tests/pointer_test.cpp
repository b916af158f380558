#include <gtest/gtest.h>

#include "input/pointer.h"

// No pointer device is supported: every query gives the answer for a
// missing pointer, however often the pointer is shown or hidden.
TEST(Pointer, AnswersForAMissingPointer) {
    void (*const toggles[])() = {pointerShow, pointerShow, pointerHide, pointerHide, pointerHide, pointerShow};
    for (auto toggle : toggles) {
        toggle();
        EXPECT_EQ(pointerPresent(), 0);
        EXPECT_EQ(pointerButtons(), 0);
        int row = -5, col = 99;
        pointerPosition(&row, &col);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(col, 0);
    }
    pointerPosition(nullptr, nullptr);  // nowhere to store: nothing happens
}
