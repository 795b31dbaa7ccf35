/*
 * Keeps this computer's sync state: its id, its own journal's incarnation and size, a pending
 * replacement, and how far each journal has been applied. The file lives under the state home at a
 * name hashed from the diary folder, and holds plain lines, each a keyword and its values, written
 * whole through a synced replacement.
 */
#include "store/sync/SyncState.h"

#include "platform/FileError.h"
#include "platform/FileReplacement.h"
#include "store/sync/JournalFormat.h"

#include <sodium.h>

#include <cstdlib>
#include <sstream>

namespace dayvell::sync {
namespace {

std::string hexOf(std::string_view bytes)
{
    // sodium_bin2hex needs room for a closing NUL, dropped afterwards; 16 bytes give 32 hex
    // digits.
    std::string hex(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    hex.pop_back();
    return hex;
}

ComputerId randomId()
{
    ComputerId id = 0;
    // Zero means no id, which load refuses, so a zero draw is repeated.
    while (id == 0)
        randombytes_buf(&id, sizeof id);
    return id;
}

}  // namespace

std::filesystem::path SyncState::defaultStateHome()
{
    // Only an absolute XDG_STATE_HOME counts; otherwise HOME/.local/state, or /tmp/.local/state
    // when HOME is unset.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/')
        return state;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "/tmp") / ".local" / "state";
}

std::filesystem::path SyncState::fileFor(const std::filesystem::path& stateHome,
                                         const std::filesystem::path& diaryFolder)
{
    std::filesystem::path normal = std::filesystem::absolute(diaryFolder).lexically_normal();
    // The window names its folder with a closing slash, the tool without: both are one diary, one computer.
    if (normal.has_relative_path() && normal.filename().empty())
        normal = normal.parent_path();
    const std::string folder = normal.string();
    unsigned char hash[16];
    // A 16-byte BLAKE2b of the path names the file, so each diary folder has its own state on this
    // computer.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(folder.data()), folder.size(), nullptr,
                       0);
    return stateHome / "Dayvell" / "sync" / (hexOf({reinterpret_cast<const char*>(hash), sizeof hash}) + ".state");
}

SyncState SyncState::load(platform::FileSystem& files, const std::filesystem::path& file)
{
    SyncState state;
    try {
        // A missing file gives a fresh random id; nothing is written until save.
        if (!files.exists(file)) {
            state.computer = randomId();
            return state;
        }
        std::istringstream lines(files.open(file, platform::OpenMode::ReadOnly)->readAll());
        std::string word;
        // Words are read one at a time, so an unknown keyword is skipped word by word.
        while (lines >> word) {
            std::string id;
            if (word == "computer" && lines >> id) {
                parseComputerId(id, state.computer);
            } else if (word == "own") {
                lines >> state.ownIncarnation >> state.ownSize;
            } else if (word == "replacing") {
                Replacement replacing;
                if (lines >> replacing.incarnation >> replacing.size)
                    state.replacing = replacing;
            } else if (word == "applied") {
                Applied applied;
                std::string name;
                lines >> applied.incarnation >> applied.offset;
                // The name is the rest of the line and may hold spaces: "applied 2 4096
                // dayvell-x.journal" maps that name to incarnation 2, offset 4096.
                std::getline(lines >> std::ws, name);
                if (!name.empty())
                    state.applied[name] = applied;
            }
        }
    } catch (const platform::FileError& error) {
        throw SyncError(std::string("The sync state of this computer could not be read: ") + error.what());
    }
    if (state.computer == 0)
        throw SyncError(file.string() + ": the sync state of this computer is damaged (no computer id)");
    return state;
}

void SyncState::save(platform::FileSystem& files, const std::filesystem::path& file) const
{
    std::ostringstream text;
    text << "computer " << computerIdText(computer) << "\n";
    text << "own " << ownIncarnation << " " << ownSize << "\n";
    if (replacing)
        text << "replacing " << replacing->incarnation << " " << replacing->size << "\n";
    // applied is a map, so its lines come out sorted by journal name.
    for (const auto& [name, where] : applied)
        text << "applied " << where.incarnation << " " << where.offset << " " << name << "\n";
    try {
        // The state folder is created on the first save.
        platform::createFolders(files, file.parent_path());
        platform::replaceFileContents(files, file, text.str(), platform::FileSync::Yes);
    } catch (const platform::FileError& error) {
        throw SyncError(std::string("The sync state of this computer could not be written: ") + error.what());
    }
}

}  // namespace dayvell::sync
