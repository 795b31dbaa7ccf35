#pragma once

#include "tools/CommandLine.h"
#include "tools/DiaryFiles.h"
#include "tools/ToolContext.h"

#include <functional>
#include <string>

namespace dayvell::tools {

// One command of dayvell-tool. Every command also takes --diary FOLDER and --help.
struct ToolCommand {
    std::string name;
    std::string summary;  // one line for the tool's help
    std::string usage;  // the command's --help text
    OptionSet options;
    // Returns the exit status; raises ToolError when it cannot run.
    std::function<int(const CommandLine&, const ToolContext&)> run;
};

// The diary folder a command works on: --diary, or the context's default.
DiaryFiles diaryOf(const CommandLine& line, const ToolContext& context);

ToolCommand checkCommand();
ToolCommand exportCommand();
ToolCommand importCommand();
ToolCommand repairCommand();
ToolCommand backupCommand();
ToolCommand restoreCommand();
ToolCommand searchCommand();
ToolCommand syncCommand();

}  // namespace dayvell::tools
