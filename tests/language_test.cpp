// The programs in the person's language: the calculator's Dutch screens in
// English from the catalogue, laid out as the Dutch ones are; the texts as
// written under C and without a catalogue; the choice of language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>
#include <string>

#include "core/messages.h"
#include "input/keys.h"
#include "tests/scenario.h"
#include "tests/tool_run.h"

using namespace scenario;

namespace {

Bytes sample() { return readFile(DOMREK_SOURCE_DIR "/examples/domrek.tab").value_or(Bytes{}); }

// The text must be at most 80 bytes: beyond that the unsigned subtraction wraps and the string
// constructor throws. It counts bytes, not screen cells, so a text with box-drawing characters
// would come out too short.
std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// The environment's language settings, cleared for a test and put back.
class LocaleSettings {
public:
    // The values are copied into strings because the pointer from getenv need not survive a later
    // setenv or unsetenv.
    LocaleSettings() {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    // A variable that was unset is unset again rather than set to an empty text, which programs
    // can tell apart. As a destructor this also runs when a test ends early.
    ~LocaleSettings() {
        for (size_t i = 0; i < std::size(names); ++i) {
            if (saved_[i])
                setenv(names[i], saved_[i]->c_str(), 1);
            else
                unsetenv(names[i]);
        }
        resetMessages();
    }

private:
    // A name added here is saved, cleared and restored without further changes, since both loops
    // run over this list.
    static constexpr const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "DOMREK_LANG"};
    // Entry i belongs to names[i]; nullopt means the variable was not set, an empty string that it
    // was set to nothing.
    std::vector<std::optional<std::string>> saved_;
};

}  // namespace

TEST(Language, TheMainFormInEnglishKeepsItsFieldsWhereTheDutchHasThem) {
    Speaking english("en");
    // The first snap comes after the second Tab, so both typed values have been taken; the second
    // comes after F1, with the help showing.
    Result r = run({"1000", Key::Tab, "10", Key::Tab, snap, Key::F1, snap, Key::Esc, Key::Esc}, sample());
    ASSERT_EQ(r.snaps.size(), 2u);
    const Screen& form = r.snaps[0];
    EXPECT_EQ(slice(form, 1, 0, 38), "  Calculate  Bonus/Malus table  Advice");
    EXPECT_EQ(slice(form, 3, 2, 39), "Gross yearly premium . . . . [1000.00 ]");
    EXPECT_EQ(slice(form, 4, 2, 33), "Current no-claim step. . . . [10]");
    EXPECT_EQ(slice(form, 5, 2, 33), "Interest percentage. . . . . [10]");
    EXPECT_EQ(slice(form, 7, 2, 36), "Discount percentage. . . . :  55.00%");
    // 1000.00 less 55 percent is 450.00, so this also shows that the typed values were calculated
    // with, not just displayed.
    EXPECT_EQ(slice(form, 8, 2, 36), "Net yearly premium . . . . :  450.00");
    // The whole row is compared, so leftovers to the right of the keys would fail too.
    EXPECT_EQ(form.row(24), padded("  Enter=Process  Esc=Cancel  F1=Help  F3=Quit  F10=Menu  F10,A=Advice"));
    EXPECT_EQ(slice(r.snaps[1], 12, 10, 57), " ║  Enter            Start processing                  ║ ");
}

TEST(Language, AViewAndARefusalInEnglish) {
    Speaking english("en");
    Result r = run({"1000", Key::Tab, "10", Key::Enter, Key::Enter, snap, Key::Esc, Key::Up, "12x", Key::Tab,
                    snap, Key::Esc, Key::Esc, Key::Esc},
                   sample());
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(slice(r.snaps[0], 5, 10, 61), "│ Year / Extra premium with   1 claim   2 claims  3 claims  │");
    EXPECT_EQ(slice(r.snaps[0], 7, 11, 17), " through year   1");
    // Only the first 40 bytes are compared, which is why the expected text stops in the middle of
    // a word.
    EXPECT_EQ(r.snaps[1].row(24).substr(0, 40), "  Digits only, with a comma or point bef");
}

TEST(Language, WithoutACatalogueOrUnderCTheTextsStayAsWritten) {
    LocaleSettings settings;
    {
        // No language is asked for here, so the cleared environment matters: a DOMREK_LANG from
        // the tester's shell could otherwise decide.
        Speaking plain(nullptr);
        Result r = run({snap, Key::Esc}, sample());
        EXPECT_EQ(slice(r.snaps[0], 3, 2, 16), "Bruto jaarpremie");
    }
    // A folder without catalogues: the source texts, never an empty one.
    setMessageFolder("/nonexistent");
    openMessages("en");
    EXPECT_STREQ(tr("Reken"), "Reken");
    EXPECT_STREQ(tr(""), "");
    EXPECT_EQ(messageLanguage(), "");
}

