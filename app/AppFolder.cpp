/*
 * Works out the program, resource and diary folders, each ending in "/". A process-wide override,
 * set and restored by AppFolderOverride, replaces all three while it is not empty. Otherwise the
 * folders come from the running program's own path.
 */
#include "app/AppFolder.h"

#include "platform/ProgramPlaces.h"

#include <QCoreApplication>
#include <QFile>

namespace dayvell {
namespace {

QString& overriddenFolder()
{
    static QString folder;
    return folder;
}

QString withTrailingSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace

QString FolderOfProgramFile(const QString& programFile)
{
    // With no "/" in the path, lastIndexOf gives -1, left(0) is empty and the result is "/";
    // "/opt/dv/dv" gives "/opt/dv/".
    const qsizetype lastSeparator = programFile.lastIndexOf(QLatin1Char('/'));
    return withTrailingSeparator(programFile.left(lastSeparator + 1));
}

QString AppFolder()
{
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    return FolderOfProgramFile(QCoreApplication::applicationFilePath());
}

namespace {

platform::ProgramPlaces placesOfThisProgram()
{
    return platform::placesOfProgram(QFile::encodeName(AppFolder()).toStdString());
}

QString folderText(const std::filesystem::path& folder)
{
    return withTrailingSeparator(QFile::decodeName(folder.c_str()));
}

}  // namespace

QString ResourceFolder()
{
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    return folderText(placesOfThisProgram().resources);
}

QString DiaryFolder()
{
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    return folderText(std::filesystem::absolute(placesOfThisProgram().diary));
}

// Saves the override in force, possibly empty, so that the destructor can restore it and overrides
// can nest.
AppFolderOverride::AppFolderOverride(const QString& folder) : previous_(overriddenFolder())
{
    overriddenFolder() = withTrailingSeparator(folder);
}

AppFolderOverride::~AppFolderOverride()
{
    overriddenFolder() = previous_;
}

}  // namespace dayvell
