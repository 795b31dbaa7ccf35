#include "store/DiarySearch.h"

#include "editor/rtf/RtfParagraphs.h"
#include "store/DiaryStorage.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace dayvell {

namespace {

// Entries read from the table before they are matched: enough to keep two threads busy, few
// enough that the memory a search needs does not depend on the size of the diary.
constexpr std::size_t kBatchEntries = 256;

// The index of the first entry in `texts` that holds the pattern, texts.size() when none does.
// The second half is matched on a helper thread; each half stops once an earlier match is known.
std::size_t firstHolding(const std::vector<std::string>& texts, const editor::TextPattern& pattern)
{
    std::atomic<std::size_t> found{texts.size()};
    auto match = [&texts, &found](editor::TextPattern own, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < found.load(std::memory_order_relaxed); ++i) {
            if (EntryHoldsText(own, QByteArrayView(texts[i].data(), qsizetype(texts[i].size())))) {
                std::size_t known = found.load();
                while (i < known && !found.compare_exchange_weak(known, i)) {
                }
                return;
            }
        }
    };
    const std::size_t half = texts.size() / 2;
    if (half == 0 || std::thread::hardware_concurrency() < 2) {
        match(pattern, 0, texts.size());
        return found;
    }
    std::exception_ptr helperError;
    std::thread helper([&] {
        try {
            match(pattern, half, texts.size());
        } catch (...) {
            helperError = std::current_exception();
        }
    });
    try {
        match(pattern, 0, half);
    } catch (...) {
        helper.join();
        throw;
    }
    helper.join();
    // A match in the first half comes first, whatever the helper met after it.
    if (found.load() >= half && helperError)
        std::rethrow_exception(helperError);
    return found;
}

}  // namespace

DiarySearch::DiarySearch(engine::Table& table, const QString& text) : table_(table), pattern_(text) {}

std::optional<std::uint32_t> DiarySearch::find(SearchStart start)
{
    if (start == SearchStart::FirstRecord)
        table_.first();
    else if (!table_.atEnd())
        table_.next();
    std::vector<std::uint32_t> records;
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    // An entry that cannot be read (a damaged one, or one the password does not open) is passed
    // over, so that the entries after it can still be found; when none holds the text, the first
    // such error reaches the caller.
    std::exception_ptr readError;
    while (!table_.atEnd()) {
        records.clear();
        keys.clear();
        texts.resize(kBatchEntries);
        std::size_t count = 0;
        for (; count < kBatchEntries && !table_.atEnd(); table_.next()) {
            std::string key = table_.fieldText(DiaryStorage::kDateField);
            if (key.empty())
                continue;
            try {
                texts[count] = table_.memoText(DiaryStorage::kEntryField);
            } catch (...) {
                if (!readError)
                    readError = std::current_exception();
                continue;
            }
            records.push_back(table_.recordNumber());
            keys.push_back(std::move(key));
            ++count;
        }
        texts.resize(count);
        const std::size_t found = firstHolding(texts, pattern_);
        if (found < count) {
            standOn(keys[found], records[found]);
            return records[found];
        }
    }
    if (readError)
        std::rethrow_exception(readError);
    return std::nullopt;
}

// The table has read past the record; the seek finds the first record of its key, and the record
// itself among others of the same key.
void DiarySearch::standOn(const std::string& key, std::uint32_t record)
{
    table_.seek(key);
    while (!table_.atEnd() && table_.recordNumber() != record)
        table_.next();
}

bool EntryHoldsText(const editor::TextPattern& pattern, QByteArrayView rtf)
{
    if (pattern.isEmpty())
        return false;
    return rtf::anyParagraph(rtf, [&pattern](QStringView paragraph) { return pattern.matches(paragraph); });
}

}  // namespace dayvell