TEST(Language, LangOptionThenDomrekLangThenTheLocaleChoose) {
    LocaleSettings settings;
    setMessageFolder(DOMREK_LOCALE_FOLDER);
    struct Case {
        const char* option;
        const char* domrekLang;
        const char* lang;
        const char* spoken;
    };
    // A null option or domrekLang means not given, and an empty spoken means the source texts. In
    // the row "nl", "en", "en_US.UTF-8" the option wins over both others.
    const Case cases[] = {
        {nullptr, nullptr, "C", ""},
        {nullptr, nullptr, "en_US.UTF-8", "en"},  // installed or not: its language is the wish
        {nullptr, nullptr, "nl_NL.UTF-8", "nl"},
        {nullptr, "en", "nl_NL.UTF-8", "en"},
        {"nl", "en", "en_US.UTF-8", "nl"},
        {"en", nullptr, "C", "en"},
        {nullptr, "fr", "C", ""},  // not a language of ours: the locale's
    };
    for (const Case& c : cases) {
        // LANG alone can stand for the locale because LocaleSettings cleared LC_ALL, LC_MESSAGES
        // and LANGUAGE, which go before it. The rows share one environment, so a null domrekLang
        // has to be unset or the previous row's value would linger.
        setenv("LANG", c.lang, 1);
        if (c.domrekLang != nullptr)
            setenv("DOMREK_LANG", c.domrekLang, 1);
        else
            unsetenv("DOMREK_LANG");
        openMessages(c.option);
        EXPECT_EQ(messageLanguage(), c.spoken) << (c.option ? c.option : "-") << " " << (c.domrekLang ? c.domrekLang : "-")
                                               << " " << c.lang;
    }
}

TEST(Language, TheLangOptionIsFoundAmongTheOptionsOnly) {
    const char* argv[] = {"domrek-tab", "show", "--lang", "nl", "--", "--lang=en", nullptr};
    LanguageOption o = findLanguageOption(6, argv);
    EXPECT_TRUE(o.given);
    EXPECT_EQ(o.value, "nl");
    // "--lang" and its value are taken out of the six, leaving the program name, "show", "--" and
    // the "--lang=en" behind it, which counts as plain text.
    ASSERT_EQ(o.rest.size(), 4u);
    EXPECT_STREQ(o.rest[1], "show");
    EXPECT_STREQ(o.rest[3], "--lang=en");
    const char* last[] = {"domrek", "--lang", nullptr};
    EXPECT_TRUE(findLanguageOption(2, last).missingValue);
}

TEST(Language, TheToolAnswersInDutchUnderADutchLocaleAndInEnglishUnderC) {
    LocaleSettings settings;
    setMessageFolder(DOMREK_LOCALE_FOLDER);
    const std::string ladder = DOMREK_SOURCE_DIR "/examples/domrek.tab";
    const std::vector<std::string> advise = {"advise", "612,40", "12", "10", "1700", ladder, "--net", "--own-risk", "250"};
    setenv("LANG", "nl_NL.UTF-8", 1);
    ToolRun dutch = runTool(advise);
    EXPECT_EQ(dutch.status, 0);
    EXPECT_EQ(dutch.out.substr(0, dutch.out.find('\n')), "advies voor de 1e claim dit jaar: zelf betalen, bespaart 135.19");
    // Numbers keep their point, and a refusal is Dutch too.
    ToolRun refused = runTool({"advise", "612,40", "12", "10", "1.2345", ladder});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is geen bedrag"), std::string::npos) << refused.err;
    // --lang goes before the locale; the C locale speaks as written.
    std::vector<std::string> inEnglish = advise;
    inEnglish.push_back("--lang=en");
    ToolRun english = runTool(inEnglish);
    EXPECT_EQ(english.out.substr(0, english.out.find('\n')), "advice for the 1st claim this year: pay it yourself, saves 135.19");
    setenv("LANG", "C", 1);
    // LANG was still Dutch for the --lang=en run, so equal output here shows that both routes give
    // the same text, in full and not just on the first line.
    EXPECT_EQ(runTool(advise).out, english.out);
    // The machine's columns are the same in every language.
    std::vector<std::string> csv = advise;
    csv.push_back("--csv");
    // This run still has LANG set to C; the locale turns Dutch only afterwards, so the two outputs
    // compared come from different languages.
    std::string written = runTool(csv).out;
    setenv("LANG", "nl_NL.UTF-8", 1);
    EXPECT_EQ(runTool(csv).out, written);
}
