/*
 * An in-memory io::FileSystem for tests. Each name maps to a shared Node holding the bytes written
 * and, separately, the bytes as of its last sync. names_ is the live folder listing, and
 * durableNames_ is the listing as of each folder's last syncFolder. SimulatedFile handles hold
 * their Node by shared_ptr, so rename and remove change only the name maps while open handles keep
 * their Node. powerCut bumps a generation counter that every handle checks, restores the durable
 * listing and rolls each listed node back to its synced bytes.
 */
#include "store/engine/io/SimulatedDisk.h"

#include "store/engine/EngineError.h"

#include <algorithm>

namespace dayvell::engine::testing {

// `data` is what reads see and `durable` is `data` as of the last sync. `lockHolder` is the handle
// holding the exclusive lock, or nullptr when none does.
struct SimulatedDisk::Node {
    std::string data;
    std::string durable;
    unsigned permissions = 0600;
    const io::File* lockHolder = nullptr;
};

namespace {

// Purely lexical, so "a/./b" and "a/b" map to the same key.
std::filesystem::path normal(const std::filesystem::path& path)
{
    return path.lexically_normal();
}

std::filesystem::path folderKey(const std::filesystem::path& path)
{
    return normal(io::folderOf(path));
}

class SimulatedFile final : public io::File {
public:
    // generation_ copies the disk's counter at creation, while diskGeneration_ refers to the live
    // counter; the two differ once a power cut happens.
    SimulatedFile(std::filesystem::path path, std::shared_ptr<SimulatedDisk::Node> node,
                  const std::uint64_t& diskGeneration, SimulatedDisk& disk)
        : File(std::move(path)), node_(std::move(node)), generation_(diskGeneration),
          diskGeneration_(diskGeneration), disk_(disk)
    {
    }
    ~SimulatedFile() override
    {
        // Releases the lock only if this handle holds it.
        if (node_->lockHolder == this)
            node_->lockHolder = nullptr;
    }

    std::uint64_t size() const override { return live().data.size(); }

    void readAt(std::uint64_t offset, char* buffer, std::size_t length) const override
    {
        const std::string& data = live().data;
        // A read ending exactly at the size succeeds; one byte further throws, naming the size.
        if (offset + length > data.size())
            throw EngineError(path().string() + ": the file ends at byte " + std::to_string(data.size()) +
                              ", before the data expected there");
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), length, buffer);
    }

    void writeAt(std::uint64_t offset, std::string_view bytes) override
    {
        std::string& data = live().data;
        // Writing past the end zero-fills the gap. For example, 2 bytes at offset 10 of a 4-byte
        // file leave bytes 4 to 9 NUL and a size of 12.
        if (data.size() < offset + bytes.size())
            data.resize(offset + bytes.size(), '\0');
        std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    void truncate(std::uint64_t length) override { live().data.resize(length, '\0'); }
    // Only the bytes copied here survive powerCut.
    void sync() override { live().durable = live().data; }
    void setPermissions(unsigned permissions) override { live().permissions = permissions; }

    bool tryLockExclusive() override
    {
        SimulatedDisk::Node& node = live();
        // Locking again through the same handle succeeds; another handle fails at once without
        // waiting.
        if (node.lockHolder != nullptr && node.lockHolder != this)
            return false;
        node.lockHolder = this;
        return true;
    }

    bool isStillNamed() const override
    {
        // Called only so a handle from before a power cut throws; its result is discarded.
        live();
        // False once the path was renamed away, removed, or now names a different node.
        return disk_.names(path(), node_.get());
    }

private:
    SimulatedDisk::Node& live() const
    {
        if (generation_ != diskGeneration_)
            throw EngineError(path().string() + ": the file was open when the power failed");
        return *node_;
    }

    std::shared_ptr<SimulatedDisk::Node> node_;
    std::uint64_t generation_;
    const std::uint64_t& diskGeneration_;
    SimulatedDisk& disk_;
};

}  // namespace

std::shared_ptr<SimulatedDisk::Node> SimulatedDisk::find(const std::filesystem::path& path) const
{
    const auto it = names_.find(normal(path));
    return it == names_.end() ? nullptr : it->second;
}

std::unique_ptr<io::File> SimulatedDisk::handle(const std::filesystem::path& path, std::shared_ptr<Node> node)
{
    return std::make_unique<SimulatedFile>(path, std::move(node), generation_, *this);
}

