#pragma once

#include "store/engine/TableFileNames.h"

#include <filesystem>
#include <string>

namespace dayvell::tools {

// The files of the diary kept in one folder: the table's own (named as the
// engine names them) and the program's beside them.
struct DiaryFiles : engine::TableFileNames {
    explicit DiaryFiles(const std::filesystem::path& folder);

    std::filesystem::path folder;
    std::filesystem::path settings;  // DV.INI
    std::filesystem::path backups;  // the default place of backup copies

    // Raises ToolError when the folder holds no diary table.
    void requireDiary() const;
};

// `--diary` when given, else $DAYVELL_HOME, else ~/Dayvell.
std::string defaultDiaryFolder(const char* dayvellHome, const char* home);

}  // namespace dayvell::tools
