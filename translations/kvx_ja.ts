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
        <source>%1 printers attached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details</source>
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
</context>
<context>
    <name>MaintenanceCommands</name>
    <message>
        <source>Reset counter %1 of %2?</source>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch Off</source>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>under way</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to come</source>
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
        <source> (the printer restarts)</source>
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
</context>
<context>
    <name>main</name>
    <message>
        <source>KVX Printer Utility cannot start.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
