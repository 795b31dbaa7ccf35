#pragma once

#include <QString>

namespace dayvell {

// The folder of the running program, ending in "/". Every file the program
// keeps (diary table, INI file, help, dictionaries) is looked up under it.
QString AppFolder();

// The folder holding the program's own files (help, main dictionary): the
// program folder, or ../share/dayvell beside it for an installed package.
// Ends in "/".
QString ResourceFolder();

// The folder of the user's diary (table, DV.INI, user dictionary, Backups),
// ending in "/": $DAYVELL_HOME, else a writable program folder of its own,
// else $XDG_DATA_HOME/Dayvell (~/.local/share/Dayvell). Under an override
// both are the overriding folder.
QString DiaryFolder();

// The two folders a window reads from and writes to. One folder for both
// converts implicitly, as tests keep everything in one temporary folder.
struct ProgramFolders {
    ProgramFolders(const QString& both) : diary(both), resources(both) {}  // NOLINT(google-explicit-constructor)
    ProgramFolders(const QString& diaryFolder, const QString& resourceFolder)
        : diary(diaryFolder), resources(resourceFolder)
    {}
    static ProgramFolders ofProgram() { return {DiaryFolder(), ResourceFolder()}; }

    QString diary;
    QString resources;
};

// The folder part of a program file's full path, up to and including the
// last separator; a "/" is appended when the text does not already end in one.
QString FolderOfProgramFile(const QString& programFile);

// Points AppFolder somewhere else for as long as it lives (tests use a
// temporary folder). Nested overrides restore the previous one.
class AppFolderOverride {
public:
    explicit AppFolderOverride(const QString& folder);
    ~AppFolderOverride();
    AppFolderOverride(const AppFolderOverride&) = delete;
    AppFolderOverride& operator=(const AppFolderOverride&) = delete;

private:
    QString previous_;
};

}  // namespace dayvell
