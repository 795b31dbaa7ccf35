/*
 * Runs one command from the tool's arguments. The first argument picks a command from allCommands
 * by name, and the rest become a CommandLine built from the command's options plus --diary. The
 * command's run function then gives the exit status. Help is answered before any parsing. A
 * ToolError or other std::exception is printed after the command's name and becomes kCouldNotRun.
 */
#include "tools/ToolRunner.h"

#include "tools/ToolCommand.h"
#include "tools/ToolError.h"

#include <algorithm>
#include <exception>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace dayvell::tools {

std::vector<ToolCommand> allCommands()
{
    return {checkCommand(),  exportCommand(),  importCommand(), repairCommand(),
            backupCommand(), restoreCommand(), searchCommand(), syncCommand()};
}

std::string toolOverview(const std::vector<ToolCommand>& commands)
{
    std::ostringstream out;
    out << "Usage: dayvell-tool COMMAND [--diary FOLDER] [OPTIONS]\n"
           "Checks, mends, exports, imports, backs up and searches a Dayvell diary.\n\n"
           "Commands:\n";
    for (const ToolCommand& command : commands)
        out << "  " << std::left << std::setw(9) << command.name << command.summary << "\n";
    out << "\n"
        << kDiaryFolderRule << "\n"
        << "\"dayvell-tool COMMAND --help\" describes a command.\n"
           "Exit status: 0 done, 1 problems found or some entries not handled, 2 could not run.\n";
    return out.str();
}

namespace {

void printToolHelp(const std::vector<ToolCommand>& commands, const std::string& diaryFolder, std::ostream& out)
{
    out << toolOverview(commands) << "Without --diary this run uses " << diaryFolder << "\n";
}

}  // namespace

DiaryFiles diaryOf(const CommandLine& line, const ToolContext& context)
{
    return DiaryFiles(line.value("diary", context.defaultDiaryFolder));
}

int runTool(const std::vector<std::string>& arguments, const ToolContext& context)
{
    const std::vector<ToolCommand> commands = allCommands();
    // With no arguments at all, the help goes to the error stream and the run fails with
    // kCouldNotRun. Asking for help sends it to standard output with kDone.
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        printToolHelp(commands, context.defaultDiaryFolder, arguments.empty() ? context.err : context.out);
        return arguments.empty() ? kCouldNotRun : kDone;
    }
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const ToolCommand& candidate) { return candidate.name == arguments[0]; });
    if (command == commands.end()) {
        context.err << "dayvell-tool: unknown command \"" << arguments[0] << "\"; see dayvell-tool --help\n";
        return kCouldNotRun;
    }
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // Any argument equal to --help, wherever it stands after the command, shows the command's
    // usage, and the command is not run.
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
        context.out << command->usage;
        return kDone;
    }
    try {
        // The options are copied so that adding diary leaves the listed command unchanged; each
        // command thus takes --diary FOLDER as a valued option.
        OptionSet options = command->options;
        options.valued.insert("diary");
        const CommandLine line(rest, options);
        return command->run(line, context);
    } catch (const ToolError& error) {
        context.err << "dayvell-tool " << command->name << ": " << error.what() << "\n";
        return kCouldNotRun;
    } catch (const std::exception& error) {
        context.err << "dayvell-tool " << command->name << ": " << error.what() << "\n";
        return kCouldNotRun;
    }
}

}  // namespace dayvell::tools
