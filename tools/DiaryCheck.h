#pragma once

#include "tools/DiaryProblem.h"
#include "tools/DiaryReader.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace dayvell::tools {

// What check finds in a diary.
struct CheckReport {
    std::size_t entries = 0;
    std::string firstDate;  // "yyyy-mm-dd", empty without entries
    std::string lastDate;
    std::size_t deletedRecords = 0;
    bool encrypted = false;
    // Sealed entries whose key settings are lost (repair looks for them in the backup copies).
    bool keySettingsLost = false;
    // Whether the encrypted entries were opened (a password was given).
    bool entriesOpened = true;
    std::vector<DiaryProblem> problems;
    // The dates of the entries whose text cannot be read.
    std::vector<std::string> unreadableDates;
};

// Reads every header, record, memo and index key (and opens every encrypted
// memo when the reader has the password). Changes nothing.
CheckReport checkDiary(const DiaryReader& reader);

void printCheckReport(const CheckReport& report, std::ostream& out);

}  // namespace dayvell::tools
