#include "PrometheusExposition.h"

#include "diagnostics/VisibleText.h"

#include <cmath>

namespace {

QString formatValue(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+Inf") : QStringLiteral("-Inf");
    // Whole numbers (counters, flags, codes) as plain digits; others (timestamps to the millisecond)
    // with the digits a double holds without noise.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

}  // namespace

QString escapePrometheusLabelValue(const QString &value)
{
    qsizetype length = std::min(value.size(), kPrometheusMaxLabelValueLength);
    if (length > 0 && length < value.size() && value.at(length - 1).isHighSurrogate())
        --length;
    // Control characters (a terminal's ESC or CSI, a line end) are shown as "\xHH", as everywhere
    // else a printer's text is shown; the backslash that brings in is then escaped like any other.
    const QString shown = visibleText(value.left(length));
    QString escaped;
    escaped.reserve(shown.size() + 8);
    for (const QChar c : shown) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('"'))
            escaped += QStringLiteral("\\\"");
        else
            escaped += c;
    }
    return escaped;
}

void PrometheusExposition::family(const QString &name, Type type, const QString &help)
{
    m_text += QStringLiteral("# HELP ") + name + QLatin1Char(' ') + help + QLatin1Char('\n');
    m_text += QStringLiteral("# TYPE ") + name + QLatin1Char(' ')
              + (type == Type::Counter ? QStringLiteral("counter") : QStringLiteral("gauge")) + QLatin1Char('\n');
}

void PrometheusExposition::sample(const QString &name, const PrometheusLabels &labels, double value)
{
    m_text += name;
    if (!labels.isEmpty()) {
        m_text += QLatin1Char('{');
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (i > 0)
                m_text += QLatin1Char(',');
            m_text += labels.at(i).first + QStringLiteral("=\"") + escapePrometheusLabelValue(labels.at(i).second)
                      + QLatin1Char('"');
        }
        m_text += QLatin1Char('}');
    }
    m_text += QLatin1Char(' ') + formatValue(value) + QLatin1Char('\n');
}
