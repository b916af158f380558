// The ladder tool run in-process on a list of arguments, for its tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tool/tab_tool.h"

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

inline ToolRun runTool(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"domrek-tab"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    int status = runTabTool(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}
