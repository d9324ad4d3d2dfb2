#include "KvxctlCommands.h"

#include "diagnostics/RegularFile.h"
#include "platform/usb/capture/CaptureFormat.h"
#include "platform/usb/capture/UsbmonPcap.h"

#include <QCoreApplication>

#include <fcntl.h>

int runCaptureConvertCommand(const KvxctlContext &context)
{
    const QStringList &arguments = context.options.arguments;
    if (arguments.size() != 2) {
        context.error(QCoreApplication::translate("CaptureConvertCommand",
                                                  "capture-convert takes two files: the capture to read and the one "
                                                  "to write"));
        return KvxctlExitUsage;
    }
    const QString &from = arguments.at(0);
    const QString &to = arguments.at(1);
    // The result takes the place of the file it is written to: the capture read would be lost.
    if (isSameFile(from, to)) {
        context.error(QCoreApplication::translate("CaptureConvertCommand",
                                                  "%1 and %2 are the same file; name another file to write the "
                                                  "converted capture to")
                          .arg(from, to));
        return KvxctlExitUsage;
    }
    // Opened without waiting: a FIFO named as the capture is refused instead of read until someone
    // writes to it.
    const RegularFile input = RegularFile::open(from, O_RDONLY, LinkAtPlace::Follow);
    if (!input.isOpen()) {
        context.error(QCoreApplication::translate("CaptureConvertCommand", "cannot read %1: %2").arg(from, input.problemText()));
        return KvxctlExitFailed;
    }
    // The first bytes tell the kind; a file shorter than that, or unreadable, is not a pcap.
    QByteArray start;
    input.readUpTo(4, &start);

    QString error;
    if (looksLikePcap(start)) {
        // Wireshark's or tcpdump's usbmon capture → ours.
        QStringList notes;
        const std::optional<Capture> capture = readUsbmonPcap(from, &error, &notes);
        if (!capture) {
            context.error(error);
            return KvxctlExitFailed;
        }
        for (const QString &note : notes)
            context.error(note);
        if (!writeCaptureFile(*capture, to, &error)) {
            context.error(QCoreApplication::translate("CaptureConvertCommand", "cannot write %1: %2").arg(to, error));
            return KvxctlExitFailed;
        }
        qsizetype transfers = 0;
        for (const CaptureEvent &event : capture->events)
            transfers += event.kind == CaptureEventKind::Transfer ? 1 : 0;
        context.out(QCoreApplication::translate("CaptureConvertCommand", "%1 transfers written to %2")
                        .arg(QString::number(transfers), visibleText(to))
                    + QLatin1Char('\n'));
        return KvxctlExitOk;
    }

    // Ours → usbmon pcap.
    const std::optional<Capture> capture = readCaptureFile(from, &error);
    if (!capture) {
        context.error(QCoreApplication::translate("CaptureConvertCommand",
                                                  "%1 (neither a capture of this program nor a pcap file)")
                          .arg(error));
        return KvxctlExitFailed;
    }
    qsizetype records = 0;
    if (!writeUsbmonPcap(*capture, to, &error, &records)) {
        context.error(error);
        return KvxctlExitFailed;
    }
    context.out(QCoreApplication::translate("CaptureConvertCommand", "%1 usbmon records written to %2")
                    .arg(QString::number(records), visibleText(to))
                + QLatin1Char('\n'));
    return KvxctlExitOk;
}
