#pragma once

#include "store/sync/SyncExchange.h"

#include <string>
#include <vector>

namespace dayvell::sync {

// One entry of texts written apart on several computers, newest first: the
// newest as it was, then for each other the line "Also written on COMPUTER
// at TIME:" (the local time it was written) and the paragraphs of that text
// the page does not show yet, in their order, so that a page merged before
// and edited apart again holds each text once and every word of each. A
// text whose paragraphs all show already adds nothing (the newest comes back
// as it was when none adds anything); one with tables is shown whole. Needs
// a GUI application.
std::string composeKeptApart(const std::vector<StandingText>& texts);

}  // namespace dayvell::sync
