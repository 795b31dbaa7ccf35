#pragma once

#include "platform/FileSystem.h"
#include "store/sync/SyncVersion.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace dayvell::sync {

// What this computer keeps about its part in a sync folder, outside the
// program folder, so that a backup, a restore or a copy of the diary folder
// never carries it to another computer: its id, the own journal's size as it
// left it (a journal that grew without it has a second writer), and how far
// each journal has been applied to the diary. One file per diary folder, in
// $XDG_STATE_HOME/Dayvell/sync (or ~/.local/state/Dayvell/sync).
struct SyncState {
    struct Applied {
        std::uint64_t incarnation = 0;
        std::uint64_t offset = 0;
    };

    ComputerId computer = 0;
    std::uint64_t ownIncarnation = 0;
    std::uint64_t ownSize = 0;
    // The own journal written anew beside the old one and about to be renamed
    // over it: until the state names it as the own journal, either is this
    // computer's own.
    struct Replacement {
        std::uint64_t incarnation = 0;
        std::uint64_t size = 0;
    };
    std::optional<Replacement> replacing;
    // By journal file name.
    std::map<std::string, Applied> applied;

    // The state file of the diary in `diaryFolder`, under `stateHome` (the
    // folder $XDG_STATE_HOME names, or ~/.local/state).
    static std::filesystem::path fileFor(const std::filesystem::path& stateHome,
                                         const std::filesystem::path& diaryFolder);
    // $XDG_STATE_HOME, or ~/.local/state.
    static std::filesystem::path defaultStateHome();

    // A state with a fresh random id when the file does not exist yet.
    static SyncState load(platform::FileSystem& files, const std::filesystem::path& file);
    // Written beside and renamed over, in folders only the user may enter.
    void save(platform::FileSystem& files, const std::filesystem::path& file) const;
};

}  // namespace dayvell::sync
