/*
 * Paints a bar chart with QPainter. setTitle and setBars store their data and schedule a repaint.
 * plotArea keeps room for the title and a line of values above the bars and a line of labels below
 * them. paintEvent splits the plot width into equal slots and scales every bar to the largest
 * value. labelStep picks how many bars share one written label so that labels do not overlap.
 */
#include "widgets/BarChart.h"

#include <QPainter>

#include <algorithm>

namespace dayvell {
namespace {

constexpr int kMargin = 6;
constexpr int kGap = 2;  // between bars, where they are wide enough for one

}  // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarChart::setTitle(const QString& title)
{
    title_ = title;
    update();
}

void BarChart::setBars(const QList<Bar>& bars)
{
    bars_ = bars;
    update();
}

QSize BarChart::sizeHint() const
{
    return {360, 8 * fontMetrics().lineSpacing()};
}

QSize BarChart::minimumSizeHint() const
{
    return {120, 6 * fontMetrics().lineSpacing()};
}

QRect BarChart::plotArea() const
{
    const int line = fontMetrics().lineSpacing();
    // The title and the values above, the labels below.
    return rect().adjusted(kMargin, kMargin + 2 * line, -kMargin, -(kMargin + line));
}

int BarChart::labelStep(int width) const
{
    if (bars_.isEmpty() || width <= 0)
        return 1;
    int widest = 0;
    for (const Bar& bar : bars_)
        widest = std::max(widest, fontMetrics().horizontalAdvance(bar.label));
    // Example: labels at most 30 pixels wide and 20 bars in 300 pixels give slots of 15. (45 + 4)
    // / 15 is 3.27, truncated to 3, plus one, so every fourth bar is labelled.
    const double slot = double(width) / bars_.size();
    // Room for half a label more, which the first and last take when kept inside the chart.
    return std::max(1, int((widest * 3 / 2 + 2 * kGap) / slot) + 1);
}

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.lineSpacing();
    painter.setPen(palette().color(QPalette::WindowText));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRect(kMargin, kMargin, width() - 2 * kMargin, line), Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.setFont(font());

    const QRect plot = plotArea();
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    if (bars_.isEmpty() || plot.width() <= 0 || plot.height() <= 0)
        return;
    // Starting at 1 keeps the scaling below from dividing by zero when every value is 0.
    int highest = 1;
    for (const Bar& bar : bars_)
        highest = std::max(highest, bar.value);
    const double slot = double(plot.width()) / bars_.size();
    // Slots narrower than 8 pixels get no gap, so thin bars still show.
    const int gap = slot >= 4 * kGap ? kGap : 0;
    const int step = labelStep(plot.width());
    const QColor fill = palette().color(QPalette::Highlight);
    for (int i = 0; i < bars_.size(); ++i) {
        const Bar& bar = bars_[i];
        // Edges come from i * slot rather than a running sum, so rounding never accumulates and
        // neighbouring slots meet exactly.
        const int left = plot.left() + int(i * slot);
        const int right = plot.left() + int((i + 1) * slot);
        // Example: with highest 10 and a plot 100 pixels high, a value of 5 gives a bar 50 pixels
        // high.
        const int height = int(double(bar.value) / highest * plot.height());
        // The +1 is there because QRect's bottom row lies inside it, so the bar ends on the axis
        // line; each filled bar is at least one pixel wide.
        if (height > 0)
            painter.fillRect(QRect(left + gap / 2, plot.bottom() - height + 1, std::max(1, right - left - gap), height),
                             fill);
        // A text centred under (or over) its bar, kept inside the chart.
        const auto centred = [&](const QString& text, int top) {
            const int textWidth = metrics.horizontalAdvance(text) + 2;
            // Clamping to the widget's width keeps the first and last texts from being cut at the
            // edges; a text wider than the widget starts at 0.
            const int x = std::clamp((left + right - textWidth) / 2, 0, std::max(0, width() - textWidth));
            return QRect(x, top, textWidth, line);
        };
        const QString value = QString::number(bar.value);
        if (bar.value > 0 && metrics.horizontalAdvance(value) <= right - left)
            painter.drawText(centred(value, plot.bottom() - height - line), Qt::AlignHCenter | Qt::AlignBottom, value);
        if (i % step == 0)
            painter.drawText(centred(bar.label, plot.bottom() + 2), Qt::AlignHCenter | Qt::AlignTop, bar.label);
    }
}

}  // namespace dayvell
