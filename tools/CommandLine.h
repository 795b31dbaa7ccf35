#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dayvell::tools {

// The options one command accepts: those that take a value ("--to DIR" or
// "--to=DIR") and plain switches.
struct OptionSet {
    std::set<std::string> valued;
    std::set<std::string> switches;
};

// A command's arguments after parsing. Unknown options, a missing value and a
// repeated option raise ToolError naming the option.
class CommandLine {
public:
    CommandLine(const std::vector<std::string>& arguments, const OptionSet& options);

    bool has(const std::string& option) const;
    std::optional<std::string> value(const std::string& option) const;
    // The value, or `fallback` when the option is absent.
    std::string value(const std::string& option, const std::string& fallback) const;
    const std::vector<std::string>& positionals() const { return positionals_; }

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> switches_;
    std::vector<std::string> positionals_;
};

}  // namespace dayvell::tools
