#pragma once

#include "tools/ToolContext.h"

#include <functional>
#include <string>

namespace dayvell::tools {

// The password of an encrypted diary, asked for once (from standard input
// with --password-stdin, else on the terminal) and checked with `accepts`.
// Raises ToolError when none can be had or it is wrong; nothing has been
// changed by then. Returns the empty text for a plain diary.
std::string askDiaryPassword(const ToolContext& context, bool fromStandardInput,
                             const std::function<bool(const std::string&)>& accepts);

// Reads one line from the terminal with echo off; nothing when there is no terminal.
std::optional<std::string> readPasswordFromTerminal(const char* prompt);

}  // namespace dayvell::tools
