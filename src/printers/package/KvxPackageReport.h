#pragma once

// What `kvxctl verify-package MODEL` reports about a model's firmware package, without a printer:
// each file (name, path, length, HMAC), the image's S-record check, the version text, the table
// version payloads, the lengths of what the update would send and the tables' checksums.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>

struct KvxPackageReport {
    struct File {
        QString name;
        QString path;       // null when not found
        qsizetype length = 0;
        QString hmac;       // lower-case hex; null without content
        bool tooLarge = false;  // over the package file limit, so not read
        bool changedWhileRead = false;  // rewritten while it was read, so not used
    };

    QString model;
    bool hasPackage = false;
    QList<File> files;
    bool complete = false;            // three files, each with content
    bool firmwareImageValid = false;  // the image passes the S-record check
    QString firmwareImageProblem;     // why it does not ("line 3 is not a well-formed S-record"); null when it passes
    QString versionText;              // null without a package
    QByteArray cwd300Version;
    QByteArray cwd600Version;
    qsizetype firmwareBlobLength = 0;
    qsizetype cwd300BlobLength = 0;
    qsizetype cwd600BlobLength = 0;
    uint16_t cwd300Checksum = 0;
    uint16_t cwd600Checksum = 0;

    // The command's exit rule: a complete package whose image passes the check.
    bool passes() const { return complete && firmwareImageValid; }
    // The first file that changed while it was read; null when none did.
    QString changedFilePath() const;

    QJsonObject toJson() const;
    QString toText() const;
};

// Loads and checks the package of the model (writing the same log lines as a printer's package
// check). productID is the model's configured product ID, for the log.
KvxPackageReport verifyPackage(const QString &model, uint16_t productID);
