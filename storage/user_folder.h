// The user's own data folder for this program, and where a person's ladder
// lives in it when the current folder holds none.
#pragma once

#include <string>

// $XDG_DATA_HOME/domrek, else $HOME/.local/share/domrek; a variable that
// is not an absolute path is ignored, as the XDG rules have it. "" when
// neither gives a folder.
std::string userDataFolder();

// Makes folder and the folders above it that are missing, each new one
// private to the user (0700). False, with errno, when that failed or
// something that is no folder stands in the way.
bool makePrivateFolders(const std::string& folder);

// The person's own ladder: "domrek.tab" in the data folder ("" when there
// is none).
std::string personalLadderPath();

// The ladder to use when no file is named: "domrek.tab" in the current
// folder when anything by that name is there (a file that cannot be read
// is then refused, not passed over), else the person's own, else
// "domrek.tab" all the same.
std::string defaultLadderPath();
