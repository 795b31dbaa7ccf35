#include "privacy/BackupFolderSetting.h"
#include "store/backup/BackupRotation.h"
#include "store/backup/BackupWriter.h"
#include "tools/DiaryLock.h"
#include "tools/ToolCommand.h"
#include "tools/ToolError.h"

#include <ostream>

namespace dayvell::tools {
namespace {

backup::Day dayOf(const QDate& date)
{
    return std::chrono::year(date.year()) / std::chrono::month(unsigned(date.month())) /
           std::chrono::day(unsigned(date.day()));
}

int runBackup(const CommandLine& line, const ToolContext& context)
{
    if (!line.positionals().empty())
        throw ToolError("backup takes no file names; say where with --to DIR");
    const DiaryFiles files = diaryOf(line, context);
    const DiaryLock lock(files);
    lock.reportRecovery(context.out);
    const std::optional<std::string> to = line.value("to");
    const std::filesystem::path root =
        to ? std::filesystem::absolute(*to)
           : std::filesystem::path(BackupFolder(QString::fromStdString(files.folder.string())).toStdString());
    std::filesystem::path copy;
    try {
        copy = backup::writeBackup(files.folder, root, backup::backupName(dayOf(context.now().date())));
    } catch (const std::exception& error) {
        throw ToolError(std::string("the copy was not made: ") + error.what());
    }
    context.out << "The diary was copied to " << copy.string() << "\n";
    // Only the automatic copies' folder is thinned out; a folder of the user's choosing is left as it is.
    if (!to) {
        for (const auto& removed : backup::rotateBackups(root))
            context.out << "Removed the older copy " << removed.string() << "\n";
    }
    return kDone;
}

}  // namespace

ToolCommand backupCommand()
{
    return {"backup",
            "copies the diary into a dated backup folder",
            "Usage: dayvell-tool backup [--to DIR] [--diary FOLDER]\n"
            "Copies DAYVELL.DBF, DAYVELL.FPT, DAYVELL.CDX and DV.INI into a folder named after today\n"
            "(YYYY-MM-DD) in the diary's backup folder: FOLDER/Backups, or the folder named in DV.INI\n"
            "([Backup] Folder=), where the automatic copies go and older ones are thinned out (7 daily,\n"
            "4 weekly, 12 monthly), or in DIR. The copy of an encrypted diary stays encrypted.\n"
            "Exit status: 0 done, 2 could not run.\n",
            {{"to"}, {}},
            runBackup};
}

}  // namespace dayvell::tools
