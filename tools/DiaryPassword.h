#pragma once

#include "tools/ToolContext.h"

#include <functional>
#include <optional>
#include <string_view>

namespace dayvell::tools {

// The password of an encrypted diary, asked for once (from standard input
// with --password-stdin, else on the terminal) and checked with `accepts`.
// Raises ToolError when none can be had, or `refusal` when it is not
// accepted; nothing has been changed by then.
engine::Secret askDiaryPassword(const ToolContext& context, bool fromStandardInput,
                                const std::function<bool(std::string_view)>& accepts,
                                const char* refusal = "Wrong password; nothing was changed");

// Reads one line from the terminal with echo off; nothing when there is no terminal.
std::optional<engine::Secret> readPasswordFromTerminal(const char* prompt);
// Reads one line from standard input; nothing at its end.
std::optional<engine::Secret> readPasswordFromStandardInput();

}  // namespace dayvell::tools
