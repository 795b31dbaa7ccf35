/*
 * Helpers for the backup tests: one builds a Day from year, month and day numbers through
 * std::chrono's calendar types, and the other lists a folder's entry names in sorted order so that
 * comparisons don't depend on directory order.
 */
#pragma once

#include "store/backup/BackupRotation.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace dayvell::backup::testing {

inline Day dayOf(int year, unsigned month, unsigned day)
{
    return std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day);
}

// The names in `folder`, sorted.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace dayvell::backup::testing
