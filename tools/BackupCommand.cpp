/*
 * Implements the backup command. It locks the diary, moves any files an undone rewrite set aside
 * into a copy of their own, checks the diary, and then writes a dated copy into the automatic
 * backup place or into the --to folder. The check decides the copy's kind, so a damaged diary's
 * copy is written as Damaged and never stands in for a daily one. Older copies are rotated away
 * only when no --to folder was given. A damaged diary ends with kProblemsFound even though its
 * copy was made.
 */
#include "privacy/BackupFolderSetting.h"
#include "store/backup/BackupRotation.h"
#include "store/backup/BackupWriter.h"
#include "store/backup/RolledBackCopies.h"
#include "tools/DiaryCheck.h"
#include "tools/DiaryLock.h"
#include "tools/ToolCommand.h"
#include "tools/ToolError.h"

#include <ostream>

namespace dayvell::tools {
namespace {

int runBackup(const CommandLine& line, const ToolContext& context)
{
    // File names are refused outright, so a stray folder argument is not silently ignored; the
    // destination comes only from --to.
    if (!line.positionals().empty())
        throw ToolError("backup takes no file names; say where with --to DIR");
    const DiaryFiles files = diaryOf(line, context);
    // The lock lives until the function returns, so the diary cannot change between the check and
    // the copy; building it also recovers an interrupted rewrite before anything is read.
    const DiaryLock lock(files);
    lock.reportRecovery(context.out);
    const std::optional<std::string> to = line.value("to");
    // The automatic place is worked out even when --to is given, because the files set aside by an
    // undone rewrite always go into the automatic folder, never into the user's.
    const backup::BackupPlace automatic =
        backup::backupPlaceOf(files.folder, BackupFolder(QString::fromStdString(files.folder.string())).toStdString());
    // A --to folder is made absolute (a relative one is taken from the current directory) and
    // marked as not the diary's own, so adoptOldCopies is not run on it.
    const backup::BackupPlace place = to ? backup::BackupPlace{std::filesystem::absolute(*to), false} : automatic;
    try {
        for (const auto& kept :
             backup::keepRolledBackFiles(files.folder, automatic.folder, context.tableOptions.clock().today()))
            context.out << "The files an undone rewrite had set aside beside the diary were moved into "
                        << kept.string() << "\n";
    } catch (const std::exception& error) {
        throw ToolError(std::string("the files an undone rewrite set aside could not be moved into a copy: ") +
                        error.what());
    }
    // A damaged diary's copy never takes the place of a good one: it goes beside them under a name that says so.
    const CheckReport report = checkDiary(DiaryReader(files));
    // Any problem at all, even one found only in the index, makes the copy Damaged.
    const backup::CopyKind kind = report.problems.empty() ? backup::CopyKind::Daily : backup::CopyKind::Damaged;
    std::filesystem::path copy;
    try {
        // adoptOldCopies is called only for the diary's own place, and before the new copy is
        // written into it.
        if (place.diarysOwn)
            backup::adoptOldCopies(place.folder);
        copy = backup::writeBackup(files.folder, place.folder, context.tableOptions.clock().today(), kind);
    } catch (const std::exception& error) {
        // A failure while adopting or writing becomes a ToolError, so the command ends with an
        // error instead of returning a done or damaged status.
        throw ToolError(std::string("the copy was not made: ") + error.what());
    }
    if (kind == backup::CopyKind::Damaged) {
        context.out << "The diary is damaged:\n";
        printCheckReport(report, context.out);
        context.out << "Its copy was put in " << copy.string()
                    << ", beside the good copies, which are kept; run dayvell-tool repair\n";
    } else {
        context.out << "The diary was copied to " << copy.string() << "\n";
    }
    // Only the automatic copies' folder is thinned out; a folder of the user's choosing is left as it is.
    if (!to) {
        for (const auto& removed : backup::rotateBackups(place.folder))
            context.out << "Removed the older copy " << removed.string() << "\n";
    }
    // A damaged diary returns kProblemsFound (exit 1 in the help text) even though its copy was
    // written.
    return kind == backup::CopyKind::Damaged ? kProblemsFound : kDone;
}

}  // namespace

// The option set names --to as the only valued option and gives no switches.
ToolCommand backupCommand()
{
    return {"backup",
            "checks the diary and copies it into a dated backup folder",
            "Usage: dayvell-tool backup [--to DIR] [--diary FOLDER]\n"
            "Copies DAYVELL.DBF, DAYVELL.FPT, DAYVELL.CDX, DV.INI and dayvellu.dct, with a manifest of their\n"
            "sizes and SHA-256 sums, into a folder named after today (YYYY-MM-DD) in the diary's backup\n"
            "folder: FOLDER/Backups, or a subfolder named after the diary in the folder named in DV.INI\n"
            "([Backup] Folder=), where the automatic copies go and older ones are thinned out (7 daily,\n"
            "4 weekly, 12 monthly); or in DIR. The diary is checked first (as check --no-password does): a\n"
            "damaged diary's copy goes into \"YYYY-MM-DD damaged\" and replaces no good copy. Only folders\n"
            "with a manifest are ever replaced or removed. The copy of an encrypted diary stays encrypted.\n"
            "Files that an undone rewrite (a rebuild, a password change or a replacement cut short) set aside\n"
            "beside the diary (DAYVELL.DBF.new.damaged, DAYVELL.FPT.new.damaged...) move into a copy of their\n"
            "own, \"YYYY-MM-DD rolled back\", which reads as a diary; such copies are thinned out by the same\n"
            "rule, apart from the others, so the newest 7 are always kept. The program does the same at exit.\n"
            "Exit status: 0 done, 1 the diary is damaged (its copy was made), 2 could not run.\n",
            {{"to"}, {}},
            runBackup};
}

}  // namespace dayvell::tools
