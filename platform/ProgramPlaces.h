#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dayvell::platform {

// Why the diary lives where it does; the help texts and the notice about an
// earlier diary tell the user.
enum class DiaryPlace {
    DayvellHome,  // $DAYVELL_HOME
    ProgramFolder,  // a folder of its own, as the run command installs the program
    DataFolder,  // $XDG_DATA_HOME/Dayvell, else ~/.local/share/Dayvell
};

// Where the program finds its own files (help, dictionaries) and where it
// keeps the user's (diary table, DV.INI, user dictionary, Backups).
struct ProgramPlaces {
    std::filesystem::path resources;
    std::filesystem::path diary;
    DiaryPlace diaryPlace = DiaryPlace::ProgramFolder;
};

// What the choice depends on; gathered from the system by placesOfProgram().
struct PlaceFacts {
    std::filesystem::path programFolder;
    // The program's files lie in ../share/dayvell, as a system package puts them.
    bool sharedResources = false;
    bool programFolderWritable = false;
    std::string dayvellHome;  // $DAYVELL_HOME, empty when unset
    std::string xdgDataHome;  // $XDG_DATA_HOME, empty when unset
    std::string home;  // the user's home folder
};

// The diary is kept in $DAYVELL_HOME when it is set; else in the program's
// folder when that folder is the program's own (not a system folder) and may
// be written; else in the user's data folder.
ProgramPlaces choosePlaces(const PlaceFacts& facts);

// The places of the program whose file lies in `programFolder`, from the
// environment and the file system.
ProgramPlaces placesOfProgram(const std::filesystem::path& programFolder);

// The folder of the running program's file.
std::filesystem::path runningProgramFolder();

// The run command's folder (~/Dayvell) when it holds a diary while the
// program keeps its diary in the data folder, which holds none yet: the user
// of the run command who installed the package is told of it once, at the
// first start.
// `tableName` is the diary table's file name.
std::optional<std::filesystem::path> earlierDiaryFolder(const ProgramPlaces& places, const std::string& tableName);

// The help file that marks a folder of the program's own files.
inline constexpr char kHelpFileName[] = "DAYVELL.HLP";

}  // namespace dayvell::platform
