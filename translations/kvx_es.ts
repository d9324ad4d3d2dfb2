<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About KVX Printer Utility</source>
        <translation>Acerca de KVX Printer Utility</translation>
    </message>
    <message>
        <source>KVX Printer Utility icon</source>
        <translation>Icono de KVX Printer Utility</translation>
    </message>
    <message>
        <source>Watches, updates and maintains the KVX family of USB dye-sublimation photo printers.</source>
        <translation>Supervisa, actualiza y mantiene la familia KVX de impresoras fotográficas USB de sublimación de tinta.</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <extracomment>Stands for the version number when the build carries none (&quot;Version unknown&quot;).</extracomment>
        <translation>desconocida</translation>
    </message>
    <message>
        <source>Built with Qt %1, running with Qt %2 and libusb %3.</source>
        <translation>Compilado con Qt %1, ejecutándose con Qt %2 y libusb %3.</translation>
    </message>
    <message>
        <source>Copyright © 2026 KVX Printer Utility developers. The authors have not yet published a licence for this software; ask them for the terms under which it may be used and passed on.</source>
        <translation>Copyright © 2026 desarrolladores de KVX Printer Utility. Los autores aún no han publicado una licencia para este software; solicíteles las condiciones en las que puede usarse y distribuirse.</translation>
    </message>
</context>
<context>
    <name>AlertSubject</name>
    <message>
        <source>Printer</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>%1, serial number %2</source>
        <translation>%1, número de serie %2</translation>
    </message>
    <message>
        <source>Printer: %1</source>
        <translation>Impresora: %1</translation>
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
        <translation>uso: %1 [opciones]</translation>
    </message>
    <message>
        <source>options:</source>
        <translation>opciones:</translation>
    </message>
    <message>
        <source>print the version and exit</source>
        <translation>mostrar la versión y salir</translation>
    </message>
    <message>
        <source>print this text and exit</source>
        <translation>mostrar este texto y salir</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation>argumento inesperado «%1»</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>opción desconocida %1</translation>
    </message>
</context>
<context>
    <name>AppSession</name>
    <message>
        <source>The simulated %1 printers are not listed: this run drives only %2. Name the models to drive with --models, e.g. --models %3.</source>
        <translation>Las impresoras simuladas %1 no se muestran: esta ejecución solo controla %2. Indique los modelos que se deben controlar con --models, p. ej. --models %3.</translation>
    </message>
</context>
<context>
    <name>CaptureConvertCommand</name>
    <message>
        <source>capture-convert takes two files: the capture to read and the one to write</source>
        <translation>capture-convert admite dos archivos: la captura que se leerá y la que se escribirá</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>no se puede leer %1: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>no se puede escribir %1: %2</translation>
    </message>
    <message>
        <source>%1 transfers written to %2</source>
        <translation>%1 transferencias escritas en %2</translation>
    </message>
    <message>
        <source>%1 (neither a capture of this program nor a pcap file)</source>
        <translation>%1 (no es una captura de este programa ni un archivo pcap)</translation>
    </message>
    <message>
        <source>%1 usbmon records written to %2</source>
        <translation>%1 registros usbmon escritos en %2</translation>
    </message>
    <message>
        <source>%1 and %2 are the same file; name another file to write the converted capture to</source>
        <translation>%1 y %2 son el mismo archivo; indique otro archivo en el que escribir la captura convertida</translation>
    </message>
</context>
<context>
    <name>ConsoleAlertPresenter</name>
    <message>
        <source>OK</source>
        <extracomment>the one answer of a message that asks nothing</extracomment>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>? </source>
        <extracomment>the prompt after the numbered answers of a question at the terminal</extracomment>
        <translation>? </translation>
    </message>
    <message>
        <source>answered &quot;%1&quot; (use --yes to answer &quot;%2&quot;)</source>
        <translation>se respondió «%1» (use --yes para responder «%2»)</translation>
    </message>
</context>
<context>
    <name>DecodeDeviceIdCommand</name>
    <message>
        <source>decode-device-id needs one device ID, e.g. &apos;MFG:Acme;MDL:Photo 1;&apos;</source>
        <translation>decode-device-id necesita un ID de dispositivo, p. ej. &apos;MFG:Acme;MDL:Photo 1;&apos;</translation>
    </message>
    <message>
        <source>cannot decode the device ID</source>
        <translation>no se puede decodificar el ID de dispositivo</translation>
    </message>
</context>
<context>
    <name>DesktopNotifications</name>
    <message>
        <source>Show Desktop Notifications</source>
        <translation>Mostrar notificaciones de escritorio</translation>
    </message>
    <message>
        <source>Tell through the desktop when a printer needs attention or an update ends while this window is not in front.</source>
        <translation>Avisar a través del escritorio cuando una impresora requiera atención o termine una actualización mientras esta ventana no esté en primer plano.</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Show Window</source>
        <translation>Mostrar ventana</translation>
    </message>
</context>
<context>
    <name>KvxFirmwareUpdate</name>
    <message>
        <source>-- Warning --

Are you certain you want to update the firmware?</source>
        <translation>-- Advertencia --

¿Está seguro de que desea actualizar el firmware?</translation>
    </message>
    <message>
        <source>The printer may be permanently damaged if it is unplugged or loses power during the update process.</source>
        <translation>La impresora puede sufrir daños permanentes si se desconecta o pierde la alimentación durante el proceso de actualización.</translation>
    </message>
    <message>
        <source>-- File corruption --

There is a problem with the firmware files.</source>
        <translation>-- Archivos dañados --

Hay un problema con los archivos del firmware.</translation>
    </message>
    <message>
        <source>Contact customer support.</source>
        <translation>Póngase en contacto con el servicio de atención al cliente.</translation>
    </message>
    <message>
        <source>Firmware update was successful!</source>
        <translation>¡La actualización del firmware se realizó correctamente!</translation>
    </message>
    <message>
        <source>There was a problem with the firmware update!</source>
        <translation>¡Hubo un problema con la actualización del firmware!</translation>
    </message>
</context>
<context>
    <name>KvxModels</name>
    <message>
        <source>unknown model &quot;%1&quot;</source>
        <translation>modelo desconocido «%1»</translation>
    </message>
    <message>
        <source>no model named</source>
        <extracomment>the --models option named no model</extracomment>
        <translation>no se indicó ningún modelo</translation>
    </message>
</context>
<context>
    <name>KvxPackageReport</name>
    <message>
        <source>yes</source>
        <translation>sí</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>model: %1</source>
        <translation>modelo: %1</translation>
    </message>
    <message>
        <source>no firmware package for this model</source>
        <translation>no hay ningún paquete de firmware para este modelo</translation>
    </message>
    <message>
        <source>file %1: missing</source>
        <translation>archivo %1: falta</translation>
    </message>
    <message>
        <source>file %1: changed while it was read, %2</source>
        <translation>archivo %1: cambió mientras se leía, %2</translation>
    </message>
    <message>
        <source>file %1: too large (over %2 bytes), %3</source>
        <translation>archivo %1: demasiado grande (más de %2 bytes), %3</translation>
    </message>
    <message>
        <source>file %1: %2 bytes, hmac %3, %4</source>
        <translation>archivo %1: %2 bytes, hmac %3, %4</translation>
    </message>
    <message>
        <source>complete: %1</source>
        <translation>completo: %1</translation>
    </message>
    <message>
        <source>firmware image S-record check: passed</source>
        <translation>comprobación S-record de la imagen del firmware: superada</translation>
    </message>
    <message>
        <source>firmware image S-record check: failed: %1</source>
        <translation>comprobación S-record de la imagen del firmware: fallida: %1</translation>
    </message>
    <message>
        <source>version: %1</source>
        <translation>versión: %1</translation>
    </message>
    <message>
        <source>300 table version payload: %1</source>
        <translation>carga útil de versión de la tabla 300: %1</translation>
    </message>
    <message>
        <source>600 table version payload: %1</source>
        <translation>carga útil de versión de la tabla 600: %1</translation>
    </message>
    <message>
        <source>firmware blob: %1 bytes</source>
        <translation>blob de firmware: %1 bytes</translation>
    </message>
    <message>
        <source>300 table blob: %1 bytes, checksum %2</source>
        <translation>blob de la tabla 300: %1 bytes, checksum %2</translation>
    </message>
    <message>
        <source>600 table blob: %1 bytes, checksum %2</source>
        <translation>blob de la tabla 600: %1 bytes, checksum %2</translation>
    </message>
    <message>
        <source>result: ok</source>
        <extracomment>the last line of the package report: whether the package passes</extracomment>
        <translation>resultado: correcto</translation>
    </message>
    <message>
        <source>result: failed</source>
        <translation>resultado: fallido</translation>
    </message>
