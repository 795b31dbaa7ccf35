/*
 * Reads and writes the sync folder setting in DV.INI inside the program folder. Reading swallows
 * every failure and yields an empty string. Writing reads the whole file and changes the one key
 * through IniDocument. It then replaces the file contents with a synced write and turns any
 * failure into a runtime_error naming the file.
 */
#include "privacy/SyncFolderSetting.h"

#include "platform/FileReplacement.h"
#include "platform/FileSystem.h"
#include "privacy/IniDocument.h"

#include <QDir>
#include <QFile>

#include <exception>
#include <stdexcept>

namespace dayvell {
namespace {

std::filesystem::path settingsPath(const QString& programFolder)
{
    // QFile::encodeName gives the name as the bytes the local file system expects.
    return QFile::encodeName(QDir(programFolder).filePath(QStringLiteral("DV.INI"))).toStdString();
}

}  // namespace

QString SyncFolder(const QString& programFolder)
{
    platform::FileSystem& files = platform::FileSystem::posix();
    const std::filesystem::path settings = settingsPath(programFolder);
    try {
        if (!files.exists(settings))
            return {};
        const std::string bytes = files.open(settings, platform::OpenMode::ReadOnly)->readAll();
        const auto configured = IniDocument(QByteArray::fromStdString(bytes)).value("Sync", "Folder");
        const QString path = configured ? QString::fromUtf8(configured->trimmed()) : QString();
        // A relative or empty value counts as unset; an absolute one is normalised, so
        // "/home/a/../b/" becomes "/home/b".
        return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
    } catch (const std::exception&) {
        return {};
    }
}

void SetSyncFolder(const QString& programFolder, const QString& syncFolder)
{
    platform::FileSystem& files = platform::FileSystem::posix();
    const std::filesystem::path settings = settingsPath(programFolder);
    try {
        const std::string bytes =
            files.exists(settings) ? files.open(settings, platform::OpenMode::ReadOnly)->readAll() : std::string();
        IniDocument document(QByteArray::fromStdString(bytes));
        document.setValue("Sync", "Folder", syncFolder.toUtf8());
        const QByteArray content = document.toBytes();
        platform::replaceFileContents(files, settings,
                                      std::string_view(content.constData(), static_cast<std::size_t>(content.size())),
                                      platform::FileSync::Yes);
    } catch (const std::exception& error) {
        throw std::runtime_error(settings.string() + ": the sync folder could not be written: " + error.what());
    }
}

}  // namespace dayvell
