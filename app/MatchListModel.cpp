/*
 * A flat list model over search matches, kept compact: each Row holds a Julian day, an offset and
 * byte length into the shared UTF-8 buffer contexts_, and the start and length of the mark. append
 * adds rows at the end between beginInsertRows and endInsertRows, and clear resets the model and
 * frees both stores. dateAt and contextAt index rows_ without bounds checks, so the row must
 * exist; data checks it first.
 */
#include "app/MatchListModel.h"

#include <algorithm>

namespace dayvell {

MatchListModel::MatchListModel(QObject* parent) : QAbstractListModel(parent) {}

int MatchListModel::rowCount(const QModelIndex& parent) const
{
    // Child indexes have no rows, since the list is flat.
    return parent.isValid() ? 0 : int(rows_.size());
}

QDate MatchListModel::dateAt(int row) const
{
    return QDate::fromJulianDay(rows_[std::size_t(row)].julianDay);
}

QString MatchListModel::contextAt(int row) const
{
    const Row& stored = rows_[std::size_t(row)];
    // The context is decoded from contextLength bytes starting at its offset in the shared buffer.
    return QString::fromUtf8(contexts_.constData() + stored.contextOffset, stored.contextLength);
}

QVariant MatchListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return dateAt(index.row()).toString(Qt::ISODate) + QLatin1Char('\t') + contextAt(index.row());
    case DateRole:
        return dateAt(index.row());
    case ContextRole:
        return contextAt(index.row());
    case MarkStartRole:
        return int(row.markStart);
    case MarkLengthRole:
        return int(row.markLength);
    default:
        return {};
    }
}

void MatchListModel::append(const std::vector<EntryMatch>& matches)
{
    if (matches.empty())
        return;
    const int first = rowCount();
    // With 10 rows and 3 matches the new rows are 10 to 12.
    beginInsertRows(QModelIndex(), first, first + int(matches.size()) - 1);
    rows_.reserve(rows_.size() + matches.size());
    for (const EntryMatch& match : matches) {
        // A context line is about ninety characters; the bounds only guard the row's small fields.
        const QByteArray text = match.context.left(1000).toUtf8();
        Row row{};
        row.julianDay = std::int32_t(match.date.toJulianDay());
        row.contextOffset = std::uint32_t(contexts_.size());
        row.contextLength = std::uint16_t(text.size());
        row.markStart = std::uint16_t(std::clamp(match.markStart, 0, 1000));
        // The mark is kept within the first 1000 characters: a start of 995 with a length of 20
        // keeps a length of 5.
        row.markLength = std::uint16_t(std::clamp(match.markLength, 0, 1000 - int(row.markStart)));
        contexts_.append(text);
        rows_.push_back(row);
    }
    endInsertRows();
}

void MatchListModel::clear()
{
    beginResetModel();
    rows_ = {};
    contexts_ = QByteArray();
    endResetModel();
}

}  // namespace dayvell
