#pragma once

#include "store/DiaryStorage.h"
#include "store/engine/PosixFile.h"
#include "tools/DiaryFiles.h"

#include <filesystem>
#include <memory>

namespace dayvell::tools {

// A copy of the diary that a command changes freely and then puts in place
// of the diary in one step, so that a failure part way leaves the diary as
// it was. The copy lives in a hidden folder inside the diary folder and is
// removed unless committed. The caller holds the diary's lock throughout.
class DiaryWorkCopy {
public:
    enum class Start {
        Copy,              // the diary's table, memo and index files
        CopyWithoutIndex,  // the table and memo; the index is built anew
        Empty,             // a new empty diary
    };

    DiaryWorkCopy(const DiaryFiles& live, const engine::TableOptions& options, Start start = Start::Copy);
    ~DiaryWorkCopy();
    DiaryWorkCopy(const DiaryWorkCopy&) = delete;
    DiaryWorkCopy& operator=(const DiaryWorkCopy&) = delete;

    DiaryStorage& storage() { return *storage_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Writes the copy's index, flushes its files and swaps them in for the
    // diary's in the engine's crash-safe order (new files beside the live
    // ones, the commit marker, the renames): a crash at any point leaves the
    // old diary or, at its next opening, the new one.
    void commit();

private:
    DiaryFiles live_;
    std::filesystem::path folder_;
    std::unique_ptr<DiaryStorage> storage_;
    bool committed_ = false;
};

}  // namespace dayvell::tools
