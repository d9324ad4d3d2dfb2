#pragma once

// A sentence shown to a person that also goes to the diagnostic log or the update journal: the log and
// the journal keep the English source, the person sees it in the language of the translator loaded
// (the same English when there is none). Both are filled in the same way, so they always say the same.
//
// Make one from a source marked for lupdate with the same context as the one it is translated in:
//     UserText::translated("UpdateStateMachine", QT_TRANSLATE_NOOP("UpdateStateMachine", "..."))
// and fill in its %1, %2 with arg(), which substitutes every placeholder in one pass (text a printer
// told us is never read as a placeholder of the next argument).

#include <QCoreApplication>
#include <QString>

struct UserText {
    QString english;  // for the log and the journal
    QString shown;    // for people

    static UserText translated(const char *context, const char *source, const char *disambiguation = nullptr)
    {
        return {QString::fromUtf8(source), QCoreApplication::translate(context, source, disambiguation)};
    }
    // Text that is the same in every language: a printer's words, a version, a path.
    static UserText verbatim(const QString &text) { return {text, text}; }

    bool isEmpty() const { return shown.isEmpty(); }
    bool isNull() const { return shown.isNull(); }

    // Arguments are QStrings (the same in both texts) or UserTexts (each text gets its own).
    template <typename... Args>
    UserText arg(const Args &...args) const
    {
        return {english.arg(englishOf(args)...), shown.arg(shownOf(args)...)};
    }

private:
    static const QString &englishOf(const QString &text) { return text; }
    static const QString &englishOf(const UserText &text) { return text.english; }
    static const QString &shownOf(const QString &text) { return text; }
    static const QString &shownOf(const UserText &text) { return text.shown; }
};
