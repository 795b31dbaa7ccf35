/*
 * Parses one command's arguments in a single pass, sorting each into switches, valued options or
 * positionals and checking it against the command's OptionSet; the getters afterwards only look
 * things up.
 */
#include "tools/CommandLine.h"

#include "tools/ToolError.h"

namespace dayvell::tools {

CommandLine::CommandLine(const std::vector<std::string>& arguments, const OptionSet& options)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An argument is positional after "--", when it is a single character such as "-", or when
        // it does not start with "--"; a short option such as "-x" is refused instead.
        if (optionsEnded || argument.size() < 2 || argument.rfind("--", 0) != 0) {
            if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
                throw ToolError("Unknown option " + argument);
            positionals_.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        // For "--to=DIR", equals is 4, so the name is substr(2, 2), which is "to"; without '=',
        // the rest of the argument is the name.
        const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (options.switches.count(name) != 0) {
            if (equals != std::string::npos)
                throw ToolError("The option --" + name + " takes no value");
            switches_.insert(name);
            continue;
        }
        if (options.valued.count(name) == 0)
            throw ToolError("Unknown option --" + name);
        // Repeats are refused only for valued options; a repeated switch is simply inserted again.
        if (values_.count(name) != 0)
            throw ToolError("The option --" + name + " is given twice");
        if (equals != std::string::npos) {
            values_[name] = argument.substr(equals + 1);
        } else {
            if (i + 1 >= arguments.size())
                throw ToolError("The option --" + name + " needs a value");
            // The next argument is taken as the value whatever it looks like, even when it starts
            // with "--".
            values_[name] = arguments[++i];
        }
    }
}

bool CommandLine::has(const std::string& option) const
{
    // Also true for a valued option, so has answers for either kind.
    return switches_.count(option) != 0 || values_.count(option) != 0;
}

std::optional<std::string> CommandLine::value(const std::string& option) const
{
    const auto found = values_.find(option);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::string CommandLine::value(const std::string& option, const std::string& fallback) const
{
    return value(option).value_or(fallback);
}

}  // namespace dayvell::tools
