// The calculator's command line and the notice it starts with when there
// is no ladder.
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/calculator.h"
#include "app/command_line.h"
#include "app/ladder_notice.h"
#include "input/keys.h"
#include "screen/cp437.h"
#include "storage/ladder.h"
#include "tests/scenario.h"

using namespace scenario;

// The rows also fix which argument wins. After "-h" the two extra names raise no error, and
// "--version" keeps the ladder name given before it. A lone "-" counts as an unknown option, and
// after "--" a leading dash is part of a file name. In problem texts the escape byte and the bytes
// C2 9B and FF are spelled out, while a valid é passes unchanged.
TEST(CommandLine, OneLadderFileHelpVersionOrAUsageError) {
    struct Case {
        std::vector<const char*> args;
        CommandAction action;
        const char* ladder;
        const char* problem;
        // The default lets the rows leave this out; only the one where "--no-mouse" acts as an
        // option sets it to false.
        bool mouse = true;
    } cases[] = {
        {{}, CommandAction::Run, "", ""},
        {{"--no-mouse", "mijn.tab"}, CommandAction::Run, "mijn.tab", "", false},
        {{"--", "--no-mouse"}, CommandAction::Run, "--no-mouse", ""},
        {{"mijn.tab"}, CommandAction::Run, "mijn.tab", ""},
        {{"--", "-raar.tab"}, CommandAction::Run, "-raar.tab", ""},
        {{"--help"}, CommandAction::Help, "", ""},
        {{"-h", "x", "y"}, CommandAction::Help, "", ""},
        {{"a.tab", "--version"}, CommandAction::Version, "a.tab", ""},
        {{"-x"}, CommandAction::UsageError, "", "unknown option '-x'"},
        {{"--versie"}, CommandAction::UsageError, "", "unknown option '--versie'"},
        {{"-"}, CommandAction::UsageError, "", "unknown option '-'"},
        {{"--\x1b[2J"}, CommandAction::UsageError, "", "unknown option '--\\e[2J'"},
        {{"a.tab",
          "\xc2\x9b"
          "2J-\xff-\xc3\xa9"},
         CommandAction::UsageError,
         "",
         "one ladder file at most, not also '\\xc2\\x9b2J-\\xff-\xc3\xa9'"},
        {{"a.tab", "b.tab"}, CommandAction::UsageError, "", "one ladder file at most, not also 'b.tab'"},
        {{""}, CommandAction::UsageError, "", "the ladder file name is empty"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"domrek"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.push_back(nullptr);
        // The closing null pointer is in the array but not in the count, as for main: one argument
        // makes three elements and a count of 2.
        CommandLine line = parseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.ladder, c.ladder) << shown;
        EXPECT_EQ(line.problem, c.problem) << shown;
        EXPECT_EQ(line.mouse, c.mouse) << shown;
    }
}

TEST(LadderNotice, NamesTheFileWhereTheUserWouldLook) {
    TempFolder folder;
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string text = missingLadderText("./domrek.tab");
    // The heading is 32 characters and a line break, so the path line starts at index 33 and runs
    // to the next break. The leading "./" has given way to the full folder name.
    EXPECT_EQ(text.substr(0, text.find('\n', 33)),
              "Geen bonus/malus-tabel gevonden:\n" + std::string(cwd) + "/domrek.tab");
    EXPECT_NE(text.find("\"Bonus/Malus-Tabel\""), std::string::npos);
    EXPECT_NE(text.find("domrek-tab make"), std::string::npos);

    // A path too long for the box keeps its end; a control byte cannot break the line.
    std::string deep = "/" + std::string(100, 'd') + "/la\nder.tab";
    // The path has 112 characters. The shown line of 70 is three dots and the last 67 of them,
    // with the line break turned into one question mark. Were the break left in, the search for
    // the line's end would stop there and the length would be wrong.
    std::string line = missingLadderText(deep.c_str());
    line = line.substr(33, line.find('\n', 33) - 33);
    EXPECT_EQ(line.size(), 70u);
    EXPECT_EQ(line.substr(0, 3), "...");
    EXPECT_EQ(line.substr(line.size() - 10), "la?der.tab");
}

