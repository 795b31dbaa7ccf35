#include "aids/TDateSelector.h"

#include "aids/AidGlyphs.h"
#include "aids/CalendarSteps.h"
#include "widgets/DialogButtonIcons.h"

#include <QLabel>
#include <QPushButton>

namespace dayvell {
namespace {

QFont arial(int points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    return font;
}

QPushButton* makeButton(const QString& caption, const QIcon& glyph, QWidget* parent, const QRect& place,
                        const char* name)
{
    auto* button = new QPushButton(glyph, caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TDateSelector::TDateSelector(DateText longDate, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      longDate_(std::move(longDate))
{
    buildComponents();
    FormCreate();
}

void TDateSelector::buildComponents()
{
    setObjectName(QStringLiteral("DateSelector"));
    setWindowTitle(QStringLiteral("Select a Date"));
    setFont(arial(8));
    setFixedSize(ClientWidth, ClientHeight);

    DateLabel = new QLabel(this);
    DateLabel->setObjectName(QStringLiteral("DateLabel"));
    DateLabel->setGeometry(21, 8, 266, 17);
    DateLabel->setAlignment(Qt::AlignCenter);
    QFont heading(QStringLiteral("Arial"));
    heading.setPixelSize(13);
    heading.setBold(true);
    DateLabel->setFont(heading);
    QPalette black = DateLabel->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    DateLabel->setPalette(black);

    Calendar = new MonthGrid(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setGeometry(27, 32, 253, 111);

    // The five steps share the calendar's width: four arrows and Today.
    constexpr int top = 151;
    constexpr int height = 25;
    PrevYear = makeButton({}, aids::doubleArrowGlyph(Qt::LeftArrow), this, {27, top, 32, height}, "PrevYear");
    PrevMonth = makeButton({}, aids::singleArrowGlyph(Qt::LeftArrow), this, {67, top, 32, height}, "PrevMonth");
    CurrentDate = makeButton(QStringLiteral("Today"), {}, this, {107, top, 93, height}, "CurrentDate");
    NextMonth = makeButton({}, aids::singleArrowGlyph(Qt::RightArrow), this, {208, top, 32, height}, "NextMonth");
    NextYear = makeButton({}, aids::doubleArrowGlyph(Qt::RightArrow), this, {248, top, 32, height}, "NextYear");
    PrevYear->setToolTip(QStringLiteral("Previous year"));
    PrevMonth->setToolTip(QStringLiteral("Previous month"));
    NextMonth->setToolTip(QStringLiteral("Next month"));
    NextYear->setToolTip(QStringLiteral("Next year"));

    OKButton = makeButton(QStringLiteral("OK"), checkGlyph(), this, {27, 188, 80, height}, "OKButton");
    CancelButton = makeButton(QStringLiteral("Cancel"), crossGlyph(), this, {200, 188, 80, height}, "CancelButton");
    OKButton->setDefault(true);

    connect(Calendar, &MonthGrid::changed, this, &TDateSelector::CalendarChange);
    connect(PrevYear, &QPushButton::clicked, this, &TDateSelector::PrevYearClick);
    connect(PrevMonth, &QPushButton::clicked, this, &TDateSelector::PrevMonthClick);
    connect(CurrentDate, &QPushButton::clicked, this, &TDateSelector::CurrentDateClick);
    connect(NextMonth, &QPushButton::clicked, this, &TDateSelector::NextMonthClick);
    connect(NextYear, &QPushButton::clicked, this, &TDateSelector::NextYearClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    Calendar->setFocus();
}

void TDateSelector::FormCreate()
{
    DateLabel->setText(longDate_(Calendar->date()));
}

void TDateSelector::CalendarChange()
{
    DateLabel->setText(longDate_(Calendar->date()));
}

void TDateSelector::PrevMonthClick()
{
    Calendar->setDate(NeighbouringMonth(Calendar->date(), -1));
}

void TDateSelector::NextMonthClick()
{
    Calendar->setDate(NeighbouringMonth(Calendar->date(), 1));
}

void TDateSelector::PrevYearClick()
{
    stepYear(-1);
}

void TDateSelector::NextYearClick()
{
    stepYear(1);
}

void TDateSelector::stepYear(int direction)
{
    const QDate date = Calendar->date();
    if (IsLeapYear(date.year()) && date.month() == 2 && date.day() == 29)
        Calendar->setDate(QDate(date.year(), 2, 28));
    // A step beyond the years 1 to 9999 is refused: the date stays.
    Calendar->setDate(NeighbouringYear(Calendar->date(), direction));
}

void TDateSelector::CurrentDateClick()
{
    Calendar->setDate(QDate::currentDate());
}

}  // namespace dayvell
