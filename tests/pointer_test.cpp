#include <gtest/gtest.h>

#include "input/keys.h"
#include "input/pointer.h"
#include "tests/support.h"

// Without a terminal reporting the mouse every query gives the answer for
// a missing pointer, however often the pointer is shown or hidden.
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

// Attached (the terminal reports the mouse): each event moves the position;
// a press is a button event taken once, the wheel none. Events while no
// pointer is attached are not heard, and detaching forgets everything.
TEST(Pointer, AnswersFromTheEventsOfAnAttachedPointer) {
    TestConsole console;
    notePointerEvent(Key::PointerClick, 3, 4);
    EXPECT_EQ(pointerButtons(), 0);
    attachPointer(true);
    EXPECT_EQ(pointerPresent(), 1);
    struct Case {
        int key;
        int row, col;
        int buttons;
    } cases[] = {
        {Key::PointerClick, 1, 12, 1},
        {Key::PointerSecondary, 24, 79, 2},
        {Key::WheelDown, 10, 30, 0},
        {Key::WheelUp, 0, 0, 0},
    };
    for (const Case& c : cases) {
        notePointerEvent(c.key, c.row, c.col);
        pointerShow();
        EXPECT_EQ(pointerButtons(), c.buttons) << c.key;
        EXPECT_EQ(pointerButtons(), 0) << c.key;  // taken by the first call
        int row = -1, col = -1;
        pointerPosition(&row, &col);
        EXPECT_EQ(row, c.row) << c.key;
        EXPECT_EQ(col, c.col) << c.key;
    }
    notePointerEvent(Key::PointerClick, 5, 6);
    attachPointer(false);
    EXPECT_EQ(pointerPresent(), 0);
    EXPECT_EQ(pointerButtons(), 0);
    int row = -1, col = -1;
    pointerPosition(&row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
}

// Each pointer key stands for its event: kind and button from the key, the
// cell the pointer reported with it. Any other key is no pointer event.
TEST(Pointer, APointerKeyIsAnEventWithItsButtonKindAndCell) {
    TestConsole console;
    attachPointer(true);
    struct Case {
        int key;
        int row, col;
        PointerKind kind;
        PointerButton button;
    } cases[] = {
        {Key::PointerClick, 1, 12, PointerKind::Press, PointerButton::Primary},
        {Key::PointerSecondary, 24, 79, PointerKind::Press, PointerButton::Secondary},
        {Key::WheelUp, 0, 0, PointerKind::Wheel, PointerButton::WheelUp},
        {Key::WheelDown, 10, 30, PointerKind::Wheel, PointerButton::WheelDown},
        {Key::CtrlA, 3, 4, PointerKind::None, PointerButton::None},
    };
    for (const Case& c : cases) {
        notePointerEvent(c.key, c.row, c.col);
        PointerEvent e = pointerEventOf(c.key);
        EXPECT_EQ(e.kind, c.kind) << c.key;
        EXPECT_EQ(e.button, c.button) << c.key;
        EXPECT_EQ(e.row, c.row) << c.key;
        EXPECT_EQ(e.col, c.col) << c.key;
        EXPECT_EQ(e.clicks(rowSpan(c.row, c.col, 1)), c.key == Key::PointerClick) << c.key;
    }
}
