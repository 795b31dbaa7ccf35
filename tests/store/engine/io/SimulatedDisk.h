#pragma once

#include "store/engine/io/FileSystem.h"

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
// the data of each file as of its last sync(), and the folder entries
// (creations, renames, removals) as of the last syncFolder() of their folder.
// Files opened before a power cut are dead: every call on them fails.
class SimulatedDisk final : public io::FileSystem {
public:
    struct Node;

    std::unique_ptr<io::File> open(const std::filesystem::path& path, io::OpenMode mode) override;
    std::unique_ptr<io::File> createTemporary(const std::filesystem::path& beside) override;
    bool exists(const std::filesystem::path& path) override;
    std::vector<std::string> list(const std::filesystem::path& folder) override;
    std::optional<unsigned> permissions(const std::filesystem::path& path) override;
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void remove(const std::filesystem::path& path) override;
    void syncFolder(const std::filesystem::path& folder) override;
    using io::FileSystem::rename;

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
    std::shared_ptr<Node> find(const std::filesystem::path& path) const;
    std::unique_ptr<io::File> handle(const std::filesystem::path& path, std::shared_ptr<Node> node);

    std::map<std::filesystem::path, std::shared_ptr<Node>> names_;
    std::map<std::filesystem::path, std::shared_ptr<Node>> durableNames_;
    std::uint64_t generation_ = 0;
    int temporaryCount_ = 0;
};

}  // namespace dayvell::engine::testing