std::unique_ptr<io::File> SimulatedDisk::open(const std::filesystem::path& path, io::OpenMode mode)
{
    std::shared_ptr<Node> node = find(path);
    // CreateNew on an existing name and ReadOnly or ReadWrite on a missing name throw; any other
    // mode creates.
    if (node && mode == io::OpenMode::CreateNew)
        throw EngineError(path.string() + ": creating failed: File exists");
    if (!node) {
        if (mode == io::OpenMode::ReadOnly || mode == io::OpenMode::ReadWrite)
            throw EngineError(path.string() + ": opening failed: No such file or directory");
        node = std::make_shared<Node>();
        // The new name enters only names_, so it vanishes on powerCut unless its folder is synced
        // first.
        names_[normal(path)] = node;
    }
    return handle(path, std::move(node));
}

std::unique_ptr<io::File> SimulatedDisk::createTemporary(const std::filesystem::path& beside)
{
    std::filesystem::path name;
    do {
        // Tries beside.T10001, .T10002 and so on. The counter never resets, and names still in use
        // are skipped.
        name = beside.string() + ".T" + std::to_string(10000 + ++temporaryCount_);
    } while (find(name));
    return open(name, io::OpenMode::CreateNew);
}

bool SimulatedDisk::exists(const std::filesystem::path& path)
{
    return find(path) != nullptr;
}

std::vector<std::string> SimulatedDisk::list(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& [name, node] : names_) {
        // Matches on the parent folder, with an empty folder meaning "."; only file names are
        // returned.
        if (folderKey(name) == normal(folder.empty() ? "." : folder))
            names.push_back(name.filename().string());
    }
    return names;
}

std::optional<unsigned> SimulatedDisk::permissions(const std::filesystem::path& path)
{
    const std::shared_ptr<Node> node = find(path);
    if (!node)
        return std::nullopt;
    return node->permissions;
}

void SimulatedDisk::rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::shared_ptr<Node> node = find(from);
    if (!node)
        throw EngineError(from.string() + ": renaming to " + to.string() + " failed: No such file or directory");
    names_.erase(normal(from));
    // The node moves with its data, replacing any node already named `to`; open handles keep
    // working.
    names_[normal(to)] = std::move(node);
}

void SimulatedDisk::remove(const std::filesystem::path& path)
{
    // Removing a name that does not exist does nothing.
    names_.erase(normal(path));
}

void SimulatedDisk::syncFolder(const std::filesystem::path& folder)
{
    const std::filesystem::path key = normal(folder.empty() ? "." : folder);
    // Drops every durable name in the folder before copying the live ones, so removals and renames
    // out of the folder also become durable.
    std::erase_if(durableNames_, [&](const auto& entry) { return folderKey(entry.first) == key; });
    for (const auto& [name, node] : names_) {
        if (folderKey(name) == key)
            durableNames_[name] = node;
    }
}

void SimulatedDisk::powerCut()
{
    // Every handle created before this now throws in live().
    ++generation_;
    // Copies shared_ptrs, so afterwards both maps point at the same nodes.
    names_ = durableNames_;
    for (auto& [name, node] : names_) {
        // Only nodes that are still named are rolled back to their synced bytes.
        node->data = node->durable;
        // Locks are cleared because every handle that held one is now dead.
        node->lockHolder = nullptr;
    }
}

bool SimulatedDisk::names(const std::filesystem::path& path, const Node* node) const
{
    return find(path).get() == node;
}

std::string SimulatedDisk::contents(const std::filesystem::path& path) const
{
    const std::shared_ptr<Node> node = find(path);
    if (!node)
        throw EngineError(path.string() + ": no such file on the simulated disk");
    return node->data;
}

void SimulatedDisk::setContents(const std::filesystem::path& path, const std::string& bytes)
{
    std::shared_ptr<Node>& node = names_[normal(path)];
    if (!node)
        node = std::make_shared<Node>();
    node->data = bytes;
    node->durable = bytes;
    // The name becomes durable at once, without syncing the rest of its folder.
    durableNames_[normal(path)] = node;
}

std::map<std::filesystem::path, std::string> SimulatedDisk::allContents() const
{
    std::map<std::filesystem::path, std::string> all;
    // Takes the live data, whether flushed or not.
    for (const auto& [name, node] : names_)
        all[name] = node->data;
    return all;
}

}  // namespace dayvell::engine::testing
