#pragma once

#include "store/engine/Table.h"
#include "store/engine/crypto/Secret.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace dayvell::tools {

// What a command needs from the process that runs it; tests pass their own.
struct ToolContext {
    std::ostream& out;
    std::ostream& err;
    // The diary folder when --diary is not given.
    std::string defaultDiaryFolder;
    // Reads the password of an encrypted diary: from standard input when
    // `fromStandardInput`, else from the terminal without echo. Nothing when
    // there is no way to ask. The password is held in a Secret from the
    // moment it is read.
    std::function<std::optional<engine::Secret>(bool fromStandardInput)> readPassword;
    // Settings of tables the commands open or create; their clock is the one
    // the commands read the date and time from.
    engine::TableOptions tableOptions = {};
};

}  // namespace dayvell::tools
