// Odd settings: whatever "SCHERM" holds, the calculator runs its views,
// ends with status 0 and hands back the screen it found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/calculator.h"
#include "input/keys.h"
#include "tests/support.h"

TEST(OddSetting, EveryShortSchermPatternRunsAndRestoresTheScreen) {
    // The values mix known and unknown letters, missing, negative, oversized and non-numeric
    // numbers, different separators, bytes outside ASCII and a text of 1000 digits. A failure on
    // one does not stop the others, since the loop body uses only EXPECT checks.
    const std::vector<std::string> values = {"",
                                             "c",
                                             "M",
                                             "L",
                                             "x",
                                             "-",
                                             "C,",
                                             "C,2",
                                             "C,25",
                                             "C,25,",
                                             "C,25,8",
                                             "C,25,80",
                                             "c 43 80",
                                             "M,-5,-9",
                                             "L,-1",
                                             "C,ab,cd",
                                             "C,2x,8y",
                                             "C,99,99",
                                             "C,99",
                                             "C,00,00",
                                             "C,,,,,,",
                                             "L,99,-9",
                                             "\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                                             std::string(1000, '9')};
    for (const std::string& value : values) {
        SCOPED_TRACE("SCHERM=" + value);
        TempFolder folder;
        // Has to stay alive through runCalculator, unlike a setting that covers the opening of the
        // screen alone; it ends with each round, so no value reaches the next.
        SchermSetting setting(value.c_str());
        TestConsole c;
        // Written before the calculator starts, as the mark to find again afterwards. Row 0 is
        // left blank, so anything the program leaves there shows up in the last check.
        c.writeCharsAttr("before", 6, 10, 0, 0x07);
        // Help, the projection, the ladder editor, then leave.
        c.feedKeys({Key::F1, '5', Key::Enter, 'r', 'x', Key::Enter, 'b', Key::Down, Key::Esc, Key::Esc});
        std::string error;
        EXPECT_EQ(runCalculator(&error), 0) << error;
        // True once the whole script has been read; a run that ended early would leave keys
        // behind.
        EXPECT_TRUE(c.keyboardGone());
        EXPECT_EQ(c.rowText(10, 0, 6), "before");
        EXPECT_EQ(c.rowText(0), std::string(80, ' '));
    }
}
