/*
 * Writes the refusal message for an oversized entry, with sizes in units of 2^20 bytes.
 */
#include "app/EntrySize.h"

#include "app/DateTexts.h"

namespace dayvell {

QString EntryTooLargeText(const QDate& date, qint64 bytes, const QString& consequence)
{
    // One decimal place: 62,914,560 bytes shows "60.0", and the limit shifted right by 20 shows
    // "50".
    const auto megabytes = [](qint64 count) { return QString::number(double(count) / (1 << 20), 'f', 1); };
    return QStringLiteral("The entry of %1 comes to %2 MB, more than the %3 MB an entry can hold. %4")
        .arg(LongDateText(date), megabytes(bytes), QString::number(kMaximumEntryBytes >> 20), consequence);
}

}  // namespace dayvell
