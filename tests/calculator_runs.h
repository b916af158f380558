// Whole calculator runs that change the ladder, in this process or in a
// forked child (to drop privileges or limit the file size without touching
// the test process), and the child's way to become another user.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct Outcome {
    int status = -1;
    std::string error;  // the lines the program prints after the screen is back
};

// One run that sets step's discount to the text in the ladder editor,
// commits it with F3 and leaves with Esc. afterLoad, when given, runs once
// the ladder is loaded and before the calculator starts. ladderFile, when
// given, is named as on the command line.
Outcome runChangingTheLadder(int step = 1, const char* discount = "55",
                             const std::function<void()>& afterLoad = nullptr, const char* ladderFile = nullptr);

// The same in a child that first calls prepare; a prepare that cannot do
// its part ends the child with _exit(3), which the outcome shows as status 3.
// afterLoad and ladderFile as for runChangingTheLadder, in the child.
Outcome runChangingTheLadderInChild(const std::function<void()>& prepare, int step = 1, const char* discount = "55",
                                    const std::function<void()>& afterLoad = nullptr,
                                    const char* ladderFile = nullptr);

// For a child: becomes uid with primary group gid and the given extra
// groups, or ends the child with _exit(3).
void becomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups = {});

// The unprivileged user and group the tests run as when they need one.
constexpr uid_t otherUser = 65534;
constexpr gid_t otherGroup = 65534;
