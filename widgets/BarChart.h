#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace dayvell {

// A small painted bar chart: one bar per value, its label below it (as many labels as there is
// room for, evenly spaced), the value above each bar where it fits, and a title over the bars.
class BarChart : public QWidget {
public:
    struct Bar {
        QString label;
        int value = 0;
    };

    explicit BarChart(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setBars(const QList<Bar>& bars);
    const QList<Bar>& bars() const { return bars_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Every how many bars a label is written: 1 when all fit in `width` pixels.
    int labelStep(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect plotArea() const;

    QString title_;
    QList<Bar> bars_;
};

}  // namespace dayvell
