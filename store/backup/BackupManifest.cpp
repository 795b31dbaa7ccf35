/*
 * Writes, reads and checks the manifest that marks a backup folder as a copy. The manifest has a
 * fixed first line, a day line, a kind line, and one line per copied file giving its SHA-256, size
 * and name. text and parse turn a BackupManifest into that text and back. readManifest loads a
 * folder's manifest and parses it, and both checks start from it: isCopy compares only names and
 * sizes, while verifyCopy also hashes every byte through sha256OfFile.
 */
#include "store/backup/BackupManifest.h"

#include "store/backup/Sha256.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace dayvell::backup {
namespace {

// parse demands exactly this first line; any other first line rejects the whole text.
constexpr char kFirstLine[] = "Dayvell backup copy 1";
// Hashing reads at most 4 MiB at a time, so a 10 MiB file is read in pieces of 4, 4 and 2 MiB.
constexpr std::uint64_t kChunk = std::uint64_t(4) << 20;
// A manifest lists a handful of files; anything much longer is not one.
constexpr std::uint64_t kLongestManifest = 64 * 1024;

// A single table of kinds and their words serves both writing and parsing, so the two cannot drift
// apart.
constexpr std::pair<CopyKind, const char*> kKindNames[] = {{CopyKind::Daily, "daily"},
                                                           {CopyKind::Damaged, "damaged"},
                                                           {CopyKind::SetAside, "set-aside"},
                                                           {CopyKind::RolledBack, "rolled-back"}};

const char* kindName(CopyKind kind)
{
    for (const auto& [known, name] : kKindNames) {
        if (known == kind)
            return name;
    }
    // Not reached for the four kinds the table lists.
    return "daily";
}

// A name a manifest may list must be a single entry directly inside the copy's folder. It cannot
// be a path, the folder itself, its parent or the manifest, so folder / name stays inside the
// folder and the manifest is never counted as a copied file.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name != kManifestName;
}

// A digest must be exactly 64 lower-case hexadecimal digits, the length of a SHA-256 digest.
// Upper-case digits are refused because verifyCopy compares digests as plain strings.
bool isHexDigest(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::string BackupManifest::text() const
{
    std::ostringstream out;
    // The day is written as it is stored; parse reads it back as a single whitespace-free word.
    out << kFirstLine << "\nday " << day << "\nkind " << kindName(kind) << "\n";
    for (const CopiedFile& file : files)
        out << "file " << file.sha256 << ' ' << file.size << ' ' << file.name << "\n";
    return out.str();
}

std::optional<BackupManifest> BackupManifest::parse(std::string_view text)
{
    std::istringstream in{std::string(text)};
    std::string line;
    if (!std::getline(in, line) || line != kFirstLine)
        return std::nullopt;
    BackupManifest manifest;
    bool hasDay = false;
    bool hasKind = false;
    std::set<std::string> names;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (word == "day") {
            // A later day line replaces an earlier one; hasDay is true only if a word followed
            // "day".
            hasDay = static_cast<bool>(fields >> manifest.day);
        } else if (word == "kind") {
            std::string kind;
            fields >> kind;
            for (const auto& [known, name] : kKindNames) {
                if (kind == name) {
                    manifest.kind = known;
                    hasKind = true;
                }
            }
            // A kind word that is not in kKindNames fails the whole parse.
            if (!hasKind)
                return std::nullopt;
        } else if (word == "file") {
            CopiedFile file;
            // The line must give digest, size, exactly one space, then the rest of the line as the
            // name, so a name's own leading spaces are kept. A size that is not a number, a
            // malformed digest, an unfit name or a name listed twice rejects the manifest.
            if (!(fields >> file.sha256 >> file.size) || fields.get() != ' ' || !std::getline(fields, file.name) ||
                !isHexDigest(file.sha256) || !isPlainName(file.name) || !names.insert(file.name).second)
                return std::nullopt;
            manifest.files.push_back(std::move(file));
        } else {
            // Any unknown line, an empty one included, rejects the manifest instead of being
            // skipped.
            return std::nullopt;
        }
    }
    // A manifest must name at least one file, so a folder holding only a manifest is never a copy.
    if (!hasDay || !hasKind || manifest.files.empty())
        return std::nullopt;
    return manifest;
}

