/*
 * Checks every backup copy in the given folders and prints a report, returning whether all copies
 * were whole. checkBackups lists each folder in name order, skipping hidden entries, plain files
 * and folders that have neither a manifest nor a diary table. problemsOfCopy verifies a copy
 * against its manifest, then reads its diary for problems and a summary, except for rolled-back
 * copies. backupFoldersOf names the configured backup place and adds the diary's own Backups
 * folder when that is a different, existing folder.
 */
#include "tools/BackupCheck.h"

#include "platform/FileSystem.h"
#include "privacy/BackupFolderSetting.h"
#include "store/backup/BackupManifest.h"
#include "store/backup/BackupRotation.h"
#include "tools/DiaryCheck.h"

#include <algorithm>
#include <ostream>

namespace dayvell::tools {
namespace {

// The problems of one copy; empty when it is whole.
std::vector<std::string> problemsOfCopy(const std::filesystem::path& copy, std::string& summary)
{
    platform::FileSystem& files = platform::FileSystem::posix();
    std::vector<std::string> problems = backup::verifyCopy(files, copy);
    // The files of an undone rewrite were set aside because they cannot be
    // used: only that they are as they were set aside is asked of them.
    backup::BackupManifest manifest;
    // A rolled-back copy is only checked against its manifest, and its summary says why.
    if (backup::isCopy(files, copy, &manifest) && manifest.kind == backup::CopyKind::RolledBack) {
        summary = "the files of an undone rewrite, kept as they were found";
        return problems;
    }
    try {
        const DiaryFiles diary(copy);
        // Without a table only the manifest's problems count, and the summary stays empty.
        if (!files.exists(diary.table))
            return problems;
        const CheckReport report = checkDiary(DiaryReader(diary));
        for (const DiaryProblem& problem : report.problems)
            problems.push_back(problem.describe());
        // The summary reads, for example, "12 entries, from <first> to <last>, encrypted"; one
        // entry gives "1 entry".
        summary = std::to_string(report.entries) + (report.entries == 1 ? " entry" : " entries");
        if (report.entries > 0)
            summary += ", from " + report.firstDate + " to " + report.lastDate;
        if (report.encrypted)
            summary += ", encrypted";
    } catch (const std::exception& error) {
        // A copy that cannot be read becomes one more problem instead of ending the whole listing.
        problems.push_back(std::string("it does not read as a diary: ") + error.what());
    }
    return problems;
}

}  // namespace

bool checkBackups(const std::vector<std::filesystem::path>& backupFolders, std::ostream& out)
{
    platform::FileSystem& files = platform::FileSystem::posix();
    bool whole = true;
    for (const std::filesystem::path& folder : backupFolders) {
        std::vector<std::string> names = files.list(folder);
        std::sort(names.begin(), names.end());
        out << "Backup copies in " << folder.string() << ":";
        std::size_t copies = 0;
        for (const std::string& name : names) {
            const std::filesystem::path copy = folder / name;
            if (name.empty() || name[0] == '.' || !platform::isFolder(files, copy))
                continue;
            const bool hasManifest = files.exists(copy / backup::kManifestName);
            if (!hasManifest && !files.exists(DiaryFiles(copy).table))
                continue;  // a folder of the user's own
            // The first copy ends the header line; when there are none, " none" completes it, as
            // in "Backup copies in /b: none".
            out << (copies++ == 0 ? "\n" : "");
            std::string summary;
            const std::vector<std::string> problems = problemsOfCopy(copy, summary);
            if (problems.empty()) {
                out << "  " << name << ": whole" << (summary.empty() ? "" : ", " + summary) << "\n";
                continue;
            }
            // One damaged copy makes the result false, but the remaining copies are still checked
            // and printed.
            whole = false;
            out << "  " << name << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
                << (summary.empty() ? "" : " (" + summary + ")") << ":\n";
            for (const std::string& problem : problems)
                out << "    " << problem << "\n";
        }
        if (copies == 0)
            out << " none\n";
    }
    return whole;
}

std::vector<std::filesystem::path> backupFoldersOf(const DiaryFiles& files)
{
    const backup::BackupPlace place =
        backup::backupPlaceOf(files.folder, BackupFolder(QString::fromStdString(files.folder.string())).toStdString());
    std::vector<std::filesystem::path> folders{place.folder};
    // The diary's own Backups folder is added only when the configured place is elsewhere and the
    // folder exists, so it is never listed twice.
    if (!place.diarysOwn && platform::isFolder(platform::FileSystem::posix(), files.backups))
        folders.push_back(files.backups);
    return folders;
}

}  // namespace dayvell::tools
