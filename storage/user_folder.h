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

// Why the data folder is not the user's own, or "" when it is (or is not
// there yet, to be made private): every folder the program would make or
// write from XDG_DATA_HOME (or ~/.local) down must belong to the user and be
// writable by nobody else, as a folder of keys would be; a symbolic link in
// its place must be the user's and lead to such a folder. The text names
// the folder and the reason.
std::string dataFolderProblem();

// Why the program must not write a ladder at path, or "": in the data
// folder, when dataFolderProblem says so; and with no data folder at all
// (HOME and XDG_DATA_HOME unset), a "domrek.tab" not yet there is not made
// in a folder that someone else owns or may write.
std::string ladderFolderProblem(const std::string& path);

// The person's own ladder: "domrek.tab" in the data folder ("" when there
// is none).
std::string personalLadderPath();

// The ladder to use when no file is named: "domrek.tab" in the current
// folder when anything by that name is there (a file that cannot be read
// is then refused, not passed over), else the person's own, else
// "domrek.tab" all the same.
std::string defaultLadderPath();
