#include "printers/update/UpdateResultSheets.h"

#include "platform/app/AlertPresenter.h"
#include "printers/update/KvxUpdateOperations.h"

#include <QPointer>

UpdateResultSheets::UpdateResultSheets(KvxUpdateOperations &updates, QObject *parent) : QObject(parent)
{
    connect(&updates, &KvxUpdateOperations::operationStarted, this, &UpdateResultSheets::follow);
}

QString UpdateResultSheets::warningText(const QString &warning)
{
    return tr("Warning: %1\nPrint a test photo and check its colors; if they look wrong, update the printer again.")
        .arg(warning);
}

void UpdateResultSheets::follow(KvxUpdateOperation *operation)
{
    QPointer<KvxUpdateOperation> guarded(operation);
    connect(operation, &KvxUpdateOperation::finished, this, [guarded] {
        if (!guarded || guarded->wasAbandoned() || guarded->resultMessage().isEmpty())
            return;
        Alert alert;
        alert.messageText = guarded->resultMessage();
        alert.informativeText = guarded->resultInformative();
        // A success with something odd in it reads as such, with what to do about it.
        if (!guarded->warning().isEmpty())
            alert.informativeText += QStringLiteral("\n\n") + warningText(guarded->warning());
        alert.buttons = guarded->resultButtons();
        // The update ends long after the command that began it: with several printers attached the
        // sheet must say which one it is about (the printer may be away, so by its key).
        alert.subjectKey = guarded->key();
        AlertPresenter::current().beginSheet(alert, {});
    });
}
