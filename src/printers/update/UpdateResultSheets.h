#pragma once

// Shows the end of every firmware update of a registry as a sheet through the current alert presenter
// (the window's, kvxctl's console one, a test's recording one): the success, the file-corruption or
// the failure sheet with the texts the update's result carries, naming the printer by its key. The
// update's own code opens no sheet; an update that ends without a result to show (cancelled, asked to
// reconnect, abandoned) shows none.
//
// Main thread only.

#include <QObject>

class KvxUpdateOperation;
class KvxUpdateOperations;

class UpdateResultSheets : public QObject {
    Q_OBJECT

public:
    explicit UpdateResultSheets(KvxUpdateOperations &updates, QObject *parent = nullptr);

    // The warning of an update that succeeded, as its sheet shows it: marked, with what to do.
    static QString warningText(const QString &warning);

private:
    void follow(KvxUpdateOperation *operation);
};
