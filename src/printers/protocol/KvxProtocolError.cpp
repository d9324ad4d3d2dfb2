#include "printers/protocol/KvxProtocolError.h"

#include "platform/app/AlertPresenter.h"

#include <QCoreApplication>

QString internalErrorMessage(int number)
{
    //: a notice of an error in the exchange with a printer; %1 is its number
    return QCoreApplication::translate("KvxProtocolError", "Internal error L%1").arg(number);
}

QString communicationErrorMessage()
{
    //: a notice: a command could not be sent to the printer
    return QCoreApplication::translate("KvxProtocolError", "Communication error");
}

void presentProtocolError(const QString &message, int code)
{
    Q_UNUSED(code);  // every protocol error is code 0 of its domain; the notice shows the message
    Alert alert;
    alert.messageText = message;
    AlertPresenter::current().showNotice(alert);
}
