// Names and fields echoed in messages cannot act on the terminal, and a
// huge one is cut.
#include <gtest/gtest.h>

#include <string>

#include "core/message_text.h"

namespace {

TEST(MessageText, ControlBytesShowAsEscapesAndTextStaysReadable) {
    struct Case {
        std::string in;
        std::string shown;
    } cases[] = {
        {"domrek.tab", "domrek.tab"},
        {"\x1b]0;pwned\x07", "\\e]0;pwned\\x07"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"ladder-é-€-😀.tab", "ladder-é-€-😀.tab"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},                     // the 8-bit control sequence introducer
        {"\xff\xc3", "\\xff\\xc3"},           // not UTF-8
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},  // an overlong form
        {"\xf8\x88\x80", "\\xf8\\x88\\x80"},  // a lead byte no UTF-8 sequence has
        {"\xfe\x80\x80", "\\xfe\\x80\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(shownText(c.in), c.shown) << c.shown;
}

TEST(MessageText, LongTextIsCutAndShellWordsQuoteSafely) {
    std::string digits(900000, '7');
    std::string shown = shownText(digits, 40);
    EXPECT_EQ(shown, std::string(40, '7') + "...");
    EXPECT_EQ(shownText(std::string(30, '\x1b'), 8), "\\e\\e\\e\\e...");

    EXPECT_EQ(shellQuoted("/tmp/my ladder.tab"), "'/tmp/my ladder.tab'");
    EXPECT_EQ(shellQuoted("it's"), "'it'\\''s'");
    EXPECT_EQ(shellQuoted("a\x1b"
                          "b"),
              "'a\\eb'");
}

}  // namespace
