/*
 * Tests the frame trace an emulated printer keeps. Each bulk OUT frame becomes a record with a
 * sequence number, command text, payload length, SHA-1 digest, validity and violation, readable
 * from memory through trace() and as JSON lines. Records in memory are bounded by kMaxRecords and
 * emptied by clearRecords(). A FrameTraceFile may be shared by several printers, each appending
 * one line per frame as it arrives. Times count from a trace start given at construction, or from
 * the simulated bus's start when the backend makes the printers, and a shared file's times never
 * go backwards.
 */
#include "EmulatorTestSupport.h"

#include "platform/usb/sim/SimulatedBus.h"
#include "session/UsbBackend.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace emutest;
using std::chrono::steady_clock;

namespace {

// Parses each non-empty line as a JSON object; the empty piece after a trailing newline is
// skipped. A line that is not a JSON object still yields an (empty) object, so the count always
// matches the non-empty lines.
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
    // The payload holds an embedded NUL: the length argument keeps all four bytes, where the
    // literal alone would stop at the NUL and the digest would differ.
    const QByteArray payload("CA\r\0", 4);
    send(printer, QStringLiteral("MNT_WTCOUNTER_CLR"), payload);
    // A raw frame too short to be well formed is still traced, with the text after the escape as
    // its command and "short-frame" as its violation.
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
    // The digest expected for a frame with no payload: an empty payload still gets a digest rather
    // than an empty field.
    EXPECT_EQ(trace.at(2).payloadSha1, QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));

    const QList<QJsonObject> lines = jsonLines(printer.traceAsJsonLines());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(1).value(QLatin1String("violation")).toString(), QStringLiteral("short-frame"));
    // A valid frame's violation is written as JSON null, not as an empty string.
    EXPECT_TRUE(lines.at(0).value(QLatin1String("violation")).isNull());
    EXPECT_EQ(lines.at(0).value(QLatin1String("model")).toString(), QStringLiteral("QX10"));
    EXPECT_EQ(lines.at(0).value(QLatin1String("location")).toString(), QStringLiteral("14100000"));
}

// A trace file in a directory of its own, and what has been written to it so far.
class TraceFileTest : public ::testing::Test {
protected:
    // The fixture fails at once if the temporary directory or the file cannot be made, showing
    // open()'s reason.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        file = FrameTraceFile::open(path, &error);
        ASSERT_TRUE(file) << error.toStdString();
    }
    QList<QJsonObject> written() const
    {
        QFile trace(path);
        return trace.open(QIODevice::ReadOnly) ? jsonLines(trace.readAll()) : QList<QJsonObject>();
    }

    QTemporaryDir dir;
    // Declared after dir on purpose: members are built in declaration order, so above dir this
    // would call filePath on a directory not yet made.
    const QString path = dir.filePath(QStringLiteral("trace.jsonl"));
    std::shared_ptr<FrameTraceFile> file;
};

TEST_F(TraceFileTest, PrintersShareATraceFileOneLinePerFrameAsReceived)
{

    // Printers come in setup order, so printers.at(0) is the QX30 and printers.at(1) the QX10.
    const SimSetup setup = SimSetup::parse(QStringLiteral("QX30,QX10"));
    auto printers = EmulatedPrinter::createAll(setup);
    ASSERT_EQ(printers.size(), 2u);
    for (const auto &printer : printers)
        printer->setTraceFile(file);
    ask(*printers.at(0), QStringLiteral("STATUS"));
    send(*printers.at(1), QStringLiteral("TBL_WTVersion"), QByteArray(8, 'v'));
    ask(*printers.at(0), QStringLiteral("INFO  SERIAL_NUMBER"));

    // Lines are in the file as soon as the frames arrived.
    const QList<QJsonObject> lines = written();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).value(QLatin1String("model")).toString(), QStringLiteral("QX30"));
    EXPECT_EQ(lines.at(0).value(QLatin1String("command")).toString(), QStringLiteral("STATUS"));
    EXPECT_EQ(lines.at(1).value(QLatin1String("model")).toString(), QStringLiteral("QX10"));
    // Sequence numbers count per printer: the QX10's first frame is seq 1 though it is the file's
    // second line, and the QX30's second frame is seq 2.
    EXPECT_EQ(lines.at(1).value(QLatin1String("seq")).toInt(), 1);
    EXPECT_EQ(lines.at(1).value(QLatin1String("payloadLength")).toInt(), 8);
    EXPECT_TRUE(lines.at(1).value(QLatin1String("valid")).toBool());
    EXPECT_EQ(lines.at(2).value(QLatin1String("seq")).toInt(), 2);
    EXPECT_EQ(lines.at(2).value(QLatin1String("serial")).toString(), QStringLiteral("QX30-000001"));

    // Setting nullptr stops this printer writing to the file: the next query leaves the count at
    // 3.
    printers.at(0)->setTraceFile(nullptr);
    ask(*printers.at(0), QStringLiteral("STATUS"));
    EXPECT_EQ(written().size(), 3);
}

