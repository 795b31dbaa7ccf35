/*
 * Builds the "On this day" list, one item for each earlier entry, with the entry's date stored
 * under Qt::UserRole. chooseCurrent, reached by the Go button or by activating an item, reads that
 * date into chosen_ and accepts; Close rejects, leaving chosen_ invalid.
 */
#include "app/OnThisDayDialog.h"

#include "app/DateTexts.h"
#include "widgets/FixedDialogFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace dayvell {

OnThisDayDialog::OnThisDayDialog(const QDate& day, const std::vector<EarlierEntry>& entries, QWidget* parent)
    : QDialog(parent)
{
    askForFixedDialogFrame(*this);
    setObjectName(QStringLiteral("OnThisDay"));
    setWindowTitle(QStringLiteral("On this day"));
    auto* column = new QVBoxLayout(this);

    heading_ =
        new QLabel(QStringLiteral("%1 in earlier years").arg(QLocale().toString(day, QStringLiteral("MMMM d"))), this);
    heading_->setObjectName(QStringLiteral("OnThisDayHeading"));
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("OnThisDayList"));
    list_->setAccessibleName(heading_->text());
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    for (const EarlierEntry& entry : entries) {
        // An entry that could not be read shows a placeholder, and its error goes into the
        // tooltip.
        const QString text = entry.error.isEmpty() ? entry.firstLine : QStringLiteral("(cannot be read)");
        // The year, and the day as well where it is not the one asked for (a 29 February).
        const QString when = entry.date.day() == day.day()
                                 ? QString::number(entry.date.year())
                                 : QLocale().toString(entry.date, QStringLiteral("MMM d, yyyy"));
        auto* row = new QListWidgetItem(when + QStringLiteral("   ") + text, list_);
        row->setData(Qt::UserRole, entry.date);
        row->setToolTip(LongDateText(entry.date) +
                        (entry.error.isEmpty() ? QString() : QLatin1Char('\n') + entry.error));
    }
    // The first row is selected so that Enter or Go works at once.
    if (list_->count() > 0)
        list_->setCurrentRow(0);

    goButton_ = new QPushButton(QStringLiteral("&Go to entry"), this);
    goButton_->setObjectName(QStringLiteral("OnThisDayGo"));
    goButton_->setDefault(true);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("OnThisDayClose"));
    // Close is not an auto-default button, so Enter always goes to "Go to entry".
    closeButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(goButton_);
    buttons->addWidget(closeButton);

    column->addWidget(heading_);
    column->addWidget(list_, 1);
    column->addLayout(buttons);
    setFixedSize(480, 300);

    connect(goButton_, &QPushButton::clicked, this, &OnThisDayDialog::chooseCurrent);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter or a double click on an item chooses it, as the Go button does.
    connect(list_, &QListWidget::itemActivated, this, &OnThisDayDialog::chooseCurrent);
    list_->setFocus();
}

void OnThisDayDialog::chooseCurrent()
{
    const QListWidgetItem* row = list_->currentItem();
    // With no current item, as in an empty list, the dialog stays open.
    if (!row)
        return;
    chosen_ = row->data(Qt::UserRole).toDate();
    accept();
}

}  // namespace dayvell
