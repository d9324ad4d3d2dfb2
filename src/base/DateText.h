#pragma once

// Dates formatted with Unicode (UTS #35) date patterns, as in "yyyy-MM-dd HH:mm:ss.SSS Z".

#include <QDateTime>
#include <QString>

class DateText {
public:
    DateText() = delete;

    // The date in its own time zone, formatted with the pattern. Supported fields: G y Y M L d D E e c
    // a h H k K m s S Z z w and quoted text ('…', '' for a quote). Null for an invalid date or a
    // pattern using any other letter.
    static QString format(const QDateTime &date, const QString &pattern);
};
