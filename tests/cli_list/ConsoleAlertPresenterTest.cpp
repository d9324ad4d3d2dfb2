// Alerts on the console: texts on stdout, notices on stderr, and who answers.

#include "ConsoleAlertPresenter.h"

#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

// Collects what a presenter writes: io() returns callbacks that append to out and err through
// this, so the Captured must outlive any presenter given them.
struct Captured {
    QString out, err;
    KvxctlIO io()
    {
        KvxctlIO io;
        io.out = [this](const QString &text) { out += text; };
        io.err = [this](const QString &text) { err += text; };
        return io;
    }
};

// Two buttons, so "Update" is the first-button answer and "Cancel" the last; the message and
// informative texts give the expected stdout lines.
Alert confirmation()
{
    Alert alert;
    alert.messageText = QStringLiteral("Update the firmware?");
    alert.informativeText = QStringLiteral("Do not unplug the printer.");
    alert.buttons = {QStringLiteral("Update"), QStringLiteral("Cancel")};
    return alert;
}

}  // namespace

TEST(ConsoleAlertPresenterTest, YesTakesTheFirstButtonAndOtherwiseTheLast)
{
    Captured yes;
    // The second argument is what the test calls yes; the third is false in every test here.
    ConsoleAlertPresenter confirming(yes.io(), true, false);
    EXPECT_EQ(confirming.runModal(confirmation()).returnCode, kAlertFirstButtonReturn);
    EXPECT_EQ(yes.out, QStringLiteral("Update the firmware?\nDo not unplug the printer.\n"));
    EXPECT_TRUE(yes.err.isEmpty());

    Captured no;
    ConsoleAlertPresenter cautious(no.io(), false, false);
    EXPECT_EQ(cautious.runModal(confirmation()).returnCode, kAlertSecondButtonReturn);
    // Without yes the last button wins, and stderr says which button was taken and which one --yes
    // would take.
    EXPECT_TRUE(no.err.contains(QLatin1String("answered \"Cancel\" (use --yes to answer \"Update\")")));

    // One button needs no answer.
    Alert notice;
    notice.messageText = QStringLiteral("Please power-cycle the printer.");
    // The notice sets no buttons at all, yet even the presenter without yes returns the
    // first-button code for it.
    EXPECT_EQ(cautious.runModal(notice).returnCode, kAlertFirstButtonReturn);
}

TEST(ConsoleAlertPresenterTest, SheetsEndOnTheMainQueueAndNoticesGoToStderr)
{
    Captured captured;
    ConsoleAlertPresenter presenter(captured.io(), true, false);
    int answer = 0;
    presenter.beginSheet(confirmation(), [&](const AlertResult &result) { answer = result.returnCode; });
    // The handler has not run when beginSheet returns, so answer is still 0; the answer arrives
    // only during the later wait.
    EXPECT_EQ(answer, 0);
    ASSERT_TRUE(waitUntil([&] { return answer != 0; }));
    EXPECT_EQ(answer, kAlertFirstButtonReturn);

    Alert error;
    error.messageText = QStringLiteral("Communication error");
    error.informativeText = QStringLiteral("The printer did not answer.");
    presenter.showNotice(error);
    // showNotice writes one stderr line: the kvxctl prefix, the message, a colon and the
    // informative text.
    EXPECT_EQ(captured.err, QStringLiteral("kvxctl: Communication error: The printer did not answer.\n"));
}

// An alert may carry a printer's text: its control characters are shown, never sent to the
// terminal; the message keeps its own line breaks.
TEST(ConsoleAlertPresenterTest, PrinterTextInAlertsIsShownInert)
{
    Captured captured;
    ConsoleAlertPresenter presenter(captured.io(), true, false);
    Alert result;
    result.messageText = QStringLiteral("-- Done --\n\nFirmware update was successful!");
    result.informativeText = QStringLiteral("Firmware version updated from 1.0\x1b[2J to 1.1\r\nINFO: forged");
    presenter.runModal(result);
    presenter.showNotice(result);

    EXPECT_EQ(captured.out, QStringLiteral("-- Done --\n\nFirmware update was successful!\n"
                                           "Firmware version updated from 1.0\\x1B[2J to 1.1\\x0D\\x0AINFO: forged\n"));
    EXPECT_FALSE(captured.err.contains(QChar(0x1b)));
    EXPECT_FALSE(captured.err.contains(QLatin1Char('\r')));
    // The notice escapes the message's own line breaks too, so the only newline on stderr is the
    // one that ends it.
    EXPECT_EQ(captured.err.count(QLatin1Char('\n')), 1);
}
