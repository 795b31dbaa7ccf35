/*
 * Copies the diary to the backup folder as the program exits, when the diary changed during the
 * run or an undone rewrite left files set aside. noteStart records a stamp of the table and memo
 * files, and finish compares a fresh stamp with it, so finish does nothing unless noteStart ran
 * first. Errors while copying go to the report callback rather than being thrown. When the folder
 * held no copy before, the new copy is announced through tellFirstCopy, with an estimate of the
 * space all copies may take.
 */
#include "app/BackupAtExit.h"

#include "platform/Clock.h"
#include "platform/DiaryFileNames.h"
#include "platform/FileSystem.h"
#include "privacy/BackupFolderSetting.h"
#include "store/backup/BackupRotation.h"
#include "store/backup/BackupWriter.h"
#include "store/backup/RolledBackCopies.h"
#include "store/engine/TableFileNames.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace dayvell {

namespace {

// True as soon as any entry directly under root is recognised by backup::isCopy.
bool holdsACopy(const std::filesystem::path& root)
{
    for (const std::string& name : platform::FileSystem::posix().list(root))
        if (backup::isCopy(platform::FileSystem::posix(), root / name))
            return true;
    return false;
}

QString firstCopyNotice(const QString& root, std::uint64_t copySize)
{
    // Sizes are formatted by the default locale; the total shown is one copy's size times
    // kMostCopiesKept.
    const QLocale locale;
    return QStringLiteral("Dayvell has made its first copy of the diary, in %1.\n\n"
                          "Every day the diary changes, Dayvell copies it there as it closes. It keeps the copies "
                          "of the last %2 days, then one a week for %3 weeks and one a month for %4 months: at most "
                          "%5 copies. As the diary stands, a copy takes %6, so all of them take up to %7.\n\n"
                          "Help tells how to bring a copy back or keep the copies elsewhere.")
        .arg(root)
        .arg(backup::kDailyCopiesKept)
        .arg(backup::kWeeklyCopiesKept)
        .arg(backup::kMonthlyCopiesKept)
        .arg(backup::kMostCopiesKept)
        .arg(locale.formattedDataSize(qint64(copySize)),
             locale.formattedDataSize(qint64(copySize) * backup::kMostCopiesKept));
}

backup::BackupPlace placeOfCopies(const QString& diaryFolder)
{
    return backup::backupPlaceOf(QFile::encodeName(diaryFolder).toStdString(),
                                 QFile::encodeName(BackupFolder(diaryFolder)).toStdString());
}

}  // namespace

QString BackupCopiesFolder(const QString& diaryFolder)
{
    return QFile::decodeName(QByteArray::fromStdString(placeOfCopies(diaryFolder).folder.string()));
}

BackupAtExit::BackupAtExit(const QString& programFolder, const platform::Clock& clock, Report report,
                           Report tellFirstCopy)
    : folder_(programFolder), clock_(clock), report_(std::move(report)), tellFirstCopy_(std::move(tellFirstCopy))
{}

std::uint64_t BackupAtExit::sizeOfDiary() const
{
    // Sums the current sizes of the table, memo and structural index files; a file with no status
    // adds nothing to the total.
    const engine::TableFileNames names(std::filesystem::path(QFile::encodeName(folder_).toStdString()) /
                                       platform::kDiaryTableName);
    std::uint64_t size = 0;
    for (const std::filesystem::path& file : {names.table, names.memo, names.structuralIndex})
        if (const std::optional<platform::FileStatus> status = platform::FileSystem::posix().status(file))
            size += status->size;
    return size;
}

// Identity, size and change time of the table and memo files: a save, a
// deletion, a pack or a re-encryption changes at least one of them.
std::string BackupAtExit::stampOfDiary() const
{
    const engine::TableFileNames names = engine::TableFileNames::find(
        platform::FileSystem::posix(),
        std::filesystem::path(QFile::encodeName(folder_).toStdString()) / platform::kDiaryTableName);
    std::string stamp;
    for (const std::filesystem::path& file : {names.table, names.memo}) {
        const std::optional<platform::FileStatus> status = platform::FileSystem::posix().status(file);
        // A missing file adds nothing to the stamp, so a file that appears or disappears during
        // the run also changes it.
        if (status)
            stamp += std::to_string(status->identity) + ':' + std::to_string(status->size) + ':' +
                     std::to_string(status->modified) + ';';
    }
    return stamp;
}

void BackupAtExit::noteStart()
{
    startStamp_ = stampOfDiary();
}

void BackupAtExit::finish(const std::function<bool()>& flushHeldTable)
{
    // Without noteStart there is no stamp to compare with, so nothing is copied.
    if (!startStamp_)
        return;
    const std::filesystem::path diary = QFile::encodeName(folder_).toStdString();
    const bool changed = stampOfDiary() != *startStamp_;
    // With the diary unchanged, the work goes on only when there are rolled-back files to move
    // aside.
    if (!changed && backup::rolledBackFiles(diary).empty())
        return;
    const backup::BackupPlace place = placeOfCopies(folder_);
    const QString root = QFile::decodeName(QByteArray::fromStdString(place.folder.string()));
    try {
        // Without the table's lock another program may be changing the files: no copy is made of them.
        if (!flushHeldTable())
            return;
        // What an undone rewrite set aside leaves the diary folder for copies of its own.
        backup::keepRolledBackFiles(diary, place.folder, clock_.today());
        // Only a changed diary gets a new copy, but rotation of the copies runs in both cases.
        if (changed) {
            if (place.diarysOwn)
                backup::adoptOldCopies(place.folder);
            // Checked after adoptOldCopies and before writing, so only a folder that holds no copy
            // at this point counts as the first.
            const bool first = !holdsACopy(place.folder);
            backup::writeBackup(diary, place.folder, clock_.today());
            if (first)
                tellFirstCopy_(firstCopyNotice(QDir::toNativeSeparators(root), sizeOfDiary()));
        }
        backup::rotateBackups(place.folder);
    } catch (const std::exception& error) {
        // Any std::exception from flushing, copying or rotating ends the backup and is reported
        // together with the backup folder's name.
        report_(
            QStringLiteral("The diary could not be copied to %1: %2").arg(root, QString::fromStdString(error.what())));
    }
}

}  // namespace dayvell
