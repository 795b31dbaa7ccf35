#include "tools/DiaryFiles.h"

#include "store/DiaryStorage.h"
#include "store/engine/TableFileNames.h"
#include "tools/ToolError.h"

namespace dayvell::tools {

DiaryFiles::DiaryFiles(const std::filesystem::path& diaryFolder) : folder(diaryFolder)
{
    const engine::TableFileNames names(folder / DiaryStorage::kTableName);
    table = names.table;
    memo = names.memo;
    index = names.structuralIndex;
    settings = folder / "DV.INI";
    backups = folder / "Backups";
}

void DiaryFiles::requireDiary() const
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw ToolError("No diary folder " + folder.string());
    if (!std::filesystem::exists(table, error))
        throw ToolError("No diary in " + folder.string() + ": " + table.filename().string() + " is missing");
}

std::string defaultDiaryFolder(const char* dayvellHome, const char* home)
{
    if (dayvellHome != nullptr && *dayvellHome != '\0')
        return dayvellHome;
    return (std::filesystem::path(home != nullptr ? home : ".") / "Dayvell").string();
}

}  // namespace dayvell::tools
