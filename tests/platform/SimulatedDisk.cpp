/*
 * Keeps a whole file tree in memory, where each file holds both its written bytes and its bytes as
 * of its last sync, and each folder holds both its current entries and its entries as of its last
 * folder sync. Every path operation goes through place(), which walks to the folder holding the
 * last name and creates untouched intermediate folders in both entry sets. SimulatedFile handles
 * share a file's Node with the tree and check the disk's generation counter on each call. A power
 * cut bumps that counter and rolls the tree back to its durable entries and bytes, so every
 * earlier handle becomes unusable.
 */
#include "platform/SimulatedDisk.h"

#include "store/engine/EngineError.h"

#include <algorithm>

namespace dayvell::engine::testing {

// data is what reads see now, and durable is what survives powerCut(). changes counts writes and
// truncations, and status() reports it as the modification stamp. lockHolder points at the handle
// holding the exclusive lock, or is null.
struct SimulatedDisk::Node {
    std::string data;
    std::string durable;
    unsigned permissions = 0600;
    const platform::File* lockHolder = nullptr;
    std::int64_t changes = 0;
};

// files and folders are the live entries. The durable maps hold the entries as of the last
// syncFolder(), and powerCut() restores them. Both sets share the same Node and Folder objects, so
// a child keeps one identity across a sync and a restore.
struct SimulatedDisk::Folder {
    std::map<std::string, std::shared_ptr<Node>> files;
    std::map<std::string, std::shared_ptr<Folder>> folders;
    std::map<std::string, std::shared_ptr<Node>> durableFiles;
    std::map<std::string, std::shared_ptr<Folder>> durableFolders;

    // Only live entries count, so a folder whose removals are not yet flushed already counts as
    // empty.
    bool empty() const { return files.empty() && folders.empty(); }
};

// Result of place(): the folder that holds a path's last name, together with that name.
struct SimulatedDisk::Place {
    std::shared_ptr<Folder> folder;
    // Empty for the root itself.
    std::string name;

    std::shared_ptr<Node> file() const
    {
        const auto it = folder->files.find(name);
        return it == folder->files.end() ? nullptr : it->second;
    }
    // With an empty name this returns the root folder, so the root path acts as an existing
    // folder.
    std::shared_ptr<Folder> subfolder() const
    {
        if (name.empty())
            return folder;
        const auto it = folder->folders.find(name);
        return it == folder->folders.end() ? nullptr : it->second;
    }
    bool taken() const { return file() || subfolder(); }
};

namespace {

// Reads and writes go through the shared Node rather than the path, so the handle stays bound to
// the same file across renames and removals.
class SimulatedFile final : public platform::File {
public:
    // generation_ is copied from the disk's counter at opening, while diskGeneration_ refers to
    // that counter, so the disk must outlive the handle. Any later powerCut() makes the two values
    // differ.
    SimulatedFile(std::filesystem::path path, std::shared_ptr<SimulatedDisk::Node> node,
                  const std::uint64_t& diskGeneration, SimulatedDisk& disk)
        : File(std::move(path)), node_(std::move(node)), generation_(diskGeneration), diskGeneration_(diskGeneration),
          disk_(disk)
    {}
    // Touches the node directly rather than through live(), so closing a handle after a power cut
    // does not throw. It drops the lock only if this handle holds it.
    ~SimulatedFile() override
    {
        if (node_->lockHolder == this)
            node_->lockHolder = nullptr;
    }

    std::uint64_t size() const override { return live().data.size(); }

    void readAt(std::uint64_t offset, char* buffer, std::size_t length) const override
    {
        const std::string& data = live().data;
        // Example: with 3 bytes, readAt(1, buffer, 8) needs bytes up to 9 and throws; nothing is
        // copied on failure.
        if (offset + length > data.size())
            throw EngineError(path().string() + ": the file ends at byte " + std::to_string(data.size()) +
                              ", before the data expected there");
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), length, buffer);
    }

