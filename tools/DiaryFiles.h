#pragma once

#include "store/engine/TableFileNames.h"

#include <filesystem>
#include <string>

namespace dayvell::tools {

// The files of the diary kept in one folder: the table's own, found as the
// engine finds them (engine::TableFileNames::find, whatever their letter
// case), and the program's beside them.
struct DiaryFiles : engine::TableFileNames {
    explicit DiaryFiles(const std::filesystem::path& folder);

    std::filesystem::path folder;
    std::filesystem::path settings;  // DV.INI
    std::filesystem::path backups;  // the default place of backup copies

    // Raises ToolError when the folder holds no diary table.
    void requireDiary() const;
};

// Which folder is the diary when --diary is not given; the same rule as the
// program's, applied to the tool's own folder.
inline constexpr char kDiaryFolderRule[] =
    "The diary folder is --diary FOLDER, else $DAYVELL_HOME, else the tool's own folder when it may be\n"
    "written and is not a package's (whose files lie in ../share/dayvell), as the run command installs\n"
    "it in ~/Dayvell, else $XDG_DATA_HOME/Dayvell (~/.local/share/Dayvell when XDG_DATA_HOME is unset).";

}  // namespace dayvell::tools
