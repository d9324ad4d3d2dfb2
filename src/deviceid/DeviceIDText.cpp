// Reading fields of an IEEE 1284 device ID and decoding its items.

#include "deviceid/DeviceID.h"

#include "diagnostics/LogLine.h"

#include <QByteArray>
#include <QUrl>

QString substringFromPrefixWithOptions(const QString &text, const QString &prefix,
                                                                   const QString &terminator,
                                                                   Qt::CaseSensitivity options,
                                                                   bool includeDelimiters)
{
    if (text.isNull())
        return QString();

    qsizetype start = 0;
    qsizetype end = text.size();
    qsizetype searchFrom = 0;

    if (!prefix.isNull()) {
        const qsizetype found = text.indexOf(prefix, 0, options);
        if (found < 0)
            return QString();
        start = includeDelimiters ? found : found + prefix.size();
        searchFrom = found + prefix.size();
    }
    if (!terminator.isNull()) {
        const qsizetype found = text.indexOf(terminator, searchFrom, options);
        if (found < 0)
            return QString();
        end = includeDelimiters ? found + terminator.size() : found;
    }
    if (start < 0 || end < start || end > text.size())
        return QString();
    // Keep an empty field an empty (not a null) text: "MFG:;" names an empty manufacturer.
    return QString(text.constData() + start, end - start);
}

QString substringFromPrefix(const QString &text, const QString &prefix,
                                                        const QString &terminator)
{
    return substringFromPrefixWithOptions(text, prefix, terminator, Qt::CaseInsensitive,
                                                                      false);
}

namespace {

// The value of the first of the keys found, or a null QString.
QString fieldValue(const QString &deviceID, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        QString value = substringFromPrefix(deviceID, QLatin1String(key),
                                                                        QStringLiteral(";"));
        if (!value.isNull())
            return value;
    }
    return QString();
}

// Characters that keep their meaning in a URL and so stay as they are when a whole URL text is escaped
// (besides letters, digits and "-._~", which never need escaping). "%" is not among them: a device
// text holding "%" must not turn into an escape sequence that decodes to something else.
const QByteArray kUrlCharactersKept = QByteArrayLiteral("!*'();:@&=+$,/?#[]");

QString escapedUrl(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kUrlCharactersKept));
}

}  // namespace

IOReturn decodeDeviceIDCreate(const QString &deviceID, QString *uri, QString *description, QString *manufacturer,
                              QString *model)
{
    for (QString *output : {uri, description, manufacturer, model}) {
        if (output)
            *output = QString();
    }
    if (deviceID.isNull() || (!uri && !description && !manufacturer && !model))
        return kIOReturnBadArgument;

    QString mfg = fieldValue(deviceID, {"MFG:", "MANUFACTURER:"});
    if (mfg.isNull())
        mfg = QStringLiteral("Unknown");
    if (mfg.compare(QLatin1String("HEWLETT-PACKARD"), Qt::CaseInsensitive) == 0)
        mfg = QStringLiteral("HP");

    QString mdl = fieldValue(deviceID, {"MDL:", "MODEL:"});
    if (mdl.isNull())
        mdl = QStringLiteral("Unknown");

    if (uri) {
        // The scheme is the application's name. The location names this very device; the serial
        // number only when no location is known.
        QString query;
        const QString location = fieldValue(deviceID, {"*LOC:"});
        if (!location.isNull()) {
            query = QStringLiteral("?location=") + location;
        } else {
            const QString serial = fieldValue(deviceID, {"SERN:"});
            query = serial.isNull() ? QStringLiteral("?location=(null)") : QStringLiteral("?serial=") + serial;
        }
        *uri = escapedUrl(QLatin1String(kApplicationName) + QStringLiteral("://") + mfg + QLatin1Char('/') + mdl
                          + query);
    }

    if (description) {
        QString text = fieldValue(deviceID, {"DESCRIPTION:", "DES:"});
        *description = text.isNull() ? mfg + QLatin1Char(' ') + mdl : text;
    }

    if (manufacturer)
        *manufacturer = mfg;
    if (model)
        *model = mdl;
    return kIOReturnSuccess;
}
