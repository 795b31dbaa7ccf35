#pragma once

#include <QString>

#include <cstdint>

#include <functional>
#include <optional>
#include <string>

namespace dayvell {

// The folder the automatic copies of the diary in `diaryFolder` go to, as DV.INI sets it.
QString BackupCopiesFolder(const QString& diaryFolder);

namespace platform {
class Clock;
}

// The automatic copy of the diary at the end of a run that changed it: into
// a folder named after the day in the backup folder (BackupFolder; a folder
// other than the diary's own holds the copies in a subfolder per diary),
// then the older copies are thinned out. Copies only while the run holds the
// table open, and so its lock.
class BackupAtExit {
public:
    using Report = std::function<void(const QString& message)>;

    // `clock` gives the day a copy is named after. `report` tells of a failure; `tellFirstCopy` says, once the first copy
    // was made into an empty backup folder, where the copies go and how much
    // room they take.
    BackupAtExit(const QString& programFolder, const platform::Clock& clock, Report report, Report tellFirstCopy);

    // Notes the diary files as the run found them, once the table is open.
    void noteStart();
    // When the table or memo file changed since noteStart: writes what the
    // table still holds in memory (`flushHeldTable`, which answers false when
    // this run does not hold the table open: then nothing is copied), copies
    // the files and rotates the copies. A failure is reported once; the diary
    // is left untouched.
    void finish(const std::function<bool()>& flushHeldTable);

private:
    std::string stampOfDiary() const;
    std::uint64_t sizeOfDiary() const;

    QString folder_;
    const platform::Clock& clock_;
    Report report_;
    Report tellFirstCopy_;
    std::optional<std::string> startStamp_;
};

}  // namespace dayvell
