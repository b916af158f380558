// Where a ladder goes when its own file cannot be written: a new file in the
// user's data folder ($XDG_DATA_HOME/domrek, else ~/.local/share/domrek),
// else in the temporary folder, named for the date and time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/file_bytes.h"

// Writes bytes (then rest, when given) to a new rescue file and returns its
// path; "" when no folder took it, with *problem saying why.
std::string keepRescueCopy(const std::vector<uint8_t>& bytes, std::string* problem, const FileRest* rest = nullptr);
