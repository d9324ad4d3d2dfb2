// Quitting the window while a firmware update runs asks first; an update left unfinished by an
// earlier run is offered for resume.

#include "AppSessionFixture.h"

#include "ResumeUpdateSheet.h"
#include "UpdateQuitGuard.h"

#include "platform/app/Resources.h"
#include "printers/KVXModels.h"
#include "printers/KVXUpdateJournal.h"

#include <QMessageBox>

namespace {

class UpdateQuitQuestionTest : public AppSessionFixture {
protected:
    void TearDown() override
    {
        AppSessionFixture::TearDown();
        for (const KVXUpdateJournalEntry &entry : KVXUpdateJournal().entries())
            KVXUpdateJournal().remove(entry.keyUSBdevice);
    }

    void openQX10(const QString &setup)
    {
        AppOptions options;
        options.simulate = true;
        options.simSetup = setup;
        options.models = {QStringLiteral("QX10")};
        QString error;
        session = AppSession::open(options, &error);
        ASSERT_TRUE(session) << error.toStdString();
        session->window().show();
        ASSERT_TRUE(waitUntil([&] {
            PXUSBPrinterKVX *printer = printerAt(0);
            return printer && !printer->isProbing() && !printer->firmwareVersion().isEmpty();
        }));
    }

    QMessageBox *sheet()
    {
        QMessageBox *found = nullptr;
        waitUntil([&] {
            for (QMessageBox *box : visibleMessageBoxes())
                if (box->windowModality() == Qt::WindowModal && box->parentWidget() == &session->window())
                    found = box;
            return found != nullptr;
        });
        return found;
    }

    KVXUpdateOperations &updates() const { return session->registry().updateOperations(); }
};

}  // namespace

TEST_F(UpdateQuitQuestionTest, QuittingDuringAnUpdateAsksAndKeepUpdatingIsTheDefault)
{
    // The printer prints: the update waits for Idle, and keeps running while the question is asked.
    openQX10(QStringLiteral("QX10:status=00001:restart_ms=60"));
    session->window().actions()->updateFirmware()->trigger();
    QMessageBox *confirmation = sheet();
    ASSERT_NE(confirmation, nullptr);
    buttonTitled(confirmation, buttonTitles(confirmation).value(1))->click();
    ASSERT_TRUE(waitUntil([&] { return updates().runningCount() == 1; }));
    const auto operation = updates().runningOperations().first();
    ASSERT_TRUE(waitUntil([&] { return operation->stage() == KVXUpdateStage::WaitingForIdle; }));
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    // The journal is written as the stage is entered.
    ASSERT_TRUE(waitUntil([&] { return KVXUpdateJournal().entryForKey(operation->key()).has_value(); }));

    EXPECT_FALSE(session->window().close());
    QMessageBox *question = sheet();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("An update of QX10 (QX10-000001) is running. Quitting now can leave the "
                                               "printer unusable until the update is finished."));
    EXPECT_EQ(buttonTitles(question), QStringList({QStringLiteral("Keep Updating"), QStringLiteral("Quit Anyway")}));
    EXPECT_EQ(question->defaultButton(), buttonTitled(question, QStringLiteral("Keep Updating")));
    buttonTitled(question, QStringLiteral("Keep Updating"))->click();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    EXPECT_TRUE(session->window().isVisible());
    EXPECT_TRUE(operation->isRunning());
    EXPECT_FALSE(operation->wasAbandoned());

    EXPECT_FALSE(session->window().close());
    question = sheet();
    ASSERT_NE(question, nullptr);
    buttonTitled(question, QStringLiteral("Quit Anyway"))->click();
    ASSERT_TRUE(waitUntil([&] { return !session->window().isVisible(); }));
    EXPECT_TRUE(operation->wasAbandoned());
    // Left for the next start to resume.
    EXPECT_TRUE(KVXUpdateJournal().entryForKey(operation->key()).has_value());
}

TEST_F(UpdateQuitQuestionTest, WithoutAnUpdateTheWindowClosesAtOnce)
{
    openQX10(QStringLiteral("QX10"));
    EXPECT_TRUE(session->window().close());
    EXPECT_TRUE(visibleMessageBoxes().isEmpty());
}

TEST_F(UpdateQuitQuestionTest, APrinterInItsUpdateModeIsOfferedForResume)
{
    openQX10(QStringLiteral("QX10:status=FU00001"));
    QMessageBox *offer = sheet();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->text(), QStringLiteral("The firmware update of QX10 (QX10-000001) did not finish."));
    EXPECT_TRUE(offer->informativeText().startsWith(QStringLiteral("Update interrupted at stage 2 of 3")));
    EXPECT_EQ(buttonTitles(offer), QStringList({QStringLiteral("Resume Update"), QStringLiteral("Later")}));
    buttonTitled(offer, QStringLiteral("Later"))->click();
    ASSERT_TRUE(waitUntil([] { return visibleMessageBoxes().isEmpty(); }));
    EXPECT_EQ(updates().runningCount(), 0);
}
