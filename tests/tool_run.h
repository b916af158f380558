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

// input is what the tool finds on its standard input ("-").
inline ToolRun runTool(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<const char*> argv{"domrek-tab"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in(input);
    std::ostringstream out, err;
    int status = runTabTool(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}
