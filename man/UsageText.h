#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dayvell::man {

// A command's --help text taken apart: the "Usage:" lines, the lines that
// describe it, its options ("  --name  what it does") and its exit status.
struct UsageText {
    std::vector<std::string> synopsis;  // without "Usage: "
    std::vector<std::string> description;
    std::vector<std::pair<std::string, std::string>> options;
    std::string exitStatus;  // without "Exit status: "
};

UsageText parseUsage(const std::string& text);

}  // namespace dayvell::man
