#include "AppSessionFixture.h"

#include "PrinterStatusDelegate.h"
#include "StatusLookStyle.h"

#include "printers/protocol/KvxStatusLook.h"

namespace {

using StatusLookTest = AppSessionFixture;

const char *lookName(KvxStatusLook look)
{
    switch (look) {
    case KvxStatusLook::Plain: return "Plain";
    case KvxStatusLook::Attention: return "Attention";
    case KvxStatusLook::Error: return "Error";
    case KvxStatusLook::UpdateMode: return "UpdateMode";
    }
    return "?";
}

}  // namespace

TEST(StatusLook, ClassifiesStatusCodesAndTheTextsTheyStandFor)
{
    struct Case {
        const char *code;        // as the printer reports it
        const char *storedText;  // what the printer object keeps
        KvxStatusLook look;
    };
    const Case cases[] = {
        {"00000", "Idle", KvxStatusLook::Plain},
        {"00001", "Printing", KvxStatusLook::Plain},
        {"00510", "Motor cool down cycle", KvxStatusLook::Plain},
        {"01000", "Cover Open", KvxStatusLook::Attention},
        {"01100", "Paper End", KvxStatusLook::Attention},
        {"01200", "Ribbon End", KvxStatusLook::Attention},
        {"01300", "Paper Jam", KvxStatusLook::Attention},
        {"02000", "Head Voltage Error", KvxStatusLook::Error},
        {"02610", "Motor Temp Error", KvxStatusLook::Error},
        {"03000", "System Fail Error", KvxStatusLook::Error},
        {"FU00001", "Firmware Update Mode", KvxStatusLook::UpdateMode},
        // A code this version does not know: the user should look at the printer.
        {"00002", "Unknown Status", KvxStatusLook::Attention},
        // The placeholder of a failed status read counts as idle, as its text does.
        {"NULL", "Idle", KvxStatusLook::Plain},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(statusTextForCode(QLatin1String(c.code)), QLatin1String(c.storedText));
        EXPECT_STREQ(lookName(lookForStatusCode(QLatin1String(c.code))), lookName(c.look));
        const KvxPrinterStatus status = KvxPrinterStatus::forCodeText(QLatin1String(c.code));
        EXPECT_EQ(status.text, QLatin1String(c.storedText));
        EXPECT_STREQ(lookName(lookForStatus(status)), lookName(c.look));
    }
    // The code is kept with the text: nobody turns "Ribbon End" back into 1200.
    EXPECT_EQ(KvxPrinterStatus::forCodeText(QStringLiteral("01200")).tableCode(), 1200);
    EXPECT_TRUE(KvxPrinterStatus::forCodeText(QStringLiteral("01200")).fromDigits);
    EXPECT_EQ(KvxPrinterStatus::forCodeText(QStringLiteral("00002")).tableCode(), std::nullopt);
    EXPECT_EQ(KvxPrinterStatus::forCodeText(QStringLiteral("FU00001")).tableCode(), std::nullopt);
    // The placeholder of a failed read stands for 0, as its text says, but is no number of the printer's.
    EXPECT_EQ(KvxPrinterStatus::forCodeText(QStringLiteral("NULL")).tableCode(), 0);
    EXPECT_FALSE(KvxPrinterStatus::forCodeText(QStringLiteral("NULL")).fromDigits);
    // Nothing read yet, and an answer that was no text, are no reason for alarm.
    EXPECT_EQ(lookForStatus(KvxPrinterStatus()), KvxStatusLook::Plain);
    EXPECT_EQ(lookForStatus(KvxPrinterStatus::forCodeText(QString())), KvxStatusLook::Plain);
    EXPECT_EQ(KvxPrinterStatus::forCodeText(QString()).text, QStringLiteral("<NULL>"));

    EXPECT_EQ(lookForInterfaceStatus(QStringLiteral("Busy")), KvxStatusLook::Attention);
    EXPECT_EQ(lookForInterfaceStatus(QStringLiteral("Waiting for USB")), KvxStatusLook::Attention);
    EXPECT_EQ(lookForInterfaceStatus(QStringLiteral("Available")), KvxStatusLook::Plain);
    EXPECT_EQ(lookForInterfaceStatus(QStringLiteral("Open")), KvxStatusLook::Plain);
    EXPECT_EQ(moreUrgentLook(KvxStatusLook::Attention, KvxStatusLook::Error), KvxStatusLook::Error);
    EXPECT_EQ(moreUrgentLook(KvxStatusLook::UpdateMode, KvxStatusLook::Attention), KvxStatusLook::UpdateMode);
}

