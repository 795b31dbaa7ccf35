#include "app/BackupAtExit.h"

#include "privacy/BackupFolderSetting.h"
#include "store/backup/BackupRotation.h"
#include "store/backup/BackupWriter.h"

#include <QDir>

#include <sys/stat.h>

namespace dayvell {

BackupAtExit::BackupAtExit(const QString& programFolder, Today today, Report report)
    : folder_(programFolder), today_(std::move(today)), report_(std::move(report))
{
}

// Identity, size and change time of the table and memo files: a save, a
// deletion, a pack or a re-encryption changes at least one of them.
std::string BackupAtExit::stampOfDiary() const
{
    std::string stamp;
    for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT"}) {
        struct stat info {};
        if (::stat(QDir(folder_).filePath(QLatin1String(name)).toLocal8Bit().constData(), &info) != 0)
            continue;
        stamp += std::to_string(info.st_ino) + ':' + std::to_string(info.st_size) + ':' +
                 std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec) + ';';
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
        backup::writeBackup(folder_.toStdString(), root.toStdString(), backup::backupName(day));
        backup::rotateBackups(root.toStdString());
    } catch (const std::exception& error) {
        report_(QStringLiteral("The diary could not be copied to %1: %2").arg(root, QString::fromStdString(error.what())));
    }
}

} // namespace dayvell