// Names from outside as the characters they are: code page 437's own, a
// spare cell for one it lacks (shown as that character), "?" for a control
// character, for bytes that are no UTF-8 and once the spare cells are taken.
TEST(LadderNotice, NamesFromOutsideAsTheCharactersTheyAre) {
    TestConsole con;
    struct Case {
        const char* name;
        const char* cells;  // as the screen shows them
    } cases[] = {
        {"ladder.tab", "ladder.tab"},
        {"ladder\xE2\x82\xAC.tab", "ladder\u20AC.tab"},     // the euro sign: a spare cell
        {"caf\xC3\xA9.tab", "caf\u00E9.tab"},                // é: code page 437's 0x82
        {"\xE2\x98\xBA.tab", "\u263A.tab"},                  // ☺: its glyph is a control code
        {"caf\xE9.tab", "caf?.tab"},                          // Latin-1 bytes: no UTF-8
        {"a\tb\x7F\xC2\x85" "c", "a?b??c"},                  // control characters
        {"\xE2\x82", "?"},                                    // a character cut off
        {"\xF0\x9F\x98\x80", "\U0001F600"},                  // an emoji: a spare cell (a terminal may show ?)
    };
    for (const Case& c : cases) {
        std::string cells = cellsOfOutsideText(c.name);
        EXPECT_EQ(cp437ToUtf8(cells.data(), cells.size()), c.cells) << c.name;
    }
    EXPECT_EQ(cellsOfOutsideText("\xE2\x82\xAC"), cellsOfOutsideText("\xE2\x82\xAC"));  // one cell per character
    // Once the spare cells are taken, a further new character is "?".
    std::string many;
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 20; ++cp) appendUtf8(many, cp);
    std::string cells = cellsOfOutsideText(many);
    EXPECT_EQ(cells.size(), 20u);
    EXPECT_EQ(cells.back(), '?');
}

// The editor's frame names "ladder€.tab" as it is.
TEST(LadderNotice, TheEditorsFrameNamesTheFileAsItIs) {
    TempFolder folder;
    TestConsole con;
    {
        std::FILE* f = std::fopen("ladder\xE2\x82\xAC.tab", "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    setLadderPath("ladder\xE2\x82\xAC.tab");
    con.feedKeys({Key::Esc, Key::Enter, 'b'});
    std::vector<Screen> shots;
    watchKeys(con, [&](int) { shots.push_back(takeScreen(con)); });
    con.feedKeys({Key::Esc, Key::F3});
    runCalculator(nullptr);
    con.setOnRead(nullptr);
    setLadderPath(nullptr);
    bool named = false;
    for (const Screen& s : shots) {
        for (int r = 0; r < 25; ++r) named |= s.row(r).find("/ladder\u20AC.tab ") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

TEST(LadderNotice, ShowsOverTheFormWithoutALadderUntilAnyKey) {
    // Esc closes the notice only; the form then works as ever.
    TempFolder folder;
    TestConsole con;
    con.feedKeys({Key::Esc, '5', Key::Tab, Key::F3});
    std::vector<Screen> shots;
    // Each shot is taken as a key is read, before that key has any effect: shots[0] still has the
    // notice, shots[1] is the form after Esc, and shots[3] is the form after Tab, when F3 is read.
    watchKeys(con, [&](int) { shots.push_back(takeScreen(con)); });
    EXPECT_EQ(runCalculator(nullptr), 0);
    // The callback holds a reference to shots, which is destroyed before con, so it is taken off
    // as soon as the run is over.
    con.setOnRead(nullptr);
    ASSERT_EQ(shots.size(), 4u);
    std::string all;
    // The line break after each row keeps a search from matching text that runs from one row into
    // the next.
    for (int r = 0; r < 25; ++r) all += shots[0].row(r) + "\n";
    EXPECT_NE(all.find("Geen bonus/malus-tabel gevonden:"), std::string::npos);
    // With none here, the person's own ladder is the one looked for, and
    // the sample table is named to start from.
    EXPECT_NE(all.find(std::string(std::getenv("XDG_DATA_HOME")) + "/domrek/domrek.tab "), std::string::npos) << all;
    // These searches include the character that follows the name or path, a bracket or a blank, so
    // a text cut short on the screen would not match.
    EXPECT_NE(all.find("(en in deze map staat geen domrek.tab)"), std::string::npos) << all;
    EXPECT_NE(all.find(" " + std::filesystem::canonical(DOMREK_SOURCE_DIR).string() + "/examples/domrek.txt "),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("> Enter"), std::string::npos);
    EXPECT_EQ(shots[1].row(3).substr(0, 41), "  Bruto jaarpremie . . . . . . [0.00    ]");
    EXPECT_EQ(shots[1].row(12), shots[1].row(22));  // the box is gone: both rows blank
    // The typed 5 has become 5.00 by the time the field has been left with Tab.
    EXPECT_EQ(shots[3].row(3).substr(0, 41), "  Bruto jaarpremie . . . . . . [5.00    ]");

    // A named file is the one read, and named when it is missing.
    TestConsole again;
    setLadderPath("elders.tab");
    writeFile("elders.tab", workedExampleLadder());
    again.feedKeys({Key::F3});
    std::vector<Screen> form;
    watchKeys(again, [&](int) { form.push_back(takeScreen(again)); });
    EXPECT_EQ(runCalculator(nullptr), 0);
    again.setOnRead(nullptr);
    // One key and one read: a notice would have used up F3 to close itself, and the form would
    // then have read again.
    ASSERT_EQ(form.size(), 1u);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(form[0].row(r).find("Geen"), std::string::npos) << r;
    // Five steps loaded shows that elders.tab was really read, not merely that the notice stayed
    // away.
    EXPECT_EQ(ladderCount(), 5);
}
