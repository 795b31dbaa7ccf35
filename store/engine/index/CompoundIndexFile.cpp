/*
 * Writes and reads compound index files. A file holds a directory tree keyed by blank-padded tag
 * name, whose record number field holds each tag's header offset, followed by every tag's header
 * and node pages. Writing validates all tags, builds the whole image in memory with
 * CompactTreeWriter, and passes it to platform::replaceFileContents, optionally syncing. Reading
 * loads the image and decodes the directory header and tree through readCompactTree, then each
 * tag's header and tree. It returns the tags ordered by header offset.
 */
#include "store/engine/index/CompoundIndexFile.h"

#include "platform/FileReplacement.h"
#include "platform/NameCase.h"
#include "store/engine/EngineError.h"
#include "store/engine/index/CompactIndexHeader.h"
#include "store/engine/index/CompactTreeReader.h"
#include "store/engine/index/CompactTreeWriter.h"
#include "store/engine/index/IndexFileImage.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <memory>

namespace dayvell::engine {

using namespace cdx;

namespace {

std::string tagLabel(const std::string& name)
{
    return "tag \"" + name + "\"";
}

// Entries must rise strictly in (key, record number) order, the same rule the tree reader
// enforces. A file written from them therefore passes that check on reading.
void validateTag(const std::filesystem::path& file, const IndexTag& tag)
{
    const TagDefinition& definition = tag.definition;
    const auto fail = [&](const std::string& what) {
        throw EngineError(file.string() + ": cannot write " + tagLabel(definition.name) + ": " + what);
    };
    if (!isValidTagName(definition.name))
        fail("a tag name has 1 to 10 letters, digits or underscores and starts with a letter or underscore");
    if (definition.keyLength < 1 || definition.keyLength > kMaxKeyLength)
        fail("key length " + std::to_string(definition.keyLength) + " is outside 1 to " +
             std::to_string(kMaxKeyLength));
    if (definition.expression.empty())
        fail("the key expression is empty");
    if (!expressionsFitHeader(definition.expression, definition.filter))
        fail("the key and filter expressions hold a NUL or are longer than the header holds");

    for (std::size_t i = 0; i < tag.entries.size(); ++i) {
        const IndexEntry& entry = tag.entries[i];
        const std::string which = "entry " + std::to_string(i + 1);
        if (entry.key.size() != definition.keyLength)
            fail(which + " has a key of " + std::to_string(entry.key.size()) + " bytes instead of " +
                 std::to_string(definition.keyLength));
        if (entry.recno == 0)
            fail(which + " has record number 0");
        if (i == 0)
            continue;
        const IndexEntry& previous = tag.entries[i - 1];
        const int order = previous.key.compare(entry.key);
        if (order > 0 || (order == 0 && previous.recno >= entry.recno))
            fail(which + " is out of (key, record number) order");
        if (order == 0 && definition.unique)
            fail(which + " repeats a key of a unique tag");
    }
}

void validateTags(const std::filesystem::path& file, const std::vector<IndexTag>& tags)
{
    // Names are compared in upper case; the map keeps the first spelling so the error can name
    // both.
    std::map<std::string, std::string> seen;
    for (const IndexTag& tag : tags) {
        validateTag(file, tag);
        const auto [place, inserted] = seen.emplace(platform::upperCase(tag.definition.name), tag.definition.name);
        if (!inserted)
            throw EngineError(file.string() + ": cannot write " + tagLabel(tag.definition.name) +
                              ": its name repeats " + tagLabel(place->second));
    }
}

std::uint8_t tagOptions(const TagDefinition& definition)
{
    // Every tag gets the compact and compound flags; unique and filter are added as set.
    std::uint8_t options = kOptionCompact | kOptionCompound;
    if (definition.unique)
        options |= kOptionUnique;
    if (!definition.filter.empty())
        options |= kOptionHasFilter;
    return options;
}

HeaderBytes headerAt(std::vector<std::uint8_t>& image, std::size_t offset)
{
    return HeaderBytes(std::span<std::uint8_t>(image).subspan(offset, kHeaderSize));
}

// File layout: directory header, directory nodes, then for each tag its header
// followed by its nodes.
std::vector<std::uint8_t> encodeCompoundIndex(const std::filesystem::path& file, const std::vector<IndexTag>& tags)
{
    std::vector<std::unique_ptr<CompactTreeWriter>> tagTrees;
    for (const IndexTag& tag : tags)
        tagTrees.push_back(std::make_unique<CompactTreeWriter>(tag.entries, tag.definition.keyLength));

    // The directory's entries point at the tag headers, whose offsets depend on
    // how many nodes the directory takes: settle both together.
    std::vector<IndexEntry> directory;
    std::vector<std::size_t> headerOffsets(tags.size());
    std::unique_ptr<CompactTreeWriter> directoryTree;
    // The loop starts by guessing one directory node. It computes the offsets from the guess,
    // builds the directory tree, and stops once the tree's node count equals the guess. Otherwise
    // it retries with the new count, which shifts every header by whole pages.
    std::size_t directoryNodes = 1;
    std::size_t fileSize = 0;
    for (;;) {
        std::size_t offset = kHeaderSize + directoryNodes * kPageSize;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            headerOffsets[i] = offset;
            offset += kHeaderSize + tagTrees[i]->nodeCount() * kPageSize;
        }
        fileSize = offset;
        // Offsets are stored as 32-bit values, so the size is checked before the casts below.
        if (fileSize > std::numeric_limits<std::uint32_t>::max())
            throw EngineError(file.string() + ": cannot write index: it would exceed 4 GiB");

        directory.clear();
        for (std::size_t i = 0; i < tags.size(); ++i) {
            std::string key = tags[i].definition.name;
            // Tag names were checked to be at most kTagNameLength, so resize only pads with
            // blanks.
            key.resize(kTagNameLength, kBlank);
            directory.push_back({std::move(key), static_cast<std::uint32_t>(headerOffsets[i])});
        }
        // Names are unique even ignoring case, so the keys are distinct and this order is strict.
        std::sort(directory.begin(), directory.end(),
                  [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
        directoryTree = std::make_unique<CompactTreeWriter>(directory, kTagNameLength);
        if (directoryTree->nodeCount() == directoryNodes)
            break;
        directoryNodes = directoryTree->nodeCount();
    }

    // The zero-filled image meets the tree writers' requirement of zeroed pages.
    std::vector<std::uint8_t> image(fileSize, 0);
    CompactIndexHeader directoryHeader;
    directoryHeader.keyLength = kTagNameLength;
    directoryHeader.options = kOptionCompact | kOptionCompound | kOptionTagDirectory;
    directoryHeader.root = directoryTree->write(
        kHeaderSize, std::span<std::uint8_t>(image).subspan(kHeaderSize, directoryNodes * kPageSize));
    encodeHeader(directoryHeader, headerAt(image, 0));

    for (std::size_t i = 0; i < tags.size(); ++i) {
        const TagDefinition& definition = tags[i].definition;
        // A tag's nodes start right after its header, matching the offsets settled above.
        const std::size_t nodesOffset = headerOffsets[i] + kHeaderSize;
        CompactIndexHeader header;
        header.keyLength = static_cast<std::uint16_t>(definition.keyLength);
        header.options = tagOptions(definition);
        header.descending = definition.descending;
        header.expression = definition.expression;
        header.filter = definition.filter;
        header.root = tagTrees[i]->write(
            static_cast<std::uint32_t>(nodesOffset),
            std::span<std::uint8_t>(image).subspan(nodesOffset, tagTrees[i]->nodeCount() * kPageSize));
        encodeHeader(header, headerAt(image, headerOffsets[i]));
    }
    return image;
}

void writeIndex(platform::FileSystem& files, const std::filesystem::path& file, const std::vector<IndexTag>& tags,
                platform::FileSync sync)
{
    validateTags(file, tags);
    const std::vector<std::uint8_t> image = encodeCompoundIndex(file, tags);
    platform::replaceFileContents(files, file,
                                  std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), sync);
}

// Trailing blanks and NULs are both stripped; an all-blank key yields an empty name.
std::string tagName(const IndexEntry& directoryEntry)
{
    const auto end = directoryEntry.key.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string::npos ? std::string() : directoryEntry.key.substr(0, end + 1);
}

}  // namespace

bool isValidTagName(std::string_view name)
{
    const auto isWordCharacter = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
    // Only 1 to kTagNameLength characters, starting with a letter or underscore, then letters,
    // digits or underscores.
    return !name.empty() && name.size() <= kTagNameLength &&
           (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_') &&
           std::all_of(name.begin(), name.end(), isWordCharacter);
}

void writeCompoundIndex(const std::filesystem::path& file, const std::vector<IndexTag>& tags,
                        platform::FileSystem& files)
{
    writeIndex(files, file, tags, platform::FileSync::No);
}

void writeCompoundIndexDurably(const std::filesystem::path& file, const std::vector<IndexTag>& tags,
                               platform::FileSystem& files)
{
    writeIndex(files, file, tags, platform::FileSync::Yes);
}

std::vector<IndexTag> readCompoundIndex(const std::filesystem::path& file, platform::FileSystem& files)
{
    IndexFileImage image = IndexFileImage::load(files, file);
    const CompactIndexHeader directoryHeader =
        decodeHeader(image.claimHeader(0, "tag directory header"), image.name() + ": tag directory header");
    // Files without the compound flag have no tag directory to read.
    if ((directoryHeader.options & kOptionCompound) == 0)
        image.fail("not a compound index (no tag directory)");
    const std::vector<IndexEntry> directory =
        readCompactTree(image, directoryHeader.root, directoryHeader.keyLength, "tag directory");

    std::vector<std::pair<std::uint32_t, IndexTag>> tags;
    std::map<std::string, std::string> seen;
    for (const IndexEntry& entry : directory) {
        IndexTag tag;
        tag.definition.name = tagName(entry);
        const std::string label = tagLabel(tag.definition.name);
        if (tag.definition.name.empty())
            image.fail("tag directory holds a blank tag name");
        // Repeated names are detected ignoring case, as on writing.
        if (!seen.emplace(platform::upperCase(tag.definition.name), tag.definition.name).second)
            image.fail("tag directory names " + label + " twice");

        const CompactIndexHeader header =
            decodeHeader(image.claimHeader(entry.recno, label + " header"), image.name() + ": " + label + " header");
        tag.definition.expression = header.expression;
        tag.definition.filter = header.filter;
        tag.definition.descending = header.descending;
        tag.definition.unique = (header.options & kOptionUnique) != 0;
        tag.definition.keyLength = header.keyLength;
        tag.entries = readCompactTree(image, header.root, header.keyLength, label);
        if (tag.definition.unique) {
            // readCompactTree has already enforced key order, so any repeated key sits next to its
            // twin.
            const auto repeat =
                std::adjacent_find(tag.entries.begin(), tag.entries.end(),
                                   [](const IndexEntry& a, const IndexEntry& b) { return a.key == b.key; });
            if (repeat != tag.entries.end())
                image.fail(label + " is unique but repeats a key");
        }
        tags.emplace_back(entry.recno, std::move(tag));
    }

    // The directory is in name order. Sorting by header offset restores the order in which the
    // tags were passed to the writer, which laid the headers out at rising offsets.
    std::sort(tags.begin(), tags.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<IndexTag> result;
    result.reserve(tags.size());
    for (auto& [offset, tag] : tags)
        result.push_back(std::move(tag));
    return result;
}

}  // namespace dayvell::engine
