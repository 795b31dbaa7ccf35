#pragma once

#include "store/EntryMatchScan.h"

#include <QAbstractListModel>
#include <QByteArray>

#include <cstdint>
#include <vector>

namespace dayvell {

// The entries that hold a text, one row each: its date and the line of context around its first
// match. A diary of a century may match in every entry, so the rows are kept small: the context
// lines share one buffer of UTF-8 text.
class MatchListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        DateRole = Qt::UserRole + 1,  // QDate
        ContextRole,  // QString
        MarkStartRole,  // int: where the match lies in the context
        MarkLengthRole,
    };

    explicit MatchListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the ISO date, a tab and the context.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void append(const std::vector<EntryMatch>& matches);
    void clear();

    QDate dateAt(int row) const;
    QString contextAt(int row) const;

private:
    struct Row {
        std::int32_t julianDay;
        std::uint32_t contextOffset;
        std::uint16_t contextLength;  // bytes
        std::uint16_t markStart;
        std::uint16_t markLength;
    };

    std::vector<Row> rows_;
    QByteArray contexts_;
};

}  // namespace dayvell
