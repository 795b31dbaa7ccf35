#pragma once

#include "tools/ToolContext.h"

#include <string>
#include <vector>

namespace dayvell::tools {

// Runs dayvell-tool with its arguments (without the program name); returns
// the exit status. Errors go to the context's error stream.
int runTool(const std::vector<std::string>& arguments, const ToolContext& context);

}  // namespace dayvell::tools
