/*
 * Runs the sync subcommand in one of three ways: --leave clears the diary's sync folder setting
 * and stops, --join checks and joins a new folder, and with neither the configured folder is
 * exchanged with once. Joining and exchanging both open the diary through DiaryStorage, refuse it
 * when it is in use or open read-only, set the password of an encrypted one and open a DiarySync
 * with it. The report's problems list decides whether the status is kDone or kProblemsFound.
 */
#include "platform/FileSystem.h"
#include "privacy/SyncFolderSetting.h"
#include "store/DiaryStorage.h"
#include "store/sync/DiarySync.h"
#include "store/sync/JournalFormat.h"
#include "store/sync/SyncFolderFiles.h"
#include "tools/DiaryPassword.h"
#include "tools/ToolCommand.h"
#include "tools/ToolError.h"

#include <ostream>

namespace dayvell::tools {
namespace {

void printReport(const sync::ExchangeReport& report, std::ostream& out)
{
    // With 1 entry stored and 2 computers, this prints: 1 entry brought in; 2 computers share the
    // folder.
    out << report.stored.size() << (report.stored.size() == 1 ? " entry" : " entries") << " brought in; "
        << report.computers << (report.computers == 1 ? " computer shares" : " computers share") << " the folder\n";
    for (const std::string& date : report.keptApart)
        out << "Texts written apart on " << date << " are both kept in its entry\n";
}

int runSync(const CommandLine& line, const ToolContext& context)
{
    if (!line.positionals().empty())
        throw ToolError("sync takes no file names; name a folder to join with --join PATH");
    const DiaryFiles files = diaryOf(line, context);
    files.requireDiary();
    const QString programFolder = QString::fromStdString(files.folder.string());
    const std::optional<std::string> join = line.value("join");
    // --leave is tested first, so with both options given --join is ignored; no diary is opened
    // and no password is asked for.
    if (line.has("leave")) {
        SetSyncFolder(programFolder, {});
        context.out << "The diary no longer exchanges through a sync folder; the folder was left as it is\n";
        return kDone;
    }
    std::filesystem::path folder;
    if (join) {
        try {
            // A SyncError from checking the folder is reported as the tool's own error.
            folder = sync::syncFolderToJoin(*join, files.folder);
        } catch (const sync::SyncError& error) {
            throw ToolError(error.what());
        }
    } else {
        const QString configured = SyncFolder(programFolder);
        if (configured.isEmpty())
            throw ToolError("no sync folder is set for " + files.folder.string() +
                            "; join one with: dayvell-tool sync --join PATH");
        folder = configured.toStdString();
    }
    // The warning is only shown; the sync goes on.
    if (const std::string warning = sync::diaryFolderSyncWarning(platform::FileSystem::posix(), files.folder);
        !warning.empty())
        context.err << "Warning: " << warning << "\n";

    DiaryStorage storage(programFolder, context.tableOptions);
    // An open failure is reported with the diary-in-use message and the storage's own error in
    // parentheses.
    if (!storage.OpenDiaryFile())
        throw ToolError(kDiaryInUseMessage + std::string(" (") + storage.lastError().toStdString() + ")");
    if (!storage.readOnlyReason().isEmpty())
        throw ToolError("the diary is damaged and open read-only; run dayvell-tool repair first");
    // For an unencrypted diary, the password stays default-constructed and is passed to open as it
    // is.
    engine::Secret password;
    if (storage.isEncrypted()) {
        // Each candidate is checked against the diary table; the one accepted is returned and set
        // on the storage.
        password = askDiaryPassword(context, line.has("password-stdin"), [&](std::string_view candidate) {
            return storage.DiaryTable().checkPassword(candidate);
        });
        storage.setPassword(password);
    }
    sync::SyncOptions options;
    options.syncFolder = folder;
    options.keyCost = context.tableOptions.keyCost;
    sync::DiarySync diarySync(storage, programFolder, options);
    sync::ExchangeReport report;
    try {
        diarySync.open(password);
        // The folder is saved in the settings only after join returns, so a failed join leaves the
        // setting as it was.
        if (join) {
            report = diarySync.join();
            SetSyncFolder(programFolder, QString::fromStdString(folder.string()));
            context.out << "The diary now exchanges through " << folder.string() << "\n";
        } else {
            report = diarySync.exchange();
        }
    } catch (const sync::SyncError& error) {
        throw ToolError(error.what());
    }
    printReport(report, context.out);
    for (const std::string& problem : report.problems)
        context.err << problem << "\n";
    // Any problem the report lists is printed and makes the status kProblemsFound, even when
    // entries were brought in.
    return report.problems.empty() ? kDone : kProblemsFound;
}

}  // namespace

ToolCommand syncCommand()
{
    return {"sync",
            "exchanges entries with the diary's other computers through a sync folder",
            "Usage: dayvell-tool sync [--join PATH | --leave] [--diary FOLDER] [--password-stdin]\n"
            "Keeps one diary alike on several computers through a folder that a sync service (Syncthing,\n"
            "Nextcloud, Dropbox...) keeps alike: each computer writes only its own journal there, and reads\n"
            "the others'. The diary itself stays in its folder, outside the synced one.\n"
            "  --join PATH       use PATH as the sync folder (kept in DV.INI) and merge both sides: entries\n"
            "                    of either are kept; a date written on both keeps both texts\n"
            "  --leave           stop exchanging; the folder and the diary stay as they are\n"
            "  (neither)         run one exchange through the sync folder set before\n"
            "  --password-stdin  read the password of an encrypted diary from standard input\n"
            "The computers of one diary must share its password; the sync folder never holds an entry's\n"
            "plain text when the diary has one.\n"
            "Exit status: 0 done, 1 a journal could not be used (said why), 2 could not run.\n",
            {{"join"}, {"leave", "password-stdin"}},
            runSync};
}

}  // namespace dayvell::tools
