// The notice at start that there is no ladder, so every discount is 0, and
// the ladder file's name as screens show it.
#pragma once

#include <string>

#include "core/ladder_check.h"

// The box's text for the ladder file at path, the path made absolute and cut
// to fit the screen. When path is the person's own ladder, the box says the
// current folder had none either; it names the sample table to start from
// when sampleTablePath finds one.
std::string missingLadderText(const char* path);
// Shows that notice over the form when the ladder has no steps, until any key.
void noticeWhenNoLadder();

// The sample ladder's text form, found from the program's own place: the
// installed PREFIX/share/domrek/domrek.txt beside PREFIX/bin, or
// examples/domrek.txt of the source tree the program was built in. "" when
// neither is there.
std::string sampleTablePath();

// "Trede 40 staat niet in de tabel (treden 1 tot 20)": why step is not on
// the loaded ladder, or "" when it is.
std::string stepNotOnLadderText(int step);

// "Trede 13 gaat na een schadevrij jaar naar 41; die staat niet in de
// tabel", in at most width characters (shorter when the numbers are long).
std::string linkOffLadderNote(const StepLink& link, int width);
// The loaded ladder's first next step that is not on it, in those words,
// or "" when there is none.
std::string ladderFaultNote(int width);

// The ladder file in use, from the root, in at most width characters: a
// longer path loses its start ("..." and the end of the path), where the
// folders the user knows least are.
std::string ladderFileShown(int width);

// Text from outside (a file name, a path) as screen cells, one per
// character: the character itself where code page 437 has it, or a spare
// cell that shows it (spareCellFor); "?" for a control character, a byte
// that is no UTF-8, or a character once the spare cells are taken. A
// terminal that cannot show a spare cell's character shows "?" too.
std::string cellsOfOutsideText(const std::string& text);