TEST(Trace, AnUnwritableTraceFileIsAnError)
{
    QString error;
    EXPECT_FALSE(FrameTraceFile::open(QStringLiteral("/nonexistent-dir/trace.jsonl"), &error));
    // The reason; the caller names the file (kvxctl: "cannot open the trace file PATH: REASON").
    EXPECT_TRUE(error.contains(QStringLiteral("No such file or directory"))) << error.toStdString();
}

TEST(Trace, RecordsKeptInMemoryAreBounded)
{
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")));
    // With kMaxRecords + 5 frames the oldest five are dropped, so the first record kept has
    // sequence 6, while framesReceived still counts every frame. Each one-byte frame is also a
    // violation, so violations() is bounded the same way.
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

TEST(Trace, EachFrameIsTimedFromTheTraceStart)
{
    // As if the bus had started a while ago: the times count from then, not from the printer's making.
    const auto start = steady_clock::now() - std::chrono::seconds(2);
    // A start two seconds back makes every frame time at least 2 s, proving times count from the
    // given start.
    EmulatedPrinter printer(printerSetup(QStringLiteral("QX30")), start);
    const auto before = steady_clock::now();
    ask(printer, QStringLiteral("STATUS"));
    const auto after = steady_clock::now();
    const auto trace = printer.trace();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_GE(trace[0].time, before - start);
    EXPECT_LE(trace[0].time, after - start);

    const QJsonObject line = jsonLines(printer.traceAsJsonLines()).at(0);
    ASSERT_TRUE(line.value(QLatin1String("t")).isDouble());
    const double t = line.value(QLatin1String("t")).toDouble();
    // The JSON "t" is in seconds, rounded to the millisecond: a record time of 2.0034567 s is
    // 2003.4567 ms, rounded to 2003, written as 2.003.
    EXPECT_EQ(t, std::round(std::chrono::duration<double>(trace[0].time).count() * 1000) / 1000) << "seconds to the millisecond";
    EXPECT_GE(t, 2.0);
    // The fields the trace always had are all still there.
    for (const char *key : {"model", "location", "serial", "seq", "command", "payloadLength", "payloadSha1", "valid", "violation"})
        EXPECT_TRUE(line.contains(QLatin1String(key))) << key;
}

TEST_F(TraceFileTest, AFileSharedByBusyPrintersNeverGoesBackInTime)
{
    const auto start = steady_clock::now();
    auto printers = EmulatedPrinter::createAll(SimSetup::parse(QStringLiteral("QX30,QX10,QX20")), start);
    for (const auto &printer : printers)
        printer->setTraceFile(file);

    // Three threads, each on its own printer, each asking 300 times; every query writes one frame,
    // so the shared file must end with 3 × 300 = 900 lines.
    constexpr int kFrames = 300;
    std::vector<std::thread> hosts;
    for (const auto &printer : printers) {
        hosts.emplace_back([&printer] {
            for (int i = 0; i < kFrames; ++i)
                ask(*printer, QStringLiteral("MNT_RDCOUNTER_LIFE"));
        });
    }
    for (auto &host : hosts)
        host.join();
    const auto end = steady_clock::now();

    const QList<QJsonObject> lines = written();
    ASSERT_EQ(lines.size(), 3 * kFrames);
    double previous = 0;
    const double last = std::chrono::duration<double>(end - start).count();
    for (const QJsonObject &line : lines) {
        ASSERT_TRUE(line.value(QLatin1String("t")).isDouble());
        const double t = line.value(QLatin1String("t")).toDouble();
        EXPECT_GE(t, previous);
        // The millisecond allowance covers a last time rounded up past the end measured here.
        EXPECT_LE(t, last + 0.001);  // rounded to the millisecond
        previous = t;
    }
}

// With simulate set, createUsbBackend builds the simulated bus and the printers named by simSetup,
// and opens the trace file at simTracePath for all of them.
TEST(Trace, ThePrintersOfASimulatedRunCountFromTheBusStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UsbBackendOptions options;
    options.simulate = true;
    options.simSetup = QStringLiteral("QX30,QX10");
    options.simTracePath = dir.filePath(QStringLiteral("trace.jsonl"));
    QString error;
    std::unique_ptr<UsbBackend> backend = createUsbBackend(options, &error);
    ASSERT_TRUE(backend) << error.toStdString();
    const auto busStart = backend->simulatedBus()->startTime();
    for (const auto &printer : backend->emulatedPrinters()) {
        EXPECT_EQ(printer->traceStart(), busStart);
        const auto before = steady_clock::now();
        // One frame per printer, sent in order, so the file ends with two lines whose times cannot
        // go down.
        send(*printer, QStringLiteral("STATUS"));
        const auto after = steady_clock::now();
        const auto trace = printer->trace();
        ASSERT_EQ(trace.size(), 1u);
        EXPECT_GE(trace[0].time, before - busStart);
        EXPECT_LE(trace[0].time, after - busStart);
    }
    QFile written(options.simTracePath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QJsonObject> lines = jsonLines(written.readAll());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].value(QLatin1String("t")).isDouble());
    EXPECT_LE(lines[0].value(QLatin1String("t")).toDouble(), lines[1].value(QLatin1String("t")).toDouble());
}