std::optional<BackupManifest> readManifest(platform::FileSystem& files, const std::filesystem::path& folder)
{
    try {
        const std::filesystem::path path = folder / kManifestName;
        const std::optional<platform::FileStatus> status = files.status(path);
        // Anything but a regular file, or a file over 64 KiB, is refused before any byte is read.
        if (!status || status->kind != platform::FileStatus::Kind::File || status->size > kLongestManifest)
            return std::nullopt;
        return BackupManifest::parse(files.open(path, platform::OpenMode::ReadOnly)->readAll());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isCopy(platform::FileSystem& files, const std::filesystem::path& folder, BackupManifest* manifest)
{
    const std::optional<BackupManifest> read = readManifest(files, folder);
    if (!read)
        return false;
    std::set<std::string> present;
    for (const std::string& name : files.list(folder))
        present.insert(name);
    present.erase(kManifestName);
    // parse refuses duplicate names, so equal counts plus every named file found means the folder
    // holds exactly those files. For example, three listed files with one stray entry give 4
    // against 3 and fail; the stray entry may be a folder.
    if (present.size() != read->files.size())
        return false;
    for (const CopiedFile& file : read->files) {
        const std::optional<platform::FileStatus> status = files.status(folder / file.name);
        if (!status || status->kind != platform::FileStatus::Kind::File || status->size != file.size)
            return false;
    }
    // The manifest is handed back only when the whole check passes.
    if (manifest)
        *manifest = *read;
    return true;
}

std::vector<std::string> verifyCopy(platform::FileSystem& files, const std::filesystem::path& folder)
{
    const std::optional<BackupManifest> manifest = readManifest(files, folder);
    // Without a readable manifest nothing else can be checked, so that is the only problem
    // reported.
    if (!manifest)
        return {"it has no manifest (" + std::string(kManifestName) + ") that reads"};
    std::vector<std::string> problems;
    std::set<std::string> named;
    for (const CopiedFile& file : manifest->files) {
        named.insert(file.name);
        const std::filesystem::path path = folder / file.name;
        const std::optional<platform::FileStatus> status = files.status(path);
        if (!status || status->kind != platform::FileStatus::Kind::File) {
            problems.push_back(file.name + " is missing");
            continue;
        }
        // A size mismatch is reported without hashing, since the contents cannot match then.
        if (status->size != file.size) {
            problems.push_back(file.name + " holds " + std::to_string(status->size) + " bytes instead of " +
                               std::to_string(file.size));
            continue;
        }
        try {
            if (sha256OfFile(files, path) != file.sha256)
                problems.push_back(file.name + " has changed since the copy was made");
        } catch (const std::exception& error) {
            problems.push_back(file.name + " cannot be read: " + error.what());
        }
    }
    // Second pass: every entry beside the manifest that it does not name is reported, folders
    // included.
    for (const std::string& name : files.list(folder)) {
        if (name != kManifestName && named.count(name) == 0)
            problems.push_back(name + " is not part of the copy");
    }
    return problems;
}

void writeManifest(platform::FileSystem& files, const std::filesystem::path& folder, const BackupManifest& manifest)
{
    // The file is flushed and then the folder, so both the manifest's bytes and its directory
    // entry reach the disk.
    const auto file = files.open(folder / kManifestName, platform::OpenMode::CreateNew);
    file->writeAt(0, manifest.text());
    file->sync();
    files.syncFolder(folder);
}

std::string sha256OfFile(platform::FileSystem& files, const std::filesystem::path& path)
{
    const auto file = files.open(path, platform::OpenMode::ReadOnly);
    Sha256 hash;
    std::string buffer;
    const std::uint64_t size = file->size();
    // An empty file skips the loop and gives the digest of no bytes.
    for (std::uint64_t offset = 0; offset < size; offset += kChunk) {
        buffer.resize(std::min(kChunk, size - offset));
        file->readAt(offset, buffer.data(), buffer.size());
        hash.add(buffer);
    }
    return hash.hexDigest();
}

}  // namespace dayvell::backup
