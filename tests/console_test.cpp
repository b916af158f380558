#include <gtest/gtest.h>

#include "screen/cp437.h"
#include "tests/support.h"

TEST(CellGrid, PlacementWrapsRowsCutsAtEndAndRefusesOutside) {
    ScriptedConsole& c = freshConsole();
    c.writeCharsAttr("abcd", 4, 0, 78, 0x1F);
    EXPECT_EQ(c.rowText(0, 78, 2), "ab");
    EXPECT_EQ(c.rowText(1, 0, 2), "cd");
    EXPECT_EQ(c.attrAt(1, 1), 0x1F);
    c.writeCharsAttr("xyz", 3, 24, 79, 0x70);
    EXPECT_EQ(c.charAt(24, 79), 'x');
    EXPECT_EQ(c.charAt(0, 0), ' ');
    c.writeCharsAttr("q", 1, 25, 0, 0x70);
    c.writeCharsAttr("q", 1, 0, -1, 0x70);
    EXPECT_EQ(c.outsideAccesses(), 2);
}

TEST(Cp437, GlyphsAndReverse) {
    EXPECT_EQ(cp437ToUnicode(0x0A), U'\u25D9');
    EXPECT_EQ(cp437ToUnicode(0xC9), U'\u2554');
    EXPECT_EQ(cp437ToUnicode(0xFF), U'\u00A0');
    for (int b = 1; b < 256; ++b) EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(b))), b) << b;
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);  // the euro sign has no glyph here
}

TEST(ScriptedConsole, ExtendedKeysPausesAndGoneKeyboard) {
    ScriptedConsole& c = freshConsole();
    c.feedKey(0x3B00);
    c.feedPause(2);
    c.feedKey('a');
    EXPECT_TRUE(c.keyHit());
    EXPECT_EQ(c.readChar(), 0);
    EXPECT_EQ(c.readChar(), 0x3B);
    EXPECT_FALSE(c.keyHit());
    EXPECT_FALSE(c.keyHit());
    EXPECT_TRUE(c.keyHit());
    EXPECT_EQ(c.readChar(), 'a');
    EXPECT_TRUE(c.keyboardGone());
    EXPECT_TRUE(c.keyHit());
    EXPECT_EQ(c.readChar(), 27);
}
