/*
 * Names the files of a diary kept in one folder and checks that the folder holds a table before a
 * command touches it.
 */
#include "tools/DiaryFiles.h"

#include "platform/DiaryFileNames.h"
#include "platform/FileSystem.h"
#include "tools/ToolError.h"

namespace dayvell::tools {

// The base class is built first, so the engine's lookup of the table's names runs before folder,
// settings and backups are set.
DiaryFiles::DiaryFiles(const std::filesystem::path& diaryFolder)
    : engine::TableFileNames(
          engine::TableFileNames::find(platform::FileSystem::posix(), diaryFolder / platform::kDiaryTableName)),
      folder(diaryFolder), settings(diaryFolder / platform::kDiarySettingsName),
      backups(diaryFolder / platform::kDiaryBackupsName)
{}

// A missing folder and a folder without the table give different messages.
void DiaryFiles::requireDiary() const
{
    platform::FileSystem& files = platform::FileSystem::posix();
    if (!platform::isFolder(files, folder))
        throw ToolError("No diary folder " + folder.string());
    if (!files.exists(table))
        throw ToolError("No diary in " + folder.string() + ": " + table.filename().string() + " is missing");
}

}  // namespace dayvell::tools
