/*
 * Formats a QDateTime by walking a date pattern once, from left to right. Quoted runs are copied
 * as literal text, and any other non-letter is copied as it is. Each run of one repeated ASCII
 * letter goes to field() together with its length. field() takes month and day names from the C
 * locale, so they stay English whatever the system locale is. An unknown letter makes the whole
 * result null.
 */
#include "base/DateText.h"

#include <QLocale>

#include <optional>

namespace {

// Zero-pads the magnitude to at least width digits and puts the sign in front of the padding, so
// padded(-7, 3) gives "-007"; a wider value is not cut, and padded(12345, 2) gives "12345".
QString padded(qint64 value, qsizetype width)
{
    const QString digits = QString::number(value < 0 ? -value : value);
    return (value < 0 ? QStringLiteral("-") : QString()) + digits.rightJustified(width, QLatin1Char('0'));
}

QString year(int value, qsizetype count)
{
    // yy keeps the last two digits (2024 gives "24"); any other count pads the full year, so y
    // gives "2024" and yyyyy gives "02024".
    return count == 2 ? padded(value % 100, 2) : padded(value, count);
}

QString offset(int seconds, bool colon, bool gmtPrefix)
{
    // The offset is cut to whole minutes; -19800 seconds gives 330 minutes with sign "-", which is
    // "-0530", or "-05:30" with the colon.
    const int minutes = (seconds < 0 ? -seconds : seconds) / 60;
    const QString sign = seconds < 0 ? QStringLiteral("-") : QStringLiteral("+");
    const QString text = sign + padded(minutes / 60, 2) + (colon ? QStringLiteral(":") : QString()) + padded(minutes % 60, 2);
    return gmtPrefix ? QStringLiteral("GMT") + text : text;
}

// One pattern field: `count` repetitions of `letter`. Null for a letter this formatter does not know.
std::optional<QString> field(const QDateTime &date, QChar letter, qsizetype count)
{
    const QLocale c = QLocale::c();
    const QDate day = date.date();
    const QTime time = date.time();
    // Four or more letters ask for full names (MMMM gives "January"); fewer ask for the
    // abbreviated ones.
    const QLocale::FormatType nameForm = count >= 4 ? QLocale::LongFormat : QLocale::ShortFormat;
    switch (letter.unicode()) {
    case 'G': return day.year() > 0 ? QStringLiteral("AD") : QStringLiteral("BC");
    case 'y': return year(day.year(), count);
    case 'Y': {
        int weekYear = 0;
        // The out-parameter gets the ISO week-numbering year, which can differ near New Year:
        // 2021-01-01 lies in week 53 of 2020.
        day.weekNumber(&weekYear);
        return year(weekYear, count);
    }
    case 'M':
    case 'L':
        // One or two letters give the month number (M "3", MM "03"); three or more give its name.
        return count <= 2 ? padded(day.month(), count) : c.monthName(day.month(), nameForm);
    case 'd': return padded(day.day(), count);
    case 'D': return padded(day.dayOfYear(), count);
    case 'E': return c.dayName(day.dayOfWeek(), nameForm);
    case 'e':
    case 'c':
        // Qt numbers the weekdays 1 for Monday to 7 for Sunday.
        return count <= 2 ? padded(day.dayOfWeek(), count) : c.dayName(day.dayOfWeek(), nameForm);
    case 'a': return time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    // A 12-hour clock running 1 to 12: hour 0 gives 12 and hour 13 gives 1; K below runs 0 to 11,
    // and k runs 1 to 24.
    case 'h': return padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, count);
    case 'H': return padded(time.hour(), count);
    case 'k': return padded(time.hour() == 0 ? 24 : time.hour(), count);
    case 'K': return padded(time.hour() % 12, count);
    case 'm': return padded(time.minute(), count);
    case 's': return padded(time.second(), count);
    case 'S': {
        // Fractional seconds to `count` digits (milliseconds are all a QDateTime holds).
        QString fraction = padded(time.msec(), 3);
        // 7 milliseconds give "007", so S gives "0", SS "00" and SSSS "0070".
        return count <= 3 ? fraction.left(count) : fraction.leftJustified(count, QLatin1Char('0'));
    }
    case 'Z':
        // Z to ZZZ give "+0200", ZZZZ gives "GMT+02:00", and five or more give "+02:00".
        if (count <= 3)
            return offset(date.offsetFromUtc(), false, false);
        return offset(date.offsetFromUtc(), true, count == 4);
    case 'z': return date.timeZoneAbbreviation();
    case 'w': return padded(day.weekNumber(), count);
    default: return std::nullopt;
    }
}

bool isPatternLetter(QChar c)
{
    // Only ASCII letters are fields, so non-ASCII letters are copied literally.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

}  // namespace

QString DateText::format(const QDateTime &date, const QString &pattern)
{
    if (!date.isValid())
        return {};
    QString result;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // '' is a quote; otherwise text up to the closing quote (or the end) is literal.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                result += QLatin1Char('\'');
                i += 2;
                continue;
            }
            ++i;
            while (i < pattern.size()) {
                if (pattern.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                        result += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    break;
                }
                result += pattern.at(i++);
            }
            // Steps past the closing quote; an unclosed quote runs to the end, where i passes the
            // size and the outer loop stops.
            ++i;
            continue;
        }
        if (!isPatternLetter(c)) {
            result += c;
            ++i;
            continue;
        }
        qsizetype count = 1;
        while (i + count < pattern.size() && pattern.at(i + count) == c)
            ++count;
        const std::optional<QString> text = field(date, c, count);
        if (!text)
            return {};
        result += *text;
        i += count;
    }
    // An empty pattern leaves result null, so it is made empty; null then means only an invalid
    // date or an unknown letter.
    return result.isNull() ? QString(QLatin1String("")) : result;
}
