// The message catalogue: every text a person reads goes through tr(). The
// calculator's screens are written in Dutch and its command line and the
// tool in English; those texts are the message ids, and a catalogue per
// language (po/en.po, po/nl.po) gives the other language. Under C or POSIX,
// or without a catalogue, each text stays as it is written.
#pragma once

#include <string>
#include <vector>

// Marks a text for the catalogue where it stands in a table that is built
// before the language is chosen; tr() translates it where it is shown.
#define N_(text) text

// The text in the person's language: the catalogue's translation, or the
// text itself when there is none (never an empty string).
// The compiler checks a translated format against its arguments as if the
// text itself stood there.
const char* tr(const char* text) __attribute__((format_arg(1)));

// "nl" or "en": a language the programs speak. Anything else is not.
bool knownLanguage(const char* language);

// Chooses the language once at start: `override` (from --lang) if given,
// else $DOMREK_LANG if set, else the locale's (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, as gettext reads them). Binds the catalogues found
// beside the program (share/locale of the installation, or the build's
// locale folder). Only the message category of the locale is set here, so
// numbers keep their point.
void openMessages(const char* override = nullptr);

// The --lang option among a command line's options (before "--"), as
// "--lang nl" or "--lang=nl". `rest` is the command line without it.
struct LanguageOption {
    bool given = false;
    std::string value;               // as typed; knownLanguage() says if it is one
    bool missingValue = false;       // "--lang" last, without its value
    std::vector<const char*> rest;   // argv less the option, argv[0] first
};
LanguageOption findLanguageOption(int argc, const char* const* argv);

// The language in use now: "nl", "en", or "" for the texts as written.
std::string messageLanguage();

// For the tests: the catalogue folder to bind instead of the one found
// beside the program, and back to the texts as written ("C").
void setMessageFolder(const std::string& folder);
void resetMessages();
