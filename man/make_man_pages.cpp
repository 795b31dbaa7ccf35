// Writes the manual pages dayvell.1 and dayvell-tool.1 into the folder given,
// from the texts the two programs print for --help.
#include "app/ProgramUsage.h"
#include "man/ManPage.h"
#include "tools/DiaryFiles.h"
#include "tools/ToolRunner.h"

#include <fstream>
#include <iostream>

namespace {

using dayvell::man::ManPageSource;

// The environment variables listed on both pages, set as italic terms by definitions().
const std::vector<std::pair<std::string, std::string>> kEnvironment = {
    {"DAYVELL_HOME", "the folder of the diary, when set"},
    {"XDG_DATA_HOME", "the data folder; the diary of an installed package is $XDG_DATA_HOME/Dayvell, "
                      "~/.local/share/Dayvell when it is unset"},
};

// The diary folder's files, shared by both pages; programPage appends the package's own files
// after them.
const std::vector<std::pair<std::string, std::string>> kDiaryFiles = {
    {"DAYVELL.DBF, DAYVELL.FPT, DAYVELL.CDX", "the diary: its table, memo file and index, in the diary folder"},
    {"DV.INI", "the password file, in the diary folder"},
    {"dayvellu.dct", "the user's own dictionary, in the diary folder"},
    {"Backups/", "dated copies of the diary, in the diary folder"},
};

// The fields follow ManPageSource's order: program, version, summary, usage, commands (none here),
// environment, files and see-also.
ManPageSource programPage(const std::string& version)
{
    ManPageSource page{"dayvell",
                       version,
                       "personal diary for the desktop",
                       dayvell::kProgramUsage,
                       {},
                       kEnvironment,
                       kDiaryFiles,
                       {"dayvell-tool(1)"}};
    page.files.emplace_back("/usr/share/dayvell/DAYVELL.HLP, /usr/share/dayvell/dayvell.dct",
                            "the help and the main dictionary of the package (beside the program when it "
                            "is installed in a folder of its own)");
    return page;
}

// The tool's usage text is an overview built from its commands. Each command then adds a
// subsection with its own usage text.
ManPageSource toolPage(const std::string& version)
{
    const std::vector<dayvell::tools::ToolCommand> commands = dayvell::tools::allCommands();
    ManPageSource page{"dayvell-tool",
                       version,
                       "check, repair, export, import, back up, restore, search and sync a Dayvell diary",
                       dayvell::tools::toolOverview(commands),
                       {},
                       kEnvironment,
                       kDiaryFiles,
                       {"dayvell(1)"}};
    for (const auto& command : commands)
        page.commands.push_back({command.name, command.summary, command.usage});
    return page;
}

bool write(const std::string& path, const std::string& text)
{
    // Binary mode writes the newlines unchanged, and truncating keeps an older, longer page from
    // leaving a tail behind.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    // The check comes after close(), so a failed open, write or final flush each leaves the stream
    // failed and is reported.
    if (!file) {
        std::cerr << "make_man_pages: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Usage: make_man_pages OUTPUT-FOLDER VERSION\n";
        return 2;
    }
    const std::string folder = argv[1];
    // && stops at the first failure, so dayvell-tool.1 is not written when dayvell.1 fails. Wrong
    // arguments and a failed write both exit with 2.
    const bool written = write(folder + "/dayvell.1", dayvell::man::manPage(programPage(argv[2]))) &&
                         write(folder + "/dayvell-tool.1", dayvell::man::manPage(toolPage(argv[2])));
    return written ? 0 : 2;
}
