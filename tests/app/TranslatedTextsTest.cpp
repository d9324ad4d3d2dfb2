// The window's sentences go through Qt's translation. Without a translator they read in English, exactly
// as they always have; with one, each is the translator's whole sentence, whose parts it may put in
// another order, and the text a printer supplied (model, serial number) comes through as it is, whatever
// it holds.

#include "AlertSubject.h"
#include "AppOptions.h"
#include "AppTestSupport.h"
#include "MaintenanceCommands.h"
#include "QtAlertPresenter.h"
#include "ResumeUpdateSheet.h"
#include "UpdateProgressView.h"
#include "UpdateQuitGuard.h"

#include "platform/app/AlertPresenter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A language that puts the printer first. Knows only the sentences it is given.
class PrinterFirstTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return kTexts.value(QString::fromUtf8(context) + QLatin1Char('|') + QString::fromUtf8(sourceText));
    }

private:
    const QHash<QString, QString> kTexts{
        {QStringLiteral("AlertSubject|%1, serial number %2"), QStringLiteral("%1 (Seriennummer %2)")},
        {QStringLiteral("AlertSubject|%1 \u2014 %2"), QStringLiteral("%2: %1")},
        {QStringLiteral("MaintenanceCommands|Reset counter %1 of %2?"), QStringLiteral("%2: Z\u00e4hler %1 zur\u00fccksetzen?")},
        {QStringLiteral("ResumeUpdateSheet|The firmware update of %1 did not finish."),
         QStringLiteral("%1: Firmware-Aktualisierung nicht beendet.")},
        {QStringLiteral("UpdateQuitGuard|An update of %1 is running. Quitting now can leave the printer unusable "
                        "until the update is finished."),
         QStringLiteral("%1 wird aktualisiert.")},
        {QStringLiteral("QtAlertPresenter|OK"), QStringLiteral("Gut")},
        {QStringLiteral("QtAlertPresenter|Do not show this message again"), QStringLiteral("Nicht mehr zeigen")},
        {QStringLiteral("AppOptions|unknown option %1"), QStringLiteral("Unbekannte Option: %1")},
    };
};

// Installs the translator for the time of a test, also when the test stops early.
class InstalledTranslator {
public:
    InstalledTranslator() { QCoreApplication::installTranslator(&m_translator); }
    ~InstalledTranslator() { QCoreApplication::removeTranslator(&m_translator); }

private:
    PrinterFirstTranslator m_translator;
};

// Names every printer with the same text, as the window's namer would.
class NamedPrinter {
public:
    explicit NamedPrinter(const QString &name)
    {
        AlertSubject::setNamer([name](const QString &) { return name; });
    }
    ~NamedPrinter() { AlertSubject::setNamer({}); }
};

Alert alertAboutAPrinter()
{
    Alert alert;
    alert.messageText = QStringLiteral("Something happened.");
    alert.subjectKey = QStringLiteral("key");
    return alert;
}

}  // namespace

