#include "app/BackupAtExit.h"

#include "platform/FileSystem.h"
#include "privacy/BackupFolderSetting.h"
#include "store/DiaryFileNames.h"
#include "store/backup/BackupRotation.h"
#include "store/backup/BackupWriter.h"
#include "store/engine/TableFileNames.h"

#include <QFile>

namespace dayvell {

BackupAtExit::BackupAtExit(const QString& programFolder, Today today, Report report)
    : folder_(programFolder), today_(std::move(today)), report_(std::move(report))
{}

// Identity, size and change time of the table and memo files: a save, a
// deletion, a pack or a re-encryption changes at least one of them.
std::string BackupAtExit::stampOfDiary() const
{
    const engine::TableFileNames names(std::filesystem::path(QFile::encodeName(folder_).toStdString()) /
                                       kDiaryTableName);
    std::string stamp;
    for (const std::filesystem::path& file : {names.table, names.memo}) {
        const std::optional<platform::FileStatus> status = platform::FileSystem::posix().status(file);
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

void BackupAtExit::finish(const std::function<void()>& flushTable)
{
    if (!startStamp_ || stampOfDiary() == *startStamp_)
        return;
    const QString root = BackupFolder(folder_);
    try {
        flushTable();
        const QDate today = today_();
        const backup::Day day = std::chrono::year(today.year()) / std::chrono::month(unsigned(today.month())) /
                                std::chrono::day(unsigned(today.day()));
        backup::writeBackup(QFile::encodeName(folder_).toStdString(), QFile::encodeName(root).toStdString(),
                            backup::backupName(day));
        backup::rotateBackups(QFile::encodeName(root).toStdString());
    } catch (const std::exception& error) {
        report_(
            QStringLiteral("The diary could not be copied to %1: %2").arg(root, QString::fromStdString(error.what())));
    }
}

}  // namespace dayvell
