#pragma once

#include <stdexcept>
#include <string>

namespace dayvell::tools {

// Exit status of every command.
enum ExitStatus : int {
    kDone = 0,
    // Problems were found, or some entries were not handled.
    kProblemsFound = 1,
    // Bad arguments, no diary, diary in use, wrong password.
    kCouldNotRun = 2,
};

inline constexpr char kDiaryInUseMessage[] = "The diary is open in Dayvell; close it first";

// A command that cannot run; the message is shown as it stands and the tool
// exits with kCouldNotRun. Nothing of the diary was changed.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace dayvell::tools
