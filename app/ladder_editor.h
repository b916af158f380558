// The ladder table editor: every step of the ladder with its discount and
// four next steps, on scrolling rows, edited on a working copy that reaches
// the ladder only on F3 or Enter. Steps can be added at the end (up to 31)
// and the last one removed; records after step 31 are never touched.
#pragma once

void editLadder();
