// The ladder table editor: steps 1..20 with their discount and four next
// steps, edited on a working copy that reaches the ladder only on F3 or
// Enter. Steps above 20 are neither shown nor touched.
#pragma once

void editLadder();
