/*
 * Installs our own and Qt's base translations for the system locale. For each, the first directory
 * in order whose file both loads and installs wins.
 */
#include "platform/app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

bool installFirstFound(QCoreApplication &application, const QString &fileName, const QStringList &directories)
{
    for (const QString &directory : directories) {
        auto *translator = new QTranslator(&application);
        // With the prefix "_", a German locale looks for names such as kvx_de_DE.qm, then
        // kvx_de.qm.
        if (translator->load(QLocale(), fileName, QStringLiteral("_"), directory)
            && QCoreApplication::installTranslator(translator))
            return true;
        // A failed translator is deleted at once rather than left as a child of the application.
        delete translator;
    }
    return false;
}

}  // namespace

void installTranslations(QCoreApplication &application)
{
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kvx-printer-utility/translations");
    installFirstFound(application, QStringLiteral("kvx"), {installed, QStringLiteral(":/i18n")});
    installFirstFound(application, QStringLiteral("qtbase"), {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
}
