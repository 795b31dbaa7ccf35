/*
 * Turns --from and --until into a DateRange, refusing any text that is not a real YYYY-MM-DD date
 * and any range whose start is later than its end.
 */
#include "tools/DateRange.h"

#include "tools/CommandLine.h"
#include "tools/ToolError.h"

#include <QRegularExpression>

namespace dayvell::tools {

QDate parseDateOption(const std::string& option, const std::string& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString value = QString::fromStdString(text);
    // The pattern requires the exact YYYY-MM-DD shape; a well-shaped but impossible date such as
    // 2023-02-30 gives an invalid QDate and is refused as well.
    const QDate date = pattern.match(value).hasMatch() ? QDate::fromString(value, Qt::ISODate) : QDate();
    if (!date.isValid())
        throw ToolError("--" + option + " \"" + text + "\" is not a date of the form YYYY-MM-DD");
    return date;
}

DateRange dateRangeOf(const CommandLine& line)
{
    DateRange range;
    if (const auto from = line.value("from"))
        range.from = parseDateOption("from", *from);
    if (const auto until = line.value("until"))
        range.until = parseDateOption("until", *until);
    // Equal dates pass, giving a range of one day.
    if (range.from && range.until && *range.from > *range.until)
        throw ToolError("--from is later than --until");
    return range;
}

}  // namespace dayvell::tools
