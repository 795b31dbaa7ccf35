/*
 * Runs the restore command. It checks the named copy against its manifest and by check's rules,
 * and asks for its password when it is encrypted. The diary's present files are set aside in a
 * dated backup, and the copy's files are copied durably into a staging folder inside the diary
 * folder. The lock then puts the staged diary in place, and the settings and dictionary files are
 * renamed after it. The lock is held throughout, even over a folder that had no diary, and the
 * change is recorded in the sync folder only after the lock is let go.
 */
#include "platform/ClockDates.h"
#include "platform/DiaryFileNames.h"
#include "platform/FileSystem.h"
#include "platform/NameCase.h"
#include "store/backup/BackupManifest.h"
#include "store/backup/BackupWriter.h"
#include "store/backup/FileCopy.h"
#include "tools/DiaryCheck.h"
#include "tools/DiaryLock.h"
#include "tools/DiaryPassword.h"
#include "tools/SyncRecording.h"
#include "tools/ToolCommand.h"
#include "tools/ToolError.h"

#include <memory>
#include <ostream>

namespace dayvell::tools {
namespace {

void removeQuietly(platform::FileSystem& disk, const std::filesystem::path& folder)
{
    // An empty path means the staging folder was never created.
    if (folder.empty())
        return;
    // Errors are swallowed so that the failure being reported stays the one the user sees.
    try {
        platform::removeTree(disk, folder);
    } catch (const std::exception&) {
    }
}

// The diary's present files, copied durably into Backups/before-restore-..., with a manifest.
std::filesystem::path setCurrentFilesAside(const DiaryFiles& files, const QDateTime& now)
{
    const QDate today = now.date();
    // QDate is turned into a year/month/day value for the backup manifest.
    const backup::Day day = std::chrono::year(today.year()) / std::chrono::month(unsigned(today.month())) /
                            std::chrono::day(unsigned(today.day()));
    const std::string name = "before-restore-" + now.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    // Two restores within the same second would pick the same name; the second is refused instead
    // of mixing its files into the first's.
    if (platform::FileSystem::posix().exists(files.backups / name))
        throw ToolError((files.backups / name).string() + " exists already; try again in a second");
    return backup::setDiaryAside(files.folder, files.backups, name, day);
}

// A folder is restored only when it is a copy whose files are as its manifest says.
void checkManifest(const DiaryFiles& copy, const CommandLine& line, const ToolContext& context)
{
    const std::vector<std::string> problems = backup::verifyCopy(platform::FileSystem::posix(), copy.folder);
    if (problems.empty())
        return;
    context.out << copy.folder.string() << " is not as its manifest says:\n";
    for (const std::string& problem : problems)
        context.out << "  " << problem << "\n";
    // Without --force any mismatch with the manifest stops the restore before anything changes.
    if (!line.has("force"))
        throw ToolError("the folder is not a whole backup copy; nothing was changed (--force restores it all the "
                        "same)");
}

// Answers the copy's password, empty for none.
engine::Secret checkCopy(const DiaryFiles& copy, const CommandLine& line, const ToolContext& context)
{
    DiaryReader reader(copy);
    engine::Secret password;
    if (reader.isEncrypted())
        password = askDiaryPassword(context, line.has("password-stdin"),
                                    [&](std::string_view candidate) { return reader.usePassword(candidate); });
    // The copy is checked with its password in use, so damage inside encrypted entries can be
    // found too.
    const CheckReport report = checkDiary(reader);
    if (report.problems.empty())
        return password;
    context.out << "The copy in " << copy.folder.string() << " is damaged:\n";
    printCheckReport(report, context.out);
    if (!line.has("force"))
        throw ToolError("the copy is damaged; nothing was changed (--force restores it all the same)");
    return password;
}

// Puts the copy in place of the diary's files, the lock held; answers the copy's password.
engine::Secret restoreLocked(DiaryLock& lock, const DiaryFiles& copy, const CommandLine& line,
                             const ToolContext& context)
{
    const DiaryFiles& files = lock.files();
    platform::FileSystem& disk = platform::FileSystem::posix();
    // The copy's checks all come before the lock's files are touched.
    copy.requireDiary();
    checkManifest(copy, line, context);
    engine::Secret password = checkCopy(copy, line, context);

    // Both paths stay empty until their step succeeds, and the failure message mentions the aside
    // folder only once it exists.
    std::filesystem::path aside;
    std::filesystem::path staging;
    try {
        aside = setCurrentFilesAside(files, platform::dateTimeNow(context.tableOptions.clock()));
        staging = disk.createTemporaryFolder(files.folder / ".dayvell-restore");
        for (const std::string& name : backup::diaryFileNames()) {
            // Names are matched ignoring case, so a copy with "dayvell.dbf" is still found; files
            // the copy lacks are not staged.
            const std::filesystem::path file = platform::findIgnoringCase(disk, copy.folder / name);
            if (disk.exists(file))
                backup::copyFileDurably(file, staging / name);
        }
        lock.replaceDiary(DiaryFiles(staging));
        for (const std::string& name :
             {std::string(platform::kDiarySettingsName), std::string(platform::kUserDictionaryName)}) {
            // Each is renamed onto the diary folder's own file of that name, matched ignoring
            // case.
            if (disk.exists(staging / name))
                disk.rename(staging / name, platform::findIgnoringCase(disk, files.folder / name));
        }
        // Syncing the folder makes the renames durable.
        disk.syncFolder(files.folder);
    } catch (const std::exception& failure) {
        removeQuietly(disk, staging);
        throw ToolError(std::string("restoring failed: ") + failure.what() +
                        (aside.empty() ? "" : "; the files it was to replace are in " + aside.string()));
    }
    // Whatever is left in staging is removed once the restore succeeds.
    removeQuietly(disk, staging);
    context.out << "The diary was restored from " << copy.folder.string() << "\n"
                << "The files it replaced are in " << aside.string() << "\n";
    return password;
}

int runRestore(const CommandLine& line, const ToolContext& context)
{
    // Exactly one positional name, the backup folder, is accepted.
    if (line.positionals().size() != 1)
        throw ToolError("name the one backup folder to restore");
    const DiaryFiles files = diaryOf(line, context);
    platform::FileSystem& disk = platform::FileSystem::posix();
    if (!platform::isFolder(disk, files.folder))
        throw ToolError("No diary folder " + files.folder.string());
    // The copy's path is made absolute before any folder is created or renamed.
    const DiaryFiles copy(std::filesystem::absolute(line.positionals().front()));
    // A folder without a table is locked through an empty diary made for
    // the purpose, so that no program or command starts one there while
    // the copy's files go in; it goes again when the restore fails.
    const bool emptyFolder = !disk.exists(files.table);
    std::unique_ptr<DiaryLock> lock =
        emptyFolder ? DiaryLock::onEmptyFolder(files) : std::make_unique<DiaryLock>(files);
    lock->reportRecovery(context.out);
    engine::Secret password;
    try {
        password = restoreLocked(*lock, copy, line, context);
    } catch (...) {
        // Only the empty diary made to hold the lock is removed; a real diary's files are left as
        // the failed restore left them.
        if (emptyFolder)
            lock->removeWhatWasCreated();
        throw;
    }
    // Recorded as new changes, so that the other computers follow the restore rather than undo it.
    lock.reset();
    // The copy's password goes along, since it is now the diary's.
    recordInSyncFolder(files, context, password);
    return kDone;
}

}  // namespace

ToolCommand restoreCommand()
{
    // --force and --password-stdin are the only options accepted.
    return {"restore",
            "puts a backup copy back in place of the diary",
            "Usage: dayvell-tool restore BACKUP-FOLDER [--force] [--diary FOLDER] [--password-stdin]\n"
            "Checks the copy against its manifest (every file's size and SHA-256) and by check's rules,\n"
            "and refuses a folder that is not a whole copy unless --force; then sets the diary's present\n"
            "files aside into FOLDER/Backups/before-restore-YYYYMMDD-HHMMSS/ and puts the copy's files\n"
            "(DAYVELL.DBF, DAYVELL.FPT, DAYVELL.CDX, DV.INI, dayvellu.dct) in their place. The diary is\n"
            "locked throughout, also in a folder that holds none yet: an empty one is made there to hold the\n"
            "lock, and removed again when the restore fails.\n"
            "  --password-stdin  read the password of an encrypted copy from standard input\n"
            "Exit status: 0 restored, 2 could not run (nothing changed).\n",
            {{}, {"force", "password-stdin"}},
            runRestore};
}

}  // namespace dayvell::tools
