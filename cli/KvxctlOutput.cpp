/*
 * Turns printer values and lists of rows into the text kvxctl prints. printerTextValue reads one
 * value through printerJsonValue and renders it for a text column. formatTable pads columns using
 * terminalWidth, so wide characters still line up. compactJson writes a one-line JSON document
 * through jsonText.
 */
#include "KvxctlOutput.h"

#include "diagnostics/VisibleText.h"
#include "printers/device/UsbPrinter.h"

#include <QJsonDocument>
#include <QVariant>

#include <algorithm>

// Booleans become the untranslated "yes" and "no", and numbers use QString::number's default form,
// so 30 prints as "30" and 2.5 as "2.5".
QString printerTextValue(const UsbPrinter &printer, const QString &key)
{
    const QJsonValue value = printerJsonValue(printer, key);
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("-");
    if (value.isBool())
        return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    if (value.isDouble())
        return QString::number(value.toDouble());
    // Device text stays on its line and cannot drive the terminal.
    const QString text = visibleText(value.toString());
    return text.isEmpty() ? QStringLiteral("-") : text;
}

qsizetype terminalWidth(QStringView text)
{
    qsizetype width = 0;
    // toUcs4 joins surrogate pairs, so a character outside the BMP is counted once. "日本" takes 4
    // cells; "e" followed by a combining acute accent takes 1.
    for (const char32_t code : text.toUcs4()) {
        const QChar::Category category = QChar::category(code);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || category == QChar::Other_Format)
            continue;  // drawn over the character before, or not at all
        // The wide and fullwidth blocks of East Asian scripts take two cells (Japanese headers and
        // statuses among them).
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0x303E)
                          || (code >= 0x3041 && code <= 0x33FF) || (code >= 0x3400 && code <= 0x4DBF)
                          || (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xA000 && code <= 0xA4CF)
                          || (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF)
                          || (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60)
                          || (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x1F300 && code <= 0x1F64F)
                          || (code >= 0x1F900 && code <= 0x1F9FF) || (code >= 0x20000 && code <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

QString formatTable(const QStringList &headers, const QList<QStringList> &rows)
{
    // Columns line up on the terminal: widths are counted in its cells, not in characters.
    QList<qsizetype> widths;
    for (const QString &header : headers)
        widths.append(terminalWidth(header));
    for (const QStringList &row : rows) {
        // Cells past the header count get no width and are left out of every line.
        for (qsizetype column = 0; column < row.size() && column < widths.size(); ++column)
            widths[column] = std::max(widths[column], terminalWidth(row.at(column)));
    }
    // Pads every cell except the last to its column's width, with two spaces between columns.
    // Example: headers "#", "KEY" and row "10", "ab" give widths 2 and 3, so the lines are "#
    // KEY" and "10  ab".
    const auto line = [&widths](const QStringList &cells) {
        QString text;
        for (qsizetype column = 0; column < cells.size() && column < widths.size(); ++column) {
            if (column > 0)
                text += QStringLiteral("  ");
            const QString &cell = cells.at(column);
            text += cell;
            // The last cell of a short row is also left unpadded, so no line ends in blanks.
            const bool last = column + 1 == cells.size() || column + 1 == widths.size();
            if (!last)
                text += QString(std::max<qsizetype>(0, widths.at(column) - terminalWidth(cell)), QLatin1Char(' '));
        }
        return text + QLatin1Char('\n');
    };
    QString text = line(headers);
    for (const QStringList &row : rows)
        text += line(row);
    return text;
}

QString compactJson(const QJsonObject &object)
{
    return jsonText(QJsonDocument(object), QJsonDocument::Compact);
}
