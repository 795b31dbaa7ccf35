#pragma once

#include "tools/DiaryProblem.h"
#include "tools/TableScan.h"

#include <filesystem>
#include <vector>

namespace dayvell::tools {

// Compares the index file's tag DATE with the keys the table's records give;
// a missing, unreadable or foreign index and every disagreement is a problem.
std::vector<DiaryProblem> checkIndex(const std::filesystem::path& indexFile, const std::vector<DiaryRecord>& records);

}  // namespace dayvell::tools
