// Where the ladder tool's files come from and go: a path, or "-" for
// standard input or output. A ladder read is kept as bytes, so what check
// and show warn about is found in what was read, once, even from a pipe.
#pragma once

#include <istream>
#include <string>

#include "storage/file_bytes.h"

// The word that stands for standard input or standard output.
constexpr const char* standardStream = "-";

// The tool reads "-" from in until the next call or reset; nothing else is
// kept between commands.
void setToolInput(std::istream* in);
void resetToolInput();

bool isStandardStream(const std::string& file);
// The file as messages and table headers name it: "standard input" for "-".
std::string inputName(const std::string& file);
// The whole of file (or standard input), at most limit bytes.
FileBytes readToolInput(const std::string& file, size_t limit);

// Loads the ladder in file (or on standard input) as the current one; false
// with *error saying why when it could not be read whole, or must not be read
// at all (storage's ladderReadProblem).
bool loadToolLadder(const std::string& file, std::string* error);
// Whether the ladder loaded from file holds text where its records should
// be; true with *error saying so and how to make a ladder of such a table.
bool toolLadderIsText(const std::string& file, std::string* error);
// The bytes the last loadToolLadder read.
const FileBytes& loadedToolBytes();
