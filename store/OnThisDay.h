#pragma once

#include "store/ReadOnlyDiary.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <vector>

namespace dayvell {

// An entry written on this day and month in an earlier year, with the first line of its text.
struct EarlierEntry {
    QDate date;
    QString firstLine;
    // Why the text could not be read; empty when it could.
    QString error;
};

// The entries of `day`'s day and month in earlier years, newest first (`entries` in date order).
// An entry of 29 February shows on 28 February in a year without a 29th.
std::vector<DiaryEntryRef> entriesOnThisDay(const std::vector<DiaryEntryRef>& entries, const QDate& day);

// The first paragraph of an entry that holds more than blanks, on one line and cut to about
// `width` characters; empty for an entry without text.
QString firstLineOf(QByteArrayView rtf, int width = 90);

// The entries of `day`'s day and month in earlier years with their first lines, newest first.
std::vector<EarlierEntry> onThisDay(const ReadOnlyDiary& diary, const QDate& day);

}  // namespace dayvell
