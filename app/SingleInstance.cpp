#include "app/SingleInstance.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>

#include <exception>
#include <memory>
#include <unistd.h>
#include <vector>

namespace dayvell {
namespace {

QString markerPath(const QString& markerName)
{
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    if (!runtimeFolder.isEmpty() && QDir(QFile::decodeName(runtimeFolder)).exists())
        return QFile::decodeName(runtimeFolder) + QLatin1Char('/') + markerName;
    return QDir::tempPath() + QLatin1Char('/') + markerName + QLatin1Char('-') + QString::number(::getuid());
}

}  // namespace

bool IsAlreadyRunning(const QString& markerName)
{
    const std::filesystem::path path = QFile::encodeName(markerPath(markerName)).toStdString();
    try {
        // The file may lie in a shared temporary folder: the layer never
        // opens it through a symbolic link.
        std::unique_ptr<platform::File> marker =
            platform::FileSystem::posix().open(path, platform::OpenMode::OpenOrCreate);
        if (!marker->tryLockExclusive())
            return true;
        // The file stays open: the lock is held until the process ends.
        static std::vector<std::unique_ptr<platform::File>> heldMarkers;
        heldMarkers.push_back(std::move(marker));
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace dayvell
