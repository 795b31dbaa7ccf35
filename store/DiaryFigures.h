#pragma once

#include "store/ReadOnlyDiary.h"

#include <QByteArrayView>
#include <QDate>
#include <QStringView>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dayvell {

// Consecutive days that each have an entry.
struct DayRun {
    QDate first;
    QDate last;
    int days = 0;
};

// The diary in figures.
struct DiaryFigures {
    int entries = 0;
    std::int64_t words = 0;
    // Entries whose words could not be counted (damaged, or encrypted without the key).
    int unreadable = 0;
    std::string firstError;
    QDate firstDate;
    QDate lastDate;
    std::map<int, int> daysPerYear;
    int currentYear = 0;
    std::array<int, 12> daysPerMonth{};  // of the current year, January first
    DayRun longestRun;  // the earliest of the longest
    // The run that holds today, or yesterday while today has no entry yet; no days otherwise.
    DayRun currentRun;

    // Words per entry whose words were counted; 0 when there is none.
    double averageWords() const;

    // The figures the dates alone give (`dates` in ascending order, one per day); words stay 0.
    static DiaryFigures ofDates(const std::vector<QDate>& dates, const QDate& today);
};

// The words of a text: runs of characters between blanks that hold a letter or a digit, so that a
// dash or a row of dots standing alone is no word.
std::int64_t countWords(QStringView text);
// The words of an entry's text as the editor shows it.
std::int64_t countEntryWords(QByteArrayView rtf);

// Every figure of a read-only diary: the dates from its table, the words from each entry read on
// two threads. Once `stop` is set no further entry is read, and the words are those counted so far.
DiaryFigures computeDiaryFigures(const ReadOnlyDiary& diary, const QDate& today, const std::atomic<bool>& stop);

}  // namespace dayvell
