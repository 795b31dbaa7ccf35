#pragma once

#include "platform/FileSystem.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace dayvell {

// What runs of the program or the tool that were killed part way leave
// behind: a command's work copy of the diary (.dayvell-work.*) and a
// restore's staged files (.dayvell-restore.*) in the diary folder, and an
// export's staged files (.dayvell-writing.*: entries' text, decrypted)
// wherever the export was writing. An export notes where it stages its files
// in a list in the diary folder before it starts and takes the note back
// when it ends, so that the next run finds them. Only a run that holds the
// diary's lock may use this: no other run is then writing such files.
class DiaryLeftovers {
public:
    // The list of exports in progress, in the diary folder.
    static constexpr char kOutputListName[] = ".dayvell-outputs";

    explicit DiaryLeftovers(std::filesystem::path diaryFolder,
                            platform::FileSystem& files = platform::FileSystem::posix());

    // What killed runs left, as it stands now.
    std::vector<std::filesystem::path> find() const;

    struct Cleanup {
        std::vector<std::filesystem::path> removed;
        // What could not be removed, and why; tried again at the next run.
        std::vector<std::pair<std::filesystem::path, std::string>> kept;
    };
    // Removes what find() finds, and the notes of exports that ended.
    Cleanup remove();

    // Notes that an export stages its files in folders named `staging` plus
    // a unique suffix (as FileSystem::createTemporaryFolder names them);
    // flushed before it returns. Raises FileError when it cannot be noted.
    void noteOutput(const std::filesystem::path& staging);
    // Takes the note back once the export ended.
    void forgetOutput(const std::filesystem::path& staging);

private:
    std::vector<std::filesystem::path> notedOutputs() const;
    void writeOutputs(const std::vector<std::filesystem::path>& outputs);

    std::filesystem::path folder_;
    platform::FileSystem& files_;
};

}  // namespace dayvell
