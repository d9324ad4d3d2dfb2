// kvxctl speaks the language the system locale names, from the translations built into it, and
// English where we ship none.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(KVXCTL_PATH);

struct KvxctlRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// kvxctl with the arguments, in a session whose locale is LANG=lang (and nothing overriding it).
KvxctlRun kvxctlIn(const QString &lang, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *overriding : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QLatin1String(overriding));
    environment.insert(QStringLiteral("LANG"), lang);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kProgram, arguments);
    KvxctlRun run;
    if (!process.waitForStarted(60000) || !process.waitForFinished(240000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// What the shipped translation of the language says for the text; the English text for none.
QString shippedText(const QString &language, const char *context, const char *source)
{
    QTranslator translator;
    if (language.isEmpty() || !translator.load(QStringLiteral("kvx_") + language, QStringLiteral(":/i18n")))
        return QString::fromUtf8(source);
    return translator.translate(context, source);
}

}  // namespace

TEST(KvxctlLanguage, AGermanSessionUpdatesInGerman)
{
    // The emulated QX10 has the demo package; the default emulated QX30s have none.
    const KvxctlRun run = kvxctlIn(QStringLiteral("de_DE.UTF-8"),
                                   {QStringLiteral("--simulate=QX10"), QStringLiteral("--models"), QStringLiteral("QX10"),
                                    QStringLiteral("update-firmware"), QStringLiteral("--yes")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString success = shippedText(QStringLiteral("de"), "KvxFirmwareUpdate", "Firmware update was successful!");
    ASSERT_FALSE(success.isEmpty());
    EXPECT_NE(success, QStringLiteral("Firmware update was successful!"));
    EXPECT_TRUE(run.out.contains(success) || run.err.contains(success)) << run.out.toStdString() << run.err.toStdString();
    EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("Firmware update was successful!")));
}

TEST(KvxctlLanguage, EveryShippedLanguageAndEnglishForTheRest)
{
    struct Case {
        const char *lang;
        const char *language;  // the shipped translation it should pick; empty: English
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "de"}, {"fr_FR.UTF-8", "fr"}, {"es_ES.UTF-8", "es"}, {"ja_JP.UTF-8", "ja"},
        {"fr_CA.UTF-8", "fr"}, {"it_IT.UTF-8", ""},   {"C", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lang);
        // A printer that is not there: refused before anything is sent, in the session's language.
        const KvxctlRun run = kvxctlIn(QLatin1String(c.lang), {QStringLiteral("--simulate"), QStringLiteral("--printer"),
                                                         QStringLiteral("QX-NONE"), QStringLiteral("update-firmware"),
                                                         QStringLiteral("--yes")});
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        const QString expected =
            shippedText(QLatin1String(c.language), "UpdateFirmwareCommand", "no such printer: %1").arg(QStringLiteral("QX-NONE"));
        EXPECT_TRUE(run.err.contains(expected)) << run.err.toStdString() << " / expected " << expected.toStdString();
        if (*c.language) {
            EXPECT_FALSE(run.err.contains(QStringLiteral("no such printer"))) << run.err.toStdString();
        }
    }
}
