#pragma once

#include "diagnostics/LogLine.h"
#include "diagnostics/Log.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

// A fresh log for every test, with the stderr lines caught instead of printed.
class LogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::resetState();
        Log::setApplicationName(QStringLiteral("TestApp"));
        setLogLinesToStderr(false);
        setLogLineSink([this](const QString &line) {
            QMutexLocker lock(&m_mutex);
            m_stderr << line;
        });
    }

    void TearDown() override
    {
        setLogLineSink({});
        setLogLinesToStderr(true);
        Log::resetState();
    }

    QStringList stderrLines()
    {
        QMutexLocker lock(&m_mutex);
        return m_stderr;
    }

    // The in-memory log cut into lines (without their line ends).
    static QStringList storedLines()
    {
        QStringList lines = Log::inMemoryLog().split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // "L [yyyy/MM/dd HH:mm:ss.zzz +hhmm] message": captures the letter and the rest after the date.
    static const QRegularExpression &storedLineShape()
    {
        static const QRegularExpression shape(
            QStringLiteral(R"(^(I|D|D2|E|W) \[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3} [+-]\d{4}\]( .*)$)"));
        return shape;
    }

private:
    QMutex m_mutex;
    QStringList m_stderr;
};