TEST_F(StatusLookTest, TableAndDetailsFlagWhatNeedsTheUser)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("QX30,QX30:status=01200"), 2));
    MainWindow &window = session->window();
    auto *delegate = qobject_cast<PrinterStatusDelegate *>(table().itemDelegateForColumn(PrinterListModel::StatusColumn));
    ASSERT_NE(delegate, nullptr);
    const auto cell = [&](int row) { return list().index(row, PrinterListModel::StatusColumn); };
    QStyleOptionViewItem base;
    base.initFrom(table().viewport());

    // As the emulators report: the idle printer is plain text, the one out of ribbon is flagged.
    ASSERT_TRUE(waitUntil([&] { return delegate->displayText(cell(1)).endsWith(QStringLiteral("Ribbon End")); }));
    ASSERT_TRUE(waitUntil([&] { return delegate->displayText(cell(0)).endsWith(QStringLiteral("Idle")); }));
    const QStyleOptionViewItem idle = delegate->paintOption(base, cell(0));
    EXPECT_TRUE(idle.icon.isNull());
    EXPECT_EQ(idle.backgroundBrush.style(), Qt::NoBrush);
    const QStyleOptionViewItem ribbonEnd = delegate->paintOption(base, cell(1));
    EXPECT_FALSE(ribbonEnd.icon.isNull());
    EXPECT_NE(ribbonEnd.backgroundBrush.style(), Qt::NoBrush);
    EXPECT_NE(ribbonEnd.backgroundBrush.color(), base.palette.color(QPalette::Base));
    EXPECT_EQ(ribbonEnd.text, delegate->displayText(cell(1)));

    // Row 0 is shown in the details; its states one after another, in the cell and in the pane.
    KvxPrinter *printer = printerAt(0);
    PrinterDetailView &details = *window.detailView();
    ASSERT_TRUE(waitUntil([&] { return details.printer() == printer; }));
    struct Case {
        QString code;  // as the printer reports it
        QString printerStatus;
        QString usbStatus;
        KvxStatusLook look;
    };
    const QList<Case> cases = {
        {QStringLiteral("00000"), QStringLiteral("Idle"), QStringLiteral("Available"), KvxStatusLook::Plain},
        {QStringLiteral("01200"), QStringLiteral("Ribbon End"), QStringLiteral("Available"), KvxStatusLook::Attention},
        {QStringLiteral("01100"), QStringLiteral("Paper End"), QStringLiteral("Open"), KvxStatusLook::Attention},
        {QStringLiteral("02300"), QStringLiteral("Cutter Error"), QStringLiteral("Available"), KvxStatusLook::Error},
        {QStringLiteral("FU00001"), QStringLiteral("Firmware Update Mode"), QStringLiteral("Available"), KvxStatusLook::UpdateMode},
        {QStringLiteral("00000"), QStringLiteral("Idle"), QStringLiteral("Busy"), KvxStatusLook::Attention},
    };
    // Nothing of the printer's own is still on its way that would overwrite the states set here.
    ASSERT_TRUE(waitUntilSettled([&] {
        return !printer->hasPendingWork()
            && printer->isOwnedValue() == 0;
    }));
    for (const Case &c : cases) {
        SCOPED_TRACE((c.printerStatus + QLatin1Char('/') + c.usbStatus).toStdString());
        printer->storePrinterStatus(KvxPrinterStatus::forCodeText(c.code), false);
        printer->setUsbStatus(c.usbStatus);
        ASSERT_TRUE(waitUntil([&] { return details.shownValue(QStringLiteral("printerStatus")) == c.printerStatus; }));
        EXPECT_EQ(delegate->look(cell(0)), c.look);
        EXPECT_EQ(delegate->paintOption(base, cell(0)).icon.isNull(), c.look == KvxStatusLook::Plain);
        EXPECT_EQ(moreUrgentLook(details.shownLook(QStringLiteral("printerStatus")), details.shownLook(QStringLiteral("status"))),
                  c.look);
        // The text is what it always was.
        EXPECT_EQ(delegate->displayText(cell(0)), c.usbStatus + QStringLiteral("  \u00b7  ") + c.printerStatus);
    }
    EXPECT_FALSE(StatusLookStyle::icon(KvxStatusLook::Error).isNull());
    EXPECT_FALSE(StatusLookStyle::background(KvxStatusLook::Plain, base.palette).isValid());
}
