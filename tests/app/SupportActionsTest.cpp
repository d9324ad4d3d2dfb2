// The Help menu's Record USB Traffic… and Save Support Report… on emulated printers: a capture begun
// while the printers are attached starts with them, and the report holds what the window shows.

#include "AppSessionFixture.h"
#include "SupportActions.h"

#include "platform/app/AlertPresenter.h"
#include "platform/usb/capture/CaptureFormat.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Fixture with one emulated printer whose probe has settled, a recording alert presenter installed
// as the current one, and a file chooser that returns whatever path the test puts in chosen.
class SupportActionsTest : public AppSessionFixture {
protected:
    void SetUp() override
    {
        AppSessionFixture::SetUp();
        open(QStringLiteral("QX30:serial=S-1"), 1);
        // Waiting for the probe means the arrival reads are done before any capture begins, so a
        // capture started later has to carry them.
        ASSERT_TRUE(waitUntil([this] { return probeSettled(printerAt(0)); }));
        // Alerts land in this presenter's list instead of on screen, where lastNotice reads them.
        presenter = std::make_shared<RecordingAlertPresenter>();
        AlertPresenter::setCurrent(presenter);
        // The chooser ignores its three arguments; the last test clears chosen to act as a dialog
        // left without a file.
        actions().setFileChooser([this](const QString &, const QString &, const QString &) { return chosen; });
    }

    void TearDown() override
    {
        // Replaces this test's recorder with a fresh presenter before the session is torn down.
        AlertPresenter::setCurrent(std::make_shared<RecordingAlertPresenter>());
        AppSessionFixture::TearDown();
    }

    SupportActions &actions() const { return session->supportActions(); }

    QList<QAction *> helpMenuActions() const
    {
        // Matches the Help menu by its exact title, ampersand included; no match returns an empty
        // list, which fails the size check.
        for (QAction *menu : session->window().menuBar()->actions()) {
            if (menu->menu() && menu->text() == QStringLiteral("&Help"))
                return menu->menu()->actions();
        }
        return {};
    }

    QString lastNotice() const
    {
        // Joins the message and informative text of the most recent alert with '|', or gives an
        // empty string when none was shown.
        const auto shown = presenter->shown();
        return shown.isEmpty() ? QString() : shown.last().alert.messageText + QLatin1Char('|') + shown.last().alert.informativeText;
    }

    // Removed with the fixture, together with the files the chooser hands out inside it.
    QTemporaryDir dir;
    QString chosen;
    std::shared_ptr<RecordingAlertPresenter> presenter;
};

}  // namespace

TEST_F(SupportActionsTest, TheHelpMenuOffersBothAboveAbout)
{
    const QList<QAction *> help = helpMenuActions();
    // Record USB Traffic first, Save Support Report second, and About last.
    ASSERT_GE(help.size(), 3);
    EXPECT_EQ(help.at(0), actions().recordUsbTraffic());
    EXPECT_EQ(help.at(0)->text(), QStringLiteral("Record USB Traffic…"));
    EXPECT_EQ(help.at(1), actions().saveSupportReport());
    EXPECT_EQ(help.last()->text(), session->window().actions()->about()->text());
}

TEST_F(SupportActionsTest, ACaptureBegunLaterStartsWithThePrintersAttachedAndWhatWasReadFromThem)
{
    chosen = dir.filePath(QStringLiteral("later.jsonl"));
    // One checkable action both starts and stops recording, and its text changes while recording.
    actions().recordUsbTraffic()->trigger();
    EXPECT_TRUE(actions().recordUsbTraffic()->isChecked());
    EXPECT_EQ(actions().recordUsbTraffic()->text(), QStringLiteral("Stop Recording USB Traffic"));
    EXPECT_EQ(session->backend().capturePath(), chosen);
    // The window says it records, and where, while it does.
    auto *indicator = session->window().findChild<QLabel *>(QStringLiteral("recordingIndicator"));
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisibleTo(&session->window()));
    EXPECT_TRUE(indicator->text().contains(QStringLiteral("Recording USB traffic")));
    EXPECT_TRUE(indicator->toolTip().contains(chosen));

    // Stopping clears the capture path, hides the indicator and leaves a notice naming the file.
    actions().recordUsbTraffic()->trigger();
    EXPECT_FALSE(actions().recordUsbTraffic()->isChecked());
    EXPECT_TRUE(session->backend().capturePath().isEmpty());
    EXPECT_FALSE(indicator->isVisibleTo(&session->window()));
    EXPECT_EQ(lastNotice(), QStringLiteral("The USB traffic was recorded.|The capture is in %1. It holds the printers' "
                                           "serial numbers.").arg(chosen));

    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One JSON object per line: a header line, then an arrival event for the attached printer.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(looksLikeCapture(lines.at(0)));
    const QJsonObject arrival = QJsonDocument::fromJson(lines.at(1)).object();
    EXPECT_EQ(arrival.value(QStringLiteral("event")).toString(), QStringLiteral("arrival"));
    EXPECT_EQ(arrival.value(QStringLiteral("idProduct")).toString(), QStringLiteral("0030"));
    // The descriptors and the device ID the window read when the printer arrived, as read.
    QStringList setups;
    for (const QJsonValue &read : arrival.value(QStringLiteral("asRead")).toArray())
        setups << read.toObject().value(QStringLiteral("setup")).toString();
    // Setup packets are matched as text, one exactly and one by substring; the whole list is
    // printed on failure.
    EXPECT_TRUE(setups.contains(QStringLiteral("8006000300000001"))) << setups.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(setups.filter(QStringLiteral("a1000000")).size() >= 1) << setups.join(QLatin1Char(' ')).toStdString();
}

TEST_F(SupportActionsTest, SaveSupportReportWritesTheArchiveAndSaysWhere)
{
    chosen = dir.filePath(QStringLiteral("report.tar.gz"));
    actions().saveSupportReport()->trigger();
    EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("The support report was saved.|It is in %1.").arg(chosen)))
        << lastNotice().toStdString();
    QProcess tar;
    // tar writes the one member to standard output, so it is parsed without unpacking, and the
    // 30-second limit bounds a hung process.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-xzOf"), chosen, QStringLiteral("report/printers.json")});
    ASSERT_TRUE(tar.waitForFinished(30000));
    const QJsonArray printers = QJsonDocument::fromJson(tar.readAllStandardOutput()).array();
    // One printer attached means one entry, carrying the serial given in SetUp.
    ASSERT_EQ(printers.size(), 1);
    EXPECT_EQ(printers.at(0).toObject().value(QStringLiteral("printerSerialNumber")).toString(), QStringLiteral("S-1"));
}

TEST_F(SupportActionsTest, NothingHappensWhenTheFileIsNotChosen)
{
    // With no file chosen, neither action starts a capture nor shows a notice.
    chosen.clear();
    actions().recordUsbTraffic()->trigger();
    EXPECT_FALSE(actions().recordUsbTraffic()->isChecked());
    EXPECT_TRUE(session->backend().capturePath().isEmpty());
    actions().saveSupportReport()->trigger();
    EXPECT_TRUE(presenter->shown().isEmpty());
}
