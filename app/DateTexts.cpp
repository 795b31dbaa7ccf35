/*
 * Builds the program's date texts from a QLocale: the separator is taken from the locale's short
 * format, and the long date is the locale's own.
 */
#include "app/DateTexts.h"

namespace dayvell {

QString RegionalDateSeparator(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // The first character that is not a letter, a space or a quote is the separator, so the format
    // "dd.MM.yyyy" gives ".".
    for (const QChar character : format)
        if (!character.isLetter() && !character.isSpace() && character != QLatin1Char('\''))
            return QString(character);
    return QStringLiteral("/");
}

QString ShortDateText(const QDate& date, const QLocale& locale)
{
    const QString separator = RegionalDateSeparator(locale);
    const auto digits = [](int value, int width) {
        return QString::number(value).rightJustified(width, QLatin1Char('0'));
    };
    // The order stays month, day, year whatever the locale: 5 March 2024 under "." gives
    // "03.05.2024".
    return digits(date.month(), 2) + separator + digits(date.day(), 2) + separator + digits(date.year(), 4);
}

QString LongDateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, QLocale::LongFormat);
}

}  // namespace dayvell
