// Names and fields echoed in messages cannot act on the terminal, and a
// huge one is cut.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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
        // Four-byte forms past U+10FFFF, from the last lead byte that starts
        // one (0xF4) to those no sequence starts.
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80"},
        {"\xf7\xbf\xbf\xbf", "\\xf7\\xbf\\xbf\\xbf"},
        {"\xff\x80\x80\x80", "\\xff\\x80\\x80\\x80"},
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF itself is shown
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
              "$'a\\eb'");
}

// What a shell makes of a quoted word: the bytes printf %s prints.
std::string throughShell(const std::string& word) {
    int out[2];
    if (pipe(out) != 0) return "(no pipe)";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        std::string command = "printf %s " + word;
        execlp("bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "(no bash)" : got;
}

// A command in a message names the file it is about when a shell runs it as
// shown, whatever bytes the name holds.
TEST(MessageText, AShellTurnsAQuotedWordBackIntoTheSameBytes) {
    if (throughShell("x") == "(no bash)") GTEST_SKIP() << "needs bash to run the quoted words";
    const std::string names[] = {
        "/tmp/my ladder.tab",
        "it's $HOME `id` \\ \"*\"",
        "a\x1b]0;title\x07b",
        "line\nbreak\ttab\rcr",
        "del\x7f\x01\x1f",
        "not utf-8 \xff\xc3 and \xf5\x80\x80\x80",
        "c1 \xc2\x9b"
        "2J and a quote ' and a backslash \\",
        "\x07"
        "7 escape then a hex digit",
        "ladder-é-€-😀.tab",
    };
    for (const std::string& name : names) {
        std::string word = shellQuoted(name);
        EXPECT_EQ(throughShell(word), name) << word;
        EXPECT_EQ(shownText(word, std::string::npos), word) << "the word itself shows as it is: " << word;
    }
}

}  // namespace
