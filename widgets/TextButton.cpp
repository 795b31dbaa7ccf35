/*
 * Implements TextButton, which paints only its caption. The caption is drawn three times, as a
 * silver highlight up-left, a dark edge down-right, and the caption itself, and the whole caption
 * shifts one pixel while the button is held down.
 */
#include "widgets/TextButton.h"

#include <QPainter>

namespace dayvell {

TextButton::TextButton(const QString& caption, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), color_(color)
{
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSize(14);
    captionFont.setBold(true);
    setFont(captionFont);
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    // The button takes focus from Tab only, not from a click.
    setFocusPolicy(Qt::TabFocus);
}

QSize TextButton::sizeHint() const
{
    // TextShowMnemonic keeps the "&" from being measured. The extra 4×2 pixels cover the inset and
    // the offset copies.
    return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(4, 2);
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    QRect area = rect().adjusted(1, 0, 0, 0);
    // While the button is pressed, the caption moves one pixel down and right.
    if (isDown())
        area.translate(1, 1);
    // Highlight above and left, a dark edge below and right: the caption
    // reads as raised whatever its colour.
    painter.setPen(highlight_);
    painter.drawText(area.translated(-1, -1), flags, text());
    painter.setPen(QColor(64, 64, 64));
    painter.drawText(area.translated(1, 1), flags, text());
    // A disabled button draws its caption in grey instead of its own colour.
    painter.setPen(isEnabled() ? color_ : QColor(128, 128, 128));
    painter.drawText(area, flags, text());
    if (hasFocus()) {
        painter.setPen(QPen(color_, 1, Qt::DotLine));
        // Shrinking the rectangle by one pixel keeps the dotted focus outline's right and bottom
        // edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace dayvell
