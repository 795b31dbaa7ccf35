#pragma once

#include <QDate>
#include <QString>

namespace dayvell {

// The largest entry the diary takes: bigger ones would freeze the window for
// minutes on every load, save and move.
inline constexpr qint64 kMaximumEntryBytes = qint64(50) << 20;

// Why an entry of `bytes` for `date` is refused, and what is done instead.
QString EntryTooLargeText(const QDate& date, qint64 bytes, const QString& consequence);

}  // namespace dayvell
