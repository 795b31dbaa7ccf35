/*
 * Compares the DATE tag of a compound index file with the table's records and returns at most one
 * problem, the first that applies: the file is missing, it cannot be read, it has no DATE tag, the
 * tag keys something other than the date, or its keys disagree with the records. An empty result
 * means the index matches.
 */
#include "tools/IndexCheck.h"

#include "platform/FileSystem.h"
#include "store/engine/EngineError.h"
#include "store/engine/index/CompoundIndexFile.h"

#include <algorithm>
#include <cctype>

namespace dayvell::tools {
namespace {

std::string upper(std::string text)
{
    // The cast to unsigned char keeps toupper's argument non-negative. Tag names and expressions
    // are then compared regardless of ASCII case.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

}  // namespace

std::vector<DiaryProblem> checkIndex(const std::filesystem::path& indexFile, const std::vector<DiaryRecord>& records)
{
    const std::string name = indexFile.filename().string();
    if (!platform::FileSystem::posix().exists(indexFile))
        return {{name, {}, "is missing; the program builds it again when it opens the diary"}};
    std::vector<engine::IndexTag> tags;
    try {
        tags = engine::readCompoundIndex(indexFile);
    } catch (const platform::FileError& failure) {
        return {{name, {}, std::string("cannot be read: ") + failure.what()}};
    }
    const auto tag = std::find_if(tags.begin(), tags.end(), [](const engine::IndexTag& candidate) {
        return upper(candidate.definition.name) == "DATE";
    });
    if (tag == tags.end())
        return {{name, {}, "has no tag DATE; it is not this diary's index"}};
    // The tag must key the plain expression DATE and must have no filter.
    if (upper(tag->definition.expression) != "DATE" || !tag->definition.filter.empty())
        return {{name, {}, "the tag DATE keys \"" + tag->definition.expression + "\", not the date"}};

    std::vector<engine::IndexEntry> expected;
    expected.reserve(records.size());
    for (const DiaryRecord& record : records)
        expected.push_back({record.rawDate, record.recno});
    // The expected entries are sorted by key and then by record number. set_difference needs
    // tag->entries in that same order to find the missing ones correctly.
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return a.key != b.key ? a.key < b.key : a.recno < b.recno; });
    std::vector<engine::IndexEntry> missing;
    std::set_difference(
        expected.begin(), expected.end(), tag->entries.begin(), tag->entries.end(), std::back_inserter(missing),
        [](const auto& a, const auto& b) { return a.key != b.key ? a.key < b.key : a.recno < b.recno; });
    // The tag's entries that matched nothing are its size minus the matched expected ones. For
    // example, 10 expected with 2 missing and 9 in the tag gives 9 + 2 - 10 = 1 extra key.
    const std::size_t extra = tag->entries.size() + missing.size() - expected.size();
    if (missing.empty() && extra == 0)
        return {};
    return {{name,
             {},
             "the tag DATE disagrees with the table: " + std::to_string(missing.size()) +
                 " records without their key, " + std::to_string(extra) + " keys of no record; repair rebuilds it"}};
}

}  // namespace dayvell::tools
