/*
 * Reads DV.INI from the program folder through the POSIX file system and returns the configured
 * backup folder, or the program folder's "Backups" subfolder when the file, the key or an absolute
 * path is missing.
 */
#include "privacy/BackupFolderSetting.h"

#include "platform/FileSystem.h"
#include "privacy/IniDocument.h"

#include <QDir>
#include <QFile>

#include <exception>

namespace dayvell {

QString BackupFolder(const QString& programFolder)
{
    const QDir folder(programFolder);
    const std::filesystem::path settings = QFile::encodeName(folder.filePath(QStringLiteral("DV.INI"))).toStdString();
    platform::FileSystem& files = platform::FileSystem::posix();
    try {
        if (files.exists(settings)) {
            const std::string bytes = files.open(settings, platform::OpenMode::ReadOnly)->readAll();
            const auto configured = IniDocument(QByteArray::fromStdString(bytes)).value("Backup", "Folder");
            const QString path = configured ? QString::fromUtf8(configured->trimmed()) : QString();
            // A missing key gives an empty string, which is not absolute, so a blank or relative
            // setting falls to the default; "  /srv/copies/ " trims and cleans to "/srv/copies".
            if (QDir::isAbsolutePath(path))
                return QDir::cleanPath(path);
        }
    } catch (const std::exception&) {
        // An unreadable DV.INI leaves the copies in their usual place.
    }
    return folder.filePath(QStringLiteral("Backups"));
}

}  // namespace dayvell
