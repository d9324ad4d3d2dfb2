#pragma once

// A desktop application on emulated printers, as `kvx-printer-utility --simulate=SETUP` runs it, with
// the diagnostic lines it writes.

#include "AppDelegate.h"
#include "AppSession.h"
#include "AppTestSupport.h"
#include "MainWindow.h"
#include "PrinterActions.h"
#include "PrinterDetailView.h"
#include "support/Wait.h"

#include "diagnostics/LogLine.h"
#include "emulator/EmulatedPrinter.h"
#include "session/UsbBackend.h"
#include "platform/usb/sim/SimulatedBus.h"
#include "printers/device/PrinterListModel.h"
#include "printers/device/PrinterRegistry.h"
#include "printers/device/KvxPrinter.h"

#include <QAction>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include "printers/device/KvxModels.h"

#include <mutex>

class AppSessionFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // Tests that drive other models (`--models`) get the models of the run back afterwards.
        m_drivenModels = KvxModels::current().drivenModels;
        setLogLineSink([this](const QString &line) {
            std::lock_guard lock(m_logMutex);
            m_log.append(line);
        });
    }

    void TearDown() override
    {
        closeAllMessageBoxes();
        session.reset();
        setLogLineSink({});
        QString error;
        KvxModels::setDrivenModels(m_drivenModels, &error);
    }

    // Opens the application on the printer setup (driving the models given, else the run's); the
    // window is shown but not launched (no delegate answers the application object).
    void open(const QString &setup, int expectedPrinters, const QStringList &models = {})
    {
        AppOptions options;
        options.simulate = true;
        options.simSetup = setup;
        options.models = models;
        QString error;
        session = AppSession::open(options, &error);
        ASSERT_TRUE(session) << error.toStdString();
        session->window().show();
        ASSERT_TRUE(waitUntil([&] { return list().rowCount() == expectedPrinters; }));
    }

    // Opens the application on one emulated QX10 of the setup, driving QX10, once its probe settled.
    void openQX10(const QString &setup)
    {
        ASSERT_NO_FATAL_FAILURE(open(setup, 1, {QStringLiteral("QX10")}));
        ASSERT_TRUE(waitUntil([&] { return probeSettled(printerAt(0)); }));
    }

    // The printer's probe asked all its questions and what the answers brought is stored. A value
    // restored from an earlier printer object with the same key (an earlier test's) does not count.
    static bool probeSettled(KvxPrinter *printer)
    {
        if (!printer || printer->hasPendingWork() || printer->queryAnswers(KvxQuery::PrinterStatus) == 0)
            return false;
        drainEvents();
        return true;
    }

    PrinterListModel &list() const { return *session->registry().controller(); }
    QTableView &table() const { return *session->window().tableView(); }
    SimulatedBus &bus() const { return *session->backend().simulatedBus(); }
    KvxPrinter *printerAt(int row) const { return list().printerAt(row).get(); }

    QStringList log() const
    {
        std::lock_guard lock(m_logMutex);
        return m_log;
    }
    void clearLog()
    {
        std::lock_guard lock(m_logMutex);
        m_log.clear();
    }
    // The lines of the log that contain the text.
    QStringList logLinesContaining(const QStringList &texts) const
    {
        QStringList lines;
        for (const QString &line : log()) {
            for (const QString &text : texts) {
                if (line.contains(text)) {
                    lines << line;
                    break;
                }
            }
        }
        return lines;
    }

    std::unique_ptr<AppSession> session;

private:
    mutable std::mutex m_logMutex;
    QStringList m_log;
    QStringList m_drivenModels;
};
