/*
 * Paints a match row on two lines: the style draws the background, then the long date is drawn in
 * bold, and the context below it is drawn in three pieces (before, match, after) from left to
 * right. A running x shows where the next piece starts. sizeHint gives the row two line spacings
 * plus padding above and below.
 */
#include "app/MatchRowDelegate.h"

#include "app/DateTexts.h"
#include "app/MatchListModel.h"

#include <QApplication>
#include <QPainter>

namespace dayvell {
namespace {

constexpr int kPadding = 3;

}  // namespace

QSize MatchRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics metrics(option.font);
    // With a line spacing of 16 pixels a row is 2*16 + 2*3 = 38 pixels high, and as wide as the
    // option's rect.
    return {option.rect.width(), 2 * metrics.lineSpacing() + 2 * kPadding};
}

void MatchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The text is cleared so the style draws only the selection and background, not the display
    // text of the model.
    background.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);

    const bool selected = option.state & QStyle::State_Selected;
    const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // The text area is inset by the padding on every side, and by 2 more pixels on the left.
    const QRect area = option.rect.adjusted(kPadding + 2, kPadding, -kPadding, -kPadding);
    const QFontMetrics metrics(option.font);

    painter->save();
    // Nothing drawn may spill outside this row.
    painter->setClipRect(option.rect);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(ink);
    const QString date = LongDateText(index.data(MatchListModel::DateRole).toDate());
    painter->drawText(QRect(area.left(), area.top(), area.width(), metrics.lineSpacing()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(date, Qt::ElideRight, area.width()));

    // The context: the text before the match, the match on its mark, the rest cut to the row.
    painter->setFont(option.font);
    const QString context = index.data(MatchListModel::ContextRole).toString();
    const int markStart = index.data(MatchListModel::MarkStartRole).toInt();
    const int markLength = index.data(MatchListModel::MarkLengthRole).toInt();
    const QString before = context.left(markStart);
    const QString match = context.mid(markStart, markLength);
    const QString after = context.mid(markStart + markLength);
    const int top = area.top() + metrics.lineSpacing();
    const int right = area.right();
    int x = area.left();
    // Each piece starts at x and moves x past its width; an empty piece, or one with no room left,
    // is skipped, and only the last piece is elided to fit.
    auto drawPiece = [&](const QString& piece, bool last) {
        if (piece.isEmpty() || x >= right)
            return;
        const QString shown = last ? metrics.elidedText(piece, Qt::ElideRight, right - x) : piece;
        const int width = metrics.horizontalAdvance(shown);
        painter->drawText(QRect(x, top, width + 1, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += width;
    };
    // In a narrow row the words before the match give way first, so that the match stays in sight.
    const int available = right - x;
    // With 300 pixels, a 60-pixel match and 20 pixels for two ellipses, the text before gets 220;
    // with a 280-pixel match it still gets a third, 100, rather than -40.
    const int beforeRoom = std::max(available / 3, available - metrics.horizontalAdvance(match) -
                                                       metrics.horizontalAdvance(QStringLiteral("\u2026\u2026")));
    // Eliding on the left keeps the words nearest the match.
    drawPiece(metrics.horizontalAdvance(before) > beforeRoom ? metrics.elidedText(before, Qt::ElideLeft, beforeRoom)
                                                             : before,
              false);
    if (!match.isEmpty() && x < right) {
        const QString shown = metrics.elidedText(match, Qt::ElideRight, right - x);
        // The mark is no wider than the room left; its text is black on the mark's colour whether
        // or not the row is selected, and the pen then returns to the row's ink.
        const QRect mark(x, top, std::min(metrics.horizontalAdvance(shown), right - x), metrics.lineSpacing());
        painter->fillRect(mark, markBackground());
        painter->setPen(Qt::black);
        painter->drawText(mark, Qt::AlignLeft | Qt::AlignVCenter, shown);
        painter->setPen(ink);
        x += mark.width();
    }
    drawPiece(after, true);
    // Puts back the painter's font, pen and clip as they were before this row.
    painter->restore();
}

}  // namespace dayvell
