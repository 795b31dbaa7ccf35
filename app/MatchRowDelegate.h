#pragma once

#include <QStyledItemDelegate>

namespace dayvell {

// Paints a row of the list of matches on two lines: the long date in bold, and below it the line
// of context with the match marked, cut off with "…" where the row is too narrow.
class MatchRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The colours of the marked match, the same whether the row is selected or not.
    static QColor markBackground() { return QColor(255, 226, 110); }
};

}  // namespace dayvell
