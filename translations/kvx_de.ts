<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About KVX Printer Utility</source>
        <translation>Über KVX Printer Utility</translation>
    </message>
    <message>
        <source>KVX Printer Utility icon</source>
        <translation>Symbol von KVX Printer Utility</translation>
    </message>
    <message>
        <source>Watches, updates and maintains the KVX family of USB dye-sublimation photo printers.</source>
        <translation>Überwacht, aktualisiert und wartet die KVX-Familie von USB-Thermosublimations-Fotodruckern.</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <extracomment>Stands for the version number when the build carries none (&quot;Version unknown&quot;).</extracomment>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Built with Qt %1, running with Qt %2 and libusb %3.</source>
        <translation>Erstellt mit Qt %1, läuft mit Qt %2 und libusb %3.</translation>
    </message>
    <message>
        <source>Copyright © 2026 KVX Printer Utility developers. The authors have not yet published a licence for this software; ask them for the terms under which it may be used and passed on.</source>
        <translation>Copyright © 2026 Die Entwickler von KVX Printer Utility. Die Autoren haben noch keine Lizenz für diese Software veröffentlicht; fragen Sie sie nach den Bedingungen, unter denen sie genutzt und weitergegeben werden darf.</translation>
    </message>
</context>
<context>
    <name>AlertSubject</name>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>%1, serial number %2</source>
        <translation>%1, Seriennummer %2</translation>
    </message>
    <message>
        <source>Printer: %1</source>
        <translation>Drucker: %1</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <extracomment>The title of a box about one printer: %1 names the printer, %2 is the application&apos;s name.</extracomment>
        <translation>%1 — %2</translation>
    </message>
</context>
<context>
    <name>AppOptions</name>
    <message>
        <source>usage: %1 [options]</source>
        <translation>Aufruf: %1 [Optionen]</translation>
    </message>
    <message>
        <source>options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>print the version and exit</source>
        <translation>Version ausgeben und beenden</translation>
    </message>
    <message>
        <source>print this text and exit</source>
        <translation>diesen Text ausgeben und beenden</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
</context>
<context>
    <name>AppSession</name>
    <message>
        <source>The simulated %1 printers are not listed: this run drives only %2. Name the models to drive with --models, e.g. --models %3.</source>
        <translation>Die simulierten %1-Drucker werden nicht aufgeführt: Dieser Lauf steuert nur %2. Geben Sie die zu steuernden Modelle mit --models an, z. B. --models %3.</translation>
    </message>
</context>
<context>
    <name>CaptureConvertCommand</name>
    <message>
        <source>capture-convert takes two files: the capture to read and the one to write</source>
        <translation>capture-convert erwartet zwei Dateien: den zu lesenden Mitschnitt und die zu schreibende Datei</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 transfers written to %2</source>
        <translation>%1 Übertragungen nach %2 geschrieben</translation>
    </message>
    <message>
        <source>%1 (neither a capture of this program nor a pcap file)</source>
        <translation>%1 (weder ein Mitschnitt dieses Programms noch eine pcap-Datei)</translation>
    </message>
    <message>
        <source>%1 usbmon records written to %2</source>
        <translation>%1 usbmon-Einträge nach %2 geschrieben</translation>
    </message>
    <message>
        <source>%1 and %2 are the same file; name another file to write the converted capture to</source>
        <translation>%1 und %2 sind dieselbe Datei; geben Sie für den umgewandelten Mitschnitt eine andere Datei an</translation>
    </message>
</context>
<context>
    <name>ConsoleAlertPresenter</name>
    <message>
        <source>OK</source>
        <extracomment>the one answer of a message that asks nothing</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>? </source>
        <extracomment>the prompt after the numbered answers of a question at the terminal</extracomment>
        <translation>? </translation>
    </message>
    <message>
        <source>answered &quot;%1&quot; (use --yes to answer &quot;%2&quot;)</source>
        <translation>automatisch „%1“ geantwortet (mit --yes lautet die Antwort „%2“)</translation>
    </message>
</context>
<context>
    <name>DecodeDeviceIdCommand</name>
    <message>
        <source>decode-device-id needs one device ID, e.g. &apos;MFG:Acme;MDL:Photo 1;&apos;</source>
        <translation>decode-device-id erwartet eine Geräte-ID, z. B. &apos;MFG:Acme;MDL:Photo 1;&apos;</translation>
    </message>
    <message>
        <source>cannot decode the device ID</source>
        <translation>die Geräte-ID kann nicht dekodiert werden</translation>
    </message>
</context>
<context>
    <name>DesktopNotifications</name>
    <message>
        <source>Show Desktop Notifications</source>
        <translation>Desktop-Benachrichtigungen anzeigen</translation>
    </message>
    <message>
        <source>Tell through the desktop when a printer needs attention or an update ends while this window is not in front.</source>
        <translation>Über den Desktop benachrichtigen, wenn ein Drucker Aufmerksamkeit braucht oder ein Update endet, während dieses Fenster nicht im Vordergrund ist.</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Show Window</source>
        <translation>Fenster anzeigen</translation>
    </message>
</context>
<context>
    <name>KvxFirmwareUpdate</name>
    <message>
        <source>-- Warning --

Are you certain you want to update the firmware?</source>
        <translation>-- Warnung --

Möchten Sie die Firmware wirklich aktualisieren?</translation>
    </message>
    <message>
        <source>The printer may be permanently damaged if it is unplugged or loses power during the update process.</source>
        <translation>Der Drucker kann dauerhaft beschädigt werden, wenn er während des Updates ausgesteckt wird oder die Stromversorgung verliert.</translation>
    </message>
    <message>
        <source>-- File corruption --

There is a problem with the firmware files.</source>
        <translation>-- Beschädigte Dateien --

Mit den Firmware-Dateien stimmt etwas nicht.</translation>
    </message>
    <message>
        <source>Contact customer support.</source>
        <translation>Wenden Sie sich an den Kundendienst.</translation>
    </message>
    <message>
        <source>Firmware update was successful!</source>
        <translation>Das Firmware-Update war erfolgreich!</translation>
    </message>
    <message>
        <source>There was a problem with the firmware update!</source>
        <translation>Beim Firmware-Update ist ein Problem aufgetreten!</translation>
    </message>
</context>
<context>
    <name>KvxModels</name>
    <message>
        <source>unknown model &quot;%1&quot;</source>
        <translation>unbekanntes Modell „%1“</translation>
    </message>
    <message>
        <source>no model named</source>
        <extracomment>the --models option named no model</extracomment>
        <translation>kein Modell angegeben</translation>
    </message>
