<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About KVX Printer Utility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVX Printer Utility icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Watches, updates and maintains the KVX family of USB dye-sublimation photo printers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <extracomment>Stands for the version number when the build carries none (&quot;Version unknown&quot;).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Built with Qt %1, running with Qt %2 and libusb %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright © 2026 KVX Printer Utility developers. The authors have not yet published a licence for this software; ask them for the terms under which it may be used and passed on.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlertSubject</name>
    <message>
        <source>Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, serial number %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <extracomment>The title of a box about one printer: %1 names the printer, %2 is the application&apos;s name.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppOptions</name>
    <message>
        <source>usage: %1 [options]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print the version and exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print this text and exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CaptureConvertCommand</name>
    <message>
        <source>capture-convert takes two files: the capture to read and the one to write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 transfers written to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (neither a capture of this program nor a pcap file)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 usbmon records written to %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConsoleAlertPresenter</name>
    <message>
        <source>OK</source>
        <extracomment>the one answer of a message that asks nothing</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>? </source>
        <extracomment>the prompt after the numbered answers of a question at the terminal</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>answered &quot;%1&quot; (use --yes to answer &quot;%2&quot;)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DecodeDeviceIdCommand</name>
    <message>
        <source>decode-device-id needs one device ID, e.g. &apos;MFG:Acme;MDL:Photo 1;&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot decode the device ID</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopNotifications</name>
    <message>
        <source>Show Desktop Notifications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tell through the desktop when a printer needs attention or an update ends while this window is not in front.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Show Window</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KvxFirmwareUpdate</name>
    <message>
        <source>-- Warning --

Are you certain you want to update the firmware?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer may be permanently damaged if it is unplugged or loses power during the update process.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-- File corruption --