</context>
<context>
    <name>KvxPrinter</name>
    <message>
        <source>Please power-cycle this printer now to complete the process!</source>
        <translation>¡Apague y vuelva a encender esta impresora ahora para completar el proceso!</translation>
    </message>
    <message>
        <source>The Selected printer is unavailable (busy)!</source>
        <translation>¡La impresora seleccionada no está disponible (ocupada)!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>the button that leaves the firmware update&apos;s warning without updating</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Update Firmware to %1</source>
        <extracomment>the button that confirms the firmware update; %1 is the new firmware version</extracomment>
        <translation>Actualizar firmware a %1</translation>
    </message>
    <message>
        <source>the printer is back; reading its firmware version</source>
        <translation>la impresora ha vuelto; leyendo su versión de firmware</translation>
    </message>
    <message>
        <source>The printer could not be opened; the image was not sent.</source>
        <translation>No se pudo abrir la impresora; no se envió la imagen.</translation>
    </message>
    <message>
        <source>The printer could not be opened for the color tables.</source>
        <translation>No se pudo abrir la impresora para las tablas de color.</translation>
    </message>
    <message>
        <source>The printer was disconnected while the color table clear command was written.</source>
        <translation>La impresora se desconectó mientras se escribía el comando de borrado de las tablas de color.</translation>
    </message>
    <message>
        <source>Writing the color table clear command failed (%1).</source>
        <translation>Error al escribir el comando de borrado de las tablas de color (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table version 300 was written.</source>
        <translation>La impresora se desconectó mientras se escribía la versión de la tabla de color 300.</translation>
    </message>
    <message>
        <source>Writing color table version 300 failed (%1).</source>
        <translation>Error al escribir la versión de la tabla de color 300 (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table 300 was written.</source>
        <translation>La impresora se desconectó mientras se escribía la tabla de color 300.</translation>
    </message>
    <message>
        <source>Writing color table 300 failed (%1).</source>
        <translation>Error al escribir la tabla de color 300 (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table version 600 was written.</source>
        <translation>La impresora se desconectó mientras se escribía la versión de la tabla de color 600.</translation>
    </message>
    <message>
        <source>Writing color table version 600 failed (%1).</source>
        <translation>Error al escribir la versión de la tabla de color 600 (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table 600 was written.</source>
        <translation>La impresora se desconectó mientras se escribía la tabla de color 600.</translation>
    </message>
    <message>
        <source>Writing color table 600 failed (%1).</source>
        <translation>Error al escribir la tabla de color 600 (%1).</translation>
    </message>
</context>
<context>
    <name>KvxProtocolError</name>
    <message>
        <source>Internal error L%1</source>
        <extracomment>a notice of an error in the exchange with a printer; %1 is its number</extracomment>
        <translation>Error interno L%1</translation>
    </message>
    <message>
        <source>Communication error</source>
        <extracomment>a notice: a command could not be sent to the printer</extracomment>
        <translation>Error de comunicación</translation>
    </message>
</context>
<context>
    <name>KvxStatus</name>
    <message>
        <source>Idle</source>
        <translation>Inactiva</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Imprimiendo</translation>
    </message>
    <message>
        <source>Head cool down cycle</source>
        <translation>Enfriando cabezal</translation>
    </message>
    <message>
        <source>Motor cool down cycle</source>
        <translation>Enfriando motor</translation>
    </message>
    <message>
        <source>Cover Open</source>
        <translation>Tapa abierta</translation>
    </message>
    <message>
        <source>Scrap Box Missing</source>
        <translation>Falta caja de recortes</translation>
    </message>
    <message>
        <source>Paper End</source>
        <translation>Sin papel</translation>
    </message>
    <message>
        <source>Ribbon End</source>
        <translation>Sin cinta</translation>
    </message>
    <message>
        <source>Paper Jam</source>
        <translation>Atasco de papel</translation>
    </message>
    <message>
        <source>Ribbon Error</source>
        <translation>Error de cinta</translation>
    </message>
    <message>
        <source>Wrong Paper</source>
        <translation>Papel incorrecto</translation>
    </message>
    <message>
        <source>Bad Data</source>
        <translation>Datos erróneos</translation>
    </message>
    <message>
        <source>Head Voltage Error</source>
        <translation>Error tensión cabezal</translation>
    </message>
    <message>
        <source>Head Position Error</source>
        <translation>Error posición cabezal</translation>
    </message>
    <message>
        <source>Power supply Error</source>
        <translation>Error alimentación</translation>
    </message>
    <message>
        <source>Cutter Error</source>
        <translation>Error cortador</translation>
    </message>
    <message>
        <source>Pinch Roller Error</source>
        <translation>Error rodillo presión</translation>
    </message>
    <message>
        <source>Head Temp High Error</source>
        <translation>Error temp. alta cabezal</translation>
    </message>
    <message>
        <source>Media Temp Error</source>
        <translation>Error temp. papel</translation>
    </message>
    <message>
        <source>Motor Temp Error</source>
        <translation>Error temp. motor</translation>
    </message>
    <message>
        <source>Ribbon Tension Error</source>
        <translation>Error tensado cinta</translation>
    </message>
    <message>
        <source>RFID Module Error</source>
        <translation>Error módulo RFID</translation>
    </message>
    <message>
        <source>System Fail Error</source>
        <translation>Fallo del sistema</translation>
    </message>
    <message>
        <source>Firmware Update Mode</source>
        <translation>Modo actualización firmware</translation>
    </message>
    <message>
        <source>Unknown Status</source>
        <translation>Estado desconocido</translation>
    </message>
</context>
<context>
    <name>KvxUpdateOperation</name>
    <message>
        <source>checking the package</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>comprobación del paquete</translation>
    </message>
    <message>
        <source>waiting for Idle</source>
        <extracomment>a stage of the firmware update: the printer must report its status Idle</extracomment>
        <translation>espera de estado inactivo</translation>
    </message>
    <message>
        <source>entering update mode</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>entrada en modo de actualización</translation>
    </message>
    <message>
        <source>waiting for the loader</source>
        <extracomment>a stage of the firmware update: the printer restarts into its firmware loader</extracomment>
        <translation>espera del cargador</translation>
    </message>
    <message>
        <source>uploading firmware</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>envío del firmware</translation>
    </message>
    <message>
        <source>waiting for the restart</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>espera del reinicio</translation>
    </message>
    <message>
        <source>updating color tables</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>actualización de tablas de color</translation>
    </message>
    <message>
        <source>confirming</source>
        <extracomment>a stage of the firmware update: the printer&apos;s answers are checked</extracomment>
        <translation>confirmación</translation>
    </message>
    <message>
        <source>succeeded</source>
        <extracomment>the firmware update&apos;s last stage when it ended well</extracomment>
        <translation>completada</translation>
    </message>
    <message>
        <source>failed</source>
        <extracomment>the firmware update&apos;s last stage when it ended badly</extracomment>
        <translation>fallida</translation>
    </message>
    <message>
        <source>The update can no longer be stopped: the printer has been told to update, and stopping now could leave it unusable. Keep it connected and powered until the update ends.</source>
        <translation>La actualización ya no se puede detener: se ha ordenado a la impresora que se actualice y detenerla ahora podría dejarla inutilizable. Manténgala conectada y encendida hasta que finalice la actualización.</translation>
    </message>
    <message>
        <source>The update cannot be recorded, so it could not be resumed if it were cut short (%1). Nothing was sent; make the directory writable and try again.</source>
        <translation>No se puede registrar la actualización, por lo que no se podría reanudar si se interrumpiera (%1). No se envió nada; conceda permiso de escritura en el directorio y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>the printer left before it answered</source>
        <translation>la impresora se desconectó antes de responder</translation>
    </message>
    <message>
        <source>the printer came back on its old firmware %1; the update starts again only when a person confirms it</source>
        <translation>la impresora volvió con su firmware antiguo %1; la actualización solo vuelve a empezar cuando una persona lo confirme</translation>
    </message>
    <message>
        <source>The printer could not be opened; nothing was sent.</source>
        <translation>No se pudo abrir la impresora; no se envió nada.</translation>
    </message>
    <message>
        <source>The color tables of the package are missing.</source>
        <translation>Faltan las tablas de color del paquete.</translation>
    </message>
    <message>
        <source>there is a problem with the firmware files</source>
        <translation>hay un problema con los archivos del firmware</translation>
    </message>
    <message>
        <source>none</source>
        <extracomment>no firmware package</extracomment>
        <translation>ninguno</translation>
    </message>
    <message>
        <source>The firmware package changed while the update ran (it began with %1, it is now %2). Put back the package it began with and resume the update.</source>
        <translation>El paquete de firmware cambió durante la actualización (empezó con %1, ahora es %2). Vuelva a colocar el paquete con el que empezó y reanude la actualización.</translation>
    </message>
    <message>
        <source>Firmware version updated from %1 to %2</source>
        <translation>Versión de firmware actualizada de %1 a %2</translation>
    </message>
    <message>
        <source>Finish</source>
        <extracomment>the button that closes the sheet of a firmware update that ended well</extracomment>
        <translation>Finalizar</translation>
    </message>
    <message>
        <source>Previous firmware version: %1 current version: %2</source>
        <translation>Versión de firmware anterior: %1 versión actual: %2</translation>
    </message>
    <message>
        <source>Ok</source>
        <extracomment>the button that closes the sheet of a firmware update that failed</extracomment>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>the button that closes the sheet of a firmware package that cannot be used</extracomment>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>a stage of the firmware update and why the update ended in it</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Another program&apos;s firmware update is writing the update journal (%1). Nothing was sent; try again when that update has ended.</source>
        <translation>La actualización de firmware de otro programa está escribiendo el registro de actualizaciones (%1). No se ha enviado nada; inténtelo de nuevo cuando esa actualización haya terminado.</translation>
    </message>
    <message>
        <source>The color tables were written; the firmware was already %1.</source>
        <translation>Se escribieron las tablas de color; el firmware ya era %1.</translation>
    </message>
</context>
<context>
    <name>KvxUpdateOperations</name>
    <message>
        <source>no printer</source>
        <translation>ninguna impresora</translation>
    </message>
    <message>
        <source>an update of this printer is running</source>
        <translation>hay una actualización de esta impresora en curso</translation>
    </message>
    <message>
        <source>no interrupted firmware update was found for %1; nothing was sent</source>
        <translation>no se encontró ninguna actualización de firmware interrumpida para %1; no se envió nada</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <extracomment>the model of a printer that did not tell it</extracomment>
        <translation>(desconocido)</translation>
    </message>
    <message>
        <source>there is no firmware package for the model %1 of this printer, so its update cannot be finished here; nothing was sent</source>
        <translation>no hay ningún paquete de firmware para el modelo %1 de esta impresora, por lo que su actualización no se puede finalizar aquí; no se envió nada</translation>
    </message>
    <message>
        <source>Update interrupted at stage %1 of 3</source>
        <translation>Actualización interrumpida en la etapa %1 de 3</translation>
    </message>
</context>
<context>
    <name>Kvxctl</name>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>comando desconocido «%1»</translation>
    </message>
    <message>
        <source>--models: %1</source>
        <translation>--models: %1</translation>
    </message>
    <message>
        <source>cannot write to standard output (%1): what it shows is incomplete</source>
        <translation>no se puede escribir en la salida estándar (%1): lo que muestra está incompleto</translation>
    </message>
</context>
<context>
    <name>KvxctlOptions</name>
    <message>
        <source>list index (default 0), keyUSBdevice, or USB serial number</source>
        <translation>índice en la lista (por defecto 0), keyUSBdevice o número de serie USB</translation>
    </message>
    <message>
        <source>machine-readable output on stdout</source>
        <translation>salida legible por máquina en stdout</translation>
    </message>
    <message>
        <source>bound on waiting (default 30; update-firmware 900)</source>
        <translation>tiempo máximo de espera (por defecto 30; update-firmware 900)</translation>
    </message>
    <message>
        <source>confirm the firmware update</source>
        <translation>confirmar la actualización del firmware</translation>
    </message>
    <message>
        <source>update-firmware: continue an interrupted update (journal or update mode)</source>
        <translation>update-firmware: continuar una actualización interrumpida (diario o modo de actualización)</translation>
    </message>
    <message>
        <source>update-firmware: do nothing when the printer already has the package&apos;s
firmware and color tables</source>
        <translation>update-firmware: no hacer nada si la impresora ya tiene el firmware y las
tablas de color del paquete</translation>
    </message>
    <message>
        <source>watch: keep DIR/kvx_printers.prom current for node_exporter</source>
        <translation>watch: mantener actualizado DIR/kvx_printers.prom para node_exporter</translation>
    </message>
    <message>
        <source>stderr shows INFO lines (-v) or the whole log (-vv); without it,
only warnings and errors</source>
        <translation>stderr muestra líneas INFO (-v) o todo el registro (-vv); sin esta opción,
solo advertencias y errores</translation>
    </message>
    <message>
        <source>wait until attached printers are probed, print them</source>
        <translation>esperar a que se sondeen las impresoras conectadas y mostrarlas</translation>
    </message>
    <message>
        <source>print arrivals, removals and value changes until interrupted</source>
        <translation>mostrar conexiones, desconexiones y cambios de valores hasta que se interrumpa</translation>
    </message>
    <message>
        <source>print the printers&apos; state in the Prometheus text format</source>
        <translation>mostrar el estado de las impresoras en el formato de texto de Prometheus</translation>
    </message>
    <message>
        <source>update the firmware and color tables of a printer</source>
        <translation>actualizar el firmware y las tablas de color de una impresora</translation>
    </message>
    <message>
        <source>reset a media counter</source>
        <translation>restablecer un contador de consumibles</translation>
    </message>
    <message>
        <source>switch the printer&apos;s unique USB serial number</source>
        <translation>activar o desactivar el número de serie USB único de la impresora</translation>
    </message>
    <message>
        <source>check a model&apos;s firmware package without a printer</source>
        <translation>comprobar el paquete de firmware de un modelo sin impresora</translation>
    </message>
    <message>
        <source>decode an IEEE 1284 device ID</source>
        <translation>decodificar un ID de dispositivo IEEE 1284</translation>
    </message>
    <message>
        <source>write a .tar.gz to send to support: log, printers, update journal,
models.conf, versions, the last USB capture</source>
        <translation>escribir un .tar.gz para enviar al soporte: registro, impresoras, diario de
actualización, models.conf, versiones, la última captura USB</translation>
    </message>
    <message>
        <source>a USB capture to Wireshark&apos;s usbmon pcap, or such a pcap to a capture</source>
        <translation>convertir una captura USB a pcap usbmon de Wireshark, o ese pcap a una captura</translation>
    </message>
    <message>
        <source>print the version</source>
        <translation>mostrar la versión</translation>
    </message>
    <message>
        <source>options:</source>
        <extracomment>a heading of kvxctl --help</extracomment>
        <translation>opciones:</translation>
    </message>
    <message>
        <source>commands:</source>
        <extracomment>a heading of kvxctl --help</extracomment>
        <translation>comandos:</translation>
    </message>
    <message>
        <source>exit status: 0 ok, 1 operation failed, 2 usage error, 3 no such printer</source>
        <translation>estado de salida: 0 correcto, 1 falló la operación, 2 error de uso, 3 no existe la impresora</translation>
    </message>
    <message>
        <source>--timeout needs a positive number of seconds, not &quot;%1&quot;</source>
        <translation>--timeout necesita un número positivo de segundos, no «%1»</translation>
    </message>
    <message>
        <source>--textfile needs a directory</source>
        <translation>--textfile necesita un directorio</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>opción desconocida %1</translation>
    </message>
    <message>
        <source>--textfile is only for watch</source>
        <translation>--textfile solo es para watch</translation>
    </message>
    <message>
        <source>%1 is only for update-firmware</source>
        <translation>%1 solo es para update-firmware</translation>
    </message>
    <message>
        <source>--if-needed and --resume cannot be combined: a resume always finishes what was begun</source>
        <translation>--if-needed y --resume no se pueden combinar: una reanudación siempre finaliza lo que se empezó</translation>
    </message>
    <message>
        <source>--poll is only for watch and metrics</source>
        <translation>--poll solo es para watch y metrics</translation>
    </message>
</context>
<context>
    <name>LibusbBus</name>
    <message>
        <source>No USB bus is available: %1.</source>
        <translation>No hay ningún bus USB disponible: %1.</translation>
    </message>
    <message>
        <source>No USB bus is available on this computer.</source>
        <translation>No hay ningún bus USB disponible en este equipo.</translation>
    </message>
    <message>
        <source>No permission to open the USB printer %1. %2</source>
        <translation>Sin permiso para abrir la impresora USB %1. %2</translation>
    </message>
    <message>
        <source>To use the printer without root, install the udev rule 60-kvx-printer-utility.rules (cmake --install puts it in /lib/udev/rules.d; then run &apos;udevadm control --reload&apos; and re-plug the printer), or add your user to the &apos;lp&apos; group and log in again.</source>
        <translation>Para usar la impresora sin root, instale la regla udev 60-kvx-printer-utility.rules (cmake --install la coloca en /lib/udev/rules.d; después ejecute &apos;udevadm control --reload&apos; y vuelva a conectar la impresora), o añada su usuario al grupo &apos;lp&apos; y vuelva a iniciar sesión.</translation>
    </message>
</context>
<context>
    <name>ListCommand</name>
    <message>
        <source>KEY</source>
        <extracomment>a column header of kvxctl list: the printer&apos;s USB key</extracomment>
        <translation>CLAVE</translation>
    </message>
    <message>
        <source>MANUFACTURER</source>
        <translation>FABRICANTE</translation>
    </message>
    <message>
        <source>MODEL</source>
        <translation>MODELO</translation>
    </message>
    <message>
        <source>USB SERIAL</source>
        <translation>SERIE USB</translation>
    </message>
    <message>
        <source>STATUS</source>
        <extracomment>a column header of kvxctl list: the state of the printer&apos;s USB interface</extracomment>
        <translation>ESTADO</translation>
    </message>
    <message>
        <source>PRINTER STATUS</source>
        <translation>ESTADO IMPRESORA</translation>
    </message>
    <message>
        <source>FIRMWARE</source>
        <translation>FIRMWARE</translation>
    </message>
    <message>
        <source>SERIAL NUMBER</source>
        <translation>N.º SERIE</translation>
    </message>
    <message>
        <source>COLOR TABLE</source>
        <translation>TABLA COLOR</translation>
    </message>
    <message>
        <source>CHECKSUM</source>
        <extracomment>a column header of kvxctl list: the color table&apos;s checksum</extracomment>
        <translation>CHECKSUM</translation>
    </message>
    <message>
        <source>LIFETIME</source>
        <extracomment>a column header of kvxctl list: the printer&apos;s lifetime print counter</extracomment>
        <translation>TOTAL</translation>
    </message>
    <message>
        <source>USB SN</source>
        <extracomment>a column header of kvxctl list: whether the printer reports its USB serial number</extracomment>
        <translation>NS USB</translation>
    </message>
    <message>
        <source>list takes no arguments</source>
        <translation>list no admite argumentos</translation>
    </message>
    <message>
        <source>the simulated %1 printers are not listed: this run drives only %2. Name the models to drive with --models, e.g. --models %3</source>
        <translation>las impresoras simuladas %1 no se muestran: esta ejecución solo controla %2. Indique los modelos que se deben controlar con --models, p. ej. --models %3</translation>
    </message>
    <message>
        <source>No printers found.</source>
        <translation>No se encontraron impresoras.</translation>
    </message>
    <message>
        <source>UPDATE</source>
        <extracomment>a column header of kvxctl list: an interrupted firmware update</extracomment>
        <translation>ACTUALIZACIÓN</translation>
    </message>
    <message>
        <source>interrupted at stage %1 of 3</source>
        <translation>interrumpida en la etapa %1 de 3</translation>
    </message>
    <message>
        <source>timed out after %1 s waiting for the printers to answer; the list shows what was known by then</source>
        <translation>se agotó el tiempo tras %1 s esperando a que respondieran las impresoras; la lista muestra lo que se sabía hasta entonces</translation>
    </message>
    <message>
        <source>yes</source>
        <extracomment>kvxctl list&apos;s USB SN column: the printer reports its USB serial number</extracomment>
        <translation>sí</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Printers</source>
        <translation>Impresoras</translation>
    </message>
    <message>
        <source>The attached printers. The first one is the selected one; the menu key opens the commands of the printer the keyboard is on.</source>
        <translation>Las impresoras conectadas. La primera es la seleccionada; la tecla de menú abre los comandos de la impresora en la que está el foco del teclado.</translation>
    </message>
    <message>
        <source>Selected printer</source>
        <translation>Impresora seleccionada</translation>
    </message>
    <message>
        <source>Emulated printers on a simulated USB bus</source>
        <translation>Impresoras emuladas en un bus USB simulado</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Printer</source>
        <translation>&amp;Impresora</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>Printer</source>
        <extracomment>The name of the toolbar with the printer&apos;s commands.</extracomment>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation>Restablecer contador</translation>
    </message>
    <message>
        <source>Set one of the printer&apos;s media counters back to zero.</source>
        <translation>Pone a cero uno de los contadores de consumibles de la impresora.</translation>
    </message>
    <message>
        <source>No printer attached</source>
        <translation>Ninguna impresora conectada</translation>
    </message>
    <message>
        <source>Connect a KVX photo printer to this computer with a USB cable and switch it on. It appears here by itself within a few seconds.

If it does not, check the cable and make sure no other program holds the printer. This installation drives these models: %1.</source>
        <translation>Conecte una impresora fotográfica KVX a este equipo con un cable USB y enciéndala. Aparecerá aquí automáticamente en unos segundos.

Si no aparece, compruebe el cable y asegúrese de que ningún otro programa esté usando la impresora. Esta instalación admite estos modelos: %1.</translation>
    </message>
    <message>
        <source>%1 is restarting</source>
        <translation>%1 se está reiniciando</translation>
    </message>
    <message>
        <source>The printer</source>
        <translation>La impresora</translation>
    </message>
    <message>
        <source>Not while a firmware update is working on this printer: it is restarting.</source>
        <translation>No disponible mientras se actualiza el firmware de esta impresora: se está reiniciando.</translation>
    </message>
    <message>
        <source>1 printer attached</source>
        <translation>1 impresora conectada</translation>
    </message>
    <message>
        <source>Details of %1</source>
        <translation>Detalles de %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Commands of %1</source>
        <translation>Comandos de %1</translation>
    </message>
    <message numerus="yes">
        <source>%n printers attached</source>
        <translation>
            <numerusform>%n impresora conectada</numerusform>
            <numerusform>%n impresoras conectadas</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — Details</source>
        <extracomment>The title of a printer&apos;s details window; %1 names the printer.</extracomment>
        <translation>%1 — Detalles</translation>
    </message>
    <message>
        <source>%1:</source>
        <extracomment>at the toolbar&apos;s start: the printer its commands act on, &quot;QX10, serial number QX10-000001&quot;</extracomment>
        <translation>%1:</translation>
    </message>
    <message>
        <source>No printer selected</source>
        <translation>Ninguna impresora seleccionada</translation>
    </message>
    <message>
        <source>The commands act on %1</source>
        <translation>Los comandos actúan sobre %1</translation>
    </message>
    <message>
        <source>The toolbar&apos;s and the Printer menu&apos;s commands act on %1, the selected printer. To act on another printer, open its row&apos;s menu (right click or the menu key).</source>
        <translation>Los comandos de la barra de herramientas y del menú Impresora actúan sobre %1, la impresora seleccionada. Para actuar sobre otra impresora, abra el menú de su fila (clic derecho o la tecla de menú).</translation>
    </message>
    <message>
        <source>● Recording USB traffic</source>
        <extracomment>the status bar while the USB traffic is recorded (the capture holds serial numbers)</extracomment>
        <translation>● Grabando el tráfico USB</translation>
    </message>
    <message>
        <source>Recording into %1</source>
        <translation>Grabando en %1</translation>
    </message>
    <message>
        <source>Recording USB traffic into %1</source>
        <translation>Grabando el tráfico USB en %1</translation>
    </message>
</context>
<context>
    <name>MaintenanceCommands</name>
    <message>
        <source>Reset counter %1 of %2?</source>
        <extracomment>%1 is the counter&apos;s letter (A, B or M), %2 the printer.</extracomment>
        <translation>¿Restablecer el contador %1 de %2?</translation>
    </message>
    <message>
        <source>Switch USB serial-number reporting on for %1?</source>
        <translation>¿Activar el número de serie USB de %1?</translation>
    </message>
    <message>
        <source>Switch USB serial-number reporting off for %1?</source>
        <translation>¿Desactivar el número de serie USB de %1?</translation>
    </message>
    <message>
        <source>The printer&apos;s media counter %1 goes back to zero. This cannot be undone.</source>
        <translation>El contador de consumibles %1 de la impresora vuelve a cero. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Reset Counter %1</source>
        <translation>Restablecer contador %1</translation>
    </message>
    <message>
        <source>Counter %1 of %2 was reset.</source>
        <translation>Se restableció el contador %1 de %2.</translation>
    </message>
    <message>
        <source>Counter %1 of %2 was not reset.</source>
        <translation>No se restableció el contador %1 de %2.</translation>
    </message>
    <message>
        <source>The printer did not take the command. Check its cable and try again.</source>
        <translation>La impresora no aceptó el comando. Compruebe el cable y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>The printer reports a unique USB serial number once it has been switched off and on again, so identical printers can be told apart. The print queues of this model are deleted; add the printer to the print system again afterwards.</source>
        <translation>La impresora indica un número de serie USB único después de apagarla y volver a encenderla, para que se puedan distinguir impresoras idénticas. Se eliminan las colas de impresión de este modelo; después, vuelva a añadir la impresora al sistema de impresión.</translation>
    </message>
    <message>
        <source>The printer stops reporting a USB serial number once it has been switched off and on again. The print queues of this model are deleted; add the printer to the print system again afterwards.</source>
        <translation>La impresora deja de indicar un número de serie USB después de apagarla y volver a encenderla. Se eliminan las colas de impresión de este modelo; después, vuelva a añadir la impresora al sistema de impresión.</translation>
    </message>
    <message>
        <source>Switch On</source>
        <extracomment>A button: switches the printer&apos;s USB serial-number reporting on.</extracomment>
        <translation>Activar</translation>
    </message>
    <message>
        <source>Switch Off</source>
        <extracomment>A button: switches the printer&apos;s USB serial-number reporting off.</extracomment>
        <translation>Desactivar</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was switched on.</source>
        <translation>Se activó el número de serie USB de %1.</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was switched off.</source>
        <translation>Se desactivó el número de serie USB de %1.</translation>
    </message>
    <message>
        <source>It takes effect when the printer is switched off and on again.</source>
        <translation>El cambio se aplica al apagar y volver a encender la impresora.</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was not switched.</source>
        <translation>No se cambió el ajuste del número de serie USB de %1.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>the print queues of the printer were not cleaned up in time; delete its old queues by hand (lpstat -v, lpadmin -x)</source>
        <translation>las colas de impresión de la impresora no se limpiaron a tiempo; elimine sus colas antiguas manualmente (lpstat -v, lpadmin -x)</translation>
    </message>
    <message>
        <source>some print queues of the printer could not be deleted (see the log above); delete them by hand (lpstat -v, lpadmin -x)</source>
        <translation>algunas colas de impresión de la impresora no se pudieron eliminar (consulte el registro anterior); elimínelas manualmente (lpstat -v, lpadmin -x)</translation>
    </message>
    <message>
        <source>timed out waiting for the printers to answer</source>
        <translation>se agotó el tiempo de espera de respuesta de las impresoras</translation>
    </message>
    <message>
        <source>no such printer: (none attached)</source>
        <translation>no existe la impresora: (no hay ninguna conectada)</translation>
    </message>
    <message>
        <source>no such printer: %1</source>
        <translation>no existe la impresora: %1</translation>
    </message>
    <message>
        <source>reset-counter takes one counter: A, B or M</source>
        <translation>reset-counter admite un contador: A, B o M</translation>
    </message>
    <message>
        <source>counter %1 of %2 reset</source>
        <translation>contador %1 de %2 restablecido</translation>
    </message>
    <message>
        <source>the printer is busy; nothing was sent</source>
        <translation>la impresora está ocupada; no se envió nada</translation>
    </message>
    <message>
        <source>timed out waiting for the printer</source>
        <translation>se agotó el tiempo de espera de la impresora</translation>
    </message>
    <message>
        <source>the counter reset could not be sent</source>
        <translation>no se pudo enviar el restablecimiento del contador</translation>
    </message>
    <message>
        <source>usb-serial takes on or off</source>
        <translation>usb-serial admite on u off</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 is already on</source>
        <translation>el número de serie USB de %1 ya está activado</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 is already off</source>
        <translation>el número de serie USB de %1 ya está desactivado</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 switched on</source>
        <translation>número de serie USB de %1 activado</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 switched off</source>
        <translation>número de serie USB de %1 desactivado</translation>
    </message>
    <message>
        <source>the printer did not confirm the new setting</source>
        <translation>la impresora no confirmó el nuevo ajuste</translation>
    </message>
    <message>
        <source>Some print queues of %1 could not be deleted.</source>
        <translation>No se pudieron eliminar algunas colas de impresión de %1.</translation>
    </message>
    <message>
        <source>Delete them in the print system&apos;s settings (or with lpstat -v and lpadmin -x); the log names them. Then add the printer again.</source>
        <translation>Elimínelas en la configuración del sistema de impresión (o con lpstat -v y lpadmin -x); el registro las nombra. Después, vuelva a añadir la impresora.</translation>
    </message>
</context>
<context>
    <name>MetricsCommand</name>
    <message>
        <source>metrics takes no arguments</source>
        <translation>metrics no admite argumentos</translation>
    </message>
    <message>
        <source>metrics prints the Prometheus text format; --json does not apply</source>
        <translation>metrics muestra el formato de texto de Prometheus; --json no se aplica</translation>
    </message>
    <message>
        <source>timed out after %1 s waiting for the printers to answer; the metrics show what was known by then</source>
        <translation>se agotó el tiempo tras %1 s esperando a que respondieran las impresoras; las métricas muestran lo que se sabía hasta entonces</translation>
    </message>
</context>
<context>
    <name>PrinterActions</name>
    <message>
        <source>&amp;Update Firmware…</source>
        <translation>Act&amp;ualizar firmware…</translation>
    </message>
    <message>
        <source>Update the printer&apos;s firmware and color tables. The printer restarts twice.</source>
        <translation>Actualiza el firmware y las tablas de color de la impresora. La impresora se reinicia dos veces.</translation>
    </message>
    <message>
        <source>Reset Counter &amp;A</source>
        <translation>Restablecer contador &amp;A</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter A back to zero.</source>
        <translation>Pone a cero el contador de consumibles A de la impresora.</translation>
    </message>
    <message>
        <source>Reset Counter &amp;B</source>
        <translation>Restablecer contador &amp;B</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter B back to zero.</source>
        <translation>Pone a cero el contador de consumibles B de la impresora.</translation>
    </message>
    <message>
        <source>Reset Counter &amp;M</source>
        <translation>Restablecer contador &amp;M</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter M back to zero.</source>
        <translation>Pone a cero el contador de consumibles M de la impresora.</translation>
    </message>
    <message>
        <source>Report USB &amp;Serial Number</source>
        <translation>Indicar número de &amp;serie USB</translation>
    </message>
    <message>
        <source>Lets the computer tell identical printers apart. The printer takes the change after it is switched off and on again.</source>
        <translation>Permite al equipo distinguir impresoras idénticas. La impresora aplica el cambio después de apagarla y volver a encenderla.</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Recargar</translation>
    </message>
    <message>
        <source>Read the printer&apos;s status and information again.</source>
        <translation>Vuelve a leer el estado y la información de la impresora.</translation>
    </message>
    <message>
        <source>Show &amp;Details</source>
        <translation>Mostrar &amp;detalles</translation>
    </message>
    <message>
        <source>Show everything known about this printer in a window of its own.</source>
        <translation>Muestra todo lo que se sabe de esta impresora en una ventana propia.</translation>
    </message>
    <message>
        <source>Re-&amp;enumerate</source>
        <translation>Volver a &amp;enumerar</translation>
    </message>
    <message>
        <source>Make the printer leave the USB bus and come back, as if it were plugged in again.</source>
        <translation>Hace que la impresora salga del bus USB y vuelva, como si se conectara de nuevo.</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;About KVX Printer Utility</source>
        <translation>&amp;Acerca de KVX Printer Utility</translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation>Restablecer contador</translation>
    </message>
    <message>
        <source>No printer is attached. Connect a printer to use this command.</source>
        <translation>No hay ninguna impresora conectada. Conecte una impresora para usar este comando.</translation>
    </message>
    <message>
        <source>Not while a firmware update is working on this printer.</source>
        <translation>No disponible mientras se actualiza el firmware de esta impresora.</translation>
    </message>
    <message>
        <source>Firmware updates of %1 are not available: there is no firmware package for this model. A model&apos;s package files (&lt;MODEL&gt;_&lt;version&gt;.fw and its two .cwd color tables) go into one of: %2. &quot;kvxctl verify-package %1&quot; shows what it finds.</source>
        <translation>Las actualizaciones de firmware de %1 no están disponibles: no hay ningún paquete de firmware para este modelo. Los archivos del paquete de un modelo (&lt;MODEL&gt;_&lt;version&gt;.fw y sus dos tablas de color .cwd) van en una de estas ubicaciones: %2. «kvxctl verify-package %1» muestra lo que encuentra.</translation>
    </message>
    <message>
        <source>Firmware updates of %1 are not available: its firmware package is not installed (missing: %2). Put the package files into one of: %3. &quot;kvxctl verify-package %1&quot; shows what it finds.</source>
        <translation>Las actualizaciones de firmware de %1 no están disponibles: su paquete de firmware no está instalado (falta: %2). Coloque los archivos del paquete en una de estas ubicaciones: %3. «kvxctl verify-package %1» muestra lo que encuentra.</translation>
    </message>
    <message>
        <source>%1
Printer: %2</source>
        <extracomment>a command&apos;s tooltip: %1 what it does, %2 the printer it acts on (&quot;QX10, serial number QX10-000001&quot;)</extracomment>
        <translation>%1
Impresora: %2</translation>
    </message>
</context>
<context>
    <name>PrinterAttentionWatch</name>
    <message>
        <source>Close the printer&apos;s cover.</source>
        <translation>Cierre la tapa de la impresora.</translation>
    </message>
    <message>
        <source>Put the scrap box back into the printer.</source>
        <translation>Vuelva a colocar la caja de recortes en la impresora.</translation>
    </message>
    <message>
        <source>Load paper.</source>
        <translation>Cargue papel.</translation>
    </message>
    <message>
        <source>Replace the ribbon.</source>
        <translation>Sustituya la cinta.</translation>
    </message>
    <message>
        <source>Open the printer and take out the jammed paper.</source>
        <translation>Abra la impresora y retire el papel atascado.</translation>
    </message>
    <message>
        <source>Take the ribbon out and load it again, or replace it.</source>
        <translation>Saque la cinta y vuelva a cargarla, o sustitúyala.</translation>
    </message>
    <message>
        <source>Load the paper that goes with the ribbon.</source>
        <translation>Cargue el papel que corresponde a la cinta.</translation>
    </message>
    <message>
        <source>Send the print again.</source>
        <translation>Vuelva a enviar la impresión.</translation>
    </message>
    <message>
        <source>Look at the printer&apos;s panel or its manual, then switch the printer off and on again.</source>
        <translation>Consulte el panel o el manual de la impresora y, después, apague y vuelva a encender la impresora.</translation>
    </message>
    <message>
        <source>Look at the printer&apos;s panel or its manual.</source>
        <translation>Consulte el panel o el manual de la impresora.</translation>
    </message>
    <message>
        <source>%1 reports an error</source>
        <translation>%1 indica un error</translation>
    </message>
    <message>
        <source>%1 needs attention</source>
        <translation>%1 requiere atención</translation>
    </message>
    <message>
        <source>The printer reports “%1”. %2</source>
        <translation>La impresora indica «%1». %2</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished</source>
        <translation>La actualización del firmware de %1 ha finalizado</translation>
    </message>
    <message>
        <source>The printer runs its new firmware. There is nothing more to do.</source>
        <translation>La impresora ejecuta su nuevo firmware. No hay nada más que hacer.</translation>
    </message>
    <message>
        <source>The firmware update of %1 did not finish</source>
        <translation>La actualización del firmware de %1 no finalizó</translation>
    </message>
    <message>
        <source>Open KVX Printer Utility to resume or retry the update.</source>
        <translation>Abra KVX Printer Utility para reanudar o reintentar la actualización.</translation>
    </message>
    <message>
        <source>It stopped while %1.
Open KVX Printer Utility to resume or retry the update.</source>
        <translation>Se detuvo en la etapa de %1.
Abra KVX Printer Utility para reanudar o reintentar la actualización.</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished with a warning</source>
        <translation>La actualización del firmware de %1 ha terminado con una advertencia</translation>
    </message>
    <message>
        <source>The printer runs its new firmware. %1
Print a test photo and check its colors; if they look wrong, update the printer again.</source>
        <translation>La impresora funciona con su nuevo firmware. %1
Imprima una foto de prueba y revise sus colores; si no se ven bien, vuelva a actualizar la impresora.</translation>
    </message>
</context>
<context>
    <name>PrinterDetailView</name>
    <message>
        <source>Printer Commands</source>
        <translation>Comandos de la impresora</translation>
    </message>
    <message>
        <source>Update, reset counters, switch USB serial-number reporting, refresh or re-enumerate this printer.</source>
        <translation>Actualizar, restablecer contadores, activar o desactivar el número de serie USB, recargar o volver a enumerar esta impresora.</translation>
    </message>
    <message>
        <source>Firmware update under way</source>
        <translation>Actualización de firmware en curso</translation>
    </message>
    <message>
        <source>A firmware update is working on this printer. Keep it connected and switched on.</source>
        <translation>Se está actualizando el firmware de esta impresora. Manténgala conectada y encendida.</translation>
    </message>
    <message>
        <source>Printer status:</source>
        <translation>Estado de la impresora:</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Versión de firmware:</translation>
    </message>
    <message>
        <source>Printer serial number:</source>
        <translation>N.º de serie:</translation>
    </message>
    <message>
        <source>Color table version:</source>
        <translation>Versión de tabla de color:</translation>
    </message>
    <message>
        <source>Color table checksum:</source>
        <translation>Checksum de tabla de color:</translation>
    </message>
    <message>
        <source>Lifetime counter:</source>
        <translation>Contador total:</translation>
    </message>
    <message>
        <source>Report a unique USB serial number</source>
        <translation>Indicar un número de serie USB único</translation>
    </message>
    <message>
        <source>USB serial number:</source>
        <translation>N.º de serie USB:</translation>
    </message>
    <message>
        <source>Held open by this application</source>
        <translation>Abierta por esta aplicación</translation>
    </message>
    <message>
        <source>USB interface:</source>
        <translation>Interfaz USB:</translation>
    </message>
    <message>
        <source>This version cannot read this value from the printer.</source>
        <translation>Esta versión no puede leer este valor de la impresora.</translation>
    </message>
    <message>
        <source>No printer selected</source>
        <translation>Ninguna impresora seleccionada</translation>
    </message>
    <message>
        <source>Picture of the %1</source>
        <translation>Imagen de %1</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Sin imagen</translation>
    </message>
    <message>
        <source>Unknown model</source>
        <translation>Modelo desconocido</translation>
    </message>
    <message>
        <source>Unknown manufacturer</source>
        <translation>Fabricante desconocido</translation>
    </message>
    <message>
        <source>no USB serial number</source>
        <translation>sin número de serie USB</translation>
    </message>
    <message>
        <source>USB serial number %1</source>
        <translation>Número de serie USB %1</translation>
    </message>
    <message>
        <source>USB status: %1</source>
        <translation>Estado USB: %1</translation>
    </message>
    <message>
        <source>Lets the computer tell identical printers apart. The printer takes the change after it is switched off and on again; its print queues are then set up anew.</source>
        <translation>Permite al equipo distinguir impresoras idénticas. La impresora aplica el cambio después de apagarla y volver a encenderla; entonces sus colas de impresión se configuran de nuevo.</translation>
    </message>
    <message>
        <source>This version cannot switch USB serial-number reporting yet.</source>
        <translation>Esta versión aún no puede activar o desactivar el número de serie USB.</translation>
    </message>
    <message>
        <source>Another application holds this printer.</source>
        <translation>Otra aplicación está usando esta impresora.</translation>
    </message>
    <message>
        <source>Holds the printer&apos;s USB interface open, so no other application can use it.</source>
        <translation>Mantiene abierta la interfaz USB de la impresora para que ninguna otra aplicación pueda usarla.</translation>
    </message>
    <message>
        <source>Nothing prints on this printer while it is held open: the print spooler cannot reach it. Clear the box to print again.</source>
        <translation>Mientras se mantenga abierta, esta impresora no imprime nada: la cola de impresión no puede llegar a ella. Desmarque la casilla para volver a imprimir.</translation>
    </message>
</context>
<context>
    <name>PrinterListModel</name>
    <message>
        <source>Restarting — update stage %1 of %2</source>
        <translation>Reiniciando — actualización, etapa %1 de %2</translation>
    </message>
    <message>
        <source>Update interrupted</source>
        <translation>Actualización interrumpida</translation>
    </message>
    <message>
        <source>%1 — update stage %2 of %3</source>
        <translation>%1 — actualización, etapa %2 de %3</translation>
    </message>
    <message>
        <source>. Keep the printer connected and switched on: it comes back by itself.</source>
        <translation>. Mantenga la impresora conectada y encendida: volverá por sí sola.</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Fabricante</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>USB Serial Number</source>
        <translation>N.º de serie USB</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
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
        <translation>Número de serie</translation>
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
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Do not show this message again</source>
        <translation>No volver a mostrar este mensaje</translation>
    </message>
</context>
<context>
    <name>ResumeUpdateSheet</name>
    <message>
        <source>The firmware update of %1 did not finish.</source>
        <translation>La actualización del firmware de %1 no finalizó.</translation>
    </message>
    <message>
        <source>%1. Resume it now to finish it; until then the printer may not be usable.</source>
        <extracomment>%1 says how far the interrupted update got, as one sentence without its full stop.</extracomment>
        <translation>%1. Reanúdela ahora para finalizarla; hasta entonces, es posible que la impresora no se pueda usar.</translation>
    </message>
    <message>
        <source>Resume Update</source>
        <translation>Reanudar actualización</translation>
    </message>
    <message>
        <source>Later</source>
        <extracomment>A button: leaves the interrupted update alone for now (it can be resumed later).</extracomment>
        <translation>Más tarde</translation>
    </message>
    <message>
        <source>The printer is no longer attached.</source>
        <translation>La impresora ya no está conectada.</translation>
    </message>
    <message>
        <source>The update could not be resumed.</source>
        <translation>No se pudo reanudar la actualización.</translation>
    </message>
    <message>
        <source>The interrupted update never reached the printer&apos;s firmware: the printer still runs %1. The whole update starts again from stage 1, so it is confirmed again.</source>
        <translation>La actualización interrumpida nunca llegó al firmware de la impresora: la impresora sigue con %1. Toda la actualización empieza de nuevo desde la etapa 1, por lo que se confirma otra vez.</translation>
    </message>
</context>
<context>
    <name>RunOptions</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 necesita un valor</translation>
    </message>
    <message>
        <source>--sim-trace needs a file name</source>
        <translation>--sim-trace necesita un nombre de archivo</translation>
    </message>
    <message>
        <source>--models needs at least one model</source>
        <translation>--models necesita al menos un modelo</translation>
    </message>
    <message>
        <source>--firmware-dir needs a directory</source>
        <translation>--firmware-dir necesita un directorio</translation>
    </message>
    <message>
        <source>--record needs a file name</source>
        <translation>--record necesita un nombre de archivo</translation>
    </message>
    <message>
        <source>--log-file needs a file name</source>
        <translation>--log-file necesita un nombre de archivo</translation>
    </message>
    <message>
        <source>--sim-trace needs --simulate</source>
        <translation>--sim-trace necesita --simulate</translation>
    </message>
    <message>
        <source>--sim-trace is for emulated printers, not a replay</source>
        <translation>--sim-trace es para impresoras emuladas, no para una reproducción</translation>
    </message>
    <message>
        <source>bad printer setup: %1</source>
        <translation>configuración de impresoras no válida: %1</translation>
    </message>
    <message>
        <source>write a capture of every exchange with the printers to FILE</source>
        <translation>escribir en FILE una captura de cada intercambio con las impresoras</translation>
    </message>
    <message>
        <source>with --simulate: append one JSON line per frame an emulated printer receives</source>
        <translation>con --simulate: añadir una línea JSON por cada trama que recibe una impresora emulada</translation>
    </message>
    <message>
        <source>models driven in this run, e.g. QX10,QX30</source>
        <translation>modelos controlados en esta ejecución, p. ej. QX10,QX30</translation>
    </message>
    <message>
        <source>where package files are looked up first</source>
        <translation>dónde se buscan primero los archivos de paquete</translation>
    </message>
    <message>
        <source>keep the diagnostic log in PATH (default:
$XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log)</source>
        <translation>guardar el registro de diagnóstico en PATH (predeterminado:
$XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log)</translation>
    </message>
    <message>
        <source>--poll needs 0 (off) or a number of seconds from %1 to %2, not &quot;%3&quot;</source>
        <translation>--poll necesita 0 (desactivado) o un número de segundos entre %1 y %2, no «%3»</translation>
    </message>
    <message>
        <source>ask the printers for their status every SECONDS (0: never; default:
the window 10, watch and metrics 15)</source>
        <translation>preguntar a las impresoras su estado cada SECONDS segundos (0: nunca;
por defecto: la ventana 10, watch y metrics 15)</translation>
    </message>
    <message>
        <source>--record %1 is the capture being replayed; record into another file</source>
        <translation>--record %1 es la captura que se está reproduciendo; grabe en otro archivo</translation>
    </message>
    <message>
        <source>simulated bus with emulated printers instead of USB
(default SETUP: &quot;%1&quot;); SETUP replay:FILE[:realtime]
plays a capture back (as fast as asked, or taking the recorded time)</source>
        <translation>bus simulado con impresoras emuladas en lugar de USB
(SETUP predeterminado: &quot;%1&quot;); SETUP replay:FILE[:realtime]
reproduce una captura (tan rápido como se pida, o con los tiempos grabados)</translation>
    </message>
</context>
<context>
    <name>SRecordCheck</name>
    <message>
        <source>the image is empty</source>
        <translation>la imagen está vacía</translation>
    </message>
    <message>
        <source>the image is not text (invalid UTF-8)</source>
        <translation>la imagen no es texto (UTF-8 no válido)</translation>
    </message>
    <message>
        <source>line %1 is not a well-formed S-record</source>
        <translation>la línea %1 no es un S-record bien formado</translation>
    </message>
    <message>
        <source>the image holds no data record (S1, S2 or S3)</source>
        <translation>la imagen no contiene ningún registro de datos (S1, S2 o S3)</translation>
    </message>
    <message>
        <source>the image does not end with a termination record (S7, S8 or S9); it is cut short</source>
        <translation>la imagen no termina con un registro de terminación (S7, S8 o S9); está truncada</translation>
    </message>
    <message>
        <source>bytes other than zero follow the end of the image&apos;s text</source>
        <translation>hay bytes distintos de cero después del final del texto de la imagen</translation>
    </message>
</context>
<context>
    <name>StatusLookStyle</name>
    <message>
        <source>This printer needs attention.</source>
        <translation>Esta impresora requiere atención.</translation>
    </message>
    <message>
        <source>This printer reports an error.</source>
        <translation>Esta impresora indica un error.</translation>
    </message>
    <message>
        <source>This printer is in its firmware-update mode.</source>
        <translation>Esta impresora está en modo de actualización de firmware.</translation>
    </message>
</context>
<context>
    <name>StatusPollMenu</name>
    <message>
        <source>Refresh Printer Status</source>
        <translation>Recargar el estado de las impresoras</translation>
    </message>
    <message>
        <source>How often the printers are asked for their status, so the list and the notifications follow them without Refresh.</source>
        <translation>Con qué frecuencia se pregunta a las impresoras por su estado, para que la lista y las notificaciones las sigan sin Recargar.</translation>
    </message>
    <message>
        <source>Every %1 s</source>
        <extracomment>an entry of File → Refresh Printer Status; %1 is a number of seconds</extracomment>
        <translation>Cada %1 s</translation>
    </message>
    <message>
        <source>Never</source>
        <extracomment>an entry of File → Refresh Printer Status: the printers are not asked by themselves</extracomment>
        <translation>Nunca</translation>
    </message>
</context>
<context>
    <name>SupportActions</name>
    <message>
        <source>Save Support Report…</source>
        <translation>Guardar informe de soporte…</translation>
    </message>
    <message>
        <source>Stop Recording USB Traffic</source>
        <translation>Detener grabación del tráfico USB</translation>
    </message>
    <message>
        <source>Record USB Traffic…</source>
        <translation>Grabar tráfico USB…</translation>
    </message>
    <message>
        <source>Recording into %1</source>
        <translation>Grabando en %1</translation>
    </message>
    <message>
        <source>The USB traffic was recorded.</source>
        <translation>Se grabó el tráfico USB.</translation>
    </message>
    <message>
        <source>The capture is in %1. It holds the printers&apos; serial numbers.</source>
        <translation>La captura está en %1. Contiene los números de serie de las impresoras.</translation>
    </message>
    <message>
        <source>Record USB Traffic</source>
        <translation>Grabar tráfico USB</translation>
    </message>
    <message>
        <source>USB captures (*.jsonl)</source>
        <translation>Capturas USB (*.jsonl)</translation>
    </message>
    <message>
        <source>The USB traffic cannot be recorded.</source>
        <translation>No se puede grabar el tráfico USB.</translation>
    </message>
    <message>
        <source>Save Support Report</source>
        <translation>Guardar informe de soporte</translation>
    </message>
    <message>
        <source>Support reports (*.tar.gz)</source>
        <translation>Informes de soporte (*.tar.gz)</translation>
    </message>
    <message>
        <source>The support report cannot be saved.</source>
        <translation>No se puede guardar el informe de soporte.</translation>
    </message>
    <message>
        <source>It is in %1.</source>
        <translation>Está en %1.</translation>
    </message>
    <message>
        <source>Not included:</source>
        <translation>No incluido:</translation>
    </message>
    <message>
        <source>The support report was saved.</source>
        <translation>Se guardó el informe de soporte.</translation>
    </message>
</context>
<context>
    <name>SupportReport</name>
    <message>
        <source>there is none</source>
        <extracomment>why a file is not in the support report</extracomment>
        <translation>no existe</translation>
    </message>
    <message>
        <source>it is a link, which is not followed</source>
        <translation>es un enlace, y los enlaces no se siguen</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB</source>
        <translation>ocupa más de %1 MiB</translation>
    </message>
    <message>
        <source>the archive could not be written</source>
        <translation>no se pudo escribir el archivo comprimido</translation>
    </message>
    <message>
        <source>cannot write the support report %1: %2</source>
        <translation>no se puede escribir el informe de soporte %1: %2</translation>
    </message>
    <message>
        <source>models.conf: there is none (the built-in models are in force)</source>
        <translation>models.conf: no existe (se usan los modelos integrados)</translation>
    </message>
    <message>
        <source>capture: none was recorded</source>
        <translation>captura: no se grabó ninguna</translation>
    </message>
    <message>
        <source>capture (%1): %2</source>
        <translation>captura (%1): %2</translation>
    </message>
    <message>
        <source>capture (%1): it is not a USB capture of this program</source>
        <translation>captura (%1): no es una captura USB de este programa</translation>
    </message>
</context>
<context>
    <name>SupportReportCommand</name>
    <message>
        <source>support-report takes at most one argument, the file to write</source>
        <translation>support-report admite como máximo un argumento: el archivo que se escribirá</translation>
    </message>
    <message>
        <source>Support report saved to %1</source>
        <translation>Informe de soporte guardado en %1</translation>
    </message>
    <message>
        <source>not included: %1</source>
        <translation>no incluido: %1</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>KVX Printer Utility: no printer attached</source>
        <translation>KVX Printer Utility: ninguna impresora conectada</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer attached, nothing to do</source>
        <translation>KVX Printer Utility: 1 impresora conectada, nada que hacer</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers attached, nothing to do</source>
        <translation>KVX Printer Utility: %1 impresoras conectadas, nada que hacer</translation>
    </message>
    <message>
        <source>KVX Printer Utility: updating the firmware of 1 printer</source>
        <translation>KVX Printer Utility: actualizando el firmware de 1 impresora</translation>
    </message>
    <message>
        <source>KVX Printer Utility: updating the firmware of %1 printers</source>
        <translation>KVX Printer Utility: actualizando el firmware de %1 impresoras</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer needs attention</source>
        <translation>KVX Printer Utility: 1 impresora requiere atención</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers need attention</source>
        <translation>KVX Printer Utility: %1 impresoras requieren atención</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer reports an error</source>
        <translation>KVX Printer Utility: 1 impresora indica un error</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers report an error</source>
        <translation>KVX Printer Utility: %1 impresoras indican un error</translation>
    </message>
    <message>
        <source>Show Window</source>
        <translation>Mostrar ventana</translation>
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
        <translation>y|yes|s|si|sí</translation>
    </message>
    <message>
        <source>[%1 s] stage %2: %3 (%4 of %5 bytes)</source>
        <extracomment>a progress line of the firmware update: seconds since it began, its stage 1-3, the stage&apos;s name, and the bytes sent of the transfer under way</extracomment>
        <translation>[%1 s] etapa %2: %3 (%4 de %5 bytes)</translation>
    </message>
    <message>
        <source>[%1 s] stage %2: %3</source>
        <extracomment>a progress line of the firmware update: seconds since it began, its stage 1-3, the stage&apos;s name</extracomment>
        <translation>[%1 s] etapa %2: %3</translation>
    </message>
    <message>
        <source>update-firmware takes no arguments</source>
        <translation>update-firmware no admite argumentos</translation>
    </message>
    <message>
        <source>update-firmware needs --yes when not run at a terminal; nothing was sent</source>
        <translation>update-firmware necesita --yes cuando no se ejecuta en un terminal; no se envió nada</translation>
    </message>
    <message>
        <source>timed out waiting for the printers to answer</source>
        <translation>se agotó el tiempo de espera de respuesta de las impresoras</translation>
    </message>
    <message>
        <source>no such printer: (none attached)</source>
        <translation>no existe la impresora: (no hay ninguna conectada)</translation>
    </message>
    <message>
        <source>no such printer: %1</source>
        <translation>no existe la impresora: %1</translation>
    </message>
    <message>
        <source>Update the firmware to %1?</source>
        <translation>¿Actualizar el firmware a %1?</translation>
    </message>
    <message>
        <source>update cancelled; nothing was sent</source>
        <translation>actualización cancelada; no se envió nada</translation>
    </message>
    <message>
        <source>the firmware update could not start; nothing was sent</source>
        <translation>no se pudo iniciar la actualización del firmware; no se envió nada</translation>
    </message>
    <message>
        <source>Resume the firmware update?</source>
        <translation>¿Reanudar la actualización del firmware?</translation>
    </message>
    <message>
        <source>update not resumed; nothing was sent</source>
        <translation>actualización no reanudada; no se envió nada</translation>
    </message>
    <message>
        <source>the printer runs its old firmware %1: the update starts again from stage 1</source>
        <translation>la impresora ejecuta su firmware antiguo %1: la actualización vuelve a empezar desde la etapa 1</translation>
    </message>
    <message>
        <source>Update interrupted at stage %1 of 3 for this printer: run update-firmware --resume to finish it; nothing was sent</source>
        <translation>Actualización interrumpida en la etapa %1 de 3 en esta impresora: ejecute update-firmware --resume para finalizarla; no se envió nada</translation>
    </message>
    <message>
        <source>already up to date</source>
        <translation>ya está actualizada</translation>
    </message>
    <message>
        <source>%1 is already up to date (firmware %2, color tables %3); nothing was sent</source>
        <translation>%1 ya está actualizada (firmware %2, tablas de color %3); no se envió nada</translation>
    </message>
    <message>
        <source>the firmware update goes on: stopping now can leave the printer unusable until the update is finished. Send the signal again (Ctrl-C) to stop anyway; kvxctl update-firmware --resume finishes it later.</source>
        <translation>la actualización del firmware continúa: detenerla ahora puede dejar la impresora inutilizable hasta que finalice la actualización. Envíe la señal de nuevo (Ctrl-C) para detenerla de todos modos; kvxctl update-firmware --resume la finaliza más tarde.</translation>
    </message>
    <message>
        <source>the firmware update did not end within the time allowed; it was left at stage %1 of 3 (%2) and can be finished with update-firmware --resume</source>
        <translation>la actualización del firmware no terminó en el tiempo permitido; quedó en la etapa %1 de 3 (%2) y se puede finalizar con update-firmware --resume</translation>
    </message>
    <message>
        <source>stopped; the update was left at stage %1 of 3 (%2). Run kvxctl update-firmware --resume --yes to finish it.</source>
        <translation>detenida; la actualización quedó en la etapa %1 de 3 (%2). Ejecute kvxctl update-firmware --resume --yes para finalizarla.</translation>
    </message>
    <message>
        <source>cancelled; nothing was sent</source>
        <translation>cancelada; no se envió nada</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>advertencia: %1</translation>
    </message>
    <message>
        <source>the firmware update failed while %1</source>
        <translation>la actualización del firmware falló en la etapa de %1</translation>
    </message>
    <message>
        <source>The printer runs firmware %1, which is newer than the package&apos;s %2. Go back to the older firmware %2?</source>
        <translation>La impresora tiene el firmware %1, más reciente que el del paquete (%2). ¿Volver al firmware anterior %2?</translation>
    </message>
    <message>
        <source>%1 runs firmware %2, which is newer than the package&apos;s %3; nothing was sent</source>
        <translation>%1 tiene el firmware %2, más reciente que el del paquete (%3); no se ha enviado nada</translation>
    </message>
</context>
<context>
    <name>UpdateProgressView</name>
    <message>
        <source>Stage 1 of 3: update mode</source>
        <translation>Etapa 1 de 3: modo de actualización</translation>
    </message>
    <message>
        <source>Stage 2 of 3: firmware</source>
        <translation>Etapa 2 de 3: firmware</translation>
    </message>
    <message>
        <source>Stage 3 of 3: color tables</source>
        <translation>Etapa 3 de 3: tablas de color</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Keep the printer connected and switched on until the update has finished. It restarts twice by itself and comes back each time.</source>
        <translation>Mantenga la impresora conectada y encendida hasta que finalice la actualización. Se reinicia dos veces por sí sola y vuelve cada vez.</translation>
    </message>
    <message>
        <source>Data sent to the printer</source>
        <translation>Datos enviados a la impresora</translation>
    </message>
    <message>
        <source>done</source>
        <extracomment>The state of a stage of the firmware update: it has been done.</extracomment>
        <translation>completada</translation>
    </message>
    <message>
        <source>under way</source>
        <extracomment>The state of a stage of the firmware update: it runs now.</extracomment>
        <translation>en curso</translation>
    </message>
    <message>
        <source>failed</source>
        <extracomment>The state of a stage of the firmware update: the update stopped in it.</extracomment>
        <translation>fallida</translation>
    </message>
    <message>
        <source>to come</source>
        <extracomment>The state of a stage of the firmware update: it has not begun yet.</extracomment>
        <translation>pendiente</translation>
    </message>
    <message>
        <source>Stage: starting</source>
        <translation>Etapa: iniciando</translation>
    </message>
    <message>
        <source>Stage: finished</source>
        <translation>Etapa: finalizada</translation>
    </message>
    <message>
        <source>Stage: stopped in &quot;%1&quot;</source>
        <translation>Etapa: detenida en «%1»</translation>
    </message>
    <message>
        <source>Stage %1 of %2: %3</source>
        <translation>Etapa %1 de %2: %3</translation>
    </message>
    <message>
        <source>Stop the update. Nothing has been sent to the printer yet.</source>
        <translation>Detener la actualización. Todavía no se ha enviado nada a la impresora.</translation>
    </message>
    <message>
        <source>the printer</source>
        <translation>la impresora</translation>
    </message>
    <message>
        <source>Starting the firmware update of %1</source>
        <translation>Iniciando la actualización del firmware de %1</translation>
    </message>
    <message>
        <source>Updating the firmware of %1</source>
        <translation>Actualizando el firmware de %1</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished</source>
        <translation>La actualización del firmware de %1 ha finalizado</translation>
    </message>
    <message>
        <source>The firmware update of %1 did not finish</source>
        <translation>La actualización del firmware de %1 no finalizó</translation>
    </message>
    <message>
        <source>Color tables</source>
        <translation>Tablas de color</translation>
    </message>
    <message>
        <source>Firmware image</source>
        <translation>Imagen de firmware</translation>
    </message>
    <message>
        <source>%1: sending %2 to the printer</source>
        <translation>%1: enviando %2 a la impresora</translation>
    </message>
    <message>
        <source>%1: %2 of %3 sent</source>
        <translation>%1: %2 de %3 enviados</translation>
    </message>
    <message>
        <source>All data sent</source>
        <translation>Todos los datos enviados</translation>
    </message>
    <message>
        <source>Stopped</source>
        <extracomment>The firmware update&apos;s data bar after the update stopped short.</extracomment>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Waiting for the printer to come back</source>
        <translation>Esperando a que vuelva la impresora</translation>
    </message>
    <message>
        <source>No data is being sent now</source>
        <translation>No se están enviando datos</translation>
    </message>
    <message>
        <source>Elapsed %1</source>
        <translation>Transcurrido: %1</translation>
    </message>
    <message>
        <source>%1 (the printer restarts)</source>
        <extracomment>%1 is the name of a stage of the firmware update in which the printer restarts.</extracomment>
        <translation>%1 (la impresora se reinicia)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A stage of the firmware update and its state, for screen readers: %1 is the stage, %2 its state.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The printer reports “%1”. The update goes on by itself once the printer is Idle.</source>
        <translation>La impresora informa «%1». La actualización continúa sola en cuanto la impresora esté Inactiva.</translation>
    </message>
    <message>
        <source>The printer reports “%1”. %2 The update goes on by itself once the printer is Idle.</source>
        <extracomment>%1 is what the printer reports, %2 what to do about it (&quot;Replace the ribbon.&quot;).</extracomment>
        <translation>La impresora informa «%1». %2 La actualización continúa sola en cuanto la impresora esté Inactiva.</translation>
    </message>
</context>
<context>
    <name>UpdateQuitGuard</name>
    <message>
        <source>An update of %1 is running. Quitting now can leave the printer unusable until the update is finished.</source>
        <translation>Se está actualizando %1. Si sale ahora, la impresora puede quedar inutilizable hasta que finalice la actualización.</translation>
    </message>
    <message numerus="yes">
        <source>%n printers are being updated.</source>
        <translation>
            <numerusform>Se está actualizando %n impresora.</numerusform>
            <numerusform>Se están actualizando %n impresoras.</numerusform>
        </translation>
    </message>
    <message>
        <source>Keep Updating</source>
        <extracomment>A button of the question whether to quit while a firmware update runs: do not quit.</extracomment>
        <translation>Seguir actualizando</translation>
    </message>
    <message>
        <source>Quit Anyway</source>
        <extracomment>A button of the question whether to quit while a firmware update runs: quit all the same.</extracomment>
        <translation>Salir de todos modos</translation>
    </message>
</context>
<context>
    <name>UpdateResultSheets</name>
    <message>
        <source>Warning: %1
Print a test photo and check its colors; if they look wrong, update the printer again.</source>
        <translation>Advertencia: %1
Imprima una foto de prueba y revise sus colores; si no se ven bien, vuelva a actualizar la impresora.</translation>
    </message>
</context>
<context>
    <name>UpdateStateMachine</name>
    <message>
        <source>The printer did not come back after its restart. Check its connection and power, then try the update again.</source>
        <translation>La impresora no volvió después de reiniciarse. Compruebe la conexión y la alimentación, y vuelva a intentar la actualización.</translation>
    </message>
    <message>
        <source>%1 Resume the update to write the color tables again.</source>
        <translation>%1 Reanude la actualización para volver a escribir las tablas de color.</translation>
    </message>
    <message>
        <source>Another application is using the printer, so its update cannot go on. Quit that application, then resume the update.</source>
        <translation>Otra aplicación está usando la impresora, por lo que la actualización no puede continuar. Cierre esa aplicación y reanude la actualización.</translation>
    </message>
    <message>
        <source>The printer did not tell its firmware version after its restart. Check its connection, then resume the update.</source>
        <translation>La impresora no indicó su versión de firmware después de reiniciarse. Compruebe la conexión y reanude la actualización.</translation>
    </message>
    <message>
        <source>The printer did not tell its status after its restart. Check its connection, then resume the update.</source>
        <translation>La impresora no indicó su estado después de reiniciarse. Compruebe la conexión y reanude la actualización.</translation>
    </message>
    <message>
        <source>sending the firmware image</source>
        <translation>enviando la imagen del firmware</translation>
    </message>
    <message>
        <source>the printer already runs firmware %1: only its color tables are written; waiting for it to be Idle</source>
        <translation>la impresora ya ejecuta el firmware %1: solo se escriben sus tablas de color; esperando a que esté inactiva</translation>
    </message>
    <message>
        <source>waiting for the printer to be Idle</source>
        <translation>esperando a que la impresora esté inactiva</translation>
    </message>
    <message>
        <source>the printer has not told its firmware version yet; it was asked to reconnect. Try the update again once it is listed with its version.</source>
        <translation>la impresora aún no ha indicado su versión de firmware; se le pidió que se vuelva a conectar. Vuelva a intentar la actualización cuando aparezca en la lista con su versión.</translation>
    </message>
    <message>
        <source>checking the package</source>
        <translation>comprobando el paquete</translation>
    </message>
    <message>
        <source>there is a problem with the firmware files</source>
        <translation>hay un problema con los archivos del firmware</translation>
    </message>
    <message>
        <source>cancelled; nothing was sent</source>
        <translation>cancelada; no se envió nada</translation>
    </message>
    <message>
        <source>telling the printer to enter its update mode</source>
        <translation>indicando a la impresora que entre en modo de actualización</translation>
    </message>
    <message>
        <source>The printer was disconnected before the update started; nothing was changed on it. Connect it and try the update again.</source>
        <translation>La impresora se desconectó antes de que empezara la actualización; no se cambió nada en ella. Conéctela y vuelva a intentar la actualización.</translation>
    </message>
    <message>
        <source>The printer did not become ready for the update.</source>
        <translation>La impresora no quedó lista para la actualización.</translation>
    </message>
    <message>
        <source>waiting for the printer to restart in its update mode</source>
        <translation>esperando a que la impresora se reinicie en modo de actualización</translation>
    </message>
    <message>
        <source>the update-mode command may not have reached the printer; waiting for it to restart all the same</source>
        <translation>es posible que el comando de modo de actualización no haya llegado a la impresora; esperando a que se reinicie de todos modos</translation>
    </message>
    <message>
        <source>The printer is not in its firmware update mode. The update was not started; try it again.</source>
        <translation>La impresora no está en modo de actualización de firmware. No se inició la actualización; vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>the image did not reach the printer; waiting for it to come back</source>
        <translation>la imagen no llegó a la impresora; esperando a que vuelva</translation>
    </message>
    <message>
        <source>waiting for the printer to store its new firmware and restart</source>
        <translation>esperando a que la impresora guarde su nuevo firmware y se reinicie</translation>
    </message>
    <message>
        <source>sending the firmware image again</source>
        <translation>enviando de nuevo la imagen del firmware</translation>
    </message>
    <message>
        <source>the printer still runs firmware %1 after the image was sent; the color tables were not written</source>
        <translation>la impresora sigue ejecutando el firmware %1 después de enviar la imagen; no se escribieron las tablas de color</translation>
    </message>
    <message>
        <source>The printer reports firmware %1 after the update, not the package&apos;s %2; the color tables were not written.</source>
        <translation>La impresora indica el firmware %1 después de la actualización, no el %2 del paquete; no se escribieron las tablas de color.</translation>
    </message>
    <message>
        <source>waiting for the printer to be Idle for its color tables</source>
        <translation>esperando a que la impresora esté inactiva para las tablas de color</translation>
    </message>
    <message>
        <source>writing the color tables</source>
        <translation>escribiendo las tablas de color</translation>
    </message>
    <message>
        <source>checking the color table version the printer reports</source>
        <translation>comprobando la versión de tabla de color que indica la impresora</translation>
    </message>
    <message>
        <source>The printer did not become ready for the color tables. Resume the update to write the color tables again.</source>
        <translation>La impresora no quedó lista para las tablas de color. Reanude la actualización para volver a escribir las tablas de color.</translation>
    </message>
    <message>
        <source>The printer was disconnected during the color tables. Resume the update to write the color tables again.</source>
        <translation>La impresora se desconectó durante la escritura de las tablas de color. Reanude la actualización para volver a escribir las tablas de color.</translation>
    </message>
    <message>
        <source>cancelled before the color tables were sent</source>
        <translation>cancelada antes de enviar las tablas de color</translation>
    </message>
    <message>
        <source>The printer did not tell its color table version after the update.</source>
        <translation>La impresora no indicó su versión de tabla de color después de la actualización.</translation>
    </message>
    <message>
        <source>The printer reports color table version %1 instead of the written %2.</source>
        <translation>La impresora indica la versión de tabla de color %1 en lugar de la escrita, %2.</translation>
    </message>
    <message>
        <source>unknown</source>
        <extracomment>a printer serial number that is not known</extracomment>
        <translation>desconocido</translation>
    </message>
    <message>
        <source>the interrupted update was for another printer (%1, serial number %2); this one is %3, serial number %4. Nothing was sent.</source>
        <translation>la actualización interrumpida era de otra impresora (%1, número de serie %2); esta es %3, número de serie %4. No se envió nada.</translation>
    </message>
    <message>
        <source>the firmware package changed since the interrupted update began (it was %1, it is now %2 with other files). Put back the package it began with to finish it; nothing was sent.</source>
        <translation>el paquete de firmware cambió desde que empezó la actualización interrumpida (era %1, ahora es %2 con otros archivos). Vuelva a colocar el paquete con el que empezó para finalizarla; no se envió nada.</translation>
    </message>
    <message>
        <source>the firmware package changed since the interrupted update began (it was %1, it is now %2). Put back the package it began with to finish it; nothing was sent.</source>
        <translation>el paquete de firmware cambió desde que empezó la actualización interrumpida (era %1, ahora es %2). Vuelva a colocar el paquete con el que empezó para finalizarla; no se envió nada.</translation>
    </message>
    <message>
        <source>the printer has not told its status, so where its update stopped is not known; check its connection and try again. Nothing was sent.</source>
        <translation>la impresora no ha indicado su estado, por lo que no se sabe dónde se detuvo su actualización; compruebe la conexión y vuelva a intentarlo. No se envió nada.</translation>
    </message>
    <message>
        <source>the printer has not told its firmware version yet; try again once it is listed with its version. Nothing was sent.</source>
        <translation>la impresora aún no ha indicado su versión de firmware; vuelva a intentarlo cuando aparezca en la lista con su versión. No se envió nada.</translation>
    </message>
</context>
<context>
    <name>UsbBackend</name>
    <message>
        <source>bad printer setup: %1</source>
        <translation>configuración de impresoras no válida: %1</translation>
    </message>
    <message>
        <source>cannot open the trace file %1: %2</source>
        <translation>no se puede abrir el archivo de traza %1: %2</translation>
    </message>
    <message>
        <source>bad printer setup: two printers at location %1</source>
        <translation>configuración de impresoras no válida: dos impresoras en la ubicación %1</translation>
    </message>
    <message>
        <source>cannot write the capture %1: %2</source>
        <translation>no se puede escribir la captura %1: %2</translation>
    </message>
    <message>
        <source>it is the capture being replayed</source>
        <translation>es la captura que se está reproduciendo</translation>
    </message>
</context>
<context>
    <name>UsbPrinter</name>
    <message>
        <source>Available</source>
        <extracomment>the printer&apos;s USB interface is present and not open</extracomment>
        <translation>Disponible</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>the printer&apos;s USB interface is open</extracomment>
        <translation>Abierta</translation>
    </message>
    <message>
        <source>Waiting for USB</source>
        <extracomment>this program waits to open the printer&apos;s USB interface, which another application holds</extracomment>
        <translation>Esperando USB</translation>
    </message>
    <message>
        <source>Busy</source>
        <extracomment>another application is opening the printer&apos;s USB interface</extracomment>
        <translation>Ocupada</translation>
    </message>
    <message>
        <source>Updating firmware ...</source>
        <translation>Actualizando firmware ...</translation>
    </message>
    <message>
        <source>Uploading firmware</source>
        <translation>Cargando firmware</translation>
    </message>
    <message>
        <source>Updating color tables</source>
        <translation>Actualizando tablas de color</translation>
    </message>
</context>
<context>
    <name>VerifyPackageCommand</name>
    <message>
        <source>verify-package takes one model, e.g. QX10</source>
        <translation>verify-package admite un modelo, p. ej. QX10</translation>
    </message>
    <message>
        <source>unknown model &quot;%1&quot; (known: %2)</source>
        <translation>modelo desconocido «%1» (conocidos: %2)</translation>
    </message>
    <message>
        <source>the package file %1 changed while it was read; check it again once it is written in full</source>
        <translation>el archivo de paquete %1 cambió mientras se leía; vuelva a comprobarlo cuando esté escrito por completo</translation>
    </message>
    <message>
        <source>there is no firmware package for %1</source>
        <translation>no hay ningún paquete de firmware para %1</translation>
    </message>
    <message>
        <source>the package of %1 is incomplete</source>
        <translation>el paquete de %1 está incompleto</translation>
    </message>
    <message>
        <source>the firmware image of %1 fails the S-record check: %2</source>
        <translation>la imagen del firmware de %1 no supera la comprobación S-record: %2</translation>
    </message>
</context>
<context>
    <name>VersionCommand</name>
    <message>
        <source>version takes no arguments</source>
        <translation>version no admite argumentos</translation>
    </message>
</context>
<context>
    <name>WatchCommand</name>
    <message>
        <source>added    %1  %2 %3  serial: %4  status: %5</source>
        <extracomment>a line of kvxctl watch: a printer arrived (key, manufacturer, model, USB serial, status)</extracomment>
        <translation>añadida   %1  %2 %3  serie: %4  estado: %5</translation>
    </message>
    <message>
        <source>removed  %1  %2 %3</source>
        <extracomment>a line of kvxctl watch: a printer left (key, manufacturer, model)</extracomment>
        <translation>retirada  %1  %2 %3</translation>
    </message>
    <message>
        <source>changed  %1  %2: %3</source>
        <extracomment>a line of kvxctl watch: a value of a printer changed (key, property name, new value)</extracomment>
        <translation>cambiada  %1  %2: %3</translation>
    </message>
    <message>
        <source>watch takes no arguments</source>
        <translation>watch no admite argumentos</translation>
    </message>
    <message>
        <source>--textfile: &quot;%1&quot; is not a directory; create it or name another</source>
        <translation>--textfile: «%1» no es un directorio; créelo o indique otro</translation>
    </message>
    <message>
        <source>cannot watch for SIGINT and SIGTERM; stop with --timeout</source>
        <translation>no se pueden vigilar SIGINT ni SIGTERM; use --timeout para detener</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>KVX Printer Utility cannot start.</source>
        <translation>KVX Printer Utility no puede iniciarse.</translation>
    </message>
</context>
</TS>
