#include "tools/LostTextDates.h"

#include "platform/FileSystem.h"
#include "store/engine/index/CompoundIndexFile.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace dayvell::tools {
namespace {

bool sameWord(const std::string& text, const char* word)
{
    const std::string other(word);
    return text.size() == other.size() && std::equal(text.begin(), text.end(), other.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

std::string withoutTrailingBlanks(const std::string& key)
{
    return key.substr(0, key.find_last_not_of(' ') + 1);
}

}  // namespace

LostTextDates::LostTextDates(const DiaryReader& reader, const std::vector<LostText>& unreadable)
{
    noteDamagedRecords(reader);
    lost_.insert(lost_.end(), unreadable.begin(), unreadable.end());
    dateDamagedRecords(reader);
    dateSealedTexts(reader);
}

// The index's date for each record number, when the index is this table's as
// it stands: it reads, keys the date, and holds every readable live record
// (one at least) under its own key. Otherwise nothing: a stale or foreign
// index would give wrong dates.
std::map<std::uint32_t, std::string> LostTextDates::trustedIndexDates(const DiaryReader& reader)
{
    const std::filesystem::path& file = reader.files().structuralIndex;
    std::vector<engine::IndexTag> tags;
    try {
        if (!platform::FileSystem::posix().exists(file))
            return {};
        tags = engine::readCompoundIndex(file);
    } catch (const std::exception&) {
        return {};
    }
    const auto tag = std::find_if(tags.begin(), tags.end(), [](const engine::IndexTag& candidate) {
        return sameWord(candidate.definition.name, "DATE") && sameWord(candidate.definition.expression, "DATE") &&
               candidate.definition.filter.empty();
    });
    if (tag == tags.end())
        return {};
    std::map<std::uint32_t, std::string> keys;
    for (const engine::IndexEntry& entry : tag->entries) {
        if (!keys.emplace(entry.recno, entry.key).second)
            return {};
    }
    std::size_t agreeing = 0;
    for (const DiaryRecord& record : reader.records()) {
        if (record.deleted)
            continue;
        const auto key = keys.find(record.recno);
        if (key == keys.end() || key->second != record.rawDate)
            return {};
        ++agreeing;
    }
    // With no record to compare, an index of another table would pass.
    if (agreeing == 0)
        return {};
    std::map<std::uint32_t, std::string> dates;
    for (const auto& [recno, key] : keys) {
        if (!isoDateOfKey(withoutTrailingBlanks(key)).empty())
            dates[recno] = withoutTrailingBlanks(key);
    }
    return dates;
}

void LostTextDates::noteDamagedRecords(const DiaryReader& reader)
{
    if (reader.damagedRecords().empty())
        return;
    const std::map<std::uint32_t, std::string> indexDates = trustedIndexDates(reader);
    for (const DamagedRecord& record : reader.damagedRecords()) {
        if (record.deleted)
            continue;
        LostText lost{record.dateKey, record.line, record.recno};
        const auto indexed = indexDates.find(record.recno);
        if (lost.dateKey.empty() && indexed != indexDates.end()) {
            lost.dateKey = indexed->second;
            lost.line += " (" + isoDateOfKey(lost.dateKey) + ", as the index gives it)";
        }
        lost_.push_back(std::move(lost));
    }
}

// A record whose date is damaged but whose memo reference reads: its text
// goes on the date the index gives it.
void LostTextDates::dateDamagedRecords(const DiaryReader& reader)
{
    for (const DamagedRecord& record : reader.damagedRecords()) {
        if (record.deleted || !record.dateKey.empty() || !record.memoBlock || *record.memoBlock == 0)
            continue;
        const auto hole =
            std::find_if(lost_.begin(), lost_.end(), [&](const LostText& lost) { return lost.recno == record.recno; });
        if (hole == lost_.end() || hole->dateKey.empty())
            continue;
        try {
            std::string text = reader.textAt(*record.memoBlock, hole->dateKey);
            take(hole, {hole->dateKey, *record.memoBlock, std::move(text),
                        "the text of record " + std::to_string(record.recno) +
                            ", whose date is damaged, is back on the date the index gives it"});
        } catch (const std::exception&) {
            // Its text is damaged too: the record stays lost.
        }
    }
}

// Whole texts no record points to: a sealed one is tried against every
// date still without its text, and opens for its own only.
void LostTextDates::dateSealedTexts(const DiaryReader& reader)
{
    std::set<std::uint32_t> pointedTo;
    for (const DiaryRecord& record : reader.records()) {
        if (record.memoBlock)
            pointedTo.insert(*record.memoBlock);
    }
    for (const DatedText& text : dated_)
        pointedTo.insert(text.block);
    for (MemoScan::FoundMemo& found : reader.memoScan().wholeMemos()) {
        if (pointedTo.count(found.block) != 0)
            continue;
        if (found.memo.type == engine::MemoBlockType::Sealed && reader.hasKey()) {
            const auto hole = std::find_if(lost_.begin(), lost_.end(), [&](const LostText& lost) {
                if (lost.dateKey.empty())
                    return false;
                try {
                    reader.textAt(found.block, lost.dateKey);
                    return true;
                } catch (const std::exception&) {
                    return false;
                }
            });
            if (hole != lost_.end()) {
                take(hole, {hole->dateKey, found.block, reader.textAt(found.block, hole->dateKey),
                            "a sealed text that no record pointed to (memo block " + std::to_string(found.block) +
                                ") is back on the one date it opens for"});
                continue;
            }
        }
        undated_.push_back(std::move(found.memo));
    }
}

void LostTextDates::take(std::vector<LostText>::iterator hole, DatedText text)
{
    lost_.erase(hole);
    dated_.push_back(std::move(text));
}

}  // namespace dayvell::tools
