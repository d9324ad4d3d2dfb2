#pragma once

// The firmware updates of one printer registry: at most one KvxUpdateOperation per printer, kept
// under the printer's keyUSBdevice for as long as the registry lives, so an update outlives the
// printer objects its restarts replace. The registry hands every arriving and departing printer
// object to it; an update in progress takes the object over, and an update of this run that ended
// waiting for the printer (it left, or did not answer) goes on when the printer comes back.
//
// It also keeps the journal of running updates and answers whether a printer found at start shows an
// interrupted update (a journal entry, or a printer in its firmware update mode with a package for
// its model), which kvxctl --resume and the window's resume offer continue: the journal's entry and
// the printer's facts decide where (UpdateStateMachine::planResume).
//
// Main thread, except where a function says otherwise.

#include "printers/update/KvxFirmwareUpdate.h"
#include "printers/update/KvxUpdateJournal.h"
#include "printers/update/KvxUpdateOperation.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>
#include <mutex>
#include <optional>

class KvxPrinter;

// A printer found with an update that did not end.
struct KvxInterruptedUpdate {
    int step = 1;                 // the update's stage n of 3 it got to
    bool fromJournal = false;     // a journal entry names the printer (else: found in update mode)
    bool inUpdateMode = false;    // the printer reports its firmware update mode
    bool hasPackage = false;      // this build has a package for the printer's model
    std::optional<KvxUpdateJournalEntry> entry;
    // "Update interrupted at stage 2 of 3", as people see it, and in English for the log.
    QString text() const;
    QString textEnglish() const;
    static constexpr const char *textSource = QT_TRANSLATE_NOOP("KvxUpdateOperations", "Update interrupted at stage %1 of 3");
};

// What came of asking to resume a printer's update.
struct KvxResumeOutcome {
    std::shared_ptr<KvxUpdateOperation> operation;  // the resumed update, when it began
    QString error;                                  // why nothing began (for people); nothing was sent
    // The printer never left its old firmware: the whole update starts again, but only once a person
    // confirms it as any update (the warning sheet, or --yes). Nothing began.
    bool needsConfirmation = false;
};

class KvxUpdateOperations : public QObject {
    Q_OBJECT

public:
    explicit KvxUpdateOperations(QObject *parent = nullptr);
    // Abandons what still runs (the journal keeps it) and joins the workers.
    ~KvxUpdateOperations() override;

    // The bounds of the updates begun from now on.
    KvxFirmwareUpdate::Bounds bounds() const;
    void setBounds(const KvxFirmwareUpdate::Bounds &bounds);

    KvxUpdateJournal &journal() { return m_journal; }

    // The operation for the printer's key (running or the last one that ended), or null. Any thread.
    std::shared_ptr<KvxUpdateOperation> operationForKey(const QString &keyUSBdevice) const;
    std::shared_ptr<KvxUpdateOperation> operationFor(const KvxPrinter &printer) const;
    // Operations whose worker still runs, and whether any update is under way. Any thread.
    QList<std::shared_ptr<KvxUpdateOperation>> runningOperations() const;
    int runningCount() const;

    // A new operation for the printer; null when one is already running for its key. Any thread.
    std::shared_ptr<KvxUpdateOperation> begin(const KvxPrinter &printer, KvxUpdateOperation::Origin origin);

    // The registry's hand-over of printer objects.
    void printerArrived(const std::shared_ptr<KvxPrinter> &printer);
    void printerRemoved(KvxPrinter *printer);

    // Whether the printer shows an interrupted update (see above); nullopt when none, or while an
    // update of it runs in this process. Reads the printer's stored status: ask after its probe.
    std::optional<KvxInterruptedUpdate> interruptedUpdate(const KvxPrinter &printer);
    // Resumes the printer's interrupted update once its journal entry (model, printer serial number,
    // package) matches the printer and the package now; where it goes on is what the printer reports.
    // Refuses, touching nothing, when they do not match or nothing can be resumed.
    KvxResumeOutcome resume(const std::shared_ptr<KvxPrinter> &printer);

    // Abandons every running update: nothing more is sent, the journal keeps them for a resume.
    void abandonAll();

    // ---- called by operations (their worker thread) ----
    void journalProgress(const KvxUpdateOperation &operation, const KvxUpdateProgress &progress);
    void operationEnded(const KvxUpdateOperation &operation, JournalAfterEnd journal);
    // The package an operation took at its start, for its journal entry. Any thread.
    void packageTaken(const KvxUpdateOperation &operation, const KvxFirmwareUpdate::Package &package);
    // The printer and package an interrupted update's journal entry names, and the ones now. Any thread.
    std::optional<UpdateStateMachine::ResumeIdentity> journalResumeIdentity(const QString &key) const;
    static UpdateStateMachine::ResumeIdentity resumeIdentityOf(const KvxPrinter &printer,
                                                              const std::optional<KvxFirmwareUpdate::Package> &package);
    // The printer an update is for (model, printer serial number, location), as its journal entries
    // name it. Any thread.
    KvxUpdateJournalEntry journalIdentity(const QString &key) const;

signals:
    // A new operation began (its first progress may already have been announced).
    void operationStarted(KvxUpdateOperation *operation);

private:
    std::shared_ptr<KvxUpdateOperation> beginWithPrevious(const KvxPrinter &printer,
                                                          KvxUpdateOperation::Origin origin, const QString &previous);

    KvxUpdateJournal m_journal;
    mutable std::mutex m_mutex;
    KvxFirmwareUpdate::Bounds m_bounds;                                   // guarded by m_mutex
    QHash<QString, std::shared_ptr<KvxUpdateOperation>> m_operations;     // guarded
    QList<std::shared_ptr<KvxUpdateOperation>> m_retired;                 // guarded: replaced, to be joined
    QHash<QString, KvxUpdateJournalEntry> m_identities;                   // guarded
    QSet<QString> m_resumeOnArrival;                                      // guarded
};
