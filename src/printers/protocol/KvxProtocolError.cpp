#include "printers/protocol/KvxProtocolError.h"

#include "platform/app/AlertPresenter.h"
#include "platform/app/Resources.h"

QString internalErrorMessage(int number)
{
    // The translation keeps the "%d" of its key; the number is put in by replacement, never by
    // formatting the looked-up text.
    QString text = Resources::localizedString(QStringLiteral("Internal error L%d"));
    text.replace(QStringLiteral("%d"), QString::number(number));
    return text;
}

QString communicationErrorMessage()
{
    return Resources::localizedString(QStringLiteral("Communication error"));
}

void presentProtocolError(const QString &message, int code)
{
    Q_UNUSED(code);  // every protocol error is code 0 of its domain; the notice shows the message
    Alert alert;
    alert.messageText = message;
    AlertPresenter::current().showNotice(alert);
}