    void writeAt(std::uint64_t offset, std::string_view bytes) override
    {
        // Counted before the write, so status() sees every write, even one of zero bytes, as a
        // change.
        ++live().changes;
        std::string& data = live().data;
        // Writing past the end pads the gap with zero bytes. Writing "er" at 3 into "old" gives
        // "older", and writing at 5 into "abc" puts two zero bytes before the new ones.
        if (data.size() < offset + bytes.size())
            data.resize(offset + bytes.size(), '\0');
        std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    void truncate(std::uint64_t length) override
    {
        ++live().changes;
        // Growing pads with zero bytes, as writeAt() does.
        live().data.resize(length, '\0');
    }
    // Flushes only the bytes; the folder entry naming this file stays unflushed until syncFolder()
    // or syncFileSystem().
    void sync() override { live().durable = live().data; }
    void setPermissions(unsigned permissions) override { live().permissions = permissions; }

    // Re-entrant for the same handle. The lock is held until the handle is destroyed, and a power
    // cut also clears it for every file that survives the cut.
    bool tryLockExclusive() override
    {
        SimulatedDisk::Node& node = live();
        if (node.lockHolder != nullptr && node.lockHolder != this)
            return false;
        node.lockHolder = this;
        return true;
    }

    bool isStillNamed() const override
    {
        // Called only for its check, so a dead handle throws instead of answering.
        live();
        // Becomes false once the path has been removed, renamed away or taken by another Node.
        return disk_.names(path(), node_.get());
    }

private:
    // Every data and lock call goes through here, which is what makes a handle dead after a power
    // cut.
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

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what, const char* reason)
{
    throw EngineError(path.string() + ": " + what + " failed: " + reason);
}

// Rolls a folder and everything reachable from its durable entries back to the last flush, and
// releases the locks there. Folders reached only through unflushed entries are dropped with their
// contents, while a folder whose move was flushed keeps the entries flushed inside it.
void restoreDurable(SimulatedDisk::Folder& folder)
{
    folder.files = folder.durableFiles;
    folder.folders = folder.durableFolders;
    for (auto& [name, node] : folder.files) {
        node->data = node->durable;
        node->lockHolder = nullptr;
    }
    for (auto& [name, inner] : folder.folders)
        restoreDurable(*inner);
}

// Flushes the whole tree below the folder, entries and file bytes alike.
void makeDurable(SimulatedDisk::Folder& folder)
{
    folder.durableFiles = folder.files;
    folder.durableFolders = folder.folders;
    for (auto& [name, node] : folder.files)
        node->durable = node->data;
    for (auto& [name, inner] : folder.folders)
        makeDurable(*inner);
}

// Lists files only, with their current bytes, so empty folders leave no trace.
void collect(const SimulatedDisk::Folder& folder, const std::filesystem::path& at,
             std::map<std::filesystem::path, std::string>& all)
{
    for (const auto& [name, node] : folder.files)
        all[at / name] = node->data;
    for (const auto& [name, inner] : folder.folders)
        collect(*inner, at / name, all);
}

}  // namespace

SimulatedDisk::SimulatedDisk() : root_(std::make_shared<Folder>()) {}

// Example: "d/OLD" yields the folder d under the root and the name OLD, while "" and "." yield the
// root with an empty name. Missing intermediate folders are entered in durableFolders too, so they
// survive a power cut without a syncFolder().
SimulatedDisk::Place SimulatedDisk::place(const std::filesystem::path& path) const
{
    std::vector<std::string> parts;
    for (const auto& part : path.lexically_normal()) {
        if (!part.empty() && part != ".")
            parts.push_back(part.string());
    }
    Place result{root_, {}};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        result.name = parts[i];
        if (i + 1 == parts.size())
            break;
        std::shared_ptr<Folder> next = result.subfolder();
        if (!next) {
            // A file in the middle of a path cannot be walked through.
            if (result.file())
                fail(path, "finding", "Not a directory");
            next = std::make_shared<Folder>();
            result.folder->folders[result.name] = next;
            result.folder->durableFolders[result.name] = next;
        }
        result.folder = next;
    }
    return result;
}

std::shared_ptr<SimulatedDisk::Node> SimulatedDisk::find(const std::filesystem::path& path) const
{
    return place(path).file();
}

