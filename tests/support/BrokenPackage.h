#pragma once

// A copy of the demo firmware package in which one file can be changed or removed, for tests of
// what a broken package does.

#include "emulator/SRecordImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A copy of the demo package in which one file is changed or missing.
class BrokenPackage {
public:
    BrokenPackage()
    {
        const QDir demo(QStringLiteral(KVX_SOURCE_DIR "/firmware/demo"));
        for (const QString &name : demo.entryList({QStringLiteral("*.fw"), QStringLiteral("*.cwd")}, QDir::Files))
            QFile::copy(demo.filePath(name), m_dir.filePath(name));
    }
    QString path() const { return m_dir.path(); }
    void remove(const QString &name) { QFile::remove(m_dir.filePath(name)); }
    // The image's header record names another version than its file name.
    void setImageVersion(const QString &name, const QByteArray &version)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype end = bytes.indexOf('\r');
        bytes.replace(0, end, makeSRecord(0, 0, version));
        file.resize(0);
        file.seek(0);
        file.write(bytes);
    }
    void breakImage(const QString &name)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // A checksum digit of the first data record changes: the S-record check must refuse the image.
        const qsizetype at = bytes.indexOf("\nS3") + 1;
        const qsizetype end = bytes.indexOf('\r', at);
        bytes[end - 1] = bytes[end - 1] == '0' ? '1' : '0';
        file.resize(0);
        file.seek(0);
        file.write(bytes);
    }

private:
    QTemporaryDir m_dir;
};

