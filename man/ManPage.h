#pragma once

#include <string>
#include <vector>

namespace dayvell::man {

// One command of a program with commands: its name, one line about it, and
// its --help text.
struct CommandHelp {
    std::string name;
    std::string summary;
    std::string usage;
};

// What a manual page is made of, all of it from the programs' own texts
// except the files and environment it lists.
struct ManPageSource {
    std::string program;  // "dayvell-tool"
    std::string version;
    std::string summary;  // the NAME line's words after the dash
    std::string usage;  // the program's --help text
    std::vector<CommandHelp> commands;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> seeAlso;  // "dayvell(1)"
};

// The page in man(7) form.
std::string manPage(const ManPageSource& source);

// Text made safe for roff: backslashes, minus signs, and a dot or quote at
// the start of a line.
std::string roffText(const std::string& text);

}  // namespace dayvell::man