std::shared_ptr<SimulatedDisk::Folder> SimulatedDisk::findFolder(const std::filesystem::path& path) const
{
    return place(path).subfolder();
}

std::unique_ptr<platform::File> SimulatedDisk::handle(const std::filesystem::path& path, std::shared_ptr<Node> node)
{
    return std::make_unique<SimulatedFile>(path, std::move(node), generation_, *this);
}

// A new file is entered in the live entries only, so it disappears at a power cut unless its
// folder is flushed. ReadOnly and ReadWrite need an existing file, CreateNew needs none, and any
// other mode creates the file when it is missing.
std::unique_ptr<platform::File> SimulatedDisk::open(const std::filesystem::path& path, platform::OpenMode mode)
{
    const Place where = place(path);
    std::shared_ptr<Node> node = where.file();
    // Checked first, so an empty path, which names the root, fails here.
    if (where.subfolder())
        fail(path, "opening", "Is a directory");
    if (node && mode == platform::OpenMode::CreateNew)
        fail(path, "creating", "File exists");
    if (!node) {
        if (mode == platform::OpenMode::ReadOnly || mode == platform::OpenMode::ReadWrite)
            fail(path, "opening", "No such file or directory");
        node = std::make_shared<Node>();
        where.folder->files[where.name] = node;
    }
    return handle(path, std::move(node));
}

// Example: the first call beside "DV.INI" tries "DV.INI.T10001". The counter never resets, and
// names already taken by a file or folder are skipped.
std::filesystem::path SimulatedDisk::uniqueName(const std::filesystem::path& beside)
{
    std::filesystem::path name;
    do {
        name = beside.string() + ".T" + std::to_string(10000 + ++temporaryCount_);
    } while (place(name).taken());
    return name;
}

std::unique_ptr<platform::File> SimulatedDisk::createTemporary(const std::filesystem::path& beside)
{
    return open(uniqueName(beside), platform::OpenMode::CreateNew);
}

bool SimulatedDisk::exists(const std::filesystem::path& path)
{
    return place(path).taken();
}

// Files come before folders, each group in sorted order. A missing folder gives an empty list
// rather than an error.
std::vector<std::string> SimulatedDisk::list(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    const std::shared_ptr<Folder> found = findFolder(folder);
    if (!found)
        return names;
    for (const auto& [name, node] : found->files)
        names.push_back(name);
    for (const auto& [name, inner] : found->folders)
        names.push_back(name);
    return names;
}

// Folders always report 0700; files report what setPermissions() last stored, which is 0600 at
// creation.
std::optional<unsigned> SimulatedDisk::permissions(const std::filesystem::path& path)
{
    const Place where = place(path);
    if (const auto node = where.file())
        return node->permissions;
    if (where.subfolder())
        return 0700u;
    return std::nullopt;
}

// identity is the address of the shared object, so it follows a file or folder through renames.
// modified is the change counter, not a time.
std::optional<platform::FileStatus> SimulatedDisk::status(const std::filesystem::path& path)
{
    const Place where = place(path);
    platform::FileStatus status;
    if (const auto node = where.file()) {
        status.identity = reinterpret_cast<std::uintptr_t>(node.get());
        status.size = node->data.size();
        status.modified = node->changes;
        return status;
    }
    if (const auto folder = where.subfolder()) {
        status.kind = platform::FileStatus::Kind::Folder;
        status.identity = reinterpret_cast<std::uintptr_t>(folder.get());
        return status;
    }
    return std::nullopt;
}

// A file may replace an existing file at the target, but a folder may replace only an empty folder
// or itself. Erasing before inserting lets from and to be the same path. Only live entries change,
// so a power cut undoes the move unless the folders are flushed.
void SimulatedDisk::rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const Place source = place(from);
    const Place target = place(to);
    const std::string what = "renaming to " + to.string();
    if (const auto node = source.file()) {
        if (target.subfolder())
            fail(from, what, "Is a directory");
        source.folder->files.erase(source.name);
        target.folder->files[target.name] = node;
    } else if (const auto folder = source.subfolder(); folder && !source.name.empty()) {
        if (target.file())
            fail(from, what, "Not a directory");
        if (const auto replaced = target.subfolder(); replaced && !replaced->empty() && replaced != folder)
            fail(from, what, "Directory not empty");
        source.folder->folders.erase(source.name);
        target.folder->folders[target.name] = folder;
    } else {
        fail(from, what, "No such file or directory");
    }
}

