#pragma once

#include "tools/ToolCommand.h"
#include "tools/ToolContext.h"

#include <string>
#include <vector>

namespace dayvell::tools {

// Runs dayvell-tool with its arguments (without the program name); returns
// the exit status. Errors go to the context's error stream.
int runTool(const std::vector<std::string>& arguments, const ToolContext& context);

// Every command, in the order the help lists them.
std::vector<ToolCommand> allCommands();

// `dayvell-tool --help` without the line naming this run's diary folder; the
// manual page is made from it.
std::string toolOverview(const std::vector<ToolCommand>& commands);

}  // namespace dayvell::tools
