#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dayvell::engine::testing {

// A disk in memory that keeps apart what was written and what was flushed.
// powerCut() keeps only what a real disk would keep after the power failed:
// the data of each file as of its last sync(), and the entries of each folder
// (creations, renames, removals) as of its last syncFolder(); a folder moved
// takes its entries along. Folders that a path passes through and that were
// never created are taken to have been there, flushed, all along.
// Files opened before a power cut are dead: every call on them fails.
class SimulatedDisk final : public platform::FileSystem {
public:
    SimulatedDisk();

    struct Node;
    struct Folder;

    std::unique_ptr<platform::File> open(const std::filesystem::path& path, platform::OpenMode mode) override;
    std::unique_ptr<platform::File> createTemporary(const std::filesystem::path& beside) override;
    bool exists(const std::filesystem::path& path) override;
    std::vector<std::string> list(const std::filesystem::path& folder) override;
    std::optional<unsigned> permissions(const std::filesystem::path& path) override;
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void remove(const std::filesystem::path& path) override;
    void syncFolder(const std::filesystem::path& folder) override;
    std::optional<platform::FileStatus> status(const std::filesystem::path& path) override;
    void createFolder(const std::filesystem::path& folder) override;
    std::filesystem::path createTemporaryFolder(const std::filesystem::path& beside) override;
    void removeFolder(const std::filesystem::path& folder) override;
    void exchange(const std::filesystem::path& first, const std::filesystem::path& second) override;
    void syncFileSystem(const std::filesystem::path& path) override;
    using platform::FileSystem::rename;

    void powerCut();

    // Whether `path` names that very file now.
    bool names(const std::filesystem::path& path, const Node* node) const;

    // The current contents of a file; throws when it does not exist.
    std::string contents(const std::filesystem::path& path) const;
    // Writes a whole file, flushed with its folder entry.
    void setContents(const std::filesystem::path& path, const std::string& bytes);
    // Every file name, with the contents written (flushed or not).
    std::map<std::filesystem::path, std::string> allContents() const;

private:
    struct Place;
    // The folder that holds `path` and the name in it; the folders on the
    // way that were never created are made, as if there all along.
    Place place(const std::filesystem::path& path) const;
    std::shared_ptr<Node> find(const std::filesystem::path& path) const;
    std::shared_ptr<Folder> findFolder(const std::filesystem::path& path) const;
    std::unique_ptr<platform::File> handle(const std::filesystem::path& path, std::shared_ptr<Node> node);
    std::filesystem::path uniqueName(const std::filesystem::path& beside);

    std::shared_ptr<Folder> root_;
    std::uint64_t generation_ = 0;
    int temporaryCount_ = 0;
};

}  // namespace dayvell::engine::testing
