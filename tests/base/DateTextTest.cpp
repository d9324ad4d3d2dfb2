/*
 * Checks DateText::format with Unicode date patterns on one fixed date at a −4 h offset. An
 * unknown field or an invalid date must give a null string, while an empty pattern gives an empty
 * but non-null one.
 */
#include "base/DateText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(DateAdditions, UnicodePatterns)
{
    // Monday 30 December 2024 belongs to the first week of 2025.
    const QDateTime date(QDate(2024, 12, 30), QTime(15, 4, 5, 67), QTimeZone(-4 * 3600));
    const struct {
        const char *pattern;
        const char *text;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss.SSS Z", "2024-12-30 15:04:05.067 -0400"},
        {"YYYY 'week' w", "2025 week 1"},
        {"yy/M/d", "24/12/30"},
        {"EEE, d MMM yyyy h:mm a", "Mon, 30 Dec 2024 3:04 PM"},
        {"EEEE MMMM", "Monday December"},
        {"'It''s' k 'o''clock' K", "It's 15 o'clock 3"},
        {"D S SSSS ZZZZZ ZZZZ", "365 0 0670 -04:00 GMT-04:00"},
        {"[yyyy]", "[2024]"},
        {"", ""},
    };
    // Each pattern is checked on its own. For example, 67 ms is the fraction .067, so 'SSSS' gives
    // 0670 and 'S' gives its first digit, 0.
    for (const auto &c : cases)
        EXPECT_EQ(DateText::format(date, QLatin1String(c.pattern)), QLatin1String(c.text))
            << c.pattern;
}

TEST(DateAdditions, UnknownFieldOrDateGivesNothing)
{
    const QDateTime date(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_TRUE(DateText::format(date, QStringLiteral("yyyy qqq")).isNull());
    EXPECT_TRUE(DateText::format(QDateTime(), QStringLiteral("yyyy")).isNull());
    EXPECT_FALSE(DateText::format(date, QString()).isNull());
}
