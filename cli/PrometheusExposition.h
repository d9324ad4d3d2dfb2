#pragma once

// A document in the Prometheus text exposition format (version 0.0.4), as node_exporter's textfile
// collector and a scrape read it: metric families with their HELP and TYPE lines, each followed by
// its samples. Metric and label names are the program's own; only label values may come from a
// printer, and those are bounded and escaped here, so no device text can end a line, close a label
// value early or add a series of its own.

#include <QList>
#include <QPair>
#include <QString>

// Label values longer than this are cut (a device that sends a page of text gets one bounded series).
inline constexpr qsizetype kPrometheusMaxLabelValueLength = 256;

// The label value as it stands between the double quotes: cut to kPrometheusMaxLabelValueLength
// characters (never inside a surrogate pair), control characters shown as "\xHH" (VisibleText.h),
// then backslash and double quote escaped.
QString escapePrometheusLabelValue(const QString &value);

using PrometheusLabels = QList<QPair<QString, QString>>;  // name (the program's own), value (any text)

class PrometheusExposition {
public:
    enum class Type { Gauge, Counter };

    // Starts a family; its samples follow until the next family. HELP text is the program's own.
    void family(const QString &name, Type type, const QString &help);
    void sample(const QString &name, const PrometheusLabels &labels, double value);

    // The whole document, each line ended by a line feed.
    QString text() const { return m_text; }

private:
    QString m_text;
};
