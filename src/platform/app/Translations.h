#pragma once

class QCoreApplication;

// Installs the translations of the user's language, as the system locale tells it (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG): ours, and Qt's own for the texts of its standard dialogs. English is the
// language of the source texts and needs none; a language not shipped leaves them English. Ours are
// looked for beside the program (<prefix>/share/kvx-printer-utility/translations, so an installed
// file can be replaced), then in the program itself.
void installTranslations(QCoreApplication &application);
