#pragma once

#include "editor/rtf/RtfKeyword.h"
#include "editor/rtf/RtfState.h"

namespace dayvell::rtf {

// Character and paragraph formatting words: each sets one thing in the state of the group it appears
// in. Returns false, changing nothing, for a word that formats neither.
bool applyFormattingWord(RtfKeyword keyword, bool hasParameter, int parameter, RtfGroupState& group);

}  // namespace dayvell::rtf
