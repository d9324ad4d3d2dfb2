/*
 * Rewrites each control character as a four-character "\xHH" escape and copies all other
 * characters unchanged. visibleText returns its input unchanged when there is nothing to escape.
 * visibleLines splits on "\n", escapes each piece and joins the pieces again, so only its line
 * breaks stay raw.
 */
#include "diagnostics/VisibleText.h"

#include <QStringList>

QString visibleText(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first).category() != QChar::Other_Control)
        ++first;
    if (first == text.size())
        return text;

    static const char hexDigits[] = "0123456789ABCDEF";
    // The prefix before the first control character is copied whole, and the loop starts at that
    // character.
    QString shown = text.left(first);
    shown.reserve(text.size() + 16);
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.category() == QChar::Other_Control) {
            // Every control character lies below U+00A0, so two digits hold it.
            const ushort code = c.unicode();
            shown += QStringLiteral("\\x");
            // For ESC (U+001B), the high nibble is 1 and the low nibble is 0xB, giving "\x1B".
            shown += QLatin1Char(hexDigits[(code >> 4) & 0xF]);
            shown += QLatin1Char(hexDigits[code & 0xF]);
        } else {
            shown += c;
        }
    }
    return shown;
}

QString visibleLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = visibleText(line);
    return lines.join(QLatin1Char('\n'));
}
