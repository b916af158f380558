#include "widgets/status_line.h"

#include "screen/output.h"

int statusLineRow() { return screenRows() - 1; }
