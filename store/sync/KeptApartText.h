#pragma once

#include "store/sync/SyncExchange.h"

#include <string>
#include <vector>

namespace dayvell::sync {

// One entry of texts written apart on several computers, newest first: the
// newest as it was, then each other below the line "Also written on
// COMPUTER at TIME:" (the local time it was written). Needs a GUI application.
std::string composeKeptApart(const std::vector<StandingText>& texts);

}  // namespace dayvell::sync