TEST(TranslatedTexts, WithoutATranslatorTheSentencesAreTheEnglishOnes)
{
    const QString name = AlertSubject::nameFrom(QStringLiteral("QX10"), QStringLiteral("QX10-000001"));
    EXPECT_EQ(name, QStringLiteral("QX10, serial number QX10-000001"));
    EXPECT_EQ(ResumeUpdateSheet::messageText(name),
              QStringLiteral("The firmware update of QX10, serial number QX10-000001 did not finish."));
    EXPECT_EQ(MaintenanceCommands::counterQuestion(name, 'M'),
              QStringLiteral("Reset counter M of QX10, serial number QX10-000001?"));
    {
        const NamedPrinter named(name);
        EXPECT_EQ(AlertSubject::windowTitleFor(alertAboutAPrinter()),
                  QStringLiteral("QX10, serial number QX10-000001 \u2014 KVX Printer Utility"));
    }
    EXPECT_EQ(appUsage(QStringLiteral("kvx-printer-utility")),
              QStringLiteral("usage: kvx-printer-utility [options]\noptions:\n") + runOptionsUsage(QString::fromLatin1(kWindowDemoSetup))
                  + QStringLiteral("  --version            print the version and exit\n"
                                   "  --help, -h           print this text and exit\n"));

    // The panel of an update that ended before it began: every stage listed, in words for screen
    // readers, and the ones the printer restarts in say so.
    UpdateProgressView view(nullptr, [] { return QString(); }, UpdateProgressView::Start::FromCurrentProgress);
    EXPECT_EQ(view.titleText(), QStringLiteral("The firmware update of the printer did not finish"));
    EXPECT_EQ(view.currentStageText(), QStringLiteral("Stage: stopped in \"checking the package\""));
    const struct {
        KvxUpdateStage stage;
        QString shown;
        QString spoken;
    } stages[] = {
        {KvxUpdateStage::CheckingPackage, QStringLiteral("\u2717  Checking the package"),
         QStringLiteral("Checking the package: failed")},
        {KvxUpdateStage::WaitingForLoader, QStringLiteral("\u25CB  Waiting for the loader (the printer restarts)"),
         QStringLiteral("Waiting for the loader (the printer restarts): to come")},
        {KvxUpdateStage::SendingImage, QStringLiteral("\u25CB  Uploading firmware"),
         QStringLiteral("Uploading firmware: to come")},
    };
    for (const auto &expected : stages) {
        EXPECT_EQ(view.stageText(expected.stage), expected.shown);
        const QList<QLabel *> labels = view.findChildren<QLabel *>();
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [&](const QLabel *l) { return l->text() == expected.shown; });
        ASSERT_NE(label, labels.end()) << expected.shown.toStdString();
        EXPECT_EQ((*label)->accessibleName(), expected.spoken);
    }
}

TEST(TranslatedTexts, ATranslatorsSentenceKeepsThePrintersTextWhole)
{
    const InstalledTranslator translator;
    // Printer text that looks like placeholders is the printer's text, not a place for another part.
    const QString name = AlertSubject::nameFrom(QStringLiteral("QX10 %2"), QStringLiteral("%1%2"));
    EXPECT_EQ(name, QStringLiteral("QX10 %2 (Seriennummer %1%2)"));
    EXPECT_EQ(MaintenanceCommands::counterQuestion(name, 'A'),
              QStringLiteral("QX10 %2 (Seriennummer %1%2): Z\u00e4hler A zur\u00fccksetzen?"));
    EXPECT_EQ(ResumeUpdateSheet::messageText(name),
              QStringLiteral("QX10 %2 (Seriennummer %1%2): Firmware-Aktualisierung nicht beendet."));
    EXPECT_EQ(UpdateQuitGuard::questionText(name), QStringLiteral("QX10 %2 (Seriennummer %1%2) wird aktualisiert."));
    {
        const NamedPrinter named(name);
        EXPECT_EQ(AlertSubject::windowTitleFor(alertAboutAPrinter()),
                  QStringLiteral("KVX Printer Utility: QX10 %2 (Seriennummer %1%2)"));
    }
    QString error;
    EXPECT_FALSE(parseAppOptions({QStringLiteral("--x%1")}, &error));
    EXPECT_EQ(error, QStringLiteral("Unbekannte Option: --x%1"));

    // The box's own texts: its button when the alert names none, and the suppression box.
    Alert alert;
    alert.messageText = QStringLiteral("Something happened.");
    alert.showsSuppressionButton = true;
    const std::unique_ptr<QMessageBox> box(QtAlertPresenter::createMessageBox(alert, nullptr));
    EXPECT_EQ(buttonTitles(box.get()), QStringList{QStringLiteral("Gut")});
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_EQ(box->checkBox()->text(), QStringLiteral("Nicht mehr zeigen"));
}
