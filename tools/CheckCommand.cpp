/*
 * Implements the check command. It locks the diary, which finishes or undoes an interrupted
 * rewrite on the way, opens an encrypted diary with a password when one is asked for, and gathers
 * a CheckReport. It then adds the problems that only the lock and the settings reveal, prints what
 * the lock cleaned up and what an undone rewrite set aside, and with --backups checks the copies
 * as well. The exit status is done only when the report has no problems, every leftover could be
 * removed, and every copy checked is whole.
 */
#include "store/backup/RolledBackCopies.h"
#include "tools/BackupCheck.h"
#include "tools/DiaryCheck.h"
#include "tools/DiaryLock.h"
#include "tools/DiaryPassword.h"
#include "tools/PasswordInCopies.h"
#include "tools/ToolCommand.h"
#include "tools/ToolError.h"

#include <ostream>

namespace dayvell::tools {
namespace {

int runCheck(const CommandLine& line, const ToolContext& context)
{
    if (!line.positionals().empty())
        throw ToolError("check takes no file names");
    const DiaryFiles files = diaryOf(line, context);
    const DiaryLock lock(files);
    lock.reportRecovery(context.out);
    DiaryReader reader(files);
    // A password is asked for unless --no-password is given alone; --password-stdin wins when both
    // are present. Each password read is passed to reader.usePassword, and its result goes back to
    // askDiaryPassword.
    if (reader.isEncrypted() && (line.has("password-stdin") || !line.has("no-password")))
        askDiaryPassword(context, line.has("password-stdin"),
                         [&](std::string_view password) { return reader.usePassword(password); });
    CheckReport report = checkDiary(reader);
    // An undone rewrite leaves the table itself readable, so it is added as a problem by hand,
    // which makes the exit status 1 even though the table was kept.
    if (lock.recovery().outcome == engine::TableRewriter::Recovery::Outcome::Undone)
        report.problems.push_back({files.table.filename().string(),
                                   {},
                                   "an interrupted rewrite left copies that cannot be used (" + lock.recovery().reason +
                                       "); they were set aside and the table kept"});
    context.out << "Diary: " << files.folder.string() << "\n";
    for (const auto& removed : lock.leftovers().removed)
        context.out << "Removed what an interrupted run left: " << removed.string() << "\n";
    for (const auto& [kept, why] : lock.leftovers().kept)
        context.out << "Left by an interrupted run, and could not be removed: " << kept.string() << ": " << why << "\n";
    for (const auto& aside : backup::rolledBackFiles(files.folder))
        context.out << "Set aside by an undone rewrite: " << aside.filename().string()
                    << " (the next copy, dayvell-tool backup or the program's at exit, moves it into a copy of its "
                       "own)\n";
    // The lost-password notice is searched for across the backup folders and is filed against the
    // settings file.
    if (const std::optional<std::string> notice = lostPasswordNotice(reader, backupFoldersOf(files)))
        report.problems.push_back({files.settings.filename().string(), {}, *notice});
    printCheckReport(report, context.out);
    // Without --backups, copiesWhole is true and no copy is read; with it, checkBackups prints its
    // own lines after the report.
    const bool copiesWhole = !line.has("backups") || checkBackups(backupFoldersOf(files), context.out);
    // Leftovers that could not be removed make the status kProblemsFound, although they never
    // appear in the report's problem list.
    return report.problems.empty() && lock.leftovers().kept.empty() && copiesWhole ? kDone : kProblemsFound;
}

}  // namespace

ToolCommand checkCommand()
{
    return {"check",
            "reads every file of the diary and lists what is wrong; changes nothing",
            "Usage: dayvell-tool check [--backups] [--diary FOLDER] [--password-stdin | --no-password]\n"
            "Reads every header, record, memo and index key of the diary, and with the password opens every\n"
            "encrypted entry too. Prints the number of entries, the first and last date, the deleted records\n"
            "waiting for a rebuild, whether the diary is encrypted, and every problem found. Changes nothing\n"
            "in the diary; what an interrupted run of the tool or the program left behind (work copies,\n"
            "staged files) is removed and named.\n"
            "  --backups         check the backup copies too: every file against the copy's manifest (sizes\n"
            "                    and SHA-256), and the copy read as a diary, without its password\n"
            "  --password-stdin  read the password of an encrypted diary from standard input\n"
            "  --no-password     check an encrypted diary without opening its entries\n"
            "Exit status: 0 no problems, 1 problems found, 2 could not run.\n",
            {{}, {"backups", "password-stdin", "no-password"}},
            runCheck};
}

}  // namespace dayvell::tools