There is a problem with the firmware files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact customer support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware update was successful!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was a problem with the firmware update!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KvxModels</name>
    <message>
        <source>unknown model &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no model named</source>
        <extracomment>the --models option named no model</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KvxPackageReport</name>
    <message>
        <source>yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>model: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no firmware package for this model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file %1: missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file %1: changed while it was read, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file %1: too large (over %2 bytes), %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file %1: %2 bytes, hmac %3, %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>complete: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>firmware image S-record check: passed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>firmware image S-record check: failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>version: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>300 table version payload: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>600 table version payload: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>firmware blob: %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>300 table blob: %1 bytes, checksum %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>600 table blob: %1 bytes, checksum %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>result: ok</source>
        <extracomment>the last line of the package report: whether the package passes</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>result: failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KvxPrinter</name>
    <message>
        <source>Please power-cycle this printer now to complete the process!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Selected printer is unavailable (busy)!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>the button that leaves the firmware update&apos;s warning without updating</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Firmware to %1</source>
        <extracomment>the button that confirms the firmware update; %1 is the new firmware version</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer is back; reading its firmware version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer could not be opened; the image was not sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer could not be opened for the color tables.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer was disconnected while the color table clear command was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the color table clear command failed (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer was disconnected while color table version 300 was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing color table version 300 failed (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer was disconnected while color table 300 was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing color table 300 failed (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer was disconnected while color table version 600 was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing color table version 600 failed (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer was disconnected while color table 600 was written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing color table 600 failed (%1).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KvxProtocolError</name>
    <message>
        <source>Internal error L%1</source>
        <extracomment>a notice of an error in the exchange with a printer; %1 is its number</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication error</source>
        <extracomment>a notice: a command could not be sent to the printer</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KvxStatus</name>
    <message>
        <source>Idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Head cool down cycle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor cool down cycle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cover Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scrap Box Missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paper End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ribbon End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paper Jam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ribbon Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong Paper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Head Voltage Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Head Position Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power supply Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cutter Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pinch Roller Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Head Temp High Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Temp Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor Temp Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ribbon Tension Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RFID Module Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Fail Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Update Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KvxUpdateOperation</name>
    <message>
        <source>checking the package</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for Idle</source>
        <extracomment>a stage of the firmware update: the printer must report its status Idle</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>entering update mode</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for the loader</source>
        <extracomment>a stage of the firmware update: the printer restarts into its firmware loader</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>uploading firmware</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for the restart</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>updating color tables</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>confirming</source>
        <extracomment>a stage of the firmware update: the printer&apos;s answers are checked</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>succeeded</source>
        <extracomment>the firmware update&apos;s last stage when it ended well</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed</source>
        <extracomment>the firmware update&apos;s last stage when it ended badly</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update can no longer be stopped: the printer has been told to update, and stopping now could leave it unusable. Keep it connected and powered until the update ends.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update cannot be recorded, so it could not be resumed if it were cut short (%1). Nothing was sent; make the directory writable and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer left before it answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer came back on its old firmware %1; the update starts again only when a person confirms it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer could not be opened; nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The color tables of the package are missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is a problem with the firmware files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <extracomment>no firmware package</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware package changed while the update ran (it began with %1, it is now %2). Put back the package it began with and resume the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware version updated from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish</source>
        <extracomment>the button that closes the sheet of a firmware update that ended well</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous firmware version: %1 current version: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <extracomment>the button that closes the sheet of a firmware update that failed</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>the button that closes the sheet of a firmware package that cannot be used</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>a stage of the firmware update and why the update ended in it</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KvxUpdateOperations</name>
    <message>
        <source>no printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an update of this printer is running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no interrupted firmware update was found for %1; nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(unknown)</source>
        <extracomment>the model of a printer that did not tell it</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no firmware package for the model %1 of this printer, so its update cannot be finished here; nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update interrupted at stage %1 of 3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Kvxctl</name>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--models: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KvxctlOptions</name>
    <message>
        <source>list index (default 0), keyUSBdevice, or USB serial number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>machine-readable output on stdout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bound on waiting (default 30; update-firmware 900)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>confirm the firmware update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>update-firmware: continue an interrupted update (journal or update mode)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>update-firmware: do nothing when the printer already has the package&apos;s
firmware and color tables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>watch: keep DIR/kvx_printers.prom current for node_exporter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stderr shows INFO lines (-v) or the whole log (-vv); without it,
only warnings and errors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wait until attached printers are probed, print them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print arrivals, removals and value changes until interrupted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print the printers&apos; state in the Prometheus text format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>update the firmware and color tables of a printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reset a media counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>switch the printer&apos;s unique USB serial number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>check a model&apos;s firmware package without a printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>decode an IEEE 1284 device ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write a .tar.gz to send to support: log, printers, update journal,
models.conf, versions, the last USB capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a USB capture to Wireshark&apos;s usbmon pcap, or such a pcap to a capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print the version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>options:</source>
        <extracomment>a heading of kvxctl --help</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>commands:</source>
        <extracomment>a heading of kvxctl --help</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>exit status: 0 ok, 1 operation failed, 2 usage error, 3 no such printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--timeout needs a positive number of seconds, not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--textfile needs a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--textfile is only for watch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is only for update-firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--if-needed and --resume cannot be combined: a resume always finishes what was begun</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LibusbBus</name>
    <message>
        <source>No USB bus is available: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No USB bus is available on this computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No permission to open the USB printer %1. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To use the printer without root, install the udev rule 60-kvx-printer-utility.rules (cmake --install puts it in /lib/udev/rules.d; then run &apos;udevadm control --reload&apos; and re-plug the printer), or add your user to the &apos;lp&apos; group and log in again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListCommand</name>
    <message>
        <source>KEY</source>
        <extracomment>a column header of kvxctl list: the printer&apos;s USB key</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MANUFACTURER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MODEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB SERIAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STATUS</source>
        <extracomment>a column header of kvxctl list: the state of the printer&apos;s USB interface</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PRINTER STATUS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIRMWARE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SERIAL NUMBER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COLOR TABLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHECKSUM</source>
        <extracomment>a column header of kvxctl list: the color table&apos;s checksum</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIFETIME</source>
        <extracomment>a column header of kvxctl list: the printer&apos;s lifetime print counter</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB SN</source>
        <extracomment>a column header of kvxctl list: whether the printer reports its USB serial number</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>list takes no arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the simulated %1 printers are not listed: this run drives only %2. Name the models to drive with --models, e.g. --models %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No printers found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPDATE</source>
        <extracomment>a column header of kvxctl list: an interrupted firmware update</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>interrupted at stage %1 of 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>timed out after %1 s waiting for the printers to answer; the list shows what was known by then</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Printers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The attached printers. The first one is the selected one; the menu key opens the commands of the printer the keyboard is on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Emulated printers on a simulated USB bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer</source>
        <extracomment>The name of the toolbar with the printer&apos;s commands.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set one of the printer&apos;s media counters back to zero.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No printer attached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect a KVX photo printer to this computer with a USB cable and switch it on. It appears here by itself within a few seconds.

If it does not, check the cable and make sure no other program holds the printer. This installation drives these models: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is restarting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not while a firmware update is working on this printer: it is restarting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 printer attached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commands of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n printers attached</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — Details</source>
        <extracomment>The title of a printer&apos;s details window; %1 names the printer.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MaintenanceCommands</name>
    <message>
        <source>Reset counter %1 of %2?</source>
        <extracomment>%1 is the counter&apos;s letter (A, B or M), %2 the printer.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch USB serial-number reporting on for %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch USB serial-number reporting off for %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer&apos;s media counter %1 goes back to zero. This cannot be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Counter %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counter %1 of %2 was reset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counter %1 of %2 was not reset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer did not take the command. Check its cable and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer reports a unique USB serial number once it has been switched off and on again, so identical printers can be told apart. The print queues of this model are deleted; add the printer to the print system again afterwards.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer stops reporting a USB serial number once it has been switched off and on again. The print queues of this model are deleted; add the printer to the print system again afterwards.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch On</source>
        <extracomment>A button: switches the printer&apos;s USB serial-number reporting on.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch Off</source>
        <extracomment>A button: switches the printer&apos;s USB serial-number reporting off.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was switched on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was switched off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It takes effect when the printer is switched off and on again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was not switched.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the print queues of the printer were not cleaned up in time; delete its old queues by hand (lpstat -v, lpadmin -x)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>some print queues of the printer could not be deleted (see the log above); delete them by hand (lpstat -v, lpadmin -x)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>timed out waiting for the printers to answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such printer: (none attached)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such printer: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reset-counter takes one counter: A, B or M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>counter %1 of %2 reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer is busy; nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>timed out waiting for the printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the counter reset could not be sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usb-serial takes on or off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 is already on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 is already off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 switched on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 switched off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer did not confirm the new setting</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MetricsCommand</name>
    <message>
        <source>metrics takes no arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>metrics prints the Prometheus text format; --json does not apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>timed out after %1 s waiting for the printers to answer; the metrics show what was known by then</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrinterActions</name>
    <message>
        <source>&amp;Update Firmware…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update the printer&apos;s firmware and color tables. The printer restarts twice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Counter &amp;A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter A back to zero.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Counter &amp;B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter B back to zero.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Counter &amp;M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter M back to zero.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report USB &amp;Serial Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lets the computer tell identical printers apart. The printer takes the change after it is switched off and on again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read the printer&apos;s status and information again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show everything known about this printer in a window of its own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-&amp;enumerate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make the printer leave the USB bus and come back, as if it were plugged in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About KVX Printer Utility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No printer is attached. Connect a printer to use this command.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not while a firmware update is working on this printer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware updates of %1 are not available: there is no firmware package for this model. A model&apos;s package files (&lt;MODEL&gt;_&lt;version&gt;.fw and its two .cwd color tables) go into one of: %2. &quot;kvxctl verify-package %1&quot; shows what it finds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware updates of %1 are not available: its firmware package is not installed (missing: %2). Put the package files into one of: %3. &quot;kvxctl verify-package %1&quot; shows what it finds.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrinterAttentionWatch</name>
    <message>
        <source>Close the printer&apos;s cover.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put the scrap box back into the printer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load paper.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace the ribbon.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the printer and take out the jammed paper.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take the ribbon out and load it again, or replace it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load the paper that goes with the ribbon.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send the print again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Look at the printer&apos;s panel or its manual, then switch the printer off and on again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Look at the printer&apos;s panel or its manual.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 reports an error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer reports “%1”. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer runs its new firmware. There is nothing more to do.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware update of %1 did not finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open KVX Printer Utility to resume or retry the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It stopped while %1.
Open KVX Printer Utility to resume or retry the update.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrinterDetailView</name>
    <message>
        <source>Printer Commands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update, reset counters, switch USB serial-number reporting, refresh or re-enumerate this printer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware update under way</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A firmware update is working on this printer. Keep it connected and switched on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printer serial number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color table version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color table checksum:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lifetime counter:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report a unique USB serial number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB serial number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Held open by this application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB interface:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This version cannot read this value from the printer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No printer selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture of the %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown manufacturer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no USB serial number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB serial number %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB status: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lets the computer tell identical printers apart. The printer takes the change after it is switched off and on again; its print queues are then set up anew.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This version cannot switch USB serial-number reporting yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another application holds this printer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Holds the printer&apos;s USB interface open, so no other application can use it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrinterListModel</name>
    <message>
        <source>Restarting — update stage %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update interrupted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — update stage %2 of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture of the %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>. Keep the printer connected and switched on: it comes back by itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB Serial Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QtAlertPresenter</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not show this message again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResumeUpdateSheet</name>
    <message>
        <source>The firmware update of %1 did not finish.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. Resume it now to finish it; until then the printer may not be usable.</source>
        <extracomment>%1 says how far the interrupted update got, as one sentence without its full stop.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Later</source>
        <extracomment>A button: leaves the interrupted update alone for now (it can be resumed later).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer is no longer attached.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update could not be resumed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RunOptions</name>
    <message>
        <source>%1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--sim-trace needs a file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--models needs at least one model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--firmware-dir needs a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--record needs a file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--log-file needs a file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--sim-trace needs --simulate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--sim-trace is for emulated printers, not a replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad printer setup: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>simulated bus with emulated printers instead of USB
(default SETUP: &quot;QX30,QX30:status=01200&quot;); SETUP replay:FILE[:realtime]
plays a capture back (as fast as asked, or taking the recorded time)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write a capture of every exchange with the printers to FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>with --simulate: append one JSON line per frame an emulated printer receives</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>models driven in this run, e.g. QX10,QX30</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>where package files are looked up first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>keep the diagnostic log in PATH (default:
$XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SRecordCheck</name>
    <message>
        <source>the image is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the image is not text (invalid UTF-8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 is not a well-formed S-record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the image holds no data record (S1, S2 or S3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the image does not end with a termination record (S7, S8 or S9); it is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bytes other than zero follow the end of the image&apos;s text</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusLookStyle</name>
    <message>
        <source>This printer needs attention.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This printer reports an error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This printer is in its firmware-update mode.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SupportActions</name>
    <message>
        <source>Save Support Report…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Recording USB Traffic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record USB Traffic…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording into %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The USB traffic was recorded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The capture is in %1. It holds the printers&apos; serial numbers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record USB Traffic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB captures (*.jsonl)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The USB traffic cannot be recorded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Support Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support reports (*.tar.gz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The support report cannot be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not included:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The support report was saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SupportReport</name>
    <message>
        <source>there is none</source>
        <extracomment>why a file is not in the support report</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a link, which is not followed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is larger than %1 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the archive could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write the support report %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>models.conf: there is none (the built-in models are in force)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>capture: none was recorded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>capture (%1): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>capture (%1): it is not a USB capture of this program</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SupportReportCommand</name>
    <message>
        <source>support-report takes at most one argument, the file to write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support report saved to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not included: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>KVX Printer Utility: no printer attached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer attached, nothing to do</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers attached, nothing to do</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVX Printer Utility: updating the firmware of 1 printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVX Printer Utility: updating the firmware of %1 printers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer needs attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers need attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer reports an error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers report an error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Window</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateFirmwareCommand</name>
    <message>
        <source>%1 [y/N] </source>
        <extracomment>a question asked at the terminal; y (yes) confirms it, anything else declines</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>y|yes</source>
        <extracomment>the answers to a [y/N] question that confirm it, lower case, separated by &quot;|&quot;</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1 s] stage %2: %3 (%4 of %5 bytes)</source>
        <extracomment>a progress line of the firmware update: seconds since it began, its stage 1-3, the stage&apos;s name, and the bytes sent of the transfer under way</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[%1 s] stage %2: %3</source>
        <extracomment>a progress line of the firmware update: seconds since it began, its stage 1-3, the stage&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>update-firmware takes no arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>update-firmware needs --yes when not run at a terminal; nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>timed out waiting for the printers to answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such printer: (none attached)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such printer: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update the firmware to %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>update cancelled; nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the firmware update could not start; nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume the firmware update?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>update not resumed; nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer runs its old firmware %1: the update starts again from stage 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update interrupted at stage %1 of 3 for this printer: run update-firmware --resume to finish it; nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>already up to date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is already up to date (firmware %2, color tables %3); nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the firmware update goes on: stopping now can leave the printer unusable until the update is finished. Send the signal again (Ctrl-C) to stop anyway; kvxctl update-firmware --resume finishes it later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the firmware update did not end within the time allowed; it was left at stage %1 of 3 (%2) and can be finished with update-firmware --resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped; the update was left at stage %1 of 3 (%2). Run kvxctl update-firmware --resume --yes to finish it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancelled; nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the firmware update failed while %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateProgressView</name>
    <message>
        <source>Stage 1 of 3: update mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage 2 of 3: firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage 3 of 3: color tables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the printer connected and switched on until the update has finished. It restarts twice by itself and comes back each time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data sent to the printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>done</source>
        <extracomment>The state of a stage of the firmware update: it has been done.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>under way</source>
        <extracomment>The state of a stage of the firmware update: it runs now.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed</source>
        <extracomment>The state of a stage of the firmware update: the update stopped in it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to come</source>
        <extracomment>The state of a stage of the firmware update: it has not begun yet.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage: starting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage: finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage: stopped in &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage %1 of %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop the update. Nothing has been sent to the printer yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting the firmware update of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating the firmware of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware update of %1 did not finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color tables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: sending %2 to the printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 of %3 sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All data sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped</source>
        <extracomment>The firmware update&apos;s data bar after the update stopped short.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for the printer to come back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No data is being sent now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Elapsed %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (the printer restarts)</source>
        <extracomment>%1 is the name of a stage of the firmware update in which the printer restarts.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A stage of the firmware update and its state, for screen readers: %1 is the stage, %2 its state.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateQuitGuard</name>
    <message>
        <source>An update of %1 is running. Quitting now can leave the printer unusable until the update is finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n printers are being updated.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Keep Updating</source>
        <extracomment>A button of the question whether to quit while a firmware update runs: do not quit.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Anyway</source>
        <extracomment>A button of the question whether to quit while a firmware update runs: quit all the same.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateStateMachine</name>
    <message>
        <source>The printer did not come back after its restart. Check its connection and power, then try the update again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Resume the update to write the color tables again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another application is using the printer, so its update cannot go on. Quit that application, then resume the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer did not tell its firmware version after its restart. Check its connection, then resume the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer did not tell its status after its restart. Check its connection, then resume the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sending the firmware image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer already runs firmware %1: only its color tables are written; waiting for it to be Idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for the printer to be Idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer has not told its firmware version yet; it was asked to reconnect. Try the update again once it is listed with its version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>checking the package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is a problem with the firmware files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancelled; nothing was sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>telling the printer to enter its update mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer was disconnected before the update started; nothing was changed on it. Connect it and try the update again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer did not become ready for the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for the printer to restart in its update mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the update-mode command may not have reached the printer; waiting for it to restart all the same</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer is not in its firmware update mode. The update was not started; try it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the image did not reach the printer; waiting for it to come back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for the printer to write its flash and restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sending the firmware image again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer still runs firmware %1 after the image was sent; the color tables were not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer reports firmware %1 after the update, not the package&apos;s %2; the color tables were not written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for the printer to be Idle for its color tables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>writing the color tables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>checking the color table version the printer reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer did not become ready for the color tables. Resume the update to write the color tables again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer was disconnected during the color tables. Resume the update to write the color tables again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancelled before the color tables were sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer did not tell its color table version after the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The printer reports color table version %1 instead of the written %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <extracomment>a printer serial number that is not known</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the interrupted update was for another printer (%1, serial number %2); this one is %3, serial number %4. Nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the firmware package changed since the interrupted update began (it was %1, it is now %2 with other files). Put back the package it began with to finish it; nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the firmware package changed since the interrupted update began (it was %1, it is now %2). Put back the package it began with to finish it; nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer has not told its status, so where its update stopped is not known; check its connection and try again. Nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the printer has not told its firmware version yet; try again once it is listed with its version. Nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UsbBackend</name>
    <message>
        <source>bad printer setup: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open the trace file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bad printer setup: two printers at location %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write the capture %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UsbPrinter</name>
    <message>
        <source>Available</source>
        <extracomment>the printer&apos;s USB interface is present and not open</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>the printer&apos;s USB interface is open</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for USB</source>
        <extracomment>this program waits to open the printer&apos;s USB interface, which another application holds</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Busy</source>
        <extracomment>another application is opening the printer&apos;s USB interface</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating firmware ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating color tables</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VerifyPackageCommand</name>
    <message>
        <source>verify-package takes one model, e.g. QX10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown model &quot;%1&quot; (known: %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the package file %1 changed while it was read; check it again once it is written in full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no firmware package for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the package of %1 is incomplete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the firmware image of %1 fails the S-record check: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VersionCommand</name>
    <message>
        <source>version takes no arguments</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatchCommand</name>
    <message>
        <source>added    %1  %2 %3  serial: %4  status: %5</source>
        <extracomment>a line of kvxctl watch: a printer arrived (key, manufacturer, model, USB serial, status)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>removed  %1  %2 %3</source>
        <extracomment>a line of kvxctl watch: a printer left (key, manufacturer, model)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>changed  %1  %2: %3</source>
        <extracomment>a line of kvxctl watch: a value of a printer changed (key, property name, new value)</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>watch takes no arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--textfile: &quot;%1&quot; is not a directory; create it or name another</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot watch for SIGINT and SIGTERM; stop with --timeout</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>KVX Printer Utility cannot start.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
