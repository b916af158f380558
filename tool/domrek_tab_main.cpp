// The ladder tool's entry point; all of its work is in runTabTool.
#include <iostream>

#include "tool/tab_tool.h"

int main(int argc, char** argv) { return runTabTool(argc, argv, std::cout, std::cerr); }
