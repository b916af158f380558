// The notice at start that there is no ladder, so every discount is 0.
#pragma once

#include <string>

// The box's text for the ladder file at path, the path made absolute and cut
// to fit the screen.
std::string missingLadderText(const char* path);
// Shows that notice over the form when the ladder has no steps, until any key.
void noticeWhenNoLadder();
