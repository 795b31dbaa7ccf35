/*
 * Decides where the program reads its own files and where it keeps the diary. placesOfProgram
 * gathers facts from the environment, the password database and the file system into PlaceFacts.
 * choosePlaces then decides from those facts alone, reading no system state. earlierDiaryFolder
 * looks for a diary still lying in ~/Dayvell.
 */
#include "platform/ProgramPlaces.h"

#include "platform/FileSystem.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace dayvell::platform {
namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one read the same: both give "".
    return value != nullptr ? value : "";
}

std::string homeFolder()
{
    // HOME wins even when it differs from the password entry; the entry is used only when HOME is
    // unset or empty, and "/" is the last resort.
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::filesystem::path dataFolder(const PlaceFacts& facts)
{
    // A relative XDG_DATA_HOME is invalid and ignored.
    if (!facts.xdgDataHome.empty() && facts.xdgDataHome.front() == '/')
        return std::filesystem::path(facts.xdgDataHome) / "Dayvell";
    return std::filesystem::path(facts.home) / ".local" / "share" / "Dayvell";
}

std::filesystem::path sharedResourcesOf(const std::filesystem::path& programFolder)
{
    // lexically_normal resolves the ".." by text alone, without following symbolic links; for
    // example, /usr/bin gives /usr/share/dayvell.
    return (programFolder / ".." / "share" / "dayvell").lexically_normal();
}

}  // namespace

ProgramPlaces choosePlaces(const PlaceFacts& facts)
{
    ProgramPlaces places;
    places.resources = facts.sharedResources ? sharedResourcesOf(facts.programFolder) : facts.programFolder;
    if (!facts.dayvellHome.empty()) {
        places.diary = facts.dayvellHome;
        places.diaryPlace = DiaryPlace::DayvellHome;
    } else if (!facts.sharedResources && facts.programFolderWritable) {
        places.diary = facts.programFolder;
        places.diaryPlace = DiaryPlace::ProgramFolder;
    } else {
        places.diary = dataFolder(facts);
        places.diaryPlace = DiaryPlace::DataFolder;
    }
    return places;
}

ProgramPlaces placesOfProgram(const std::filesystem::path& programFolder)
{
    FileSystem& files = FileSystem::posix();
    PlaceFacts facts;
    facts.programFolder = programFolder;
    // The run command's install holds the help beside the program; a package
    // puts it under ../share/dayvell.
    facts.sharedResources =
        !files.exists(programFolder / kHelpFileName) && files.exists(sharedResourcesOf(programFolder) / kHelpFileName);
    // access tests the real user's rights, not the effective ones.
    facts.programFolderWritable = ::access(programFolder.c_str(), W_OK) == 0;
    facts.dayvellHome = environment("DAYVELL_HOME");
    facts.xdgDataHome = environment("XDG_DATA_HOME");
    facts.home = homeFolder();
    return choosePlaces(facts);
}

std::filesystem::path runningProgramFolder()
{
    std::error_code error;
    // Reading /proc/self/exe works on Linux only; when it fails, the current folder is used as the
    // program folder.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path();
    return program.parent_path();
}

std::optional<std::filesystem::path> earlierDiaryFolder(const ProgramPlaces& places, const std::string& tableName)
{
    // Only a diary kept in the data folder can have an earlier one to report. A folder is returned
    // only when the data folder lacks the table and ~/Dayvell has it.
    if (places.diaryPlace != DiaryPlace::DataFolder)
        return std::nullopt;
    FileSystem& files = FileSystem::posix();
    const std::filesystem::path earlier = std::filesystem::path(homeFolder()) / "Dayvell";
    if (files.exists(places.diary / tableName) || !files.exists(earlier / tableName))
        return std::nullopt;
    return earlier;
}

}  // namespace dayvell::platform
