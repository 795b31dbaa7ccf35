/*
 * Builds synthetic diaries for the benchmarks. syntheticEntry makes seeded, repeatable RTF text,
 * and dateKey turns a day into the key the DATE field and its index hold. generateDiary creates
 * the table and its DATE tag, then appends one record per day in date order. It then empties and
 * deletes every deletedEvery-th record, finding each one through the index by its date key, so
 * that pass must come after all the appends.
 */
#include "DiaryGenerator.h"

#include "store/engine/Table.h"

#include <array>
#include <cstdio>
#include <random>

namespace dayvell::bench {
namespace {

constexpr std::array<const char*, 48> kWords = {
    "today",  "the",     "weather", "was",    "cold",   "and",    "bright",   "we",      "walked", "to",
    "market", "with",    "Anna",    "after",  "lunch",  "I",      "finished", "reading", "a",      "long",
    "letter", "from",    "home",    "felt",   "tired",  "but",    "happy",    "garden",  "needs",  "work",
    "again",  "meeting", "ran",     "late",   "phoned", "mother", "dinner",   "friends", "quiet",  "evening",
    "rain",   "morning", "train",   "office", "plans",  "for",    "weekend",  "book"};

}  // namespace

std::string syntheticEntry(std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    // The target is 1024 to 3071 bytes. The loop below stops only once the text has passed it, so
    // an entry can run up to one paragraph longer.
    const std::size_t target = 1024 + random() % 2048;
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                      "{\\colortbl ;\\red0\\green0\\blue0;\\red128\\green0\\blue0;}\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    while (rtf.size() < target) {
        // Style 0 is bold and 1 is italic, so about one paragraph in ten is bold, one in ten is
        // italic and the rest are plain.
        const auto style = random() % 10;
        if (style == 0)
            rtf += "\\b ";
        else if (style == 1)
            rtf += "\\i ";
        // Each paragraph has 8 to 37 words, drawn from the 48-word list.
        for (int words = 8 + int(random() % 30); words > 0; --words) {
            rtf += kWords[random() % kWords.size()];
            rtf += ' ';
        }
        if (style == 0)
            rtf += "\\b0 ";
        else if (style == 1)
            rtf += "\\i0 ";
        rtf += "\\par\n";
    }
    return rtf + "}";
}

std::string dateKey(std::chrono::sys_days day)
{
    const std::chrono::year_month_day date(day);
    char key[16];
    // The year is padded to four digits and the month and day to two, so the keys sort as strings
    // in date order.
    std::snprintf(key, sizeof key, "%04d%02u%02u", int(date.year()), unsigned(date.month()), unsigned(date.day()));
    return key;
}

std::chrono::sys_days today()
{
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
}

void generateDiary(const std::filesystem::path& folder, std::size_t days, std::chrono::sys_days lastDay,
                   std::size_t deletedEvery, const EntryMaker& entry)
{
    const auto file = folder / "DAYVELL.DBF";
    engine::Table::create(file, {{"DATE", 'C', 8, 0}, {"ENTRY", 'M', 10, 0}});
    engine::Table table(file, engine::TableOptions{false});
    table.createIndexTag({}, "DATE", "date");
    // The range is inclusive: days = 3 gives lastDay - 2, lastDay - 1 and lastDay.
    const std::chrono::sys_days firstDay = lastDay - std::chrono::days(days - 1);
    for (std::size_t i = 0; i < days; ++i) {
        table.append();
        table.setFieldText("DATE", dateKey(firstDay + std::chrono::days(i)));
        // The record's position is the entry's seed, so with syntheticEntry the same day index
        // gives the same text on every run.
        table.setMemoText("ENTRY", entry(i));
        table.post();
    }
    if (deletedEvery == 0)
        return;
    // With 10 days and deletedEvery = 3, the records for days 0, 3, 6 and 9 are deleted; the first
    // day is always among them.
    for (std::size_t i = 0; i < days; i += deletedEvery) {
        // The seek relies on the DATE tag created before the appends.
        table.seek(dateKey(firstDay + std::chrono::days(i)));
        table.edit();
        table.setFieldText("DATE", "");
        table.setMemoText("ENTRY", "");
        table.post();
        table.deleteRecord();
    }
}

}  // namespace dayvell::bench
