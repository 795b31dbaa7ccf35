/*
 * Builds the date selection dialog at fixed pixel positions: a heading label, a MonthGrid, five
 * step buttons, OK and Cancel. The grid holds the chosen date. Each step button computes a new
 * date from it with the calendar steps and hands that date to setDate, and the grid's `changed`
 * signal refreshes the label through the caller's longDate_ formatter. The widgets must exist
 * before FormCreate, which writes the grid's starting date into the label; OK and Cancel end the
 * dialog through accept and reject.
 */
#include "aids/TDateSelector.h"

#include "aids/AidGlyphs.h"
#include "aids/CalendarSteps.h"
#include "platform/ClockDates.h"
#include "widgets/DialogButtonIcons.h"
#include "widgets/FixedDialogFrame.h"

#include <QLabel>
#include <QPushButton>

#include <utility>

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
    // With auto-default off, a step button that takes focus does not become the default, so Enter
    // keeps pressing OK.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TDateSelector::TDateSelector(DateText longDate, QWidget* parent) : QDialog(parent), longDate_(std::move(longDate))
{
    askForFixedDialogFrame(*this);
    buildComponents();
    // Runs after buildComponents, since it reads calendar_ and writes dateLabel_.
    FormCreate();
}

void TDateSelector::buildComponents()
{
    setObjectName(QStringLiteral("DateSelector"));
    setWindowTitle(QStringLiteral("Select a Date"));
    setFont(arial(8));
    // The size is fixed, so the hand-placed geometries below never need to reflow.
    setFixedSize(kClientWidth, kClientHeight);

    dateLabel_ = new QLabel(this);
    dateLabel_->setObjectName(QStringLiteral("DateLabel"));
    dateLabel_->setGeometry(21, 8, 266, 17);
    dateLabel_->setAlignment(Qt::AlignCenter);
    QFont heading(QStringLiteral("Arial"));
    heading.setPixelSize(13);
    heading.setBold(true);
    dateLabel_->setFont(heading);
    // The heading is drawn black whatever the style's text colour.
    QPalette black = dateLabel_->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    dateLabel_->setPalette(black);

    calendar_ = new MonthGrid(this);
    calendar_->setObjectName(QStringLiteral("Calendar"));
    calendar_->setGeometry(27, 32, 253, 111);

    // The five steps share the calendar's width: four arrows and Today.
    constexpr int top = 151;
    constexpr int height = 25;
    // The arrow buttons are 32 wide with 8-pixel gaps, starting at 27, 67, 107 (Today, 93 wide,
    // ending at 200), 208 and 248. The last ends at 280, the calendar's right edge (27 + 253).
    previousYearButton_ =
        makeButton({}, glyphs::doubleArrowGlyph(Qt::LeftArrow), this, {27, top, 32, height}, "PrevYear");
    previousMonthButton_ =
        makeButton({}, glyphs::singleArrowGlyph(Qt::LeftArrow), this, {67, top, 32, height}, "PrevMonth");
    todayButton_ = makeButton(QStringLiteral("Today"), {}, this, {107, top, 93, height}, "CurrentDate");
    nextMonthButton_ =
        makeButton({}, glyphs::singleArrowGlyph(Qt::RightArrow), this, {208, top, 32, height}, "NextMonth");
    nextYearButton_ =
        makeButton({}, glyphs::doubleArrowGlyph(Qt::RightArrow), this, {248, top, 32, height}, "NextYear");
    // The arrow buttons have no caption, so the tooltip and accessible name give them words; Today
    // carries its own caption.
    for (const auto& [button, spoken] : {std::pair{previousYearButton_, QStringLiteral("Previous year")},
                                         std::pair{previousMonthButton_, QStringLiteral("Previous month")},
                                         std::pair{nextMonthButton_, QStringLiteral("Next month")},
                                         std::pair{nextYearButton_, QStringLiteral("Next year")}}) {
        button->setToolTip(spoken);
        button->setAccessibleName(spoken);
    }

    okButton_ = makeButton(QStringLiteral("OK"), checkGlyph(), this, {27, 188, 80, height}, "OKButton");
    cancelButton_ = makeButton(QStringLiteral("Cancel"), crossGlyph(), this, {200, 188, 80, height}, "CancelButton");
    // Being the default, OK accepts the dialog on Enter from the grid, which passes that key on
    // unhandled.
    okButton_->setDefault(true);

    connect(calendar_, &MonthGrid::changed, this, &TDateSelector::CalendarChange);
    connect(previousYearButton_, &QPushButton::clicked, this, &TDateSelector::PrevYearClick);
    connect(previousMonthButton_, &QPushButton::clicked, this, &TDateSelector::PrevMonthClick);
    connect(todayButton_, &QPushButton::clicked, this, &TDateSelector::CurrentDateClick);
    connect(nextMonthButton_, &QPushButton::clicked, this, &TDateSelector::NextMonthClick);
    connect(nextYearButton_, &QPushButton::clicked, this, &TDateSelector::NextYearClick);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // The grid starts with focus, so the arrow keys move the date at once.
    calendar_->setFocus();
}

void TDateSelector::FormCreate()
{
    // The grid starts on today, and its constructor emits no `changed`, so the label is filled
    // here once.
    dateLabel_->setText(longDate_(calendar_->date()));
}

void TDateSelector::CalendarChange()
{
    dateLabel_->setText(longDate_(calendar_->date()));
}

void TDateSelector::PrevMonthClick()
{
    // At the year edges NeighbouringMonth gives an invalid date, which setDate refuses.
    calendar_->setDate(NeighbouringMonth(calendar_->date(), -1));
}

void TDateSelector::NextMonthClick()
{
    calendar_->setDate(NeighbouringMonth(calendar_->date(), 1));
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
    const QDate date = calendar_->date();
    // NeighbouringYear gives an invalid date for 29 February in a common year, so the date moves
    // to the 28th first. 29 February 2024 forward becomes 28 February 2024, then 28 February 2025,
    // and `changed` is emitted for each step.
    if (IsLeapYear(date.year()) && date.month() == 2 && date.day() == 29)
        calendar_->setDate(QDate(date.year(), 2, 28));
    // A step beyond the years 1 to 9999 is refused: the date stays.
    calendar_->setDate(NeighbouringYear(calendar_->date(), direction));
}

void TDateSelector::CurrentDateClick()
{
    // If the grid already shows today, setDate ignores the call and the label stays as it is.
    calendar_->setDate(platform::today());
}

}  // namespace dayvell
