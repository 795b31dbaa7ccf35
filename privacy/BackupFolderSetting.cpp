#include "privacy/BackupFolderSetting.h"

#include "privacy/IniDocument.h"

#include <QDir>
#include <QFile>

namespace dayvell {

QString BackupFolder(const QString& programFolder)
{
    const QDir folder(programFolder);
    QFile settings(folder.filePath(QStringLiteral("DV.INI")));
    if (settings.open(QIODevice::ReadOnly)) {
        const auto configured = IniDocument(settings.readAll()).value("Backup", "Folder");
        if (configured) {
            const QString path = QString::fromUtf8(configured->trimmed());
            if (QDir::isAbsolutePath(path))
                return QDir::cleanPath(path);
        }
    }
    return folder.filePath(QStringLiteral("Backups"));
}

}  // namespace dayvell
