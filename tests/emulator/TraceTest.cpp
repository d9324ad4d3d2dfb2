#include "EmulatorTestSupport.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace emutest;

namespace {

QList<QJsonObject> jsonLines(const QByteArray &text)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    }
    return objects;
}

} // namespace

TEST(Trace, EveryFrameIsTracedWithItsCommandLengthAndDigest)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX10")));
    const QByteArray payload("CA\r\0", 4);
    send(printer, QStringLiteral("MNT_WTCOUNTER_CLR"), payload);
    printer.bulkOut(EmulatedPrinter::kBulkOutEndpoint, QByteArray("\x1bPSTAT"));
    ask(printer, QStringLiteral("INFO  FVER"));

    const auto trace = printer.trace();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace.at(0).sequence, 1u);
    EXPECT_EQ(trace.at(0).commandText, QStringLiteral("MNT_WTCOUNTER_CLR"));
    EXPECT_EQ(trace.at(0).payloadLength, 4);
    EXPECT_EQ(trace.at(0).payloadSha1,
              QString::fromLatin1(QCryptographicHash::hash(payload, QCryptographicHash::Sha1).toHex()));
    EXPECT_TRUE(trace.at(0).valid);
    EXPECT_EQ(trace.at(1).commandText, QStringLiteral("STAT"));
    EXPECT_FALSE(trace.at(1).valid);
    EXPECT_EQ(trace.at(1).violation, QStringLiteral("short-frame"));
    EXPECT_EQ(trace.at(2).commandText, QStringLiteral("INFO  FVER"));
    EXPECT_EQ(trace.at(2).payloadLength, 0);
    EXPECT_EQ(trace.at(2).payloadSha1, QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));

    const QList<QJsonObject> lines = jsonLines(printer.traceAsJsonLines());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(1).value(QLatin1String("violation")).toString(), QStringLiteral("short-frame"));
    EXPECT_TRUE(lines.at(0).value(QLatin1String("violation")).isNull());
    EXPECT_EQ(lines.at(0).value(QLatin1String("model")).toString(), QStringLiteral("QX10"));
    EXPECT_EQ(lines.at(0).value(QLatin1String("location")).toString(), QStringLiteral("14100000"));
}

TEST(Trace, PrintersShareATraceFileOneLinePerFrameAsReceived)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("trace.jsonl"));
    QString error;
    const auto file = FrameTraceFile::open(path, &error);
    ASSERT_TRUE(file) << error.toStdString();

    const SimSetup setup = SimSetup::parse(QStringLiteral("QX30,QX10"));
    auto printers = EmulatedPrinter::createAll(setup);
    ASSERT_EQ(printers.size(), 2u);
    for (const auto &printer : printers)
        printer->setTraceFile(file);
    ask(*printers.at(0), QStringLiteral("STATUS"));
    send(*printers.at(1), QStringLiteral("TBL_WTVersion"), QByteArray(8, 'v'));
    ask(*printers.at(0), QStringLiteral("INFO  SERIAL_NUMBER"));

    // Lines are in the file as soon as the frames arrived.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QJsonObject> lines = jsonLines(written.readAll());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).value(QLatin1String("model")).toString(), QStringLiteral("QX30"));
    EXPECT_EQ(lines.at(0).value(QLatin1String("command")).toString(), QStringLiteral("STATUS"));
    EXPECT_EQ(lines.at(1).value(QLatin1String("model")).toString(), QStringLiteral("QX10"));
    EXPECT_EQ(lines.at(1).value(QLatin1String("seq")).toInt(), 1);
    EXPECT_EQ(lines.at(1).value(QLatin1String("payloadLength")).toInt(), 8);
    EXPECT_TRUE(lines.at(1).value(QLatin1String("valid")).toBool());
    EXPECT_EQ(lines.at(2).value(QLatin1String("seq")).toInt(), 2);
    EXPECT_EQ(lines.at(2).value(QLatin1String("serial")).toString(), QStringLiteral("QX30-000001"));

    printers.at(0)->setTraceFile(nullptr);
    ask(*printers.at(0), QStringLiteral("STATUS"));
    written.seek(0);
    EXPECT_EQ(jsonLines(written.readAll()).size(), 3);
}

TEST(Trace, AnUnwritableTraceFileIsAnError)
{
    QString error;
    EXPECT_FALSE(FrameTraceFile::open(QStringLiteral("/nonexistent-dir/trace.jsonl"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent-dir/trace.jsonl")));
}

TEST(Trace, RecordsKeptInMemoryAreBounded)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    const size_t extra = 5;
    for (size_t i = 0; i < EmulatedPrinter::kMaxRecords + extra; ++i)
        printer.bulkOut(EmulatedPrinter::kBulkOutEndpoint, QByteArray("x"));
    const auto trace = printer.trace();
    ASSERT_EQ(trace.size(), EmulatedPrinter::kMaxRecords);
    EXPECT_EQ(trace.front().sequence, extra + 1);
    EXPECT_EQ(printer.violations().size(), EmulatedPrinter::kMaxRecords);
    EXPECT_EQ(printer.state().framesReceived, EmulatedPrinter::kMaxRecords + extra);
    printer.clearRecords();
    EXPECT_TRUE(printer.trace().empty());
    EXPECT_TRUE(printer.violations().empty());
}