</context>
<context>
    <name>KvxPackageReport</name>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>model: %1</source>
        <translation>Modell: %1</translation>
    </message>
    <message>
        <source>no firmware package for this model</source>
        <translation>kein Firmware-Paket für dieses Modell</translation>
    </message>
    <message>
        <source>file %1: missing</source>
        <translation>Datei %1: fehlt</translation>
    </message>
    <message>
        <source>file %1: changed while it was read, %2</source>
        <translation>Datei %1: hat sich beim Lesen geändert, %2</translation>
    </message>
    <message>
        <source>file %1: too large (over %2 bytes), %3</source>
        <translation>Datei %1: zu groß (über %2 Bytes), %3</translation>
    </message>
    <message>
        <source>file %1: %2 bytes, hmac %3, %4</source>
        <translation>Datei %1: %2 Bytes, HMAC %3, %4</translation>
    </message>
    <message>
        <source>complete: %1</source>
        <translation>vollständig: %1</translation>
    </message>
    <message>
        <source>firmware image S-record check: passed</source>
        <translation>S-Record-Prüfung des Firmware-Images: bestanden</translation>
    </message>
    <message>
        <source>firmware image S-record check: failed: %1</source>
        <translation>S-Record-Prüfung des Firmware-Images: fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>300 table version payload: %1</source>
        <translation>Versions-Payload der Tabelle 300: %1</translation>
    </message>
    <message>
        <source>600 table version payload: %1</source>
        <translation>Versions-Payload der Tabelle 600: %1</translation>
    </message>
    <message>
        <source>firmware blob: %1 bytes</source>
        <translation>Firmware-Blob: %1 Bytes</translation>
    </message>
    <message>
        <source>300 table blob: %1 bytes, checksum %2</source>
        <translation>Blob der Tabelle 300: %1 Bytes, Prüfsumme %2</translation>
    </message>
    <message>
        <source>600 table blob: %1 bytes, checksum %2</source>
        <translation>Blob der Tabelle 600: %1 Bytes, Prüfsumme %2</translation>
    </message>
    <message>
        <source>result: ok</source>
        <extracomment>the last line of the package report: whether the package passes</extracomment>
        <translation>Ergebnis: ok</translation>
    </message>
    <message>
        <source>result: failed</source>
        <translation>Ergebnis: fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>KvxPrinter</name>
    <message>
        <source>Please power-cycle this printer now to complete the process!</source>
        <translation>Bitte schalten Sie diesen Drucker jetzt aus und wieder ein, um den Vorgang abzuschließen!</translation>
    </message>
    <message>
        <source>The Selected printer is unavailable (busy)!</source>
        <translation>Der ausgewählte Drucker ist nicht verfügbar (belegt)!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>the button that leaves the firmware update&apos;s warning without updating</extracomment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Update Firmware to %1</source>
        <extracomment>the button that confirms the firmware update; %1 is the new firmware version</extracomment>
        <translation>Firmware auf %1 aktualisieren</translation>
    </message>
    <message>
        <source>the printer is back; reading its firmware version</source>
        <translation>der Drucker ist zurück; seine Firmware-Version wird gelesen</translation>
    </message>
    <message>
        <source>The printer could not be opened; the image was not sent.</source>
        <translation>Der Drucker konnte nicht geöffnet werden; das Image wurde nicht gesendet.</translation>
    </message>
    <message>
        <source>The printer could not be opened for the color tables.</source>
        <translation>Der Drucker konnte für die Farbtabellen nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The printer was disconnected while the color table clear command was written.</source>
        <translation>Der Drucker wurde getrennt, während der Befehl zum Löschen der Farbtabellen geschrieben wurde.</translation>
    </message>
    <message>
        <source>Writing the color table clear command failed (%1).</source>
        <translation>Das Schreiben des Befehls zum Löschen der Farbtabellen ist fehlgeschlagen (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table version 300 was written.</source>
        <translation>Der Drucker wurde getrennt, während die Version der Farbtabelle 300 geschrieben wurde.</translation>
    </message>
    <message>
        <source>Writing color table version 300 failed (%1).</source>
        <translation>Das Schreiben der Version der Farbtabelle 300 ist fehlgeschlagen (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table 300 was written.</source>
        <translation>Der Drucker wurde getrennt, während die Farbtabelle 300 geschrieben wurde.</translation>
    </message>
    <message>
        <source>Writing color table 300 failed (%1).</source>
        <translation>Das Schreiben der Farbtabelle 300 ist fehlgeschlagen (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table version 600 was written.</source>
        <translation>Der Drucker wurde getrennt, während die Version der Farbtabelle 600 geschrieben wurde.</translation>
    </message>
    <message>
        <source>Writing color table version 600 failed (%1).</source>
        <translation>Das Schreiben der Version der Farbtabelle 600 ist fehlgeschlagen (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table 600 was written.</source>
        <translation>Der Drucker wurde getrennt, während die Farbtabelle 600 geschrieben wurde.</translation>
    </message>
    <message>
        <source>Writing color table 600 failed (%1).</source>
        <translation>Das Schreiben der Farbtabelle 600 ist fehlgeschlagen (%1).</translation>
    </message>
</context>
<context>
    <name>KvxProtocolError</name>
    <message>
        <source>Internal error L%1</source>
        <extracomment>a notice of an error in the exchange with a printer; %1 is its number</extracomment>
        <translation>Interner Fehler L%1</translation>
    </message>
    <message>
        <source>Communication error</source>
        <extracomment>a notice: a command could not be sent to the printer</extracomment>
        <translation>Kommunikationsfehler</translation>
    </message>
</context>
<context>
    <name>KvxStatus</name>
    <message>
        <source>Idle</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Druckt</translation>
    </message>
    <message>
        <source>Head cool down cycle</source>
        <translation>Kopf kühlt ab</translation>
    </message>
    <message>
        <source>Motor cool down cycle</source>
        <translation>Motor kühlt ab</translation>
    </message>
    <message>
        <source>Cover Open</source>
        <translation>Abdeckung offen</translation>
    </message>
    <message>
        <source>Scrap Box Missing</source>
        <translation>Abfallbehälter fehlt</translation>
    </message>
    <message>
        <source>Paper End</source>
        <translation>Papier leer</translation>
    </message>
    <message>
        <source>Ribbon End</source>
        <translation>Farbband leer</translation>
    </message>
    <message>
        <source>Paper Jam</source>
        <translation>Papierstau</translation>
    </message>
    <message>
        <source>Ribbon Error</source>
        <translation>Farbbandfehler</translation>
    </message>
    <message>
        <source>Wrong Paper</source>
        <translation>Falsches Papier</translation>
    </message>
    <message>
        <source>Bad Data</source>
        <translation>Datenfehler</translation>
    </message>
    <message>
        <source>Head Voltage Error</source>
        <translation>Kopfspannungsfehler</translation>
    </message>
    <message>
        <source>Head Position Error</source>
        <translation>Kopfpositionsfehler</translation>
    </message>
    <message>
        <source>Power supply Error</source>
        <translation>Netzteilfehler</translation>
    </message>
    <message>
        <source>Cutter Error</source>
        <translation>Schneidefehler</translation>
    </message>
    <message>
        <source>Pinch Roller Error</source>
        <translation>Andruckrollenfehler</translation>
    </message>
    <message>
        <source>Head Temp High Error</source>
        <translation>Kopf überhitzt</translation>
    </message>
    <message>
        <source>Media Temp Error</source>
        <translation>Medientemperaturfehler</translation>
    </message>
    <message>
        <source>Motor Temp Error</source>
        <translation>Motortemperaturfehler</translation>
    </message>
    <message>
        <source>Ribbon Tension Error</source>
        <translation>Farbbandspannungsfehler</translation>
    </message>
    <message>
        <source>RFID Module Error</source>
        <translation>RFID-Modulfehler</translation>
    </message>
    <message>
        <source>System Fail Error</source>
        <translation>Systemfehler</translation>
    </message>
    <message>
        <source>Firmware Update Mode</source>
        <translation>Firmware-Update-Modus</translation>
    </message>
    <message>
        <source>Unknown Status</source>
        <translation>Unbekannter Status</translation>
    </message>
</context>
<context>
    <name>KvxUpdateOperation</name>
    <message>
        <source>checking the package</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>Prüfen des Pakets</translation>
    </message>
    <message>
        <source>waiting for Idle</source>
        <extracomment>a stage of the firmware update: the printer must report its status Idle</extracomment>
        <translation>Warten auf „Bereit“</translation>
    </message>
    <message>
        <source>entering update mode</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>Wechsel in den Update-Modus</translation>
    </message>
    <message>
        <source>waiting for the loader</source>
        <extracomment>a stage of the firmware update: the printer restarts into its firmware loader</extracomment>
        <translation>Warten auf den Loader</translation>
    </message>
    <message>
        <source>uploading firmware</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>Hochladen der Firmware</translation>
    </message>
    <message>
        <source>waiting for the restart</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>Warten auf den Neustart</translation>
    </message>
    <message>
        <source>updating color tables</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>Aktualisieren der Farbtabellen</translation>
    </message>
    <message>
        <source>confirming</source>
        <extracomment>a stage of the firmware update: the printer&apos;s answers are checked</extracomment>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>succeeded</source>
        <extracomment>the firmware update&apos;s last stage when it ended well</extracomment>
        <translation>erfolgreich</translation>
    </message>
    <message>
        <source>failed</source>
        <extracomment>the firmware update&apos;s last stage when it ended badly</extracomment>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>The update can no longer be stopped: the printer has been told to update, and stopping now could leave it unusable. Keep it connected and powered until the update ends.</source>
        <translation>Das Update kann nicht mehr abgebrochen werden: Der Drucker hat den Update-Befehl bereits erhalten, und ein Abbruch könnte ihn jetzt unbrauchbar machen. Lassen Sie ihn angeschlossen und eingeschaltet, bis das Update endet.</translation>
    </message>
    <message>
        <source>The update cannot be recorded, so it could not be resumed if it were cut short (%1). Nothing was sent; make the directory writable and try again.</source>
        <translation>Das Update kann nicht protokolliert werden und ließe sich daher nach einer Unterbrechung nicht fortsetzen (%1). Es wurde nichts gesendet; machen Sie das Verzeichnis beschreibbar und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>the printer left before it answered</source>
        <translation>der Drucker wurde getrennt, bevor er antwortete</translation>
    </message>
    <message>
        <source>the printer came back on its old firmware %1; the update starts again only when a person confirms it</source>
        <translation>der Drucker kam mit seiner alten Firmware %1 zurück; das Update beginnt erst wieder, wenn es jemand bestätigt</translation>
    </message>
    <message>
        <source>The printer could not be opened; nothing was sent.</source>
        <translation>Der Drucker konnte nicht geöffnet werden; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The color tables of the package are missing.</source>
        <translation>Die Farbtabellen des Pakets fehlen.</translation>
    </message>
    <message>
        <source>there is a problem with the firmware files</source>
        <translation>mit den Firmware-Dateien stimmt etwas nicht</translation>
    </message>
    <message>
        <source>none</source>
        <extracomment>no firmware package</extracomment>
        <translation>keines</translation>
    </message>
    <message>
        <source>The firmware package changed while the update ran (it began with %1, it is now %2). Put back the package it began with and resume the update.</source>
        <translation>Das Firmware-Paket hat sich während des Updates geändert (zu Beginn %1, jetzt %2). Stellen Sie das ursprüngliche Paket wieder her und setzen Sie das Update fort.</translation>
    </message>
    <message>
        <source>Firmware version updated from %1 to %2</source>
        <translation>Firmware-Version von %1 auf %2 aktualisiert</translation>
    </message>
    <message>
        <source>Finish</source>
        <extracomment>the button that closes the sheet of a firmware update that ended well</extracomment>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Previous firmware version: %1 current version: %2</source>
        <translation>Vorherige Firmware-Version: %1 aktuelle Version: %2</translation>
    </message>
    <message>
        <source>Ok</source>
        <extracomment>the button that closes the sheet of a firmware update that failed</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>the button that closes the sheet of a firmware package that cannot be used</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>a stage of the firmware update and why the update ended in it</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Another program&apos;s firmware update is writing the update journal (%1). Nothing was sent; try again when that update has ended.</source>
        <translation>Das Firmware-Update eines anderen Programms schreibt gerade das Update-Journal (%1). Es wurde nichts gesendet; versuchen Sie es erneut, wenn jenes Update beendet ist.</translation>
    </message>
    <message>
        <source>The color tables were written; the firmware was already %1.</source>
        <translation>Die Farbtabellen wurden geschrieben; die Firmware war bereits %1.</translation>
    </message>
</context>
<context>
    <name>KvxUpdateOperations</name>
    <message>
        <source>no printer</source>
        <translation>kein Drucker</translation>
    </message>
    <message>
        <source>an update of this printer is running</source>
        <translation>ein Update dieses Druckers läuft</translation>
    </message>
    <message>
        <source>no interrupted firmware update was found for %1; nothing was sent</source>
        <translation>für %1 wurde kein unterbrochenes Firmware-Update gefunden; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <extracomment>the model of a printer that did not tell it</extracomment>
        <translation>(unbekannt)</translation>
    </message>
    <message>
        <source>there is no firmware package for the model %1 of this printer, so its update cannot be finished here; nothing was sent</source>
        <translation>für das Modell %1 dieses Druckers gibt es kein Firmware-Paket, daher kann sein Update hier nicht abgeschlossen werden; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>Update interrupted at stage %1 of 3</source>
        <translation>Update in Phase %1 von 3 unterbrochen</translation>
    </message>
</context>
<context>
    <name>Kvxctl</name>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>unbekannter Befehl „%1“</translation>
    </message>
    <message>
        <source>--models: %1</source>
        <translation>--models: %1</translation>
    </message>
    <message>
        <source>cannot write to standard output (%1): what it shows is incomplete</source>
        <translation>Standardausgabe kann nicht geschrieben werden (%1): was sie zeigt, ist unvollständig</translation>
    </message>
</context>
<context>
    <name>KvxctlOptions</name>
    <message>
        <source>list index (default 0), keyUSBdevice, or USB serial number</source>
        <translation>Listenindex (Standard 0), keyUSBdevice oder USB-Seriennummer</translation>
    </message>
    <message>
        <source>machine-readable output on stdout</source>
        <translation>maschinenlesbare Ausgabe auf stdout</translation>
    </message>
    <message>
        <source>bound on waiting (default 30; update-firmware 900)</source>
        <translation>Obergrenze für Wartezeiten (Standard 30; update-firmware 900)</translation>
    </message>
    <message>
        <source>confirm the firmware update</source>
        <translation>das Firmware-Update bestätigen</translation>
    </message>
    <message>
        <source>update-firmware: continue an interrupted update (journal or update mode)</source>
        <translation>update-firmware: ein unterbrochenes Update fortsetzen (Journal oder Update-Modus)</translation>
    </message>
    <message>
        <source>update-firmware: do nothing when the printer already has the package&apos;s
firmware and color tables</source>
        <translation>update-firmware: nichts tun, wenn der Drucker bereits die Firmware und
Farbtabellen des Pakets hat</translation>
    </message>
    <message>
        <source>watch: keep DIR/kvx_printers.prom current for node_exporter</source>
        <translation>watch: DIR/kvx_printers.prom für node_exporter aktuell halten</translation>
    </message>
    <message>
        <source>stderr shows INFO lines (-v) or the whole log (-vv); without it,
only warnings and errors</source>
        <translation>stderr zeigt INFO-Zeilen (-v) oder das ganze Log (-vv); ohne die Option
nur Warnungen und Fehler</translation>
    </message>
    <message>
        <source>wait until attached printers are probed, print them</source>
        <translation>warten, bis angeschlossene Drucker abgefragt sind, und sie ausgeben</translation>
    </message>
    <message>
        <source>print arrivals, removals and value changes until interrupted</source>
        <translation>neue und entfernte Drucker sowie Wertänderungen ausgeben, bis zum Abbruch</translation>
    </message>
    <message>
        <source>print the printers&apos; state in the Prometheus text format</source>
        <translation>den Zustand der Drucker im Prometheus-Textformat ausgeben</translation>
    </message>
    <message>
        <source>update the firmware and color tables of a printer</source>
        <translation>Firmware und Farbtabellen eines Druckers aktualisieren</translation>
    </message>
    <message>
        <source>reset a media counter</source>
        <translation>einen Medienzähler zurücksetzen</translation>
    </message>
    <message>
        <source>switch the printer&apos;s unique USB serial number</source>
        <translation>die eindeutige USB-Seriennummer des Druckers ein- oder ausschalten</translation>
    </message>
    <message>
        <source>check a model&apos;s firmware package without a printer</source>
        <translation>das Firmware-Paket eines Modells ohne Drucker prüfen</translation>
    </message>
    <message>
        <source>decode an IEEE 1284 device ID</source>
        <translation>eine IEEE-1284-Geräte-ID dekodieren</translation>
    </message>
    <message>
        <source>write a .tar.gz to send to support: log, printers, update journal,
models.conf, versions, the last USB capture</source>
        <translation>ein .tar.gz für den Support schreiben: Log, Drucker, Update-Journal,
models.conf, Versionen, den letzten USB-Mitschnitt</translation>
    </message>
    <message>
        <source>a USB capture to Wireshark&apos;s usbmon pcap, or such a pcap to a capture</source>
        <translation>einen USB-Mitschnitt in Wiresharks usbmon-pcap umwandeln oder ein solches pcap in einen Mitschnitt</translation>
    </message>
    <message>
        <source>print the version</source>
        <translation>die Version ausgeben</translation>
    </message>
    <message>
        <source>options:</source>
        <extracomment>a heading of kvxctl --help</extracomment>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>commands:</source>
        <extracomment>a heading of kvxctl --help</extracomment>
        <translation>Befehle:</translation>
    </message>
    <message>
        <source>exit status: 0 ok, 1 operation failed, 2 usage error, 3 no such printer</source>
        <translation>Exit-Status: 0 ok, 1 Vorgang fehlgeschlagen, 2 Aufruffehler, 3 Drucker nicht gefunden</translation>
    </message>
    <message>
        <source>--timeout needs a positive number of seconds, not &quot;%1&quot;</source>
        <translation>--timeout erwartet eine positive Anzahl Sekunden, nicht „%1“</translation>
    </message>
    <message>
        <source>--textfile needs a directory</source>
        <translation>--textfile erwartet ein Verzeichnis</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>--textfile is only for watch</source>
        <translation>--textfile gilt nur für watch</translation>
    </message>
    <message>
        <source>%1 is only for update-firmware</source>
        <translation>%1 gilt nur für update-firmware</translation>
    </message>
    <message>
        <source>--if-needed and --resume cannot be combined: a resume always finishes what was begun</source>
        <translation>--if-needed und --resume können nicht kombiniert werden: Ein Fortsetzen schließt immer das Begonnene ab</translation>
    </message>
    <message>
        <source>--poll is only for watch and metrics</source>
        <translation>--poll gilt nur für watch und metrics</translation>
    </message>
</context>
<context>
    <name>LibusbBus</name>
    <message>
        <source>No USB bus is available: %1.</source>
        <translation>Kein USB-Bus verfügbar: %1.</translation>
    </message>
    <message>
        <source>No USB bus is available on this computer.</source>
        <translation>Auf diesem Computer ist kein USB-Bus verfügbar.</translation>
    </message>
    <message>
        <source>No permission to open the USB printer %1. %2</source>
        <translation>Keine Berechtigung, den USB-Drucker %1 zu öffnen. %2</translation>
    </message>
    <message>
        <source>To use the printer without root, install the udev rule 60-kvx-printer-utility.rules (cmake --install puts it in /lib/udev/rules.d; then run &apos;udevadm control --reload&apos; and re-plug the printer), or add your user to the &apos;lp&apos; group and log in again.</source>
        <translation>Um den Drucker ohne Root-Rechte zu nutzen, installieren Sie die udev-Regel 60-kvx-printer-utility.rules (cmake --install legt sie in /lib/udev/rules.d ab; führen Sie danach &apos;udevadm control --reload&apos; aus und stecken Sie den Drucker neu ein) oder fügen Sie Ihren Benutzer der Gruppe &apos;lp&apos; hinzu und melden Sie sich neu an.</translation>
    </message>
</context>
<context>
    <name>ListCommand</name>
    <message>
        <source>KEY</source>
        <extracomment>a column header of kvxctl list: the printer&apos;s USB key</extracomment>
        <translation>SCHLÜSSEL</translation>
    </message>
    <message>
        <source>MANUFACTURER</source>
        <translation>HERSTELLER</translation>
    </message>
    <message>
        <source>MODEL</source>
        <translation>MODELL</translation>
    </message>
    <message>
        <source>USB SERIAL</source>
        <translation>USB-SERIENNR.</translation>
    </message>
    <message>
        <source>STATUS</source>
        <extracomment>a column header of kvxctl list: the state of the printer&apos;s USB interface</extracomment>
        <translation>STATUS</translation>
    </message>
    <message>
        <source>PRINTER STATUS</source>
        <translation>DRUCKERSTATUS</translation>
    </message>
    <message>
        <source>FIRMWARE</source>
        <translation>FIRMWARE</translation>
    </message>
    <message>
        <source>SERIAL NUMBER</source>
        <translation>SERIENNUMMER</translation>
    </message>
    <message>
        <source>COLOR TABLE</source>
        <translation>FARBTABELLE</translation>
    </message>
    <message>
        <source>CHECKSUM</source>
        <extracomment>a column header of kvxctl list: the color table&apos;s checksum</extracomment>
        <translation>PRÜFSUMME</translation>
    </message>
    <message>
        <source>LIFETIME</source>
        <extracomment>a column header of kvxctl list: the printer&apos;s lifetime print counter</extracomment>
        <translation>GESAMTZÄHLER</translation>
    </message>
    <message>
        <source>USB SN</source>
        <extracomment>a column header of kvxctl list: whether the printer reports its USB serial number</extracomment>
        <translation>USB-SN</translation>
    </message>
    <message>
        <source>list takes no arguments</source>
        <translation>list erwartet keine Argumente</translation>
    </message>
    <message>
        <source>the simulated %1 printers are not listed: this run drives only %2. Name the models to drive with --models, e.g. --models %3</source>
        <translation>die simulierten %1-Drucker werden nicht aufgeführt: Dieser Lauf steuert nur %2. Geben Sie die zu steuernden Modelle mit --models an, z. B. --models %3</translation>
    </message>
    <message>
        <source>No printers found.</source>
        <translation>Keine Drucker gefunden.</translation>
    </message>
    <message>
        <source>UPDATE</source>
        <extracomment>a column header of kvxctl list: an interrupted firmware update</extracomment>
        <translation>UPDATE</translation>
    </message>
    <message>
        <source>interrupted at stage %1 of 3</source>
        <translation>unterbrochen in Phase %1 von 3</translation>
    </message>
    <message>
        <source>timed out after %1 s waiting for the printers to answer; the list shows what was known by then</source>
        <translation>Zeitüberschreitung nach %1 s beim Warten auf die Antwort der Drucker; die Liste zeigt den bis dahin bekannten Stand</translation>
    </message>
    <message>
        <source>yes</source>
        <extracomment>kvxctl list&apos;s USB SN column: the printer reports its USB serial number</extracomment>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Printers</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>The attached printers. The first one is the selected one; the menu key opens the commands of the printer the keyboard is on.</source>
        <translation>Die angeschlossenen Drucker. Der erste ist der ausgewählte; die Menütaste öffnet die Befehle des Druckers, auf dem der Tastaturfokus liegt.</translation>
    </message>
    <message>
        <source>Selected printer</source>
        <translation>Ausgewählter Drucker</translation>
    </message>
    <message>
        <source>Emulated printers on a simulated USB bus</source>
        <translation>Emulierte Drucker an einem simulierten USB-Bus</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Printer</source>
        <translation>D&amp;rucker</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Printer</source>
        <extracomment>The name of the toolbar with the printer&apos;s commands.</extracomment>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation>Zähler zurücksetzen</translation>
    </message>
    <message>
        <source>Set one of the printer&apos;s media counters back to zero.</source>
        <translation>Einen der Medienzähler des Druckers auf null setzen.</translation>
    </message>
    <message>
        <source>No printer attached</source>
        <translation>Kein Drucker angeschlossen</translation>
    </message>
    <message>
        <source>Connect a KVX photo printer to this computer with a USB cable and switch it on. It appears here by itself within a few seconds.

If it does not, check the cable and make sure no other program holds the printer. This installation drives these models: %1.</source>
        <translation>Schließen Sie einen KVX-Fotodrucker mit einem USB-Kabel an diesen Computer an und schalten Sie ihn ein. Er erscheint nach wenigen Sekunden von selbst hier.

Falls nicht, prüfen Sie das Kabel und stellen Sie sicher, dass kein anderes Programm den Drucker belegt. Diese Installation unterstützt folgende Modelle: %1.</translation>
    </message>
    <message>
        <source>%1 is restarting</source>
        <translation>%1 startet neu</translation>
    </message>
    <message>
        <source>The printer</source>
        <translation>Der Drucker</translation>
    </message>
    <message>
        <source>Not while a firmware update is working on this printer: it is restarting.</source>
        <translation>Nicht möglich, während ein Firmware-Update auf diesem Drucker läuft: Er startet gerade neu.</translation>
    </message>
    <message>
        <source>1 printer attached</source>
        <translation>1 Drucker angeschlossen</translation>
    </message>
    <message>
        <source>Details of %1</source>
        <translation>Details zu %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Commands of %1</source>
        <translation>Befehle für %1</translation>
    </message>
    <message numerus="yes">
        <source>%n printers attached</source>
        <translation>
            <numerusform>%n Drucker angeschlossen</numerusform>
            <numerusform>%n Drucker angeschlossen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — Details</source>
        <extracomment>The title of a printer&apos;s details window; %1 names the printer.</extracomment>
        <translation>%1 — Details</translation>
    </message>
    <message>
        <source>%1:</source>
        <extracomment>at the toolbar&apos;s start: the printer its commands act on, &quot;QX10, serial number QX10-000001&quot;</extracomment>
        <translation>%1:</translation>
    </message>
    <message>
        <source>No printer selected</source>
        <translation>Kein Drucker ausgewählt</translation>
    </message>
    <message>
        <source>The commands act on %1</source>
        <translation>Die Befehle wirken auf %1</translation>
    </message>
    <message>
        <source>The toolbar&apos;s and the Printer menu&apos;s commands act on %1, the selected printer. To act on another printer, open its row&apos;s menu (right click or the menu key).</source>
        <translation>Die Befehle der Symbolleiste und des Menüs „Drucker“ wirken auf %1, den ausgewählten Drucker. Um einen anderen Drucker zu bedienen, öffnen Sie das Menü seiner Zeile (Rechtsklick oder Menütaste).</translation>
    </message>
    <message>
        <source>● Recording USB traffic</source>
        <extracomment>the status bar while the USB traffic is recorded (the capture holds serial numbers)</extracomment>
        <translation>● USB-Verkehr wird aufgezeichnet</translation>
    </message>
    <message>
        <source>Recording into %1</source>
        <translation>Aufzeichnung in %1</translation>
    </message>
    <message>
        <source>Recording USB traffic into %1</source>
        <translation>USB-Verkehr wird in %1 aufgezeichnet</translation>
    </message>
</context>
<context>
    <name>MaintenanceCommands</name>
    <message>
        <source>Reset counter %1 of %2?</source>
        <extracomment>%1 is the counter&apos;s letter (A, B or M), %2 the printer.</extracomment>
        <translation>Zähler %1 von %2 zurücksetzen?</translation>
    </message>
    <message>
        <source>Switch USB serial-number reporting on for %1?</source>
        <translation>Meldung der USB-Seriennummer für %1 einschalten?</translation>
    </message>
    <message>
        <source>Switch USB serial-number reporting off for %1?</source>
        <translation>Meldung der USB-Seriennummer für %1 ausschalten?</translation>
    </message>
    <message>
        <source>The printer&apos;s media counter %1 goes back to zero. This cannot be undone.</source>
        <translation>Der Medienzähler %1 des Druckers wird auf null gesetzt. Dies kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Reset Counter %1</source>
        <translation>Zähler %1 zurücksetzen</translation>
    </message>
    <message>
        <source>Counter %1 of %2 was reset.</source>
        <translation>Zähler %1 von %2 wurde zurückgesetzt.</translation>
    </message>
    <message>
        <source>Counter %1 of %2 was not reset.</source>
        <translation>Zähler %1 von %2 wurde nicht zurückgesetzt.</translation>
    </message>
    <message>
        <source>The printer did not take the command. Check its cable and try again.</source>
        <translation>Der Drucker hat den Befehl nicht angenommen. Prüfen Sie das Kabel und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The printer reports a unique USB serial number once it has been switched off and on again, so identical printers can be told apart. The print queues of this model are deleted; add the printer to the print system again afterwards.</source>
        <translation>Sobald der Drucker aus- und wieder eingeschaltet wurde, meldet er eine eindeutige USB-Seriennummer, sodass sich baugleiche Drucker unterscheiden lassen. Die Druckwarteschlangen dieses Modells werden gelöscht; richten Sie den Drucker danach erneut im Drucksystem ein.</translation>
    </message>
    <message>
        <source>The printer stops reporting a USB serial number once it has been switched off and on again. The print queues of this model are deleted; add the printer to the print system again afterwards.</source>
        <translation>Sobald der Drucker aus- und wieder eingeschaltet wurde, meldet er keine USB-Seriennummer mehr. Die Druckwarteschlangen dieses Modells werden gelöscht; richten Sie den Drucker danach erneut im Drucksystem ein.</translation>
    </message>
    <message>
        <source>Switch On</source>
        <extracomment>A button: switches the printer&apos;s USB serial-number reporting on.</extracomment>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Switch Off</source>
        <extracomment>A button: switches the printer&apos;s USB serial-number reporting off.</extracomment>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was switched on.</source>
        <translation>Die Meldung der USB-Seriennummer von %1 wurde eingeschaltet.</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was switched off.</source>
        <translation>Die Meldung der USB-Seriennummer von %1 wurde ausgeschaltet.</translation>
    </message>
    <message>
        <source>It takes effect when the printer is switched off and on again.</source>
        <translation>Die Änderung wird wirksam, wenn der Drucker aus- und wieder eingeschaltet wird.</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was not switched.</source>
        <translation>Die Meldung der USB-Seriennummer von %1 wurde nicht umgeschaltet.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>the print queues of the printer were not cleaned up in time; delete its old queues by hand (lpstat -v, lpadmin -x)</source>
        <translation>die Druckwarteschlangen des Druckers wurden nicht rechtzeitig bereinigt; löschen Sie seine alten Warteschlangen von Hand (lpstat -v, lpadmin -x)</translation>
    </message>
    <message>
        <source>some print queues of the printer could not be deleted (see the log above); delete them by hand (lpstat -v, lpadmin -x)</source>
        <translation>einige Druckwarteschlangen des Druckers konnten nicht gelöscht werden (siehe Log oben); löschen Sie sie von Hand (lpstat -v, lpadmin -x)</translation>
    </message>
    <message>
        <source>timed out waiting for the printers to answer</source>
        <translation>Zeitüberschreitung beim Warten auf die Antwort der Drucker</translation>
    </message>
    <message>
        <source>no such printer: (none attached)</source>
        <translation>Drucker nicht gefunden: (keiner angeschlossen)</translation>
    </message>
    <message>
        <source>no such printer: %1</source>
        <translation>Drucker nicht gefunden: %1</translation>
    </message>
    <message>
        <source>reset-counter takes one counter: A, B or M</source>
        <translation>reset-counter erwartet einen Zähler: A, B oder M</translation>
    </message>
    <message>
        <source>counter %1 of %2 reset</source>
        <translation>Zähler %1 von %2 zurückgesetzt</translation>
    </message>
    <message>
        <source>the printer is busy; nothing was sent</source>
        <translation>der Drucker ist belegt; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>timed out waiting for the printer</source>
        <translation>Zeitüberschreitung beim Warten auf den Drucker</translation>
    </message>
    <message>
        <source>the counter reset could not be sent</source>
        <translation>das Zurücksetzen des Zählers konnte nicht gesendet werden</translation>
    </message>
    <message>
        <source>usb-serial takes on or off</source>
        <translation>usb-serial erwartet on oder off</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 is already on</source>
        <translation>Meldung der USB-Seriennummer von %1 ist bereits eingeschaltet</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 is already off</source>
        <translation>Meldung der USB-Seriennummer von %1 ist bereits ausgeschaltet</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 switched on</source>
        <translation>Meldung der USB-Seriennummer von %1 eingeschaltet</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 switched off</source>
        <translation>Meldung der USB-Seriennummer von %1 ausgeschaltet</translation>
    </message>
    <message>
        <source>the printer did not confirm the new setting</source>
        <translation>der Drucker hat die neue Einstellung nicht bestätigt</translation>
    </message>
    <message>
        <source>Some print queues of %1 could not be deleted.</source>
        <translation>Einige Druckwarteschlangen von %1 konnten nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Delete them in the print system&apos;s settings (or with lpstat -v and lpadmin -x); the log names them. Then add the printer again.</source>
        <translation>Löschen Sie sie in den Einstellungen des Drucksystems (oder mit lpstat -v und lpadmin -x); das Protokoll nennt sie. Fügen Sie den Drucker danach wieder hinzu.</translation>
    </message>
</context>
<context>
    <name>MetricsCommand</name>
    <message>
        <source>metrics takes no arguments</source>
        <translation>metrics erwartet keine Argumente</translation>
    </message>
    <message>
        <source>metrics prints the Prometheus text format; --json does not apply</source>
        <translation>metrics gibt das Prometheus-Textformat aus; --json ist hier nicht anwendbar</translation>
    </message>
    <message>
        <source>timed out after %1 s waiting for the printers to answer; the metrics show what was known by then</source>
        <translation>Zeitüberschreitung nach %1 s beim Warten auf die Antwort der Drucker; die Metriken zeigen den bis dahin bekannten Stand</translation>
    </message>
</context>
<context>
    <name>PrinterActions</name>
    <message>
        <source>&amp;Update Firmware…</source>
        <translation>&amp;Firmware aktualisieren…</translation>
    </message>
    <message>
        <source>Update the printer&apos;s firmware and color tables. The printer restarts twice.</source>
        <translation>Firmware und Farbtabellen des Druckers aktualisieren. Der Drucker startet dabei zweimal neu.</translation>
    </message>
    <message>
        <source>Reset Counter &amp;A</source>
        <translation>Zähler &amp;A zurücksetzen</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter A back to zero.</source>
        <translation>Medienzähler A des Druckers auf null setzen.</translation>
    </message>
    <message>
        <source>Reset Counter &amp;B</source>
        <translation>Zähler &amp;B zurücksetzen</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter B back to zero.</source>
        <translation>Medienzähler B des Druckers auf null setzen.</translation>
    </message>
    <message>
        <source>Reset Counter &amp;M</source>
        <translation>Zähler &amp;M zurücksetzen</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter M back to zero.</source>
        <translation>Medienzähler M des Druckers auf null setzen.</translation>
    </message>
    <message>
        <source>Report USB &amp;Serial Number</source>
        <translation>USB-&amp;Seriennummer melden</translation>
    </message>
    <message>
        <source>Lets the computer tell identical printers apart. The printer takes the change after it is switched off and on again.</source>
        <translation>Damit kann der Computer baugleiche Drucker unterscheiden. Die Änderung wird wirksam, nachdem der Drucker aus- und wieder eingeschaltet wurde.</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>A&amp;ktualisieren</translation>
    </message>
    <message>
        <source>Read the printer&apos;s status and information again.</source>
        <translation>Status und Informationen des Druckers erneut lesen.</translation>
    </message>
    <message>
        <source>Show &amp;Details</source>
        <translation>&amp;Details anzeigen</translation>
    </message>
    <message>
        <source>Show everything known about this printer in a window of its own.</source>
        <translation>Alles, was über diesen Drucker bekannt ist, in einem eigenen Fenster anzeigen.</translation>
    </message>
    <message>
        <source>Re-&amp;enumerate</source>
        <translation>&amp;Neu verbinden</translation>
    </message>
    <message>
        <source>Make the printer leave the USB bus and come back, as if it were plugged in again.</source>
        <translation>Den Drucker den USB-Bus verlassen und zurückkehren lassen, als wäre er neu eingesteckt worden.</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;About KVX Printer Utility</source>
        <translation>Ü&amp;ber KVX Printer Utility</translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation>Zähler zurücksetzen</translation>
    </message>
    <message>
        <source>No printer is attached. Connect a printer to use this command.</source>
        <translation>Kein Drucker angeschlossen. Schließen Sie einen Drucker an, um diesen Befehl zu verwenden.</translation>
    </message>
    <message>
        <source>Not while a firmware update is working on this printer.</source>
        <translation>Nicht möglich, während ein Firmware-Update auf diesem Drucker läuft.</translation>
    </message>
    <message>
        <source>Firmware updates of %1 are not available: there is no firmware package for this model. A model&apos;s package files (&lt;MODEL&gt;_&lt;version&gt;.fw and its two .cwd color tables) go into one of: %2. &quot;kvxctl verify-package %1&quot; shows what it finds.</source>
        <translation>Firmware-Updates für %1 sind nicht verfügbar: Für dieses Modell gibt es kein Firmware-Paket. Die Paketdateien eines Modells (&lt;MODEL&gt;_&lt;version&gt;.fw und seine zwei .cwd-Farbtabellen) gehören in eines dieser Verzeichnisse: %2. „kvxctl verify-package %1“ zeigt, was es findet.</translation>
    </message>
    <message>
        <source>Firmware updates of %1 are not available: its firmware package is not installed (missing: %2). Put the package files into one of: %3. &quot;kvxctl verify-package %1&quot; shows what it finds.</source>
        <translation>Firmware-Updates für %1 sind nicht verfügbar: Sein Firmware-Paket ist nicht installiert (fehlend: %2). Legen Sie die Paketdateien in eines dieser Verzeichnisse: %3. „kvxctl verify-package %1“ zeigt, was es findet.</translation>
    </message>
    <message>
        <source>%1
Printer: %2</source>
        <extracomment>a command&apos;s tooltip: %1 what it does, %2 the printer it acts on (&quot;QX10, serial number QX10-000001&quot;)</extracomment>
        <translation>%1
Drucker: %2</translation>
    </message>
</context>
<context>
    <name>PrinterAttentionWatch</name>
    <message>
        <source>Close the printer&apos;s cover.</source>
        <translation>Schließen Sie die Abdeckung des Druckers.</translation>
    </message>
    <message>
        <source>Put the scrap box back into the printer.</source>
        <translation>Setzen Sie den Abfallbehälter wieder in den Drucker ein.</translation>
    </message>
    <message>
        <source>Load paper.</source>
        <translation>Legen Sie Papier ein.</translation>
    </message>
    <message>
        <source>Replace the ribbon.</source>
        <translation>Ersetzen Sie das Farbband.</translation>
    </message>
    <message>
        <source>Open the printer and take out the jammed paper.</source>
        <translation>Öffnen Sie den Drucker und entfernen Sie das gestaute Papier.</translation>
    </message>
    <message>
        <source>Take the ribbon out and load it again, or replace it.</source>
        <translation>Nehmen Sie das Farbband heraus und legen Sie es erneut ein, oder ersetzen Sie es.</translation>
    </message>
    <message>
        <source>Load the paper that goes with the ribbon.</source>
        <translation>Legen Sie das zum Farbband passende Papier ein.</translation>
    </message>
    <message>
        <source>Send the print again.</source>
        <translation>Senden Sie den Druckauftrag erneut.</translation>
    </message>
    <message>
        <source>Look at the printer&apos;s panel or its manual, then switch the printer off and on again.</source>
        <translation>Sehen Sie auf dem Bedienfeld des Druckers oder in seinem Handbuch nach und schalten Sie den Drucker dann aus und wieder ein.</translation>
    </message>
    <message>
        <source>Look at the printer&apos;s panel or its manual.</source>
        <translation>Sehen Sie auf dem Bedienfeld des Druckers oder in seinem Handbuch nach.</translation>
    </message>
    <message>
        <source>%1 reports an error</source>
        <translation>%1 meldet einen Fehler</translation>
    </message>
    <message>
        <source>%1 needs attention</source>
        <translation>%1 braucht Aufmerksamkeit</translation>
    </message>
    <message>
        <source>The printer reports “%1”. %2</source>
        <translation>Der Drucker meldet „%1“. %2</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished</source>
        <translation>Das Firmware-Update für %1 ist abgeschlossen</translation>
    </message>
    <message>
        <source>The printer runs its new firmware. There is nothing more to do.</source>
        <translation>Der Drucker läuft mit seiner neuen Firmware. Es ist nichts weiter zu tun.</translation>
    </message>
    <message>
        <source>The firmware update of %1 did not finish</source>
        <translation>Das Firmware-Update für %1 wurde nicht abgeschlossen</translation>
    </message>
    <message>
        <source>Open KVX Printer Utility to resume or retry the update.</source>
        <translation>Öffnen Sie KVX Printer Utility, um das Update fortzusetzen oder erneut zu versuchen.</translation>
    </message>
    <message>
        <source>It stopped while %1.
Open KVX Printer Utility to resume or retry the update.</source>
        <translation>Abgebrochen beim %1.
Öffnen Sie KVX Printer Utility, um das Update fortzusetzen oder erneut zu versuchen.</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished with a warning</source>
        <translation>Das Firmware-Update von %1 ist mit einer Warnung abgeschlossen</translation>
    </message>
    <message>
        <source>The printer runs its new firmware. %1
Print a test photo and check its colors; if they look wrong, update the printer again.</source>
        <translation>Der Drucker läuft mit seiner neuen Firmware. %1
Drucken Sie ein Testfoto und prüfen Sie die Farben; wirken sie falsch, aktualisieren Sie den Drucker erneut.</translation>
    </message>
</context>
<context>
    <name>PrinterDetailView</name>
    <message>
        <source>Printer Commands</source>
        <translation>Druckerbefehle</translation>
    </message>
    <message>
        <source>Update, reset counters, switch USB serial-number reporting, refresh or re-enumerate this printer.</source>
        <translation>Diesen Drucker aktualisieren, Zähler zurücksetzen, USB-Seriennummer-Meldung umschalten, neu lesen oder neu verbinden.</translation>
    </message>
    <message>
        <source>Firmware update under way</source>
        <translation>Firmware-Update läuft</translation>
    </message>
    <message>
        <source>A firmware update is working on this printer. Keep it connected and switched on.</source>
        <translation>Auf diesem Drucker läuft ein Firmware-Update. Lassen Sie ihn angeschlossen und eingeschaltet.</translation>
    </message>
    <message>
        <source>Printer status:</source>
        <translation>Druckerstatus:</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Firmware-Version:</translation>
    </message>
    <message>
        <source>Printer serial number:</source>
        <translation>Seriennummer:</translation>
    </message>
    <message>
        <source>Color table version:</source>
        <translation>Farbtabellenversion:</translation>
    </message>
    <message>
        <source>Color table checksum:</source>
        <translation>Farbtabellen-Prüfsumme:</translation>
    </message>
    <message>
        <source>Lifetime counter:</source>
        <translation>Gesamtzähler:</translation>
    </message>
    <message>
        <source>Report a unique USB serial number</source>
        <translation>Eindeutige USB-Seriennummer melden</translation>
    </message>
    <message>
        <source>USB serial number:</source>
        <translation>USB-Seriennummer:</translation>
    </message>
    <message>
        <source>Held open by this application</source>
        <translation>Von dieser Anwendung belegt</translation>
    </message>
    <message>
        <source>USB interface:</source>
        <translation>USB-Schnittstelle:</translation>
    </message>
    <message>
        <source>This version cannot read this value from the printer.</source>
        <translation>Diese Version kann diesen Wert nicht aus dem Drucker lesen.</translation>
    </message>
    <message>
        <source>No printer selected</source>
        <translation>Kein Drucker ausgewählt</translation>
    </message>
    <message>
        <source>Picture of the %1</source>
        <translation>Bild des %1</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Kein Bild</translation>
    </message>
    <message>
        <source>Unknown model</source>
        <translation>Unbekanntes Modell</translation>
    </message>
    <message>
        <source>Unknown manufacturer</source>
        <translation>Unbekannter Hersteller</translation>
    </message>
    <message>
        <source>no USB serial number</source>
        <translation>keine USB-Seriennummer</translation>
    </message>
    <message>
        <source>USB serial number %1</source>
        <translation>USB-Seriennummer %1</translation>
    </message>
    <message>
        <source>USB status: %1</source>
        <translation>USB-Status: %1</translation>
    </message>
    <message>
        <source>Lets the computer tell identical printers apart. The printer takes the change after it is switched off and on again; its print queues are then set up anew.</source>
        <translation>Damit kann der Computer baugleiche Drucker unterscheiden. Die Änderung wird wirksam, nachdem der Drucker aus- und wieder eingeschaltet wurde; seine Druckwarteschlangen werden dann neu eingerichtet.</translation>
    </message>
    <message>
        <source>This version cannot switch USB serial-number reporting yet.</source>
        <translation>Diese Version kann die Meldung der USB-Seriennummer noch nicht umschalten.</translation>
    </message>
    <message>
        <source>Another application holds this printer.</source>
        <translation>Eine andere Anwendung belegt diesen Drucker.</translation>
    </message>
    <message>
        <source>Holds the printer&apos;s USB interface open, so no other application can use it.</source>
        <translation>Hält die USB-Schnittstelle des Druckers offen, sodass keine andere Anwendung sie nutzen kann.</translation>
    </message>
    <message>
        <source>Nothing prints on this printer while it is held open: the print spooler cannot reach it. Clear the box to print again.</source>
        <translation>Solange der Drucker offen gehalten wird, druckt er nichts: Die Druckwarteschlange erreicht ihn nicht. Entfernen Sie das Häkchen, um wieder zu drucken.</translation>
    </message>
</context>
<context>
    <name>PrinterListModel</name>
    <message>
        <source>Restarting — update stage %1 of %2</source>
        <translation>Neustart — Update-Phase %1 von %2</translation>
    </message>
    <message>
        <source>Update interrupted</source>
        <translation>Update unterbrochen</translation>
    </message>
    <message>
        <source>%1 — update stage %2 of %3</source>
        <translation>%1 — Update-Phase %2 von %3</translation>
    </message>
    <message>
        <source>. Keep the printer connected and switched on: it comes back by itself.</source>
        <translation>. Lassen Sie den Drucker angeschlossen und eingeschaltet: Er kommt von selbst zurück.</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Hersteller</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>USB Serial Number</source>
        <translation>USB-Seriennummer</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>how a screen reader says a printer&apos;s state: %1 its USB status, %2 what the printer reports</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>a printer&apos;s row as a screen reader says it: %1 the printer (&quot;QX10, serial number QX10-000003&quot;), %2 its state</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <extracomment>the column of the serial number the printer itself reports</extracomment>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Firmware</source>
        <extracomment>the column of the printer&apos;s firmware version</extracomment>
        <translation>Firmware</translation>
    </message>
</context>
<context>
    <name>QtAlertPresenter</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Do not show this message again</source>
        <translation>Diese Meldung nicht mehr anzeigen</translation>
    </message>
</context>
<context>
    <name>ResumeUpdateSheet</name>
    <message>
        <source>The firmware update of %1 did not finish.</source>
        <translation>Das Firmware-Update für %1 wurde nicht abgeschlossen.</translation>
    </message>
    <message>
        <source>%1. Resume it now to finish it; until then the printer may not be usable.</source>
        <extracomment>%1 says how far the interrupted update got, as one sentence without its full stop.</extracomment>
        <translation>%1. Setzen Sie es jetzt fort, um es abzuschließen; bis dahin ist der Drucker möglicherweise nicht nutzbar.</translation>
    </message>
    <message>
        <source>Resume Update</source>
        <translation>Update fortsetzen</translation>
    </message>
    <message>
        <source>Later</source>
        <extracomment>A button: leaves the interrupted update alone for now (it can be resumed later).</extracomment>
        <translation>Später</translation>
    </message>
    <message>
        <source>The printer is no longer attached.</source>
        <translation>Der Drucker ist nicht mehr angeschlossen.</translation>
    </message>
    <message>
        <source>The update could not be resumed.</source>
        <translation>Das Update konnte nicht fortgesetzt werden.</translation>
    </message>
    <message>
        <source>The interrupted update never reached the printer&apos;s firmware: the printer still runs %1. The whole update starts again from stage 1, so it is confirmed again.</source>
        <translation>Das unterbrochene Update hat die Firmware des Druckers nie erreicht: Der Drucker läuft noch mit %1. Das ganze Update beginnt wieder bei Stufe 1 und wird daher erneut bestätigt.</translation>
    </message>
</context>
<context>
    <name>RunOptions</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 erwartet einen Wert</translation>
    </message>
    <message>
        <source>--sim-trace needs a file name</source>
        <translation>--sim-trace erwartet einen Dateinamen</translation>
    </message>
    <message>
        <source>--models needs at least one model</source>
        <translation>--models erwartet mindestens ein Modell</translation>
    </message>
    <message>
        <source>--firmware-dir needs a directory</source>
        <translation>--firmware-dir erwartet ein Verzeichnis</translation>
    </message>
    <message>
        <source>--record needs a file name</source>
        <translation>--record erwartet einen Dateinamen</translation>
    </message>
    <message>
        <source>--log-file needs a file name</source>
        <translation>--log-file erwartet einen Dateinamen</translation>
    </message>
    <message>
        <source>--sim-trace needs --simulate</source>
        <translation>--sim-trace erfordert --simulate</translation>
    </message>
    <message>
        <source>--sim-trace is for emulated printers, not a replay</source>
        <translation>--sim-trace ist für emulierte Drucker gedacht, nicht für eine Wiedergabe</translation>
    </message>
    <message>
        <source>bad printer setup: %1</source>
        <translation>fehlerhafte Druckerkonfiguration: %1</translation>
    </message>
    <message>
        <source>write a capture of every exchange with the printers to FILE</source>
        <translation>einen Mitschnitt jedes Austauschs mit den Druckern in FILE schreiben</translation>
    </message>
    <message>
        <source>with --simulate: append one JSON line per frame an emulated printer receives</source>
        <translation>mit --simulate: pro Frame, den ein emulierter Drucker empfängt, eine JSON-Zeile anhängen</translation>
    </message>
    <message>
        <source>models driven in this run, e.g. QX10,QX30</source>
        <translation>in diesem Lauf gesteuerte Modelle, z. B. QX10,QX30</translation>
    </message>
    <message>
        <source>where package files are looked up first</source>
        <translation>wo zuerst nach Paketdateien gesucht wird</translation>
    </message>
    <message>
        <source>keep the diagnostic log in PATH (default:
$XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log)</source>
        <translation>das Diagnose-Log in PATH führen (Standard:
$XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log)</translation>
    </message>
    <message>
        <source>--poll needs 0 (off) or a number of seconds from %1 to %2, not &quot;%3&quot;</source>
        <translation>--poll braucht 0 (aus) oder eine Zahl von Sekunden zwischen %1 und %2, nicht „%3“</translation>
    </message>
    <message>
        <source>ask the printers for their status every SECONDS (0: never; default:
the window 10, watch and metrics 15)</source>
        <translation>die Drucker alle SECONDS Sekunden nach ihrem Status fragen (0: nie;
Standard: Fenster 10, watch und metrics 15)</translation>
    </message>
    <message>
        <source>--record %1 is the capture being replayed; record into another file</source>
        <translation>--record %1 ist der Mitschnitt, der gerade wiedergegeben wird; zeichnen Sie in eine andere Datei auf</translation>
    </message>
    <message>
        <source>simulated bus with emulated printers instead of USB
(default SETUP: &quot;%1&quot;); SETUP replay:FILE[:realtime]
plays a capture back (as fast as asked, or taking the recorded time)</source>
        <translation>simulierter Bus mit emulierten Druckern statt USB
(Standard-SETUP: &quot;%1&quot;); SETUP replay:FILE[:realtime]
spielt einen Mitschnitt ab (so schnell wie verlangt oder in der aufgezeichneten Zeit)</translation>
    </message>
</context>
<context>
    <name>SRecordCheck</name>
    <message>
        <source>the image is empty</source>
        <translation>das Image ist leer</translation>
    </message>
    <message>
        <source>the image is not text (invalid UTF-8)</source>
        <translation>das Image ist kein Text (ungültiges UTF-8)</translation>
    </message>
    <message>
        <source>line %1 is not a well-formed S-record</source>
        <translation>Zeile %1 ist kein gültiger S-Record</translation>
    </message>
    <message>
        <source>the image holds no data record (S1, S2 or S3)</source>
        <translation>das Image enthält keinen Datensatz (S1, S2 oder S3)</translation>
    </message>
    <message>
        <source>the image does not end with a termination record (S7, S8 or S9); it is cut short</source>
        <translation>das Image endet nicht mit einem Abschlussdatensatz (S7, S8 oder S9); es ist abgeschnitten</translation>
    </message>
    <message>
        <source>bytes other than zero follow the end of the image&apos;s text</source>
        <translation>auf das Ende des Image-Texts folgen Bytes ungleich null</translation>
    </message>
</context>
<context>
    <name>StatusLookStyle</name>
    <message>
        <source>This printer needs attention.</source>
        <translation>Dieser Drucker braucht Aufmerksamkeit.</translation>
    </message>
    <message>
        <source>This printer reports an error.</source>
        <translation>Dieser Drucker meldet einen Fehler.</translation>
    </message>
    <message>
        <source>This printer is in its firmware-update mode.</source>
        <translation>Dieser Drucker ist im Firmware-Update-Modus.</translation>
    </message>
</context>
<context>
    <name>StatusPollMenu</name>
    <message>
        <source>Refresh Printer Status</source>
        <translation>Druckerstatus aktualisieren</translation>
    </message>
    <message>
        <source>How often the printers are asked for their status, so the list and the notifications follow them without Refresh.</source>
        <translation>Wie oft die Drucker nach ihrem Status gefragt werden, damit Liste und Benachrichtigungen ihnen ohne Aktualisieren folgen.</translation>
    </message>
    <message>
        <source>Every %1 s</source>
        <extracomment>an entry of File → Refresh Printer Status; %1 is a number of seconds</extracomment>
        <translation>Alle %1 s</translation>
    </message>
    <message>
        <source>Never</source>
        <extracomment>an entry of File → Refresh Printer Status: the printers are not asked by themselves</extracomment>
        <translation>Nie</translation>
    </message>
</context>
<context>
    <name>SupportActions</name>
    <message>
        <source>Save Support Report…</source>
        <translation>Supportbericht speichern…</translation>
    </message>
    <message>
        <source>Stop Recording USB Traffic</source>
        <translation>USB-Aufzeichnung beenden</translation>
    </message>
    <message>
        <source>Record USB Traffic…</source>
        <translation>USB-Verkehr aufzeichnen…</translation>
    </message>
    <message>
        <source>Recording into %1</source>
        <translation>Aufzeichnung in %1</translation>
    </message>
    <message>
        <source>The USB traffic was recorded.</source>
        <translation>Der USB-Verkehr wurde aufgezeichnet.</translation>
    </message>
    <message>
        <source>The capture is in %1. It holds the printers&apos; serial numbers.</source>
        <translation>Der Mitschnitt liegt in %1. Er enthält die Seriennummern der Drucker.</translation>
    </message>
    <message>
        <source>Record USB Traffic</source>
        <translation>USB-Verkehr aufzeichnen</translation>
    </message>
    <message>
        <source>USB captures (*.jsonl)</source>
        <translation>USB-Mitschnitte (*.jsonl)</translation>
    </message>
    <message>
        <source>The USB traffic cannot be recorded.</source>
        <translation>Der USB-Verkehr kann nicht aufgezeichnet werden.</translation>
    </message>
    <message>
        <source>Save Support Report</source>
        <translation>Supportbericht speichern</translation>
    </message>
    <message>
        <source>Support reports (*.tar.gz)</source>
        <translation>Supportberichte (*.tar.gz)</translation>
    </message>
    <message>
        <source>The support report cannot be saved.</source>
        <translation>Der Supportbericht kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>It is in %1.</source>
        <translation>Er liegt in %1.</translation>
    </message>
    <message>
        <source>Not included:</source>
        <translation>Nicht enthalten:</translation>
    </message>
    <message>
        <source>The support report was saved.</source>
        <translation>Der Supportbericht wurde gespeichert.</translation>
    </message>
</context>
<context>
    <name>SupportReport</name>
    <message>
        <source>there is none</source>
        <extracomment>why a file is not in the support report</extracomment>
        <translation>nicht vorhanden</translation>
    </message>
    <message>
        <source>it is a link, which is not followed</source>
        <translation>ein Link, dem nicht gefolgt wird</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB</source>
        <translation>größer als %1 MiB</translation>
    </message>
    <message>
        <source>the archive could not be written</source>
        <translation>das Archiv konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>cannot write the support report %1: %2</source>
        <translation>der Supportbericht %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>models.conf: there is none (the built-in models are in force)</source>
        <translation>models.conf: nicht vorhanden (es gelten die eingebauten Modelle)</translation>
    </message>
    <message>
        <source>capture: none was recorded</source>
        <translation>Mitschnitt: es wurde keiner aufgezeichnet</translation>
    </message>
    <message>
        <source>capture (%1): %2</source>
        <translation>Mitschnitt (%1): %2</translation>
    </message>
    <message>
        <source>capture (%1): it is not a USB capture of this program</source>
        <translation>Mitschnitt (%1): kein USB-Mitschnitt dieses Programms</translation>
    </message>
</context>
<context>
    <name>SupportReportCommand</name>
    <message>
        <source>support-report takes at most one argument, the file to write</source>
        <translation>support-report erwartet höchstens ein Argument, die zu schreibende Datei</translation>
    </message>
    <message>
        <source>Support report saved to %1</source>
        <translation>Supportbericht gespeichert unter %1</translation>
    </message>
    <message>
        <source>not included: %1</source>
        <translation>nicht enthalten: %1</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>KVX Printer Utility: no printer attached</source>
        <translation>KVX Printer Utility: kein Drucker angeschlossen</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer attached, nothing to do</source>
        <translation>KVX Printer Utility: 1 Drucker angeschlossen, nichts zu tun</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers attached, nothing to do</source>
        <translation>KVX Printer Utility: %1 Drucker angeschlossen, nichts zu tun</translation>
    </message>
    <message>
        <source>KVX Printer Utility: updating the firmware of 1 printer</source>
        <translation>KVX Printer Utility: Firmware von 1 Drucker wird aktualisiert</translation>
    </message>
    <message>
        <source>KVX Printer Utility: updating the firmware of %1 printers</source>
        <translation>KVX Printer Utility: Firmware von %1 Druckern wird aktualisiert</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer needs attention</source>
        <translation>KVX Printer Utility: 1 Drucker braucht Aufmerksamkeit</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers need attention</source>
        <translation>KVX Printer Utility: %1 Drucker brauchen Aufmerksamkeit</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer reports an error</source>
        <translation>KVX Printer Utility: 1 Drucker meldet einen Fehler</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers report an error</source>
        <translation>KVX Printer Utility: %1 Drucker melden einen Fehler</translation>
    </message>
    <message>
        <source>Show Window</source>
        <translation>Fenster anzeigen</translation>
    </message>
</context>
<context>
    <name>UpdateFirmwareCommand</name>
    <message>
        <source>%1 [y/N] </source>
        <extracomment>a question asked at the terminal; y (yes) confirms it, anything else declines</extracomment>
        <translation>%1 [y/N] </translation>
    </message>
    <message>
        <source>y|yes</source>
        <extracomment>the answers to a [y/N] question that confirm it, lower case, separated by &quot;|&quot;</extracomment>
        <translation>y|yes|j|ja</translation>
    </message>
    <message>
        <source>[%1 s] stage %2: %3 (%4 of %5 bytes)</source>
        <extracomment>a progress line of the firmware update: seconds since it began, its stage 1-3, the stage&apos;s name, and the bytes sent of the transfer under way</extracomment>
        <translation>[%1 s] Phase %2: %3 (%4 von %5 Bytes)</translation>
    </message>
    <message>
        <source>[%1 s] stage %2: %3</source>
        <extracomment>a progress line of the firmware update: seconds since it began, its stage 1-3, the stage&apos;s name</extracomment>
        <translation>[%1 s] Phase %2: %3</translation>
    </message>
    <message>
        <source>update-firmware takes no arguments</source>
        <translation>update-firmware erwartet keine Argumente</translation>
    </message>
    <message>
        <source>update-firmware needs --yes when not run at a terminal; nothing was sent</source>
        <translation>update-firmware benötigt --yes, wenn es nicht an einem Terminal läuft; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>timed out waiting for the printers to answer</source>
        <translation>Zeitüberschreitung beim Warten auf die Antwort der Drucker</translation>
    </message>
    <message>
        <source>no such printer: (none attached)</source>
        <translation>Drucker nicht gefunden: (keiner angeschlossen)</translation>
    </message>
    <message>
        <source>no such printer: %1</source>
        <translation>Drucker nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Update the firmware to %1?</source>
        <translation>Firmware auf %1 aktualisieren?</translation>
    </message>
    <message>
        <source>update cancelled; nothing was sent</source>
        <translation>Update abgebrochen; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>the firmware update could not start; nothing was sent</source>
        <translation>das Firmware-Update konnte nicht starten; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>Resume the firmware update?</source>
        <translation>Das Firmware-Update fortsetzen?</translation>
    </message>
    <message>
        <source>update not resumed; nothing was sent</source>
        <translation>Update nicht fortgesetzt; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>the printer runs its old firmware %1: the update starts again from stage 1</source>
        <translation>der Drucker läuft mit seiner alten Firmware %1: Das Update beginnt erneut mit Phase 1</translation>
    </message>
    <message>
        <source>Update interrupted at stage %1 of 3 for this printer: run update-firmware --resume to finish it; nothing was sent</source>
        <translation>Update dieses Druckers in Phase %1 von 3 unterbrochen: Führen Sie update-firmware --resume aus, um es abzuschließen; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>already up to date</source>
        <translation>bereits aktuell</translation>
    </message>
    <message>
        <source>%1 is already up to date (firmware %2, color tables %3); nothing was sent</source>
        <translation>%1 ist bereits aktuell (Firmware %2, Farbtabellen %3); es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>the firmware update goes on: stopping now can leave the printer unusable until the update is finished. Send the signal again (Ctrl-C) to stop anyway; kvxctl update-firmware --resume finishes it later.</source>
        <translation>das Firmware-Update läuft weiter: Ein Abbruch jetzt kann den Drucker unbrauchbar machen, bis das Update abgeschlossen ist. Senden Sie das Signal erneut (Strg+C), um trotzdem abzubrechen; kvxctl update-firmware --resume schließt es später ab.</translation>
    </message>
    <message>
        <source>the firmware update did not end within the time allowed; it was left at stage %1 of 3 (%2) and can be finished with update-firmware --resume</source>
        <translation>das Firmware-Update wurde nicht in der erlaubten Zeit abgeschlossen; es blieb in Phase %1 von 3 (%2) stehen und kann mit update-firmware --resume abgeschlossen werden</translation>
    </message>
    <message>
        <source>stopped; the update was left at stage %1 of 3 (%2). Run kvxctl update-firmware --resume --yes to finish it.</source>
        <translation>abgebrochen; das Update blieb in Phase %1 von 3 (%2) stehen. Führen Sie kvxctl update-firmware --resume --yes aus, um es abzuschließen.</translation>
    </message>
    <message>
        <source>cancelled; nothing was sent</source>
        <translation>abgebrochen; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>the firmware update failed while %1</source>
        <translation>Firmware-Update fehlgeschlagen beim %1</translation>
    </message>
    <message>
        <source>The printer runs firmware %1, which is newer than the package&apos;s %2. Go back to the older firmware %2?</source>
        <translation>Der Drucker hat die Firmware %1, die neuer ist als die des Pakets (%2). Zur älteren Firmware %2 zurückkehren?</translation>
    </message>
    <message>
        <source>%1 runs firmware %2, which is newer than the package&apos;s %3; nothing was sent</source>
        <translation>%1 hat die Firmware %2, die neuer ist als die des Pakets (%3); es wurde nichts gesendet</translation>
    </message>
</context>
<context>
    <name>UpdateProgressView</name>
    <message>
        <source>Stage 1 of 3: update mode</source>
        <translation>Phase 1 von 3: Update-Modus</translation>
    </message>
    <message>
        <source>Stage 2 of 3: firmware</source>
        <translation>Phase 2 von 3: Firmware</translation>
    </message>
    <message>
        <source>Stage 3 of 3: color tables</source>
        <translation>Phase 3 von 3: Farbtabellen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Keep the printer connected and switched on until the update has finished. It restarts twice by itself and comes back each time.</source>
        <translation>Lassen Sie den Drucker angeschlossen und eingeschaltet, bis das Update abgeschlossen ist. Er startet zweimal von selbst neu und kommt jedes Mal zurück.</translation>
    </message>
    <message>
        <source>Data sent to the printer</source>
        <translation>An den Drucker gesendete Daten</translation>
    </message>
    <message>
        <source>done</source>
        <extracomment>The state of a stage of the firmware update: it has been done.</extracomment>
        <translation>erledigt</translation>
    </message>
    <message>
        <source>under way</source>
        <extracomment>The state of a stage of the firmware update: it runs now.</extracomment>
        <translation>läuft</translation>
    </message>
    <message>
        <source>failed</source>
        <extracomment>The state of a stage of the firmware update: the update stopped in it.</extracomment>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>to come</source>
        <extracomment>The state of a stage of the firmware update: it has not begun yet.</extracomment>
        <translation>ausstehend</translation>
    </message>
    <message>
        <source>Stage: starting</source>
        <translation>Phase: Start</translation>
    </message>
    <message>
        <source>Stage: finished</source>
        <translation>Phase: abgeschlossen</translation>
    </message>
    <message>
        <source>Stage: stopped in &quot;%1&quot;</source>
        <translation>Phase: abgebrochen bei „%1“</translation>
    </message>
    <message>
        <source>Stage %1 of %2: %3</source>
        <translation>Phase %1 von %2: %3</translation>
    </message>
    <message>
        <source>Stop the update. Nothing has been sent to the printer yet.</source>
        <translation>Update abbrechen. An den Drucker wurde noch nichts gesendet.</translation>
    </message>
    <message>
        <source>the printer</source>
        <translation>den Drucker</translation>
    </message>
    <message>
        <source>Starting the firmware update of %1</source>
        <translation>Firmware-Update für %1 wird gestartet</translation>
    </message>
    <message>
        <source>Updating the firmware of %1</source>
        <translation>Firmware-Update für %1 läuft</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished</source>
        <translation>Das Firmware-Update für %1 ist abgeschlossen</translation>
    </message>
    <message>
        <source>The firmware update of %1 did not finish</source>
        <translation>Das Firmware-Update für %1 wurde nicht abgeschlossen</translation>
    </message>
    <message>
        <source>Color tables</source>
        <translation>Farbtabellen</translation>
    </message>
    <message>
        <source>Firmware image</source>
        <translation>Firmware-Image</translation>
    </message>
    <message>
        <source>%1: sending %2 to the printer</source>
        <translation>%1: Senden von %2 an den Drucker</translation>
    </message>
    <message>
        <source>%1: %2 of %3 sent</source>
        <translation>%1: %2 von %3 gesendet</translation>
    </message>
    <message>
        <source>All data sent</source>
        <translation>Alle Daten gesendet</translation>
    </message>
    <message>
        <source>Stopped</source>
        <extracomment>The firmware update&apos;s data bar after the update stopped short.</extracomment>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Waiting for the printer to come back</source>
        <translation>Warten, bis der Drucker zurückkommt</translation>
    </message>
    <message>
        <source>No data is being sent now</source>
        <translation>Zurzeit werden keine Daten gesendet</translation>
    </message>
    <message>
        <source>Elapsed %1</source>
        <translation>Verstrichen: %1</translation>
    </message>
    <message>
        <source>%1 (the printer restarts)</source>
        <extracomment>%1 is the name of a stage of the firmware update in which the printer restarts.</extracomment>
        <translation>%1 (Drucker startet neu)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A stage of the firmware update and its state, for screen readers: %1 is the stage, %2 its state.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The printer reports “%1”. The update goes on by itself once the printer is Idle.</source>
        <translation>Der Drucker meldet „%1“. Das Update geht von selbst weiter, sobald der Drucker Bereit ist.</translation>
    </message>
    <message>
        <source>The printer reports “%1”. %2 The update goes on by itself once the printer is Idle.</source>
        <extracomment>%1 is what the printer reports, %2 what to do about it (&quot;Replace the ribbon.&quot;).</extracomment>
        <translation>Der Drucker meldet „%1“. %2 Das Update geht von selbst weiter, sobald der Drucker Bereit ist.</translation>
    </message>
</context>
<context>
    <name>UpdateQuitGuard</name>
    <message>
        <source>An update of %1 is running. Quitting now can leave the printer unusable until the update is finished.</source>
        <translation>Ein Update von %1 läuft. Wenn Sie jetzt beenden, kann der Drucker unbrauchbar bleiben, bis das Update abgeschlossen ist.</translation>
    </message>
    <message numerus="yes">
        <source>%n printers are being updated.</source>
        <translation>
            <numerusform>%n Drucker wird aktualisiert.</numerusform>
            <numerusform>%n Drucker werden aktualisiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Keep Updating</source>
        <extracomment>A button of the question whether to quit while a firmware update runs: do not quit.</extracomment>
        <translation>Weiter aktualisieren</translation>
    </message>
    <message>
        <source>Quit Anyway</source>
        <extracomment>A button of the question whether to quit while a firmware update runs: quit all the same.</extracomment>
        <translation>Trotzdem beenden</translation>
    </message>
</context>
<context>
    <name>UpdateResultSheets</name>
    <message>
        <source>Warning: %1
Print a test photo and check its colors; if they look wrong, update the printer again.</source>
        <translation>Warnung: %1
Drucken Sie ein Testfoto und prüfen Sie die Farben; wirken sie falsch, aktualisieren Sie den Drucker erneut.</translation>
    </message>
</context>
<context>
    <name>UpdateStateMachine</name>
    <message>
        <source>The printer did not come back after its restart. Check its connection and power, then try the update again.</source>
        <translation>Der Drucker ist nach seinem Neustart nicht zurückgekommen. Prüfen Sie Verbindung und Stromversorgung und versuchen Sie das Update dann erneut.</translation>
    </message>
    <message>
        <source>%1 Resume the update to write the color tables again.</source>
        <translation>%1 Setzen Sie das Update fort, um die Farbtabellen erneut zu schreiben.</translation>
    </message>
    <message>
        <source>Another application is using the printer, so its update cannot go on. Quit that application, then resume the update.</source>
        <translation>Eine andere Anwendung verwendet den Drucker, daher kann sein Update nicht weiterlaufen. Beenden Sie diese Anwendung und setzen Sie dann das Update fort.</translation>
    </message>
    <message>
        <source>The printer did not tell its firmware version after its restart. Check its connection, then resume the update.</source>
        <translation>Der Drucker hat nach seinem Neustart seine Firmware-Version nicht gemeldet. Prüfen Sie die Verbindung und setzen Sie dann das Update fort.</translation>
    </message>
    <message>
        <source>The printer did not tell its status after its restart. Check its connection, then resume the update.</source>
        <translation>Der Drucker hat nach seinem Neustart seinen Status nicht gemeldet. Prüfen Sie die Verbindung und setzen Sie dann das Update fort.</translation>
    </message>
    <message>
        <source>sending the firmware image</source>
        <translation>Firmware-Image wird gesendet</translation>
    </message>
    <message>
        <source>the printer already runs firmware %1: only its color tables are written; waiting for it to be Idle</source>
        <translation>der Drucker läuft bereits mit Firmware %1: Nur seine Farbtabellen werden geschrieben; warten, bis er „Bereit“ ist</translation>
    </message>
    <message>
        <source>waiting for the printer to be Idle</source>
        <translation>warten, bis der Drucker „Bereit“ ist</translation>
    </message>
    <message>
        <source>the printer has not told its firmware version yet; it was asked to reconnect. Try the update again once it is listed with its version.</source>
        <translation>der Drucker hat seine Firmware-Version noch nicht gemeldet; er wurde aufgefordert, sich neu zu verbinden. Versuchen Sie das Update erneut, sobald er mit seiner Version aufgeführt wird.</translation>
    </message>
    <message>
        <source>checking the package</source>
        <translation>Paket wird geprüft</translation>
    </message>
    <message>
        <source>there is a problem with the firmware files</source>
        <translation>mit den Firmware-Dateien stimmt etwas nicht</translation>
    </message>
    <message>
        <source>cancelled; nothing was sent</source>
        <translation>abgebrochen; es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>telling the printer to enter its update mode</source>
        <translation>Drucker wird angewiesen, in seinen Update-Modus zu wechseln</translation>
    </message>
    <message>
        <source>The printer was disconnected before the update started; nothing was changed on it. Connect it and try the update again.</source>
        <translation>Der Drucker wurde getrennt, bevor das Update begann; an ihm wurde nichts geändert. Schließen Sie ihn an und versuchen Sie das Update erneut.</translation>
    </message>
    <message>
        <source>The printer did not become ready for the update.</source>
        <translation>Der Drucker wurde nicht bereit für das Update.</translation>
    </message>
    <message>
        <source>waiting for the printer to restart in its update mode</source>
        <translation>warten, bis der Drucker in seinem Update-Modus neu startet</translation>
    </message>
    <message>
        <source>the update-mode command may not have reached the printer; waiting for it to restart all the same</source>
        <translation>der Update-Modus-Befehl hat den Drucker möglicherweise nicht erreicht; es wird trotzdem auf seinen Neustart gewartet</translation>
    </message>
    <message>
        <source>The printer is not in its firmware update mode. The update was not started; try it again.</source>
        <translation>Der Drucker ist nicht in seinem Firmware-Update-Modus. Das Update wurde nicht gestartet; versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>the image did not reach the printer; waiting for it to come back</source>
        <translation>das Image hat den Drucker nicht erreicht; warten, bis er zurückkommt</translation>
    </message>
    <message>
        <source>waiting for the printer to store its new firmware and restart</source>
        <translation>warten, bis der Drucker seine neue Firmware gespeichert hat und neu startet</translation>
    </message>
    <message>
        <source>sending the firmware image again</source>
        <translation>Firmware-Image wird erneut gesendet</translation>
    </message>
    <message>
        <source>the printer still runs firmware %1 after the image was sent; the color tables were not written</source>
        <translation>der Drucker läuft nach dem Senden des Images weiterhin mit Firmware %1; die Farbtabellen wurden nicht geschrieben</translation>
    </message>
    <message>
        <source>The printer reports firmware %1 after the update, not the package&apos;s %2; the color tables were not written.</source>
        <translation>Der Drucker meldet nach dem Update Firmware %1, nicht %2 aus dem Paket; die Farbtabellen wurden nicht geschrieben.</translation>
    </message>
    <message>
        <source>waiting for the printer to be Idle for its color tables</source>
        <translation>warten, bis der Drucker für seine Farbtabellen „Bereit“ ist</translation>
    </message>
    <message>
        <source>writing the color tables</source>
        <translation>Farbtabellen werden geschrieben</translation>
    </message>
    <message>
        <source>checking the color table version the printer reports</source>
        <translation>die vom Drucker gemeldete Farbtabellenversion wird geprüft</translation>
    </message>
    <message>
        <source>The printer did not become ready for the color tables. Resume the update to write the color tables again.</source>
        <translation>Der Drucker wurde nicht bereit für die Farbtabellen. Setzen Sie das Update fort, um die Farbtabellen erneut zu schreiben.</translation>
    </message>
    <message>
        <source>The printer was disconnected during the color tables. Resume the update to write the color tables again.</source>
        <translation>Der Drucker wurde beim Schreiben der Farbtabellen getrennt. Setzen Sie das Update fort, um die Farbtabellen erneut zu schreiben.</translation>
    </message>
    <message>
        <source>cancelled before the color tables were sent</source>
        <translation>abgebrochen, bevor die Farbtabellen gesendet wurden</translation>
    </message>
    <message>
        <source>The printer did not tell its color table version after the update.</source>
        <translation>Der Drucker hat nach dem Update seine Farbtabellenversion nicht gemeldet.</translation>
    </message>
    <message>
        <source>The printer reports color table version %1 instead of the written %2.</source>
        <translation>Der Drucker meldet Farbtabellenversion %1 statt der geschriebenen %2.</translation>
    </message>
    <message>
        <source>unknown</source>
        <extracomment>a printer serial number that is not known</extracomment>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>the interrupted update was for another printer (%1, serial number %2); this one is %3, serial number %4. Nothing was sent.</source>
        <translation>das unterbrochene Update galt einem anderen Drucker (%1, Seriennummer %2); dieser ist %3, Seriennummer %4. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>the firmware package changed since the interrupted update began (it was %1, it is now %2 with other files). Put back the package it began with to finish it; nothing was sent.</source>
        <translation>das Firmware-Paket hat sich seit Beginn des unterbrochenen Updates geändert (es war %1, jetzt ist es %2 mit anderen Dateien). Stellen Sie das ursprüngliche Paket wieder her, um das Update abzuschließen; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>the firmware package changed since the interrupted update began (it was %1, it is now %2). Put back the package it began with to finish it; nothing was sent.</source>
        <translation>das Firmware-Paket hat sich seit Beginn des unterbrochenen Updates geändert (es war %1, jetzt ist es %2). Stellen Sie das ursprüngliche Paket wieder her, um das Update abzuschließen; es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>the printer has not told its status, so where its update stopped is not known; check its connection and try again. Nothing was sent.</source>
        <translation>der Drucker hat seinen Status nicht gemeldet, daher ist unbekannt, wo sein Update stehen blieb; prüfen Sie seine Verbindung und versuchen Sie es erneut. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>the printer has not told its firmware version yet; try again once it is listed with its version. Nothing was sent.</source>
        <translation>der Drucker hat seine Firmware-Version noch nicht gemeldet; versuchen Sie es erneut, sobald er mit seiner Version aufgeführt wird. Es wurde nichts gesendet.</translation>
    </message>
</context>
<context>
    <name>UsbBackend</name>
    <message>
        <source>bad printer setup: %1</source>
        <translation>fehlerhafte Druckerkonfiguration: %1</translation>
    </message>
    <message>
        <source>cannot open the trace file %1: %2</source>
        <translation>die Trace-Datei %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>bad printer setup: two printers at location %1</source>
        <translation>fehlerhafte Druckerkonfiguration: zwei Drucker an Position %1</translation>
    </message>
    <message>
        <source>cannot write the capture %1: %2</source>
        <translation>der Mitschnitt %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>it is the capture being replayed</source>
        <translation>es ist der Mitschnitt, der gerade wiedergegeben wird</translation>
    </message>
</context>
<context>
    <name>UsbPrinter</name>
    <message>
        <source>Available</source>
        <extracomment>the printer&apos;s USB interface is present and not open</extracomment>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>the printer&apos;s USB interface is open</extracomment>
        <translation>Geöffnet</translation>
    </message>
    <message>
        <source>Waiting for USB</source>
        <extracomment>this program waits to open the printer&apos;s USB interface, which another application holds</extracomment>
        <translation>Warte auf USB</translation>
    </message>
    <message>
        <source>Busy</source>
        <extracomment>another application is opening the printer&apos;s USB interface</extracomment>
        <translation>Belegt</translation>
    </message>
    <message>
        <source>Updating firmware ...</source>
        <translation>Firmware wird aktualisiert ...</translation>
    </message>
    <message>
        <source>Uploading firmware</source>
        <translation>Firmware wird hochgeladen</translation>
    </message>
    <message>
        <source>Updating color tables</source>
        <translation>Farbtabellen werden aktualisiert</translation>
    </message>
</context>
<context>
    <name>VerifyPackageCommand</name>
    <message>
        <source>verify-package takes one model, e.g. QX10</source>
        <translation>verify-package erwartet ein Modell, z. B. QX10</translation>
    </message>
    <message>
        <source>unknown model &quot;%1&quot; (known: %2)</source>
        <translation>unbekanntes Modell „%1“ (bekannt: %2)</translation>
    </message>
    <message>
        <source>the package file %1 changed while it was read; check it again once it is written in full</source>
        <translation>die Paketdatei %1 hat sich beim Lesen geändert; prüfen Sie sie erneut, sobald sie vollständig geschrieben ist</translation>
    </message>
    <message>
        <source>there is no firmware package for %1</source>
        <translation>für %1 gibt es kein Firmware-Paket</translation>
    </message>
    <message>
        <source>the package of %1 is incomplete</source>
        <translation>das Paket für %1 ist unvollständig</translation>
    </message>
    <message>
        <source>the firmware image of %1 fails the S-record check: %2</source>
        <translation>das Firmware-Image von %1 besteht die S-Record-Prüfung nicht: %2</translation>
    </message>
</context>
<context>
    <name>VersionCommand</name>
    <message>
        <source>version takes no arguments</source>
        <translation>version erwartet keine Argumente</translation>
    </message>
</context>
<context>
    <name>WatchCommand</name>
    <message>
        <source>added    %1  %2 %3  serial: %4  status: %5</source>
        <extracomment>a line of kvxctl watch: a printer arrived (key, manufacturer, model, USB serial, status)</extracomment>
        <translation>neu      %1  %2 %3  Seriennr.: %4  Status: %5</translation>
    </message>
    <message>
        <source>removed  %1  %2 %3</source>
        <extracomment>a line of kvxctl watch: a printer left (key, manufacturer, model)</extracomment>
        <translation>entfernt %1  %2 %3</translation>
    </message>
    <message>
        <source>changed  %1  %2: %3</source>
        <extracomment>a line of kvxctl watch: a value of a printer changed (key, property name, new value)</extracomment>
        <translation>geändert %1  %2: %3</translation>
    </message>
    <message>
        <source>watch takes no arguments</source>
        <translation>watch erwartet keine Argumente</translation>
    </message>
    <message>
        <source>--textfile: &quot;%1&quot; is not a directory; create it or name another</source>
        <translation>--textfile: „%1“ ist kein Verzeichnis; legen Sie es an oder geben Sie ein anderes an</translation>
    </message>
    <message>
        <source>cannot watch for SIGINT and SIGTERM; stop with --timeout</source>
        <translation>SIGINT und SIGTERM können nicht überwacht werden; beenden Sie mit --timeout</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>KVX Printer Utility cannot start.</source>
        <translation>KVX Printer Utility kann nicht starten.</translation>
    </message>
</context>
</TS>
