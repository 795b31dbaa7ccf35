#pragma once

#include "platform/FileSystem.h"
#include "store/DiaryLeftovers.h"
#include "tools/QueuedFileWriter.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace dayvell::tools {

// Files written into a hidden folder beside their final place and moved there
// only once all of them are complete and on disk, so that a crash leaves no
// half-written file under a final name. A target folder that does not exist
// yet is written whole and renamed into place at once. Files are 0600.
// Without `overwrite`, commit refuses (before moving anything) when a final
// name is taken. A failure to write a whole file is raised by a later call,
// at the latest by commit.
// With a diary's `leftovers` list, the staging folder is noted there before
// it is made, so that the next run removes it should this one be killed.
class StagedOutput {
public:
    StagedOutput(const std::filesystem::path& targetFolder, bool overwrite,
                 platform::FileSystem& files = platform::FileSystem::posix(), DiaryLeftovers* leftovers = nullptr);
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // A whole file, written on a thread of its own; a name is either written
    // whole or appended to, never both.
    void writeFile(const std::string& name, std::string_view bytes);
    // Adds to the end of a file written piece by piece.
    void append(const std::string& name, std::string_view bytes);
    // Adds to the end of a scratch file: one of the staging folder that is
    // never moved into place, for parts of a final file that must wait.
    void appendScratch(const std::string& scratch, std::string_view bytes);
    // Adds a scratch file's bytes to the end of a final file and removes it.
    void moveScratchToEnd(const std::string& scratch, const std::string& name);
    // Where a file that another writer creates itself goes; once written
    // there, addWritten takes it in.
    std::filesystem::path stagedPath(const std::string& name) const { return staging_ / name; }
    void addWritten(const std::string& name);

    // Raises ToolError when a final name is taken (without overwrite) or a
    // move fails.
    void commit();
    const std::vector<std::string>& names() const { return names_; }

private:
    void closeOpenFile();
    void forgetStaging();
    // Waits for the whole files queued so far; raises a failure among them.
    void finishWriting();
    void note(const std::string& name);
    void appendToOpenFile(const std::string& name, std::string_view bytes);

    platform::FileSystem& files_;
    DiaryLeftovers* leftovers_;
    // The staging folder's name without its unique suffix, as noted in the leftovers list.
    std::filesystem::path stagingBase_;
    std::filesystem::path target_;
    std::filesystem::path staging_;
    bool overwrite_;
    // The staging folder becomes the target folder itself.
    bool stagingIsTarget_ = false;
    bool committed_ = false;
    std::vector<std::string> names_;
    std::unordered_set<std::string> known_;
    // Created by another writer, which may not have made them private.
    std::vector<std::string> writtenByOthers_;
    std::string openName_;
    std::unique_ptr<platform::File> openFile_;
    std::uint64_t openSize_ = 0;
    std::unique_ptr<QueuedFileWriter> writer_;
};

}  // namespace dayvell::tools
