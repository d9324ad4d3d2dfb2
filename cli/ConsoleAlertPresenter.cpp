/*
 * Answers alerts on the console. `answer` writes the alert's text through the output writer, then
 * picks a return code. With one button or the assume-yes flag it takes the first button. On an
 * interactive input it asks for a number. Otherwise, or when input ends or no valid number comes,
 * it takes the last of the first three buttons and says so on the error writer. `runModal` returns
 * that answer at once; `beginSheet` also answers at once but delivers the result to its handler
 * later, through the main queue.
 */
#include "ConsoleAlertPresenter.h"

#include "TerminationSignals.h"

#include "diagnostics/VisibleText.h"
#include "platform/app/MainQueue.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// An alert with no buttons gets a single translated "OK", so `answer` treats it as a one-button
// alert that needs no reply.
QStringList buttonsOf(const Alert &alert)
{
    //: the one answer of a message that asks nothing
    return alert.buttons.isEmpty() ? QStringList{QCoreApplication::translate("ConsoleAlertPresenter", "OK")}
                                   : alert.buttons;
}

// Alerts may carry a printer's text (a version, a status): shown inert, the message keeping its own
// line breaks.
QString alertText(const Alert &alert)
{
    // The message keeps its line breaks through `visibleLines`, while the informative text is
    // flattened to one inert line.
    QString text = visibleLines(alert.messageText) + QLatin1Char('\n');
    if (!alert.informativeText.isEmpty())
        text += visibleText(alert.informativeText) + QLatin1Char('\n');
    return text;
}

}  // namespace

ConsoleAlertPresenter::ConsoleAlertPresenter(KvxctlIO io, bool assumeYes, bool interactive)
    : m_io(std::move(io))
    , m_assumeYes(assumeYes)
    , m_interactive(interactive)
{
}

AlertResult ConsoleAlertPresenter::answer(const Alert &alert)
{
    m_io.out(alertText(alert));
    const QStringList buttons = buttonsOf(alert);
    AlertResult result;
    if (buttons.size() == 1 || m_assumeYes) {
        result.returnCode = kAlertFirstButtonReturn;
        return result;
    }
    if (m_interactive) {
        // Held for the whole reading loop, which blocks on stdin.
        const TerminationSignals::DefaultActionWhileBlocked ctrlCEndsTheProgram;
        QTextStream in(stdin);
        // At most five lines are read; after five unusable answers the loop falls through to the
        // default answer below.
        for (int attempt = 0; attempt < 5; ++attempt) {
            QString prompt;
            for (int i = 0; i < buttons.size(); ++i)
                prompt += QStringLiteral("[%1] ").arg(i + 1) + buttons.at(i) + QStringLiteral("  ");
            //: the prompt after the numbered answers of a question at the terminal
            m_io.err(prompt + QCoreApplication::translate("ConsoleAlertPresenter", "? "));
            const QString line = in.readLine();
            if (line.isNull())
                break;  // end of input: no answer
            bool ok = false;
            const int choice = line.trimmed().toInt(&ok);
            // Only the first three buttons can be picked. With four buttons, typing "4" is refused
            // and asked again.
            if (ok && choice >= 1 && choice <= buttons.size() && choice <= 3) {
                result.returnCode = kAlertFirstButtonReturn + choice - 1;
                return result;
            }
        }
    }
    // With two buttons, last is 1 and the code is the first button's plus 1; with five buttons,
    // last is capped at 2.
    const int last = int(std::min<qsizetype>(buttons.size(), 3)) - 1;
    m_io.err(QStringLiteral("kvxctl: ")
             + QCoreApplication::translate("ConsoleAlertPresenter", "answered \"%1\" (use --yes to answer \"%2\")")
                   .arg(buttons.at(last), buttons.first())
             + QLatin1Char('\n'));
    result.returnCode = kAlertFirstButtonReturn + last;
    return result;
}

AlertResult ConsoleAlertPresenter::runModal(const Alert &alert)
{
    return answer(alert);
}

void ConsoleAlertPresenter::beginSheet(const Alert &alert, EndHandler endHandler)
{
    const AlertResult result = answer(alert);
    // The handler runs later on the main queue, never inside `beginSheet`, even though the answer
    // is already known.
    if (endHandler)
        MainQueue::async([endHandler = std::move(endHandler), result] { endHandler(result); });
}

void ConsoleAlertPresenter::showNotice(const Alert &alert)
{
    QString text = QStringLiteral("kvxctl: ") + visibleText(alert.messageText);
    if (!alert.informativeText.isEmpty())
        text += QStringLiteral(": ") + visibleText(alert.informativeText);
    m_io.err(text + QLatin1Char('\n'));
}