// All four lookups happen before anything is erased, so a file may be swapped with a folder. As
// with rename(), only live entries change.
void SimulatedDisk::exchange(const std::filesystem::path& first, const std::filesystem::path& second)
{
    const Place a = place(first);
    const Place b = place(second);
    if (!a.taken() || !b.taken() || a.name.empty() || b.name.empty())
        fail(first, "exchanging with " + second.string(), "No such file or directory");
    const auto fileA = a.file();
    const auto folderA = a.subfolder();
    const auto fileB = b.file();
    const auto folderB = b.subfolder();
    a.folder->files.erase(a.name);
    a.folder->folders.erase(a.name);
    b.folder->files.erase(b.name);
    b.folder->folders.erase(b.name);
    if (fileA)
        b.folder->files[b.name] = fileA;
    else
        b.folder->folders[b.name] = folderA;
    if (fileB)
        a.folder->files[a.name] = fileB;
    else
        a.folder->folders[a.name] = folderB;
}

// A missing file is not an error, because erasing an absent name does nothing.
void SimulatedDisk::remove(const std::filesystem::path& path)
{
    const Place where = place(path);
    if (where.subfolder())
        fail(path, "removing the file", "Is a directory");
    where.folder->files.erase(where.name);
}

void SimulatedDisk::createFolder(const std::filesystem::path& folder)
{
    const Place where = place(folder);
    if (where.taken())
        fail(folder, "creating the folder", "File exists");
    where.folder->folders[where.name] = std::make_shared<Folder>();
}

std::filesystem::path SimulatedDisk::createTemporaryFolder(const std::filesystem::path& beside)
{
    const std::filesystem::path name = uniqueName(beside);
    createFolder(name);
    return name;
}

// A missing folder is not an error, but a non-empty one is.
void SimulatedDisk::removeFolder(const std::filesystem::path& folder)
{
    const Place where = place(folder);
    const auto found = where.subfolder();
    if (!found)
        return;
    if (!found->empty())
        fail(folder, "removing the folder", "Directory not empty");
    where.folder->folders.erase(where.name);
}

// Flushes only this folder's entries, not the bytes of its files and not the entries of its
// subfolders.
void SimulatedDisk::syncFolder(const std::filesystem::path& folder)
{
    const auto found = findFolder(folder);
    if (!found)
        fail(folder, "opening the folder", "No such file or directory");
    found->durableFiles = found->files;
    found->durableFolders = found->folders;
}

// The path is ignored and the whole tree is flushed.
void SimulatedDisk::syncFileSystem(const std::filesystem::path&)
{
    makeDurable(*root_);
}

// The counter is bumped first, so every handle opened before this call fails from now on.
void SimulatedDisk::powerCut()
{
    ++generation_;
    restoreDurable(*root_);
}

// A null node matches any path that has no file at it.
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

// Both the bytes and the entry are flushed at once, so the result survives powerCut() without any
// sync.
void SimulatedDisk::setContents(const std::filesystem::path& path, const std::string& bytes)
{
    const Place where = place(path);
    std::shared_ptr<Node> node = where.file();
    if (!node)
        node = std::make_shared<Node>();
    node->data = bytes;
    node->durable = bytes;
    ++node->changes;
    where.folder->files[where.name] = node;
    where.folder->durableFiles[where.name] = node;
}

// Returns current bytes, not durable ones; after powerCut() the two agree for every listed file.
std::map<std::filesystem::path, std::string> SimulatedDisk::allContents() const
{
    std::map<std::filesystem::path, std::string> all;
    collect(*root_, {}, all);
    return all;
}

}  // namespace dayvell::engine::testing
