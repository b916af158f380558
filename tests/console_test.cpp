/*
 * Checks the console that the other tests rely on: its grid of cells, the CP437 conversion, the
 * scripted keyboard and the settable clock. Text goes in through the write calls and is read back
 * by position, while fed keys and pauses are used up in order by keyHit and readChar. A write that
 * starts on the grid is cut at its end, whereas one that starts outside is refused and counted.
 * The last test covers what console() returns once no console is installed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "screen/cp437.h"
#include "tests/support.h"

TEST(CellGrid, PlacementWrapsRowsCutsAtEndAndRefusesOutside) {
    TestConsole c;
    c.writeCharsAttr("abcd", 4, 0, 78, 0x1F);
    EXPECT_EQ(c.rowText(0, 78, 2), "ab");
    EXPECT_EQ(c.rowText(1, 0, 2), "cd");
    EXPECT_EQ(c.attrAt(1, 1), 0x1F);
    // Only x fits in the last cell; y and z are dropped and do not wrap to the top. Such a cut is
    // not counted as an outside access, which is why the count below is 2 and not 3.
    c.writeCharsAttr("xyz", 3, 24, 79, 0x70);
    EXPECT_EQ(c.charAt(24, 79), 'x');
    EXPECT_EQ(c.charAt(0, 0), ' ');
    c.writeCharsAttr("q", 1, 25, 0, 0x70);
    c.writeCharsAttr("q", 1, 0, -1, 0x70);
    EXPECT_EQ(c.outsideAccesses(), 2u);
}

TEST(Cp437, GlyphsAndReverse) {
    EXPECT_EQ(cp437ToUnicode(0x0A), U'\u25D9');
    EXPECT_EQ(cp437ToUnicode(0xC9), U'\u2554');
    EXPECT_EQ(cp437ToUnicode(0xFF), U'\u00A0');
    // Starts at 1 because byte 0 shows as a blank, and a blank converts back to 0x20.
    for (int b = 1; b < 256; ++b) EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(b))), b) << b;
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);  // the euro sign has no glyph here
}

TEST(ScriptedConsole, ExtendedKeysPausesAndGoneKeyboard) {
    TestConsole c;
    c.feedKey(0x3B00);
    // A pause of 2 makes two keyHit calls answer false, each using up one, before the next key
    // appears.
    c.feedPause(2);
    c.feedKey('a');
    EXPECT_TRUE(c.keyHit());
    // A key above 0xFF takes two reads, first 0 and then its high byte, so 0x3B00 arrives as 0 and
    // 0x3B.
    EXPECT_EQ(c.readChar(), 0);
    EXPECT_EQ(c.readChar(), 0x3B);
    EXPECT_FALSE(c.keyHit());
    EXPECT_FALSE(c.keyHit());
    EXPECT_TRUE(c.keyHit());
    EXPECT_EQ(c.readChar(), 'a');
    // With the script used up, keyHit stays true and reads give 27, so a loop that waits for a key
    // still gets one.
    EXPECT_TRUE(c.keyboardGone());
    EXPECT_TRUE(c.keyHit());
    EXPECT_EQ(c.readChar(), 27);
}

TEST(Cp437, EveryByteShowsItsGlyph) {
    // Row r holds bytes 16r .. 16r + 15; byte 0 shows as a blank, 0xFF as a
    // no-break space.
    const char* const rows[16] = {
        " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./",     "0123456789:;<=>?",
        "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",      "pqrstuvwxyz{|}~⌂",
        "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",      "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
        "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσ\u00B5τΦΘΩδ∞φε∩", "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
    };
    for (int r = 0; r < 16; ++r) {
        char bytes[16];
        for (int i = 0; i < 16; ++i) bytes[i] = static_cast<char>(16 * r + i);
        // The length is passed along because the first row begins with byte 0, which would end a C
        // string at once.
        EXPECT_EQ(cp437ToUtf8(bytes, 16), rows[r]) << "row 0x" << std::hex << r;
    }
    // Back again: the blank is 0x20, never byte 0; a character without a
    // glyph here has no byte.
    EXPECT_EQ(unicodeToCp437(U' '), 0x20);
    EXPECT_EQ(unicodeToCp437(U'\u2554'), 0xC9);
    EXPECT_EQ(unicodeToCp437(U'\u00A0'), 0xFF);
    EXPECT_EQ(unicodeToCp437(0), -1);
    // Byte 0x0A has a glyph, but the line break character is not that glyph, so it has no byte.
    EXPECT_EQ(unicodeToCp437(U'\n'), -1);
    EXPECT_EQ(unicodeToCp437(U'\U0001F600'), -1);
}

TEST(CellGrid, CellRunsReadAndWriteRowAfterRowAndKeepAttributesWhenAsked) {
    TestConsole c;
    c.writeCharsAttr("abcd", 4, 3, 78, 0x1E);
    uint8_t run[8] = {};
    // Lengths of cell runs are in bytes, a character and its attribute for each cell: 8 bytes are
    // the four cells from column 78 of row 3 to column 1 of row 4.
    c.readCells(run, 8, 3, 78);
    const uint8_t want[8] = {'a', 0x1E, 'b', 0x1E, 'c', 0x1E, 'd', 0x1E};
    EXPECT_EQ(0, std::memcmp(run, want, 8));

    // A run of cells written back past the screen's end is cut there.
    const uint8_t cells[6] = {'x', 0x4F, 'y', 0x4F, 'z', 0x4F};
    c.writeCells(cells, 6, 24, 78);
    EXPECT_EQ(c.rowText(24, 78, 2), "xy");
    EXPECT_EQ(c.attrAt(24, 79), 0x4F);
    EXPECT_EQ(c.rowText(0, 0, 1), " ");
    // Reading past the end fills only what is on the screen.
    uint8_t tail[6] = {9, 9, 9, 9, 9, 9};
    // One cell is left on the screen here, so two bytes are filled and the other four keep their
    // 9.
    c.readCells(tail, 6, 24, 79);
    EXPECT_EQ(tail[0], 'y');
    EXPECT_EQ(tail[2], 9);

    // Characters alone keep the attributes under them.
    c.writeChars("QR", 2, 3, 79);
    EXPECT_EQ(c.rowText(3, 79, 1), "Q");
    EXPECT_EQ(c.rowText(4, 0, 1), "R");
    EXPECT_EQ(c.attrAt(4, 0), 0x1E);

    // A position outside refuses the whole run; the cursor stays where it was.
    c.setCursorPos(2, 2);
    c.setCursorPos(25, 0);
    c.readCells(run, 2, -1, 0);
    c.writeCells(cells, 2, 0, 80);
    EXPECT_EQ(c.cursorRow(), 2);
    EXPECT_EQ(c.cursorCol(), 2);
    // The three are the cursor move to row 25, the read at row -1 and the write at column 80,
    // which is not taken as the start of the next row.
    EXPECT_EQ(c.outsideAccesses(), 3u);
}

TEST(ScriptedConsole, KeysTextAndFailedReadsFollowTheReadProtocol) {
    TestConsole c;
    c.feedKeys({0x4800, 13, -1});
    c.feedText("\x82z");
    c.feedPause(3);
    c.feedKey(0x0F00);
    // The fed -1 comes back as a failed read, while 0x82 must arrive as a positive value and not
    // sign-extended.
    const int want[] = {0, 0x48, 13, -1, 0x82, 'z'};
    for (int w : want) EXPECT_EQ(c.readChar(), w);
    // A read during a pause waits it out and takes the key after it.
    EXPECT_FALSE(c.keyboardGone());
    EXPECT_EQ(c.readChar(), 0);
    EXPECT_EQ(c.readChar(), 0x0F);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(c.keyHit());
        EXPECT_EQ(c.readChar(), 27);
    }
    // Six reads in the loop, two for 0x0F00 and three after the end make 11; keyHit calls do not
    // count.
    EXPECT_EQ(c.reads(), 11);
}

TEST(ScriptedConsole, ClockAdvancesWithSleepsAndWrapsAtMidnight) {
    TestConsole c;
    char text[9];
    c.setTimeOfDay(23, 59, 58);
    c.sleepMs(5000);
    c.timeOfDay(text);
    EXPECT_STREQ(text, "23:59:58");  // standing still unless asked to advance
    c.advanceTimeWithSleeps(true);
    // From 23:59:58 the clock reaches 59.5 seconds, still shown as 59; the next 1000 ms carry it
    // half a second past midnight.
    c.sleepMs(1500);
    c.timeOfDay(text);
    EXPECT_STREQ(text, "23:59:59");
    c.sleepMs(1000);
    c.timeOfDay(text);
    EXPECT_STREQ(text, "00:00:00");
    c.setTimeMs(-1);  // just before midnight
    c.timeOfDay(text);
    EXPECT_STREQ(text, "23:59:59");

    c.tone(1500, 120);
    c.tone(440, 5);
    const std::vector<std::pair<int, int>> tones = {{1500, 120}, {440, 5}};
    EXPECT_EQ(c.tones(), tones);
    EXPECT_EQ(c.sleepCount(), 3);
    // 5000 + 1500 + 1000: the sleep that left the clock standing is counted too, the lengths of
    // the tones are not.
    EXPECT_EQ(c.sleptMs(), 7500);
}

TEST(ScriptedConsole, RowTextIsUtf8AndStaysOnTheGrid) {
    TestConsole c;
    c.writeCharsAttr("\xC9\xCD\xBB\x0A", 4, 1, 0, 0x07);
    EXPECT_EQ(c.rowText(1, 0, 4), "╔═╗◙");
    EXPECT_EQ(c.rowText(1, 78, 10), "  ");
    // Columns -2, -1 and 0 are asked for, and only column 0 exists.
    EXPECT_EQ(c.rowText(1, -2, 3), "╔");
    // With this count, start plus count would overflow an int. The answer stops at column 79: two
    // glyphs and 76 blanks.
    EXPECT_EQ(c.rowText(1, 2, INT_MAX), "╗◙" + std::string(76, ' '));
    EXPECT_EQ(c.rowText(25), "");
    EXPECT_EQ(c.rowText(-1, 0, 5), "");
}

TEST(ConsoleInUse, IsTheInstalledOneOrADetachedGridWithoutKeyboard) {
    TestConsole c;
    EXPECT_EQ(&console(), &c);
    installConsole(nullptr);
    Console& detached = console();
    EXPECT_NE(&detached, static_cast<Console*>(&c));
    VideoMode vm = detached.videoMode();
    EXPECT_EQ(vm.cols, 80);
    EXPECT_EQ(vm.rows, 25);
    // The detached grid answers like a script that has run out, so code waiting for a key gets 27.
    EXPECT_TRUE(detached.keyHit());
    EXPECT_EQ(detached.readChar(), 27);
}
