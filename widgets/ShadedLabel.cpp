/*
 * Implements ShadedLabel. Each setter stores its value and schedules a repaint. paintEvent draws
 * up to three copies of the caption in a fixed order: highlight, then shadow, then the caption
 * last, so the caption sits on top.
 */
#include "widgets/ShadedLabel.h"

#include <QPainter>

namespace dayvell {

ShadedLabel::ShadedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
{
    // A translucent background lets the parent show through around the glyphs.
    setAttribute(Qt::WA_TranslucentBackground);
}

void ShadedLabel::setText(const QString& text)
{
    text_ = text;
    // sizeHint depends on the text, so layouts must be told to ask for it again.
    updateGeometry();
    update();
}

void ShadedLabel::setTextColor(const QColor& color)
{
    textColor_ = color;
    update();
}

void ShadedLabel::setHighlightColor(const QColor& color)
{
    highlightColor_ = color;
    update();
}

void ShadedLabel::setShadowColor(const QColor& color)
{
    shadowColor_ = color;
    update();
}

void ShadedLabel::setShowHighlight(bool show)
{
    showHighlight_ = show;
    update();
}

void ShadedLabel::setShowShadow(bool show)
{
    showShadow_ = show;
    update();
}

void ShadedLabel::setShadowDepth(int pixels)
{
    shadowDepth_ = pixels;
    update();
}

void ShadedLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

QSize ShadedLabel::sizeHint() const
{
    const QSize textSize = fontMetrics().size(0, text_);
    // For example, 50×16 text with depth 2 gives 53×19, which leaves room for both offset copies.
    return textSize + QSize(shadowDepth_ + 1, shadowDepth_ + 1);
}

void ShadedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    // The 1-pixel inset at top-left makes room for the highlight. The shadowDepth inset at
    // bottom-right keeps the shadow inside the widget.
    const QRect area = rect().adjusted(1, 1, -shadowDepth_, -shadowDepth_);
    if (showHighlight_) {
        painter.setPen(highlightColor_);
        painter.drawText(area.translated(-1, -1), int(alignment_), text_);
    }
    if (showShadow_) {
        painter.setPen(shadowColor_);
        painter.drawText(area.translated(shadowDepth_, shadowDepth_), int(alignment_), text_);
    }
    painter.setPen(textColor_);
    painter.drawText(area, int(alignment_), text_);
}

}  // namespace dayvell
