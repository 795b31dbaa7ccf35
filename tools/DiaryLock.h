#pragma once

#include "platform/FileSystem.h"
#include "store/DiaryLeftovers.h"
#include "store/engine/TableRewriter.h"
#include "tools/DiaryFiles.h"

#include <iosfwd>
#include <memory>
#include <vector>

namespace dayvell::tools {

// The table's exclusive lock, held for as long as this object lives, so that
// the program cannot open the diary while a command reads or replaces it.
// Raises ToolError kDiaryInUseMessage while the program has the diary open.
// Once locked, a rewrite (pack, re-encryption, a replacement by this tool)
// that a crash interrupted is finished or rolled back as the program does at
// open (engine::TableRewriter), so that a command never reads or copies a
// table and memo file that do not belong together.
// Once the lock is held, what killed runs left behind is removed (see
// DiaryLeftovers): no other run can be using it.
class DiaryLock {
public:
    explicit DiaryLock(const DiaryFiles& files);

    // The same lock on a folder that holds no table yet: an empty diary
    // table is created under the table's name (never over one that appeared
    // meanwhile) and locked before it holds a byte, so that neither the
    // program nor another command can start a diary there while this lock
    // lives. A memo file the folder holds is kept; one is created when
    // there is none. Raises ToolError when a table appeared meanwhile.
    static std::unique_ptr<DiaryLock> onEmptyFolder(const DiaryFiles& files);
    // For a command that failed on an empty folder: removes what
    // onEmptyFolder created, when it is still the diary's and no rewrite
    // has begun to replace it.
    void removeWhatWasCreated();

    const DiaryFiles& files() const { return files_; }
    const engine::TableRewriter::Recovery& recovery() const { return recovery_; }
    // One line on what the recovery did, nothing when there was nothing to do.
    void reportRecovery(std::ostream& out) const;

    // Puts the complete diary files of `staged` (a folder on the same file
    // system: table, memo file, index when there is one) in place of the
    // diary's through the engine's crash-safe rewrite, the files the diary
    // has (whatever their letter case) replaced. The lock holds the new
    // table from before it takes the diary's name.
    void replaceDiary(const DiaryFiles& staged);
    // Lets the program (or the engine in this process) open the diary again.
    void release() { file_.reset(); }
    const DiaryLeftovers::Cleanup& leftovers() const { return leftovers_; }

private:
    DiaryLock(const DiaryFiles& files, std::unique_ptr<platform::File> lockedTable);
    void recoverAndClean();

    DiaryFiles files_;
    std::unique_ptr<platform::File> file_;
    engine::TableRewriter::Recovery recovery_;
    DiaryLeftovers::Cleanup leftovers_;
    // What onEmptyFolder created: the table, and the memo file when it made one.
    std::vector<std::filesystem::path> created_;
};

}  // namespace dayvell::tools
