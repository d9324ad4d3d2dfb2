#pragma once

// A translator for tests: while one lives, every text looked up in its contexts is shown as
// "«source»", so a test can tell what people see (marked) from what the log and the journal keep
// (the English source). The placeholders stay, so arguments land as they would in a real language.

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

class MarkingTranslator : public QTranslator {
public:
    explicit MarkingTranslator(QStringList contexts) : m_contexts(std::move(contexts))
    {
        QCoreApplication::installTranslator(this);
    }
    ~MarkingTranslator() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        if (!m_contexts.contains(QLatin1String(context)))
            return QString();
        return QStringLiteral("«") + QString::fromUtf8(sourceText) + QStringLiteral("»");
    }

    static QString marked(const QString &english) { return QStringLiteral("«") + english + QStringLiteral("»"); }

private:
    QStringList m_contexts;
};
