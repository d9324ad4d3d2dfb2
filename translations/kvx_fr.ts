<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About KVX Printer Utility</source>
        <translation>À propos de KVX Printer Utility</translation>
    </message>
    <message>
        <source>KVX Printer Utility icon</source>
        <translation>Icône de KVX Printer Utility</translation>
    </message>
    <message>
        <source>Watches, updates and maintains the KVX family of USB dye-sublimation photo printers.</source>
        <translation>Surveille, met à jour et entretient les imprimantes photo USB à sublimation thermique de la famille KVX.</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <extracomment>Stands for the version number when the build carries none (&quot;Version unknown&quot;).</extracomment>
        <translation>inconnue</translation>
    </message>
    <message>
        <source>Built with Qt %1, running with Qt %2 and libusb %3.</source>
        <translation>Compilé avec Qt %1, exécuté avec Qt %2 et libusb %3.</translation>
    </message>
    <message>
        <source>Copyright © 2026 KVX Printer Utility developers. The authors have not yet published a licence for this software; ask them for the terms under which it may be used and passed on.</source>
        <translation>Copyright © 2026 les développeurs de KVX Printer Utility. Les auteurs n&apos;ont pas encore publié de licence pour ce logiciel&#xa0;; demandez-leur à quelles conditions il peut être utilisé et transmis.</translation>
    </message>
</context>
<context>
    <name>AlertSubject</name>
    <message>
        <source>Printer</source>
        <translation>Imprimante</translation>
    </message>
    <message>
        <source>%1, serial number %2</source>
        <translation>%1, numéro de série %2</translation>
    </message>
    <message>
        <source>Printer: %1</source>
        <translation>Imprimante&#xa0;: %1</translation>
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
        <translation>utilisation&#xa0;: %1 [options]</translation>
    </message>
    <message>
        <source>options:</source>
        <translation>options&#xa0;:</translation>
    </message>
    <message>
        <source>print the version and exit</source>
        <translation>affiche la version et quitte</translation>
    </message>
    <message>
        <source>print this text and exit</source>
        <translation>affiche ce texte et quitte</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation>argument inattendu «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>option inconnue %1</translation>
    </message>
</context>
<context>
    <name>AppSession</name>
    <message>
        <source>The simulated %1 printers are not listed: this run drives only %2. Name the models to drive with --models, e.g. --models %3.</source>
        <translation>Les imprimantes simulées %1 ne sont pas listées&#xa0;: cette exécution ne pilote que %2. Indiquez les modèles à piloter avec --models, par ex. --models %3.</translation>
    </message>
</context>
<context>
    <name>CaptureConvertCommand</name>
    <message>
        <source>capture-convert takes two files: the capture to read and the one to write</source>
        <translation>capture-convert attend deux fichiers&#xa0;: la capture à lire et celle à écrire</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>impossible de lire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>impossible d&apos;écrire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1 transfers written to %2</source>
        <translation>%1 transferts écrits dans %2</translation>
    </message>
    <message>
        <source>%1 (neither a capture of this program nor a pcap file)</source>
        <translation>%1 (ni une capture de ce programme ni un fichier pcap)</translation>
    </message>
    <message>
        <source>%1 usbmon records written to %2</source>
        <translation>%1 enregistrements usbmon écrits dans %2</translation>
    </message>
    <message>
        <source>%1 and %2 are the same file; name another file to write the converted capture to</source>
        <translation>%1 et %2 sont le même fichier&#xa0;; indiquez un autre fichier où écrire la capture convertie</translation>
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
        <translation>réponse «&#xa0;%1&#xa0;» (utilisez --yes pour répondre «&#xa0;%2&#xa0;»)</translation>
    </message>
</context>
<context>
    <name>DecodeDeviceIdCommand</name>
    <message>
        <source>decode-device-id needs one device ID, e.g. &apos;MFG:Acme;MDL:Photo 1;&apos;</source>
        <translation>decode-device-id attend un identifiant de périphérique, par ex. &apos;MFG:Acme;MDL:Photo 1;&apos;</translation>
    </message>
    <message>
        <source>cannot decode the device ID</source>
        <translation>impossible de décoder l&apos;identifiant de périphérique</translation>
    </message>
</context>
<context>
    <name>DesktopNotifications</name>
    <message>
        <source>Show Desktop Notifications</source>
        <translation>Afficher les notifications du bureau</translation>
    </message>
    <message>
        <source>Tell through the desktop when a printer needs attention or an update ends while this window is not in front.</source>
        <translation>Prévenir par une notification du bureau lorsqu&apos;une imprimante requiert votre attention ou qu&apos;une mise à jour se termine alors que cette fenêtre n&apos;est pas au premier plan.</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Show Window</source>
        <translation>Afficher la fenêtre</translation>
    </message>
</context>
<context>
    <name>KvxFirmwareUpdate</name>
    <message>
        <source>-- Warning --

Are you certain you want to update the firmware?</source>
        <translation>-- Avertissement --

Voulez-vous vraiment mettre à jour le micrologiciel&#xa0;?</translation>
    </message>
    <message>
        <source>The printer may be permanently damaged if it is unplugged or loses power during the update process.</source>
        <translation>L&apos;imprimante risque d&apos;être endommagée de façon irréversible si elle est débranchée ou privée d&apos;alimentation pendant la mise à jour.</translation>
    </message>
    <message>
        <source>-- File corruption --

There is a problem with the firmware files.</source>
        <translation>-- Fichiers corrompus --

Les fichiers du micrologiciel présentent un problème.</translation>
    </message>
    <message>
        <source>Contact customer support.</source>
        <translation>Contactez le service client.</translation>
    </message>
    <message>
        <source>Firmware update was successful!</source>
        <translation>La mise à jour du micrologiciel a réussi&#xa0;!</translation>
    </message>
    <message>
        <source>There was a problem with the firmware update!</source>
        <translation>Un problème est survenu lors de la mise à jour du micrologiciel&#xa0;!</translation>
    </message>
</context>
<context>
    <name>KvxModels</name>
    <message>
        <source>unknown model &quot;%1&quot;</source>
        <translation>modèle inconnu «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>no model named</source>
        <extracomment>the --models option named no model</extracomment>
        <translation>aucun modèle indiqué</translation>
    </message>
</context>
<context>
    <name>KvxPackageReport</name>
    <message>
        <source>yes</source>
        <translation>oui</translation>
    </message>
    <message>
        <source>no</source>
        <translation>non</translation>
    </message>
    <message>
        <source>model: %1</source>
        <translation>modèle&#xa0;: %1</translation>
    </message>
    <message>
        <source>no firmware package for this model</source>
        <translation>aucun paquet de micrologiciel pour ce modèle</translation>
    </message>
    <message>
        <source>file %1: missing</source>
        <translation>fichier %1&#xa0;: manquant</translation>
    </message>
    <message>
        <source>file %1: changed while it was read, %2</source>
        <translation>fichier %1&#xa0;: modifié pendant sa lecture, %2</translation>
    </message>
    <message>
        <source>file %1: too large (over %2 bytes), %3</source>
        <translation>fichier %1&#xa0;: trop volumineux (plus de %2 octets), %3</translation>
    </message>
    <message>
        <source>file %1: %2 bytes, hmac %3, %4</source>
        <translation>fichier %1&#xa0;: %2 octets, hmac %3, %4</translation>
    </message>
    <message>
        <source>complete: %1</source>
        <translation>complet&#xa0;: %1</translation>
    </message>
    <message>
        <source>firmware image S-record check: passed</source>
        <translation>vérification S-record de l&apos;image du micrologiciel&#xa0;: réussie</translation>
    </message>
    <message>
        <source>firmware image S-record check: failed: %1</source>
        <translation>vérification S-record de l&apos;image du micrologiciel&#xa0;: échec&#xa0;: %1</translation>
    </message>
    <message>
        <source>version: %1</source>
        <translation>version&#xa0;: %1</translation>
    </message>
    <message>
        <source>300 table version payload: %1</source>
        <translation>contenu de version de la table 300&#xa0;: %1</translation>
    </message>
    <message>
        <source>600 table version payload: %1</source>
        <translation>contenu de version de la table 600&#xa0;: %1</translation>
    </message>
    <message>
        <source>firmware blob: %1 bytes</source>
        <translation>bloc du micrologiciel&#xa0;: %1 octets</translation>
    </message>
    <message>
        <source>300 table blob: %1 bytes, checksum %2</source>
        <translation>bloc de la table 300&#xa0;: %1 octets, somme de contrôle %2</translation>
    </message>
    <message>
        <source>600 table blob: %1 bytes, checksum %2</source>
        <translation>bloc de la table 600&#xa0;: %1 octets, somme de contrôle %2</translation>
    </message>
    <message>
        <source>result: ok</source>
        <extracomment>the last line of the package report: whether the package passes</extracomment>
        <translation>résultat&#xa0;: ok</translation>
    </message>
    <message>
        <source>result: failed</source>
        <translation>résultat&#xa0;: échec</translation>
    </message>
</context>
<context>
    <name>KvxPrinter</name>
    <message>
        <source>Please power-cycle this printer now to complete the process!</source>
        <translation>Veuillez éteindre puis rallumer cette imprimante maintenant pour terminer l&apos;opération&#xa0;!</translation>
    </message>
    <message>
        <source>The Selected printer is unavailable (busy)!</source>
        <translation>L&apos;imprimante sélectionnée n&apos;est pas disponible (occupée)&#xa0;!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>the button that leaves the firmware update&apos;s warning without updating</extracomment>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Update Firmware to %1</source>
        <extracomment>the button that confirms the firmware update; %1 is the new firmware version</extracomment>
        <translation>Mettre à jour vers %1</translation>
    </message>
    <message>
        <source>the printer is back; reading its firmware version</source>
        <translation>l&apos;imprimante est de retour&#xa0;; lecture de sa version du micrologiciel</translation>
    </message>
    <message>
        <source>The printer could not be opened; the image was not sent.</source>
        <translation>Impossible d&apos;ouvrir l&apos;imprimante&#xa0;; l&apos;image n&apos;a pas été envoyée.</translation>
    </message>
    <message>
        <source>The printer could not be opened for the color tables.</source>
        <translation>Impossible d&apos;ouvrir l&apos;imprimante pour les tables de couleurs.</translation>
    </message>
    <message>
        <source>The printer was disconnected while the color table clear command was written.</source>
        <translation>L&apos;imprimante a été déconnectée pendant l&apos;écriture de la commande d&apos;effacement des tables de couleurs.</translation>
    </message>
    <message>
        <source>Writing the color table clear command failed (%1).</source>
        <translation>L&apos;écriture de la commande d&apos;effacement des tables de couleurs a échoué (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table version 300 was written.</source>
        <translation>L&apos;imprimante a été déconnectée pendant l&apos;écriture de la version 300 de la table de couleurs.</translation>
    </message>
    <message>
        <source>Writing color table version 300 failed (%1).</source>
        <translation>L&apos;écriture de la version 300 de la table de couleurs a échoué (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table 300 was written.</source>
        <translation>L&apos;imprimante a été déconnectée pendant l&apos;écriture de la table de couleurs 300.</translation>
    </message>
    <message>
        <source>Writing color table 300 failed (%1).</source>
        <translation>L&apos;écriture de la table de couleurs 300 a échoué (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table version 600 was written.</source>
        <translation>L&apos;imprimante a été déconnectée pendant l&apos;écriture de la version 600 de la table de couleurs.</translation>
    </message>
    <message>
        <source>Writing color table version 600 failed (%1).</source>
        <translation>L&apos;écriture de la version 600 de la table de couleurs a échoué (%1).</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table 600 was written.</source>
        <translation>L&apos;imprimante a été déconnectée pendant l&apos;écriture de la table de couleurs 600.</translation>
    </message>
    <message>
        <source>Writing color table 600 failed (%1).</source>
        <translation>L&apos;écriture de la table de couleurs 600 a échoué (%1).</translation>
    </message>
</context>
<context>
    <name>KvxProtocolError</name>
    <message>
        <source>Internal error L%1</source>
        <extracomment>a notice of an error in the exchange with a printer; %1 is its number</extracomment>
        <translation>Erreur interne L%1</translation>
    </message>
    <message>
        <source>Communication error</source>
        <extracomment>a notice: a command could not be sent to the printer</extracomment>
        <translation>Erreur de communication</translation>
    </message>
</context>
<context>
    <name>KvxStatus</name>
    <message>
        <source>Idle</source>
        <translation>Prête</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>Head cool down cycle</source>
        <translation>Refroidissement tête</translation>
    </message>
    <message>
        <source>Motor cool down cycle</source>
        <translation>Refroidissement moteur</translation>
    </message>
    <message>
        <source>Cover Open</source>
        <translation>Capot ouvert</translation>
    </message>
    <message>
        <source>Scrap Box Missing</source>
        <translation>Bac à déchets absent</translation>
    </message>
    <message>
        <source>Paper End</source>
        <translation>Fin de papier</translation>
    </message>
    <message>
        <source>Ribbon End</source>
        <translation>Fin de ruban</translation>
    </message>
    <message>
        <source>Paper Jam</source>
        <translation>Bourrage papier</translation>
    </message>
    <message>
        <source>Ribbon Error</source>
        <translation>Erreur ruban</translation>
    </message>
    <message>
        <source>Wrong Paper</source>
        <translation>Papier incorrect</translation>
    </message>
    <message>
        <source>Bad Data</source>
        <translation>Données erronées</translation>
    </message>
    <message>
        <source>Head Voltage Error</source>
        <translation>Erreur tension tête</translation>
    </message>
    <message>
        <source>Head Position Error</source>
        <translation>Erreur position tête</translation>
    </message>
    <message>
        <source>Power supply Error</source>
        <translation>Erreur alimentation</translation>
    </message>
    <message>
        <source>Cutter Error</source>
        <translation>Erreur coupe-papier</translation>
    </message>
    <message>
        <source>Pinch Roller Error</source>
        <translation>Erreur rouleau presseur</translation>
    </message>
    <message>
        <source>Head Temp High Error</source>
        <translation>Erreur surchauffe tête</translation>
    </message>
    <message>
        <source>Media Temp Error</source>
        <translation>Erreur temp. support</translation>
    </message>
    <message>
        <source>Motor Temp Error</source>
        <translation>Erreur temp. moteur</translation>
    </message>
    <message>
        <source>Ribbon Tension Error</source>
        <translation>Erreur tension ruban</translation>
    </message>
    <message>
        <source>RFID Module Error</source>
        <translation>Erreur module RFID</translation>
    </message>
    <message>
        <source>System Fail Error</source>
        <translation>Erreur système</translation>
    </message>
    <message>
        <source>Firmware Update Mode</source>
        <translation>Mode mise à jour</translation>
    </message>
    <message>
        <source>Unknown Status</source>
        <translation>État inconnu</translation>
    </message>
</context>
<context>
    <name>KvxUpdateOperation</name>
    <message>
        <source>checking the package</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>vérification du paquet</translation>
    </message>
    <message>
        <source>waiting for Idle</source>
        <extracomment>a stage of the firmware update: the printer must report its status Idle</extracomment>
        <translation>attente de l&apos;état Prête</translation>
    </message>
    <message>
        <source>entering update mode</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>passage en mode mise à jour</translation>
    </message>
    <message>
        <source>waiting for the loader</source>
        <extracomment>a stage of the firmware update: the printer restarts into its firmware loader</extracomment>
        <translation>attente du chargeur</translation>
    </message>
    <message>
        <source>uploading firmware</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>envoi du micrologiciel</translation>
    </message>
    <message>
        <source>waiting for the restart</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>attente du redémarrage</translation>
    </message>
    <message>
        <source>updating color tables</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>mise à jour des tables de couleurs</translation>
    </message>
    <message>
        <source>confirming</source>
        <extracomment>a stage of the firmware update: the printer&apos;s answers are checked</extracomment>
        <translation>confirmation</translation>
    </message>
    <message>
        <source>succeeded</source>
        <extracomment>the firmware update&apos;s last stage when it ended well</extracomment>
        <translation>réussie</translation>
    </message>
    <message>
        <source>failed</source>
        <extracomment>the firmware update&apos;s last stage when it ended badly</extracomment>
        <translation>échouée</translation>
    </message>
    <message>
        <source>The update can no longer be stopped: the printer has been told to update, and stopping now could leave it unusable. Keep it connected and powered until the update ends.</source>
        <translation>La mise à jour ne peut plus être arrêtée&#xa0;: l&apos;imprimante a reçu l&apos;ordre de se mettre à jour, et l&apos;arrêter maintenant pourrait la rendre inutilisable. Laissez-la connectée et alimentée jusqu&apos;à la fin de la mise à jour.</translation>
    </message>
    <message>
        <source>The update cannot be recorded, so it could not be resumed if it were cut short (%1). Nothing was sent; make the directory writable and try again.</source>
        <translation>La mise à jour ne peut pas être enregistrée&#xa0;; elle ne pourrait donc pas être reprise si elle était interrompue (%1). Rien n&apos;a été envoyé&#xa0;; rendez le dossier accessible en écriture et réessayez.</translation>
    </message>
    <message>
        <source>the printer left before it answered</source>
        <translation>l&apos;imprimante est partie avant de répondre</translation>
    </message>
    <message>
        <source>the printer came back on its old firmware %1; the update starts again only when a person confirms it</source>
        <translation>l&apos;imprimante est revenue avec son ancien micrologiciel %1&#xa0;; la mise à jour ne recommence qu&apos;après confirmation manuelle</translation>
    </message>
    <message>
        <source>The printer could not be opened; nothing was sent.</source>
        <translation>Impossible d&apos;ouvrir l&apos;imprimante&#xa0;; rien n&apos;a été envoyé.</translation>
    </message>
    <message>
        <source>The color tables of the package are missing.</source>
        <translation>Les tables de couleurs du paquet sont manquantes.</translation>
    </message>
    <message>
        <source>there is a problem with the firmware files</source>
        <translation>les fichiers du micrologiciel présentent un problème</translation>
    </message>
    <message>
        <source>none</source>
        <extracomment>no firmware package</extracomment>
        <translation>aucun</translation>
    </message>
    <message>
        <source>The firmware package changed while the update ran (it began with %1, it is now %2). Put back the package it began with and resume the update.</source>
        <translation>Le paquet de micrologiciel a changé pendant la mise à jour (au début&#xa0;: %1, maintenant&#xa0;: %2). Remettez le paquet initial en place et reprenez la mise à jour.</translation>
    </message>
    <message>
        <source>Firmware version updated from %1 to %2</source>
        <translation>Version du micrologiciel mise à jour de %1 à %2</translation>
    </message>
    <message>
        <source>Finish</source>
        <extracomment>the button that closes the sheet of a firmware update that ended well</extracomment>
        <translation>Terminer</translation>
    </message>
    <message>
        <source>Previous firmware version: %1 current version: %2</source>
        <translation>Version précédente du micrologiciel&#xa0;: %1 version actuelle&#xa0;: %2</translation>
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
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Another program&apos;s firmware update is writing the update journal (%1). Nothing was sent; try again when that update has ended.</source>
        <translation>La mise à jour du micrologiciel d&apos;un autre programme écrit le journal des mises à jour (%1). Rien n&apos;a été envoyé&#xa0;; réessayez quand cette mise à jour sera terminée.</translation>
    </message>
    <message>
        <source>The color tables were written; the firmware was already %1.</source>
        <translation>Les tables de couleurs ont été écrites&#xa0;; le micrologiciel était déjà %1.</translation>
    </message>
</context>
<context>
    <name>KvxUpdateOperations</name>
    <message>
        <source>no printer</source>
        <translation>aucune imprimante</translation>
    </message>
    <message>
        <source>an update of this printer is running</source>
        <translation>une mise à jour de cette imprimante est en cours</translation>
    </message>
    <message>
        <source>no interrupted firmware update was found for %1; nothing was sent</source>
        <translation>aucune mise à jour du micrologiciel interrompue n&apos;a été trouvée pour %1&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <extracomment>the model of a printer that did not tell it</extracomment>
        <translation>(inconnu)</translation>
    </message>
    <message>
        <source>there is no firmware package for the model %1 of this printer, so its update cannot be finished here; nothing was sent</source>
        <translation>il n&apos;existe aucun paquet de micrologiciel pour le modèle %1 de cette imprimante, sa mise à jour ne peut donc pas être terminée ici&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>Update interrupted at stage %1 of 3</source>
        <translation>Mise à jour interrompue à l&apos;étape %1 sur 3</translation>
    </message>
</context>
<context>
    <name>Kvxctl</name>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>commande inconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>--models: %1</source>
        <translation>--models&#xa0;: %1</translation>
    </message>
    <message>
        <source>cannot write to standard output (%1): what it shows is incomplete</source>
        <translation>impossible d&apos;écrire sur la sortie standard (%1)&#xa0;: ce qu&apos;elle montre est incomplet</translation>
    </message>
</context>
<context>
    <name>KvxctlOptions</name>
    <message>
        <source>list index (default 0), keyUSBdevice, or USB serial number</source>
        <translation>index dans la liste (0 par défaut), keyUSBdevice ou numéro de série USB</translation>
    </message>
    <message>
        <source>machine-readable output on stdout</source>
        <translation>sortie lisible par machine sur stdout</translation>
    </message>
    <message>
        <source>bound on waiting (default 30; update-firmware 900)</source>
        <translation>limite d&apos;attente (30 par défaut&#xa0;; update-firmware&#xa0;: 900)</translation>
    </message>
    <message>
        <source>confirm the firmware update</source>
        <translation>confirme la mise à jour du micrologiciel</translation>
    </message>
    <message>
        <source>update-firmware: continue an interrupted update (journal or update mode)</source>
        <translation>update-firmware&#xa0;: poursuit une mise à jour interrompue (journal ou mode mise à jour)</translation>
    </message>
    <message>
        <source>update-firmware: do nothing when the printer already has the package&apos;s
firmware and color tables</source>
        <translation>update-firmware&#xa0;: ne fait rien si l&apos;imprimante a déjà le micrologiciel et les
tables de couleurs du paquet</translation>
    </message>
    <message>
        <source>watch: keep DIR/kvx_printers.prom current for node_exporter</source>
        <translation>watch&#xa0;: tient DIR/kvx_printers.prom à jour pour node_exporter</translation>
    </message>
    <message>
        <source>stderr shows INFO lines (-v) or the whole log (-vv); without it,
only warnings and errors</source>
        <translation>stderr affiche les lignes INFO (-v) ou tout le journal (-vv)&#xa0;; sans cette option,
seulement les avertissements et les erreurs</translation>
    </message>
    <message>
        <source>wait until attached printers are probed, print them</source>
        <translation>attend que les imprimantes connectées soient interrogées, puis les affiche</translation>
    </message>
    <message>
        <source>print arrivals, removals and value changes until interrupted</source>
        <translation>affiche les arrivées, les retraits et les changements de valeurs jusqu&apos;à interruption</translation>
    </message>
    <message>
        <source>print the printers&apos; state in the Prometheus text format</source>
        <translation>affiche l&apos;état des imprimantes au format texte Prometheus</translation>
    </message>
    <message>
        <source>update the firmware and color tables of a printer</source>
        <translation>met à jour le micrologiciel et les tables de couleurs d&apos;une imprimante</translation>
    </message>
    <message>
        <source>reset a media counter</source>
        <translation>remet à zéro un compteur de supports</translation>
    </message>
    <message>
        <source>switch the printer&apos;s unique USB serial number</source>
        <translation>active ou désactive le numéro de série USB unique de l&apos;imprimante</translation>
    </message>
    <message>
        <source>check a model&apos;s firmware package without a printer</source>
        <translation>vérifie le paquet de micrologiciel d&apos;un modèle sans imprimante</translation>
    </message>
    <message>
        <source>decode an IEEE 1284 device ID</source>
        <translation>décode un identifiant de périphérique IEEE 1284</translation>
    </message>
    <message>
        <source>write a .tar.gz to send to support: log, printers, update journal,
models.conf, versions, the last USB capture</source>
        <translation>écrit un .tar.gz à envoyer au support&#xa0;: journal, imprimantes, journal de mise à jour,
models.conf, versions, dernière capture USB</translation>
    </message>
    <message>
        <source>a USB capture to Wireshark&apos;s usbmon pcap, or such a pcap to a capture</source>
        <translation>convertit une capture USB en pcap usbmon de Wireshark, ou un tel pcap en capture</translation>
    </message>
    <message>
        <source>print the version</source>
        <translation>affiche la version</translation>
    </message>
    <message>
        <source>options:</source>
        <extracomment>a heading of kvxctl --help</extracomment>
        <translation>options&#xa0;:</translation>
    </message>
    <message>
        <source>commands:</source>
        <extracomment>a heading of kvxctl --help</extracomment>
        <translation>commandes&#xa0;:</translation>
    </message>
    <message>
        <source>exit status: 0 ok, 1 operation failed, 2 usage error, 3 no such printer</source>
        <translation>code de sortie&#xa0;: 0 ok, 1 échec de l&apos;opération, 2 erreur d&apos;utilisation, 3 imprimante introuvable</translation>
    </message>
    <message>
        <source>--timeout needs a positive number of seconds, not &quot;%1&quot;</source>
        <translation>--timeout attend un nombre de secondes positif, pas «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>--textfile needs a directory</source>
        <translation>--textfile attend un dossier</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>option inconnue %1</translation>
    </message>
    <message>
        <source>--textfile is only for watch</source>
        <translation>--textfile ne s&apos;applique qu&apos;à watch</translation>
    </message>
    <message>
        <source>%1 is only for update-firmware</source>
        <translation>%1 ne s&apos;applique qu&apos;à update-firmware</translation>
    </message>
    <message>
        <source>--if-needed and --resume cannot be combined: a resume always finishes what was begun</source>
        <translation>--if-needed et --resume ne peuvent pas être combinées&#xa0;: une reprise termine toujours ce qui a été commencé</translation>
    </message>
    <message>
        <source>--poll is only for watch and metrics</source>
        <translation>--poll ne s&apos;applique qu&apos;à watch et metrics</translation>
    </message>
</context>
<context>
    <name>LibusbBus</name>
    <message>
        <source>No USB bus is available: %1.</source>
        <translation>Aucun bus USB n&apos;est disponible&#xa0;: %1.</translation>
    </message>
    <message>
        <source>No USB bus is available on this computer.</source>
        <translation>Aucun bus USB n&apos;est disponible sur cet ordinateur.</translation>
    </message>
    <message>
        <source>No permission to open the USB printer %1. %2</source>
        <translation>Pas d&apos;autorisation pour ouvrir l&apos;imprimante USB %1. %2</translation>
    </message>
    <message>
        <source>To use the printer without root, install the udev rule 60-kvx-printer-utility.rules (cmake --install puts it in /lib/udev/rules.d; then run &apos;udevadm control --reload&apos; and re-plug the printer), or add your user to the &apos;lp&apos; group and log in again.</source>
        <translation>Pour utiliser l&apos;imprimante sans être root, installez la règle udev 60-kvx-printer-utility.rules (cmake --install la place dans /lib/udev/rules.d&#xa0;; exécutez ensuite «&#xa0;udevadm control --reload&#xa0;» et rebranchez l&apos;imprimante), ou ajoutez votre utilisateur au groupe «&#xa0;lp&#xa0;» et reconnectez-vous.</translation>
    </message>
</context>
<context>
    <name>ListCommand</name>
    <message>
        <source>KEY</source>
        <extracomment>a column header of kvxctl list: the printer&apos;s USB key</extracomment>
        <translation>CLÉ</translation>
    </message>
    <message>
        <source>MANUFACTURER</source>
        <translation>FABRICANT</translation>
    </message>
    <message>
        <source>MODEL</source>
        <translation>MODÈLE</translation>
    </message>
    <message>
        <source>USB SERIAL</source>
        <translation>SÉRIE USB</translation>
    </message>
    <message>
        <source>STATUS</source>
        <extracomment>a column header of kvxctl list: the state of the printer&apos;s USB interface</extracomment>
        <translation>ÉTAT</translation>
    </message>
    <message>
        <source>PRINTER STATUS</source>
        <translation>ÉTAT IMPRIMANTE</translation>
    </message>
    <message>
        <source>FIRMWARE</source>
        <translation>MICROLOGICIEL</translation>
    </message>
    <message>
        <source>SERIAL NUMBER</source>
        <translation>N° DE SÉRIE</translation>
    </message>
    <message>
        <source>COLOR TABLE</source>
        <translation>TABLE COULEURS</translation>
    </message>
    <message>
        <source>CHECKSUM</source>
        <extracomment>a column header of kvxctl list: the color table&apos;s checksum</extracomment>
        <translation>SOMME CTRL</translation>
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
        <translation>list n&apos;accepte aucun argument</translation>
    </message>
    <message>
        <source>the simulated %1 printers are not listed: this run drives only %2. Name the models to drive with --models, e.g. --models %3</source>
        <translation>les imprimantes simulées %1 ne sont pas listées&#xa0;: cette exécution ne pilote que %2. Indiquez les modèles à piloter avec --models, par ex. --models %3</translation>
    </message>
    <message>
        <source>No printers found.</source>
        <translation>Aucune imprimante trouvée.</translation>
    </message>
    <message>
        <source>UPDATE</source>
        <extracomment>a column header of kvxctl list: an interrupted firmware update</extracomment>
        <translation>MISE À JOUR</translation>
    </message>
    <message>
        <source>interrupted at stage %1 of 3</source>
        <translation>interrompue à l&apos;étape %1 sur 3</translation>
    </message>
    <message>
        <source>timed out after %1 s waiting for the printers to answer; the list shows what was known by then</source>
        <translation>délai dépassé après %1 s d&apos;attente de la réponse des imprimantes&#xa0;; la liste montre ce qui était connu à ce moment-là</translation>
    </message>
    <message>
        <source>yes</source>
        <extracomment>kvxctl list&apos;s USB SN column: the printer reports its USB serial number</extracomment>
        <translation>oui</translation>
    </message>
    <message>
        <source>no</source>
        <translation>non</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Printers</source>
        <translation>Imprimantes</translation>
    </message>
    <message>
        <source>The attached printers. The first one is the selected one; the menu key opens the commands of the printer the keyboard is on.</source>
        <translation>Les imprimantes connectées. La première est celle sélectionnée&#xa0;; la touche Menu ouvre les commandes de l&apos;imprimante ayant le focus clavier.</translation>
    </message>
    <message>
        <source>Selected printer</source>
        <translation>Imprimante sélectionnée</translation>
    </message>
    <message>
        <source>Emulated printers on a simulated USB bus</source>
        <translation>Imprimantes émulées sur un bus USB simulé</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Printer</source>
        <translation>&amp;Imprimante</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Printer</source>
        <extracomment>The name of the toolbar with the printer&apos;s commands.</extracomment>
        <translation>Imprimante</translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation>Réinitialiser un compteur</translation>
    </message>
    <message>
        <source>Set one of the printer&apos;s media counters back to zero.</source>
        <translation>Remettre à zéro l&apos;un des compteurs de supports de l&apos;imprimante.</translation>
    </message>
    <message>
        <source>No printer attached</source>
        <translation>Aucune imprimante connectée</translation>
    </message>
    <message>
        <source>Connect a KVX photo printer to this computer with a USB cable and switch it on. It appears here by itself within a few seconds.

If it does not, check the cable and make sure no other program holds the printer. This installation drives these models: %1.</source>
        <translation>Connectez une imprimante photo KVX à cet ordinateur avec un câble USB et allumez-la. Elle apparaît ici d&apos;elle-même en quelques secondes.

Sinon, vérifiez le câble et assurez-vous qu&apos;aucun autre programme n&apos;occupe l&apos;imprimante. Cette installation pilote les modèles suivants&#xa0;: %1.</translation>
    </message>
    <message>
        <source>%1 is restarting</source>
        <translation>%1 redémarre</translation>
    </message>
    <message>
        <source>The printer</source>
        <translation>L&apos;imprimante</translation>
    </message>
    <message>
        <source>Not while a firmware update is working on this printer: it is restarting.</source>
        <translation>Impossible pendant qu&apos;une mise à jour du micrologiciel est en cours sur cette imprimante&#xa0;: elle redémarre.</translation>
    </message>
    <message>
        <source>1 printer attached</source>
        <translation>1 imprimante connectée</translation>
    </message>
    <message>
        <source>Details of %1</source>
        <translation>Détails de %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Commands of %1</source>
        <translation>Commandes de %1</translation>
    </message>
    <message numerus="yes">
        <source>%n printers attached</source>
        <translation>
            <numerusform>%n imprimante connectée</numerusform>
            <numerusform>%n imprimantes connectées</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — Details</source>
        <extracomment>The title of a printer&apos;s details window; %1 names the printer.</extracomment>
        <translation>%1 — Détails</translation>
    </message>
    <message>
        <source>%1:</source>
        <extracomment>at the toolbar&apos;s start: the printer its commands act on, &quot;QX10, serial number QX10-000001&quot;</extracomment>
        <translation>%1 :</translation>
    </message>
    <message>
        <source>No printer selected</source>
        <translation>Aucune imprimante sélectionnée</translation>
    </message>
    <message>
        <source>The commands act on %1</source>
        <translation>Les commandes agissent sur %1</translation>
    </message>
    <message>
        <source>The toolbar&apos;s and the Printer menu&apos;s commands act on %1, the selected printer. To act on another printer, open its row&apos;s menu (right click or the menu key).</source>
        <translation>Les commandes de la barre d’outils et du menu Imprimante agissent sur %1, l’imprimante sélectionnée. Pour agir sur une autre imprimante, ouvrez le menu de sa ligne (clic droit ou touche Menu).</translation>
    </message>
    <message>
        <source>● Recording USB traffic</source>
        <extracomment>the status bar while the USB traffic is recorded (the capture holds serial numbers)</extracomment>
        <translation>● Enregistrement du trafic USB</translation>
    </message>
    <message>
        <source>Recording into %1</source>
        <translation>Enregistrement dans %1</translation>
    </message>
    <message>
        <source>Recording USB traffic into %1</source>
        <translation>Enregistrement du trafic USB dans %1</translation>
    </message>
</context>
<context>
    <name>MaintenanceCommands</name>
    <message>
        <source>Reset counter %1 of %2?</source>
        <extracomment>%1 is the counter&apos;s letter (A, B or M), %2 the printer.</extracomment>
        <translation>Réinitialiser le compteur %1 de %2&#xa0;?</translation>
    </message>
    <message>
        <source>Switch USB serial-number reporting on for %1?</source>
        <translation>Activer la transmission du numéro de série USB pour %1&#xa0;?</translation>
    </message>
    <message>
        <source>Switch USB serial-number reporting off for %1?</source>
        <translation>Désactiver la transmission du numéro de série USB pour %1&#xa0;?</translation>
    </message>
    <message>
        <source>The printer&apos;s media counter %1 goes back to zero. This cannot be undone.</source>
        <translation>Le compteur de supports %1 de l&apos;imprimante sera remis à zéro. Cette opération est irréversible.</translation>
    </message>
    <message>
        <source>Reset Counter %1</source>
        <translation>Réinitialiser le compteur %1</translation>
    </message>
    <message>
        <source>Counter %1 of %2 was reset.</source>
        <translation>Le compteur %1 de %2 a été réinitialisé.</translation>
    </message>
    <message>
        <source>Counter %1 of %2 was not reset.</source>
        <translation>Le compteur %1 de %2 n&apos;a pas été réinitialisé.</translation>
    </message>
    <message>
        <source>The printer did not take the command. Check its cable and try again.</source>
        <translation>L&apos;imprimante n&apos;a pas accepté la commande. Vérifiez son câble et réessayez.</translation>
    </message>
    <message>
        <source>The printer reports a unique USB serial number once it has been switched off and on again, so identical printers can be told apart. The print queues of this model are deleted; add the printer to the print system again afterwards.</source>
        <translation>L&apos;imprimante transmet un numéro de série USB unique après avoir été éteinte puis rallumée, ce qui permet de distinguer des imprimantes identiques. Les files d&apos;impression de ce modèle sont supprimées&#xa0;; ajoutez ensuite de nouveau l&apos;imprimante au système d&apos;impression.</translation>
    </message>
    <message>
        <source>The printer stops reporting a USB serial number once it has been switched off and on again. The print queues of this model are deleted; add the printer to the print system again afterwards.</source>
        <translation>L&apos;imprimante cesse de transmettre un numéro de série USB après avoir été éteinte puis rallumée. Les files d&apos;impression de ce modèle sont supprimées&#xa0;; ajoutez ensuite de nouveau l&apos;imprimante au système d&apos;impression.</translation>
    </message>
    <message>
        <source>Switch On</source>
        <extracomment>A button: switches the printer&apos;s USB serial-number reporting on.</extracomment>
        <translation>Activer</translation>
    </message>
    <message>
        <source>Switch Off</source>
        <extracomment>A button: switches the printer&apos;s USB serial-number reporting off.</extracomment>
        <translation>Désactiver</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was switched on.</source>
        <translation>La transmission du numéro de série USB de %1 a été activée.</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was switched off.</source>
        <translation>La transmission du numéro de série USB de %1 a été désactivée.</translation>
    </message>
    <message>
        <source>It takes effect when the printer is switched off and on again.</source>
        <translation>La modification prend effet lorsque l&apos;imprimante est éteinte puis rallumée.</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was not switched.</source>
        <translation>La transmission du numéro de série USB de %1 n&apos;a pas été modifiée.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>the print queues of the printer were not cleaned up in time; delete its old queues by hand (lpstat -v, lpadmin -x)</source>
        <translation>les files d&apos;impression de l&apos;imprimante n&apos;ont pas été nettoyées à temps&#xa0;; supprimez ses anciennes files manuellement (lpstat -v, lpadmin -x)</translation>
    </message>
    <message>
        <source>some print queues of the printer could not be deleted (see the log above); delete them by hand (lpstat -v, lpadmin -x)</source>
        <translation>certaines files d&apos;impression de l&apos;imprimante n&apos;ont pas pu être supprimées (voir le journal ci-dessus)&#xa0;; supprimez-les manuellement (lpstat -v, lpadmin -x)</translation>
    </message>
    <message>
        <source>timed out waiting for the printers to answer</source>
        <translation>délai dépassé en attendant la réponse des imprimantes</translation>
    </message>
    <message>
        <source>no such printer: (none attached)</source>
        <translation>imprimante introuvable&#xa0;: (aucune connectée)</translation>
    </message>
    <message>
        <source>no such printer: %1</source>
        <translation>imprimante introuvable&#xa0;: %1</translation>
    </message>
    <message>
        <source>reset-counter takes one counter: A, B or M</source>
        <translation>reset-counter attend un compteur&#xa0;: A, B ou M</translation>
    </message>
    <message>
        <source>counter %1 of %2 reset</source>
        <translation>compteur %1 de %2 réinitialisé</translation>
    </message>
    <message>
        <source>the printer is busy; nothing was sent</source>
        <translation>l&apos;imprimante est occupée&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>timed out waiting for the printer</source>
        <translation>délai dépassé en attendant l&apos;imprimante</translation>
    </message>
    <message>
        <source>the counter reset could not be sent</source>
        <translation>la réinitialisation du compteur n&apos;a pas pu être envoyée</translation>
    </message>
    <message>
        <source>usb-serial takes on or off</source>
        <translation>usb-serial attend on ou off</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 is already on</source>
        <translation>la transmission du numéro de série USB de %1 est déjà activée</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 is already off</source>
        <translation>la transmission du numéro de série USB de %1 est déjà désactivée</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 switched on</source>
        <translation>transmission du numéro de série USB de %1 activée</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 switched off</source>
        <translation>transmission du numéro de série USB de %1 désactivée</translation>
    </message>
    <message>
        <source>the printer did not confirm the new setting</source>
        <translation>l&apos;imprimante n&apos;a pas confirmé le nouveau réglage</translation>
    </message>
    <message>
        <source>Some print queues of %1 could not be deleted.</source>
        <translation>Certaines files d&apos;impression de %1 n&apos;ont pas pu être supprimées.</translation>
    </message>
    <message>
        <source>Delete them in the print system&apos;s settings (or with lpstat -v and lpadmin -x); the log names them. Then add the printer again.</source>
        <translation>Supprimez-les dans les réglages du système d&apos;impression (ou avec lpstat -v et lpadmin -x)&#xa0;; le journal les nomme. Ajoutez ensuite l&apos;imprimante à nouveau.</translation>
    </message>
</context>
<context>
    <name>MetricsCommand</name>
    <message>
        <source>metrics takes no arguments</source>
        <translation>metrics n&apos;accepte aucun argument</translation>
    </message>
    <message>
        <source>metrics prints the Prometheus text format; --json does not apply</source>
        <translation>metrics affiche le format texte Prometheus&#xa0;; --json ne s&apos;applique pas</translation>
    </message>
    <message>
        <source>timed out after %1 s waiting for the printers to answer; the metrics show what was known by then</source>
        <translation>délai dépassé après %1 s d&apos;attente de la réponse des imprimantes&#xa0;; les métriques montrent ce qui était connu à ce moment-là</translation>
    </message>
</context>
<context>
    <name>PrinterActions</name>
    <message>
        <source>&amp;Update Firmware…</source>
        <translation>Mettre à jo&amp;ur le micrologiciel…</translation>
    </message>
    <message>
        <source>Update the printer&apos;s firmware and color tables. The printer restarts twice.</source>
        <translation>Mettre à jour le micrologiciel et les tables de couleurs de l&apos;imprimante. L&apos;imprimante redémarre deux fois.</translation>
    </message>
    <message>
        <source>Reset Counter &amp;A</source>
        <translation>Réinitialiser le compteur &amp;A</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter A back to zero.</source>
        <translation>Remettre à zéro le compteur de supports A de l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Reset Counter &amp;B</source>
        <translation>Réinitialiser le compteur &amp;B</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter B back to zero.</source>
        <translation>Remettre à zéro le compteur de supports B de l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Reset Counter &amp;M</source>
        <translation>Réinitialiser le compteur &amp;M</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter M back to zero.</source>
        <translation>Remettre à zéro le compteur de supports M de l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Report USB &amp;Serial Number</source>
        <translation>Transmettre le numéro de &amp;série USB</translation>
    </message>
    <message>
        <source>Lets the computer tell identical printers apart. The printer takes the change after it is switched off and on again.</source>
        <translation>Permet à l&apos;ordinateur de distinguer des imprimantes identiques. L&apos;imprimante applique la modification après avoir été éteinte puis rallumée.</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>Ac&amp;tualiser</translation>
    </message>
    <message>
        <source>Read the printer&apos;s status and information again.</source>
        <translation>Relire l&apos;état et les informations de l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Show &amp;Details</source>
        <translation>Afficher les &amp;détails</translation>
    </message>
    <message>
        <source>Show everything known about this printer in a window of its own.</source>
        <translation>Afficher tout ce qui est connu de cette imprimante dans une fenêtre distincte.</translation>
    </message>
    <message>
        <source>Re-&amp;enumerate</source>
        <translation>Réé&amp;numérer</translation>
    </message>
    <message>
        <source>Make the printer leave the USB bus and come back, as if it were plugged in again.</source>
        <translation>Faire quitter le bus USB à l&apos;imprimante puis l&apos;y faire revenir, comme si elle était rebranchée.</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;About KVX Printer Utility</source>
        <translation>À &amp;propos de KVX Printer Utility</translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation>Réinitialiser un compteur</translation>
    </message>
    <message>
        <source>No printer is attached. Connect a printer to use this command.</source>
        <translation>Aucune imprimante n&apos;est connectée. Connectez une imprimante pour utiliser cette commande.</translation>
    </message>
    <message>
        <source>Not while a firmware update is working on this printer.</source>
        <translation>Impossible pendant qu&apos;une mise à jour du micrologiciel est en cours sur cette imprimante.</translation>
    </message>
    <message>
        <source>Firmware updates of %1 are not available: there is no firmware package for this model. A model&apos;s package files (&lt;MODEL&gt;_&lt;version&gt;.fw and its two .cwd color tables) go into one of: %2. &quot;kvxctl verify-package %1&quot; shows what it finds.</source>
        <translation>Les mises à jour du micrologiciel de %1 ne sont pas disponibles&#xa0;: il n&apos;existe aucun paquet de micrologiciel pour ce modèle. Les fichiers du paquet d&apos;un modèle (&lt;MODEL&gt;_&lt;version&gt;.fw et ses deux tables de couleurs .cwd) se placent dans l&apos;un des dossiers suivants&#xa0;: %2. «&#xa0;kvxctl verify-package %1&#xa0;» indique ce qu&apos;il trouve.</translation>
    </message>
    <message>
        <source>Firmware updates of %1 are not available: its firmware package is not installed (missing: %2). Put the package files into one of: %3. &quot;kvxctl verify-package %1&quot; shows what it finds.</source>
        <translation>Les mises à jour du micrologiciel de %1 ne sont pas disponibles&#xa0;: son paquet de micrologiciel n&apos;est pas installé (manquant&#xa0;: %2). Placez les fichiers du paquet dans l&apos;un des dossiers suivants&#xa0;: %3. «&#xa0;kvxctl verify-package %1&#xa0;» indique ce qu&apos;il trouve.</translation>
    </message>
    <message>
        <source>%1
Printer: %2</source>
        <extracomment>a command&apos;s tooltip: %1 what it does, %2 the printer it acts on (&quot;QX10, serial number QX10-000001&quot;)</extracomment>
        <translation>%1
Imprimante : %2</translation>
    </message>
</context>
<context>
    <name>PrinterAttentionWatch</name>
    <message>
        <source>Close the printer&apos;s cover.</source>
        <translation>Fermez le capot de l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Put the scrap box back into the printer.</source>
        <translation>Remettez le bac à déchets dans l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Load paper.</source>
        <translation>Chargez du papier.</translation>
    </message>
    <message>
        <source>Replace the ribbon.</source>
        <translation>Remplacez le ruban.</translation>
    </message>
    <message>
        <source>Open the printer and take out the jammed paper.</source>
        <translation>Ouvrez l&apos;imprimante et retirez le papier coincé.</translation>
    </message>
    <message>
        <source>Take the ribbon out and load it again, or replace it.</source>
        <translation>Retirez le ruban et rechargez-le, ou remplacez-le.</translation>
    </message>
    <message>
        <source>Load the paper that goes with the ribbon.</source>
        <translation>Chargez le papier qui correspond au ruban.</translation>
    </message>
    <message>
        <source>Send the print again.</source>
        <translation>Renvoyez l&apos;impression.</translation>
    </message>
    <message>
        <source>Look at the printer&apos;s panel or its manual, then switch the printer off and on again.</source>
        <translation>Consultez le panneau de l&apos;imprimante ou son manuel, puis éteignez et rallumez l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Look at the printer&apos;s panel or its manual.</source>
        <translation>Consultez le panneau de l&apos;imprimante ou son manuel.</translation>
    </message>
    <message>
        <source>%1 reports an error</source>
        <translation>%1 signale une erreur</translation>
    </message>
    <message>
        <source>%1 needs attention</source>
        <translation>%1 requiert votre attention</translation>
    </message>
    <message>
        <source>The printer reports “%1”. %2</source>
        <translation>L&apos;imprimante signale «&#xa0;%1&#xa0;». %2</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished</source>
        <translation>La mise à jour du micrologiciel de %1 est terminée</translation>
    </message>
    <message>
        <source>The printer runs its new firmware. There is nothing more to do.</source>
        <translation>L&apos;imprimante utilise son nouveau micrologiciel. Il n&apos;y a plus rien à faire.</translation>
    </message>
    <message>
        <source>The firmware update of %1 did not finish</source>
        <translation>La mise à jour du micrologiciel de %1 n&apos;a pas abouti</translation>
    </message>
    <message>
        <source>Open KVX Printer Utility to resume or retry the update.</source>
        <translation>Ouvrez KVX Printer Utility pour reprendre ou relancer la mise à jour.</translation>
    </message>
    <message>
        <source>It stopped while %1.
Open KVX Printer Utility to resume or retry the update.</source>
        <translation>Elle s&apos;est arrêtée à l&apos;étape&#xa0;: %1.
Ouvrez KVX Printer Utility pour reprendre ou relancer la mise à jour.</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished with a warning</source>
        <translation>La mise à jour du micrologiciel de %1 est terminée avec un avertissement</translation>
    </message>
    <message>
        <source>The printer runs its new firmware. %1
Print a test photo and check its colors; if they look wrong, update the printer again.</source>
        <translation>L&apos;imprimante utilise son nouveau micrologiciel. %1
Imprimez une photo de test et vérifiez ses couleurs&#xa0;; si elles semblent fausses, mettez l&apos;imprimante à jour de nouveau.</translation>
    </message>
</context>
<context>
    <name>PrinterDetailView</name>
    <message>
        <source>Printer Commands</source>
        <translation>Commandes de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Update, reset counters, switch USB serial-number reporting, refresh or re-enumerate this printer.</source>
        <translation>Mettre à jour, réinitialiser les compteurs, activer ou désactiver la transmission du numéro de série USB, actualiser ou réénumérer cette imprimante.</translation>
    </message>
    <message>
        <source>Firmware update under way</source>
        <translation>Mise à jour du micrologiciel en cours</translation>
    </message>
    <message>
        <source>A firmware update is working on this printer. Keep it connected and switched on.</source>
        <translation>Une mise à jour du micrologiciel est en cours sur cette imprimante. Laissez-la connectée et allumée.</translation>
    </message>
    <message>
        <source>Printer status:</source>
        <translation>État&#xa0;:</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>Micrologiciel&#xa0;:</translation>
    </message>
    <message>
        <source>Printer serial number:</source>
        <translation>N° de série&#xa0;:</translation>
    </message>
    <message>
        <source>Color table version:</source>
        <translation>Version table couleurs&#xa0;:</translation>
    </message>
    <message>
        <source>Color table checksum:</source>
        <translation>Somme de contrôle&#xa0;:</translation>
    </message>
    <message>
        <source>Lifetime counter:</source>
        <translation>Compteur total&#xa0;:</translation>
    </message>
    <message>
        <source>Report a unique USB serial number</source>
        <translation>Transmettre un numéro de série USB unique</translation>
    </message>
    <message>
        <source>USB serial number:</source>
        <translation>N° de série USB&#xa0;:</translation>
    </message>
    <message>
        <source>Held open by this application</source>
        <translation>Maintenue ouverte par cette application</translation>
    </message>
    <message>
        <source>USB interface:</source>
        <translation>Interface USB&#xa0;:</translation>
    </message>
    <message>
        <source>This version cannot read this value from the printer.</source>
        <translation>Cette version ne peut pas lire cette valeur sur l&apos;imprimante.</translation>
    </message>
    <message>
        <source>No printer selected</source>
        <translation>Aucune imprimante sélectionnée</translation>
    </message>
    <message>
        <source>Picture of the %1</source>
        <translation>Photo de l&apos;imprimante %1</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Pas de photo</translation>
    </message>
    <message>
        <source>Unknown model</source>
        <translation>Modèle inconnu</translation>
    </message>
    <message>
        <source>Unknown manufacturer</source>
        <translation>Fabricant inconnu</translation>
    </message>
    <message>
        <source>no USB serial number</source>
        <translation>pas de numéro de série USB</translation>
    </message>
    <message>
        <source>USB serial number %1</source>
        <translation>Numéro de série USB %1</translation>
    </message>
    <message>
        <source>USB status: %1</source>
        <translation>État USB&#xa0;: %1</translation>
    </message>
    <message>
        <source>Lets the computer tell identical printers apart. The printer takes the change after it is switched off and on again; its print queues are then set up anew.</source>
        <translation>Permet à l&apos;ordinateur de distinguer des imprimantes identiques. L&apos;imprimante applique la modification après avoir été éteinte puis rallumée&#xa0;; ses files d&apos;impression sont alors recréées.</translation>
    </message>
    <message>
        <source>This version cannot switch USB serial-number reporting yet.</source>
        <translation>Cette version ne permet pas encore d&apos;activer ou de désactiver la transmission du numéro de série USB.</translation>
    </message>
    <message>
        <source>Another application holds this printer.</source>
        <translation>Une autre application occupe cette imprimante.</translation>
    </message>
    <message>
        <source>Holds the printer&apos;s USB interface open, so no other application can use it.</source>
        <translation>Maintient ouverte l&apos;interface USB de l&apos;imprimante, afin qu&apos;aucune autre application ne puisse l&apos;utiliser.</translation>
    </message>
    <message>
        <source>Nothing prints on this printer while it is held open: the print spooler cannot reach it. Clear the box to print again.</source>
        <translation>Rien ne s&apos;imprime sur cette imprimante tant qu&apos;elle est tenue ouverte&#xa0;: le spouleur d&apos;impression ne peut pas l&apos;atteindre. Décochez la case pour imprimer de nouveau.</translation>
    </message>
</context>
<context>
    <name>PrinterListModel</name>
    <message>
        <source>Restarting — update stage %1 of %2</source>
        <translation>Redémarrage — étape de mise à jour %1 sur %2</translation>
    </message>
    <message>
        <source>Update interrupted</source>
        <translation>Mise à jour interrompue</translation>
    </message>
    <message>
        <source>%1 — update stage %2 of %3</source>
        <translation>%1 — étape de mise à jour %2 sur %3</translation>
    </message>
    <message>
        <source>. Keep the printer connected and switched on: it comes back by itself.</source>
        <translation>. Laissez l&apos;imprimante connectée et allumée&#xa0;: elle revient d&apos;elle-même.</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Fabricant</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>USB Serial Number</source>
        <translation>N° de série USB</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>how a screen reader says a printer&apos;s state: %1 its USB status, %2 what the printer reports</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>a printer&apos;s row as a screen reader says it: %1 the printer (&quot;QX10, serial number QX10-000003&quot;), %2 its state</extracomment>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <extracomment>the column of the serial number the printer itself reports</extracomment>
        <translation>Numéro de série</translation>
    </message>
    <message>
        <source>Firmware</source>
        <extracomment>the column of the printer&apos;s firmware version</extracomment>
        <translation>Micrologiciel</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Do not show this message again</source>
        <translation>Ne plus afficher ce message</translation>
    </message>
</context>
<context>
    <name>ResumeUpdateSheet</name>
    <message>
        <source>The firmware update of %1 did not finish.</source>
        <translation>La mise à jour du micrologiciel de %1 n&apos;a pas abouti.</translation>
    </message>
    <message>
        <source>%1. Resume it now to finish it; until then the printer may not be usable.</source>
        <extracomment>%1 says how far the interrupted update got, as one sentence without its full stop.</extracomment>
        <translation>%1. Reprenez-la maintenant pour la terminer&#xa0;; d&apos;ici là, l&apos;imprimante risque d&apos;être inutilisable.</translation>
    </message>
    <message>
        <source>Resume Update</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Later</source>
        <extracomment>A button: leaves the interrupted update alone for now (it can be resumed later).</extracomment>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>The printer is no longer attached.</source>
        <translation>L&apos;imprimante n&apos;est plus connectée.</translation>
    </message>
    <message>
        <source>The update could not be resumed.</source>
        <translation>La mise à jour n&apos;a pas pu être reprise.</translation>
    </message>
    <message>
        <source>The interrupted update never reached the printer&apos;s firmware: the printer still runs %1. The whole update starts again from stage 1, so it is confirmed again.</source>
        <translation>La mise à jour interrompue n&apos;a jamais atteint le micrologiciel de l&apos;imprimante&#xa0;: l&apos;imprimante utilise toujours %1. Toute la mise à jour reprend à l&apos;étape 1, elle est donc confirmée de nouveau.</translation>
    </message>
</context>
<context>
    <name>RunOptions</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 attend une valeur</translation>
    </message>
    <message>
        <source>--sim-trace needs a file name</source>
        <translation>--sim-trace attend un nom de fichier</translation>
    </message>
    <message>
        <source>--models needs at least one model</source>
        <translation>--models attend au moins un modèle</translation>
    </message>
    <message>
        <source>--firmware-dir needs a directory</source>
        <translation>--firmware-dir attend un dossier</translation>
    </message>
    <message>
        <source>--record needs a file name</source>
        <translation>--record attend un nom de fichier</translation>
    </message>
    <message>
        <source>--log-file needs a file name</source>
        <translation>--log-file attend un nom de fichier</translation>
    </message>
    <message>
        <source>--sim-trace needs --simulate</source>
        <translation>--sim-trace nécessite --simulate</translation>
    </message>
    <message>
        <source>--sim-trace is for emulated printers, not a replay</source>
        <translation>--sim-trace sert aux imprimantes émulées, pas à une relecture</translation>
    </message>
    <message>
        <source>bad printer setup: %1</source>
        <translation>configuration d&apos;imprimantes incorrecte&#xa0;: %1</translation>
    </message>
    <message>
        <source>write a capture of every exchange with the printers to FILE</source>
        <translation>écrit dans FILE une capture de chaque échange avec les imprimantes</translation>
    </message>
    <message>
        <source>with --simulate: append one JSON line per frame an emulated printer receives</source>
        <translation>avec --simulate&#xa0;: ajoute une ligne JSON par trame reçue par une imprimante émulée</translation>
    </message>
    <message>
        <source>models driven in this run, e.g. QX10,QX30</source>
        <translation>modèles pilotés pendant cette exécution, par ex. QX10,QX30</translation>
    </message>
    <message>
        <source>where package files are looked up first</source>
        <translation>où les fichiers de paquet sont cherchés en premier</translation>
    </message>
    <message>
        <source>keep the diagnostic log in PATH (default:
$XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log)</source>
        <translation>conserve le journal de diagnostic dans PATH (par défaut&#xa0;:
$XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log)</translation>
    </message>
    <message>
        <source>--poll needs 0 (off) or a number of seconds from %1 to %2, not &quot;%3&quot;</source>
        <translation>--poll attend 0 (désactivé) ou un nombre de secondes de %1 à %2, pas «&#xa0;%3&#xa0;»</translation>
    </message>
    <message>
        <source>ask the printers for their status every SECONDS (0: never; default:
the window 10, watch and metrics 15)</source>
        <translation>demander leur état aux imprimantes toutes les SECONDS secondes (0&#xa0;: jamais&#xa0;;
par défaut&#xa0;: la fenêtre 10, watch et metrics 15)</translation>
    </message>
    <message>
        <source>--record %1 is the capture being replayed; record into another file</source>
        <translation>--record %1 est la capture en cours de relecture&#xa0;; enregistrez dans un autre fichier</translation>
    </message>
    <message>
        <source>simulated bus with emulated printers instead of USB
(default SETUP: &quot;%1&quot;); SETUP replay:FILE[:realtime]
plays a capture back (as fast as asked, or taking the recorded time)</source>
        <translation>bus simulé avec des imprimantes émulées au lieu de l&apos;USB
(SETUP par défaut&#xa0;: &quot;%1&quot;)&#xa0;; SETUP replay:FILE[:realtime]
rejoue une capture (aussi vite que demandé, ou au rythme enregistré)</translation>
    </message>
</context>
<context>
    <name>SRecordCheck</name>
    <message>
        <source>the image is empty</source>
        <translation>l&apos;image est vide</translation>
    </message>
    <message>
        <source>the image is not text (invalid UTF-8)</source>
        <translation>l&apos;image n&apos;est pas du texte (UTF-8 non valide)</translation>
    </message>
    <message>
        <source>line %1 is not a well-formed S-record</source>
        <translation>la ligne %1 n&apos;est pas un S-record bien formé</translation>
    </message>
    <message>
        <source>the image holds no data record (S1, S2 or S3)</source>
        <translation>l&apos;image ne contient aucun enregistrement de données (S1, S2 ou S3)</translation>
    </message>
    <message>
        <source>the image does not end with a termination record (S7, S8 or S9); it is cut short</source>
        <translation>l&apos;image ne se termine pas par un enregistrement de fin (S7, S8 ou S9)&#xa0;; elle est tronquée</translation>
    </message>
    <message>
        <source>bytes other than zero follow the end of the image&apos;s text</source>
        <translation>des octets non nuls suivent la fin du texte de l&apos;image</translation>
    </message>
</context>
<context>
    <name>StatusLookStyle</name>
    <message>
        <source>This printer needs attention.</source>
        <translation>Cette imprimante requiert votre attention.</translation>
    </message>
    <message>
        <source>This printer reports an error.</source>
        <translation>Cette imprimante signale une erreur.</translation>
    </message>
    <message>
        <source>This printer is in its firmware-update mode.</source>
        <translation>Cette imprimante est en mode mise à jour du micrologiciel.</translation>
    </message>
</context>
<context>
    <name>StatusPollMenu</name>
    <message>
        <source>Refresh Printer Status</source>
        <translation>Actualiser l&apos;état des imprimantes</translation>
    </message>
    <message>
        <source>How often the printers are asked for their status, so the list and the notifications follow them without Refresh.</source>
        <translation>La fréquence à laquelle les imprimantes sont interrogées sur leur état, pour que la liste et les notifications les suivent sans Actualiser.</translation>
    </message>
    <message>
        <source>Every %1 s</source>
        <extracomment>an entry of File → Refresh Printer Status; %1 is a number of seconds</extracomment>
        <translation>Toutes les %1&#xa0;s</translation>
    </message>
    <message>
        <source>Never</source>
        <extracomment>an entry of File → Refresh Printer Status: the printers are not asked by themselves</extracomment>
        <translation>Jamais</translation>
    </message>
</context>
<context>
    <name>SupportActions</name>
    <message>
        <source>Save Support Report…</source>
        <translation>Enregistrer un rapport d&apos;assistance…</translation>
    </message>
    <message>
        <source>Stop Recording USB Traffic</source>
        <translation>Arrêter l&apos;enregistrement du trafic USB</translation>
    </message>
    <message>
        <source>Record USB Traffic…</source>
        <translation>Enregistrer le trafic USB…</translation>
    </message>
    <message>
        <source>Recording into %1</source>
        <translation>Enregistrement dans %1</translation>
    </message>
    <message>
        <source>The USB traffic was recorded.</source>
        <translation>Le trafic USB a été enregistré.</translation>
    </message>
    <message>
        <source>The capture is in %1. It holds the printers&apos; serial numbers.</source>
        <translation>La capture se trouve dans %1. Elle contient les numéros de série des imprimantes.</translation>
    </message>
    <message>
        <source>Record USB Traffic</source>
        <translation>Enregistrer le trafic USB</translation>
    </message>
    <message>
        <source>USB captures (*.jsonl)</source>
        <translation>Captures USB (*.jsonl)</translation>
    </message>
    <message>
        <source>The USB traffic cannot be recorded.</source>
        <translation>Impossible d&apos;enregistrer le trafic USB.</translation>
    </message>
    <message>
        <source>Save Support Report</source>
        <translation>Enregistrer le rapport d&apos;assistance</translation>
    </message>
    <message>
        <source>Support reports (*.tar.gz)</source>
        <translation>Rapports d&apos;assistance (*.tar.gz)</translation>
    </message>
    <message>
        <source>The support report cannot be saved.</source>
        <translation>Impossible d&apos;enregistrer le rapport d&apos;assistance.</translation>
    </message>
    <message>
        <source>It is in %1.</source>
        <translation>Il se trouve dans %1.</translation>
    </message>
    <message>
        <source>Not included:</source>
        <translation>Non inclus&#xa0;:</translation>
    </message>
    <message>
        <source>The support report was saved.</source>
        <translation>Le rapport d&apos;assistance a été enregistré.</translation>
    </message>
</context>
<context>
    <name>SupportReport</name>
    <message>
        <source>there is none</source>
        <extracomment>why a file is not in the support report</extracomment>
        <translation>il n&apos;y en a pas</translation>
    </message>
    <message>
        <source>it is a link, which is not followed</source>
        <translation>c&apos;est un lien, qui n&apos;est pas suivi</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB</source>
        <translation>il dépasse %1 Mio</translation>
    </message>
    <message>
        <source>the archive could not be written</source>
        <translation>l&apos;archive n&apos;a pas pu être écrite</translation>
    </message>
    <message>
        <source>cannot write the support report %1: %2</source>
        <translation>impossible d&apos;écrire le rapport d&apos;assistance %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>models.conf: there is none (the built-in models are in force)</source>
        <translation>models.conf&#xa0;: il n&apos;y en a pas (les modèles intégrés s&apos;appliquent)</translation>
    </message>
    <message>
        <source>capture: none was recorded</source>
        <translation>capture&#xa0;: aucune n&apos;a été enregistrée</translation>
    </message>
    <message>
        <source>capture (%1): %2</source>
        <translation>capture (%1)&#xa0;: %2</translation>
    </message>
    <message>
        <source>capture (%1): it is not a USB capture of this program</source>
        <translation>capture (%1)&#xa0;: ce n&apos;est pas une capture USB de ce programme</translation>
    </message>
</context>
<context>
    <name>SupportReportCommand</name>
    <message>
        <source>support-report takes at most one argument, the file to write</source>
        <translation>support-report accepte au plus un argument, le fichier à écrire</translation>
    </message>
    <message>
        <source>Support report saved to %1</source>
        <translation>Rapport d&apos;assistance enregistré dans %1</translation>
    </message>
    <message>
        <source>not included: %1</source>
        <translation>non inclus&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>KVX Printer Utility: no printer attached</source>
        <translation>KVX Printer Utility&#xa0;: aucune imprimante connectée</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer attached, nothing to do</source>
        <translation>KVX Printer Utility&#xa0;: 1 imprimante connectée, rien à faire</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers attached, nothing to do</source>
        <translation>KVX Printer Utility&#xa0;: %1 imprimantes connectées, rien à faire</translation>
    </message>
    <message>
        <source>KVX Printer Utility: updating the firmware of 1 printer</source>
        <translation>KVX Printer Utility&#xa0;: mise à jour du micrologiciel de 1 imprimante</translation>
    </message>
    <message>
        <source>KVX Printer Utility: updating the firmware of %1 printers</source>
        <translation>KVX Printer Utility&#xa0;: mise à jour du micrologiciel de %1 imprimantes</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer needs attention</source>
        <translation>KVX Printer Utility&#xa0;: 1 imprimante requiert votre attention</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers need attention</source>
        <translation>KVX Printer Utility&#xa0;: %1 imprimantes requièrent votre attention</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer reports an error</source>
        <translation>KVX Printer Utility&#xa0;: 1 imprimante signale une erreur</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers report an error</source>
        <translation>KVX Printer Utility&#xa0;: %1 imprimantes signalent une erreur</translation>
    </message>
    <message>
        <source>Show Window</source>
        <translation>Afficher la fenêtre</translation>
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
        <translation>y|yes|o|oui</translation>
    </message>
    <message>
        <source>[%1 s] stage %2: %3 (%4 of %5 bytes)</source>
        <extracomment>a progress line of the firmware update: seconds since it began, its stage 1-3, the stage&apos;s name, and the bytes sent of the transfer under way</extracomment>
        <translation>[%1 s] étape %2&#xa0;: %3 (%4 octets sur %5)</translation>
    </message>
    <message>
        <source>[%1 s] stage %2: %3</source>
        <extracomment>a progress line of the firmware update: seconds since it began, its stage 1-3, the stage&apos;s name</extracomment>
        <translation>[%1 s] étape %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>update-firmware takes no arguments</source>
        <translation>update-firmware n&apos;accepte aucun argument</translation>
    </message>
    <message>
        <source>update-firmware needs --yes when not run at a terminal; nothing was sent</source>
        <translation>update-firmware nécessite --yes hors d&apos;un terminal&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>timed out waiting for the printers to answer</source>
        <translation>délai dépassé en attendant la réponse des imprimantes</translation>
    </message>
    <message>
        <source>no such printer: (none attached)</source>
        <translation>imprimante introuvable&#xa0;: (aucune connectée)</translation>
    </message>
    <message>
        <source>no such printer: %1</source>
        <translation>imprimante introuvable&#xa0;: %1</translation>
    </message>
    <message>
        <source>Update the firmware to %1?</source>
        <translation>Mettre à jour le micrologiciel vers %1&#xa0;?</translation>
    </message>
    <message>
        <source>update cancelled; nothing was sent</source>
        <translation>mise à jour annulée&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>the firmware update could not start; nothing was sent</source>
        <translation>la mise à jour du micrologiciel n&apos;a pas pu démarrer&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>Resume the firmware update?</source>
        <translation>Reprendre la mise à jour du micrologiciel&#xa0;?</translation>
    </message>
    <message>
        <source>update not resumed; nothing was sent</source>
        <translation>mise à jour non reprise&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>the printer runs its old firmware %1: the update starts again from stage 1</source>
        <translation>l&apos;imprimante utilise son ancien micrologiciel %1&#xa0;: la mise à jour reprend depuis l&apos;étape 1</translation>
    </message>
    <message>
        <source>Update interrupted at stage %1 of 3 for this printer: run update-firmware --resume to finish it; nothing was sent</source>
        <translation>Mise à jour interrompue à l&apos;étape %1 sur 3 pour cette imprimante&#xa0;: exécutez update-firmware --resume pour la terminer&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>already up to date</source>
        <translation>déjà à jour</translation>
    </message>
    <message>
        <source>%1 is already up to date (firmware %2, color tables %3); nothing was sent</source>
        <translation>%1 est déjà à jour (micrologiciel %2, tables de couleurs %3)&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>the firmware update goes on: stopping now can leave the printer unusable until the update is finished. Send the signal again (Ctrl-C) to stop anyway; kvxctl update-firmware --resume finishes it later.</source>
        <translation>la mise à jour du micrologiciel continue&#xa0;: l&apos;arrêter maintenant peut rendre l&apos;imprimante inutilisable jusqu&apos;à la fin de la mise à jour. Envoyez de nouveau le signal (Ctrl-C) pour arrêter malgré tout&#xa0;; kvxctl update-firmware --resume la terminera plus tard.</translation>
    </message>
    <message>
        <source>the firmware update did not end within the time allowed; it was left at stage %1 of 3 (%2) and can be finished with update-firmware --resume</source>
        <translation>la mise à jour du micrologiciel ne s&apos;est pas terminée dans le délai imparti&#xa0;; elle est restée à l&apos;étape %1 sur 3 (%2) et peut être terminée avec update-firmware --resume</translation>
    </message>
    <message>
        <source>stopped; the update was left at stage %1 of 3 (%2). Run kvxctl update-firmware --resume --yes to finish it.</source>
        <translation>arrêt&#xa0;; la mise à jour est restée à l&apos;étape %1 sur 3 (%2). Exécutez kvxctl update-firmware --resume --yes pour la terminer.</translation>
    </message>
    <message>
        <source>cancelled; nothing was sent</source>
        <translation>annulée&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>avertissement&#xa0;: %1</translation>
    </message>
    <message>
        <source>the firmware update failed while %1</source>
        <translation>la mise à jour du micrologiciel a échoué à l&apos;étape&#xa0;: %1</translation>
    </message>
    <message>
        <source>The printer runs firmware %1, which is newer than the package&apos;s %2. Go back to the older firmware %2?</source>
        <translation>L&apos;imprimante utilise le micrologiciel %1, plus récent que celui du paquet (%2). Revenir au micrologiciel plus ancien %2&#xa0;?</translation>
    </message>
    <message>
        <source>%1 runs firmware %2, which is newer than the package&apos;s %3; nothing was sent</source>
        <translation>%1 utilise le micrologiciel %2, plus récent que celui du paquet (%3)&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
</context>
<context>
    <name>UpdateProgressView</name>
    <message>
        <source>Stage 1 of 3: update mode</source>
        <translation>Étape 1 sur 3&#xa0;: mode mise à jour</translation>
    </message>
    <message>
        <source>Stage 2 of 3: firmware</source>
        <translation>Étape 2 sur 3&#xa0;: micrologiciel</translation>
    </message>
    <message>
        <source>Stage 3 of 3: color tables</source>
        <translation>Étape 3 sur 3&#xa0;: tables de couleurs</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Keep the printer connected and switched on until the update has finished. It restarts twice by itself and comes back each time.</source>
        <translation>Laissez l&apos;imprimante connectée et allumée jusqu&apos;à la fin de la mise à jour. Elle redémarre deux fois d&apos;elle-même et revient à chaque fois.</translation>
    </message>
    <message>
        <source>Data sent to the printer</source>
        <translation>Données envoyées à l&apos;imprimante</translation>
    </message>
    <message>
        <source>done</source>
        <extracomment>The state of a stage of the firmware update: it has been done.</extracomment>
        <translation>terminée</translation>
    </message>
    <message>
        <source>under way</source>
        <extracomment>The state of a stage of the firmware update: it runs now.</extracomment>
        <translation>en cours</translation>
    </message>
    <message>
        <source>failed</source>
        <extracomment>The state of a stage of the firmware update: the update stopped in it.</extracomment>
        <translation>échouée</translation>
    </message>
    <message>
        <source>to come</source>
        <extracomment>The state of a stage of the firmware update: it has not begun yet.</extracomment>
        <translation>à venir</translation>
    </message>
    <message>
        <source>Stage: starting</source>
        <translation>Étape&#xa0;: démarrage</translation>
    </message>
    <message>
        <source>Stage: finished</source>
        <translation>Étape&#xa0;: terminée</translation>
    </message>
    <message>
        <source>Stage: stopped in &quot;%1&quot;</source>
        <translation>Étape&#xa0;: arrêtée à «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Stage %1 of %2: %3</source>
        <translation>Étape %1 sur %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>Stop the update. Nothing has been sent to the printer yet.</source>
        <translation>Arrêter la mise à jour. Rien n&apos;a encore été envoyé à l&apos;imprimante.</translation>
    </message>
    <message>
        <source>the printer</source>
        <translation>l&apos;imprimante</translation>
    </message>
    <message>
        <source>Starting the firmware update of %1</source>
        <translation>Démarrage de la mise à jour du micrologiciel de %1</translation>
    </message>
    <message>
        <source>Updating the firmware of %1</source>
        <translation>Mise à jour du micrologiciel de %1</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished</source>
        <translation>La mise à jour du micrologiciel de %1 est terminée</translation>
    </message>
    <message>
        <source>The firmware update of %1 did not finish</source>
        <translation>La mise à jour du micrologiciel de %1 n&apos;a pas abouti</translation>
    </message>
    <message>
        <source>Color tables</source>
        <translation>Tables de couleurs</translation>
    </message>
    <message>
        <source>Firmware image</source>
        <translation>Image du micrologiciel</translation>
    </message>
    <message>
        <source>%1: sending %2 to the printer</source>
        <translation>%1&#xa0;: envoi de %2 à l&apos;imprimante</translation>
    </message>
    <message>
        <source>%1: %2 of %3 sent</source>
        <translation>%1&#xa0;: %2 sur %3 envoyés</translation>
    </message>
    <message>
        <source>All data sent</source>
        <translation>Toutes les données ont été envoyées</translation>
    </message>
    <message>
        <source>Stopped</source>
        <extracomment>The firmware update&apos;s data bar after the update stopped short.</extracomment>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Waiting for the printer to come back</source>
        <translation>En attente du retour de l&apos;imprimante</translation>
    </message>
    <message>
        <source>No data is being sent now</source>
        <translation>Aucune donnée en cours d&apos;envoi</translation>
    </message>
    <message>
        <source>Elapsed %1</source>
        <translation>Temps écoulé&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 (the printer restarts)</source>
        <extracomment>%1 is the name of a stage of the firmware update in which the printer restarts.</extracomment>
        <translation>%1 (l&apos;imprimante redémarre)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A stage of the firmware update and its state, for screen readers: %1 is the stage, %2 its state.</extracomment>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The printer reports “%1”. The update goes on by itself once the printer is Idle.</source>
        <translation>L&apos;imprimante signale «&#xa0;%1&#xa0;». La mise à jour reprend d&apos;elle-même dès que l&apos;imprimante est Prête.</translation>
    </message>
    <message>
        <source>The printer reports “%1”. %2 The update goes on by itself once the printer is Idle.</source>
        <extracomment>%1 is what the printer reports, %2 what to do about it (&quot;Replace the ribbon.&quot;).</extracomment>
        <translation>L&apos;imprimante signale «&#xa0;%1&#xa0;». %2 La mise à jour reprend d&apos;elle-même dès que l&apos;imprimante est Prête.</translation>
    </message>
</context>
<context>
    <name>UpdateQuitGuard</name>
    <message>
        <source>An update of %1 is running. Quitting now can leave the printer unusable until the update is finished.</source>
        <translation>Une mise à jour de %1 est en cours. Quitter maintenant peut rendre l&apos;imprimante inutilisable jusqu&apos;à la fin de la mise à jour.</translation>
    </message>
    <message numerus="yes">
        <source>%n printers are being updated.</source>
        <translation>
            <numerusform>%n imprimante est en cours de mise à jour.</numerusform>
            <numerusform>%n imprimantes sont en cours de mise à jour.</numerusform>
        </translation>
    </message>
    <message>
        <source>Keep Updating</source>
        <extracomment>A button of the question whether to quit while a firmware update runs: do not quit.</extracomment>
        <translation>Continuer la mise à jour</translation>
    </message>
    <message>
        <source>Quit Anyway</source>
        <extracomment>A button of the question whether to quit while a firmware update runs: quit all the same.</extracomment>
        <translation>Quitter quand même</translation>
    </message>
</context>
<context>
    <name>UpdateResultSheets</name>
    <message>
        <source>Warning: %1
Print a test photo and check its colors; if they look wrong, update the printer again.</source>
        <translation>Avertissement&#xa0;: %1
Imprimez une photo de test et vérifiez ses couleurs&#xa0;; si elles semblent fausses, mettez l&apos;imprimante à jour de nouveau.</translation>
    </message>
</context>
<context>
    <name>UpdateStateMachine</name>
    <message>
        <source>The printer did not come back after its restart. Check its connection and power, then try the update again.</source>
        <translation>L&apos;imprimante n&apos;est pas revenue après son redémarrage. Vérifiez sa connexion et son alimentation, puis relancez la mise à jour.</translation>
    </message>
    <message>
        <source>%1 Resume the update to write the color tables again.</source>
        <translation>%1 Reprenez la mise à jour pour réécrire les tables de couleurs.</translation>
    </message>
    <message>
        <source>Another application is using the printer, so its update cannot go on. Quit that application, then resume the update.</source>
        <translation>Une autre application utilise l&apos;imprimante&#xa0;; sa mise à jour ne peut donc pas continuer. Quittez cette application, puis reprenez la mise à jour.</translation>
    </message>
    <message>
        <source>The printer did not tell its firmware version after its restart. Check its connection, then resume the update.</source>
        <translation>L&apos;imprimante n&apos;a pas indiqué sa version du micrologiciel après son redémarrage. Vérifiez sa connexion, puis reprenez la mise à jour.</translation>
    </message>
    <message>
        <source>The printer did not tell its status after its restart. Check its connection, then resume the update.</source>
        <translation>L&apos;imprimante n&apos;a pas indiqué son état après son redémarrage. Vérifiez sa connexion, puis reprenez la mise à jour.</translation>
    </message>
    <message>
        <source>sending the firmware image</source>
        <translation>envoi de l&apos;image du micrologiciel</translation>
    </message>
    <message>
        <source>the printer already runs firmware %1: only its color tables are written; waiting for it to be Idle</source>
        <translation>l&apos;imprimante utilise déjà le micrologiciel %1&#xa0;: seules ses tables de couleurs sont écrites&#xa0;; attente de l&apos;état Prête</translation>
    </message>
    <message>
        <source>waiting for the printer to be Idle</source>
        <translation>attente de l&apos;état Prête de l&apos;imprimante</translation>
    </message>
    <message>
        <source>the printer has not told its firmware version yet; it was asked to reconnect. Try the update again once it is listed with its version.</source>
        <translation>l&apos;imprimante n&apos;a pas encore indiqué sa version du micrologiciel&#xa0;; il lui a été demandé de se reconnecter. Relancez la mise à jour dès qu&apos;elle apparaît dans la liste avec sa version.</translation>
    </message>
    <message>
        <source>checking the package</source>
        <translation>vérification du paquet</translation>
    </message>
    <message>
        <source>there is a problem with the firmware files</source>
        <translation>les fichiers du micrologiciel présentent un problème</translation>
    </message>
    <message>
        <source>cancelled; nothing was sent</source>
        <translation>annulée&#xa0;; rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>telling the printer to enter its update mode</source>
        <translation>passage de l&apos;imprimante en mode mise à jour</translation>
    </message>
    <message>
        <source>The printer was disconnected before the update started; nothing was changed on it. Connect it and try the update again.</source>
        <translation>L&apos;imprimante a été déconnectée avant le début de la mise à jour&#xa0;; rien n&apos;a été modifié sur celle-ci. Connectez-la et relancez la mise à jour.</translation>
    </message>
    <message>
        <source>The printer did not become ready for the update.</source>
        <translation>L&apos;imprimante n&apos;est pas devenue prête pour la mise à jour.</translation>
    </message>
    <message>
        <source>waiting for the printer to restart in its update mode</source>
        <translation>attente du redémarrage de l&apos;imprimante en mode mise à jour</translation>
    </message>
    <message>
        <source>the update-mode command may not have reached the printer; waiting for it to restart all the same</source>
        <translation>la commande de passage en mode mise à jour n&apos;a peut-être pas atteint l&apos;imprimante&#xa0;; attente de son redémarrage malgré tout</translation>
    </message>
    <message>
        <source>The printer is not in its firmware update mode. The update was not started; try it again.</source>
        <translation>L&apos;imprimante n&apos;est pas en mode mise à jour du micrologiciel. La mise à jour n&apos;a pas démarré&#xa0;; réessayez.</translation>
    </message>
    <message>
        <source>the image did not reach the printer; waiting for it to come back</source>
        <translation>l&apos;image n&apos;est pas parvenue à l&apos;imprimante&#xa0;; attente de son retour</translation>
    </message>
    <message>
        <source>waiting for the printer to store its new firmware and restart</source>
        <translation>attente de l&apos;enregistrement du nouveau micrologiciel et du redémarrage de l&apos;imprimante</translation>
    </message>
    <message>
        <source>sending the firmware image again</source>
        <translation>nouvel envoi de l&apos;image du micrologiciel</translation>
    </message>
    <message>
        <source>the printer still runs firmware %1 after the image was sent; the color tables were not written</source>
        <translation>l&apos;imprimante utilise toujours le micrologiciel %1 après l&apos;envoi de l&apos;image&#xa0;; les tables de couleurs n&apos;ont pas été écrites</translation>
    </message>
    <message>
        <source>The printer reports firmware %1 after the update, not the package&apos;s %2; the color tables were not written.</source>
        <translation>L&apos;imprimante indique le micrologiciel %1 après la mise à jour, et non la version %2 du paquet&#xa0;; les tables de couleurs n&apos;ont pas été écrites.</translation>
    </message>
    <message>
        <source>waiting for the printer to be Idle for its color tables</source>
        <translation>attente de l&apos;état Prête de l&apos;imprimante pour ses tables de couleurs</translation>
    </message>
    <message>
        <source>writing the color tables</source>
        <translation>écriture des tables de couleurs</translation>
    </message>
    <message>
        <source>checking the color table version the printer reports</source>
        <translation>vérification de la version de table de couleurs indiquée par l&apos;imprimante</translation>
    </message>
    <message>
        <source>The printer did not become ready for the color tables. Resume the update to write the color tables again.</source>
        <translation>L&apos;imprimante n&apos;est pas devenue prête pour les tables de couleurs. Reprenez la mise à jour pour réécrire les tables de couleurs.</translation>
    </message>
    <message>
        <source>The printer was disconnected during the color tables. Resume the update to write the color tables again.</source>
        <translation>L&apos;imprimante a été déconnectée pendant l&apos;écriture des tables de couleurs. Reprenez la mise à jour pour réécrire les tables de couleurs.</translation>
    </message>
    <message>
        <source>cancelled before the color tables were sent</source>
        <translation>annulée avant l&apos;envoi des tables de couleurs</translation>
    </message>
    <message>
        <source>The printer did not tell its color table version after the update.</source>
        <translation>L&apos;imprimante n&apos;a pas indiqué sa version de table de couleurs après la mise à jour.</translation>
    </message>
    <message>
        <source>The printer reports color table version %1 instead of the written %2.</source>
        <translation>L&apos;imprimante indique la version de table de couleurs %1 au lieu de la version %2 écrite.</translation>
    </message>
    <message>
        <source>unknown</source>
        <extracomment>a printer serial number that is not known</extracomment>
        <translation>inconnu</translation>
    </message>
    <message>
        <source>the interrupted update was for another printer (%1, serial number %2); this one is %3, serial number %4. Nothing was sent.</source>
        <translation>la mise à jour interrompue concernait une autre imprimante (%1, numéro de série %2)&#xa0;; celle-ci est %3, numéro de série %4. Rien n&apos;a été envoyé.</translation>
    </message>
    <message>
        <source>the firmware package changed since the interrupted update began (it was %1, it is now %2 with other files). Put back the package it began with to finish it; nothing was sent.</source>
        <translation>le paquet de micrologiciel a changé depuis le début de la mise à jour interrompue (c&apos;était %1, c&apos;est maintenant %2 avec d&apos;autres fichiers). Remettez le paquet initial en place pour la terminer&#xa0;; rien n&apos;a été envoyé.</translation>
    </message>
    <message>
        <source>the firmware package changed since the interrupted update began (it was %1, it is now %2). Put back the package it began with to finish it; nothing was sent.</source>
        <translation>le paquet de micrologiciel a changé depuis le début de la mise à jour interrompue (c&apos;était %1, c&apos;est maintenant %2). Remettez le paquet initial en place pour la terminer&#xa0;; rien n&apos;a été envoyé.</translation>
    </message>
    <message>
        <source>the printer has not told its status, so where its update stopped is not known; check its connection and try again. Nothing was sent.</source>
        <translation>l&apos;imprimante n&apos;a pas indiqué son état&#xa0;; on ne sait donc pas où sa mise à jour s&apos;est arrêtée. Vérifiez sa connexion et réessayez. Rien n&apos;a été envoyé.</translation>
    </message>
    <message>
        <source>the printer has not told its firmware version yet; try again once it is listed with its version. Nothing was sent.</source>
        <translation>l&apos;imprimante n&apos;a pas encore indiqué sa version du micrologiciel&#xa0;; réessayez dès qu&apos;elle apparaît dans la liste avec sa version. Rien n&apos;a été envoyé.</translation>
    </message>
</context>
<context>
    <name>UsbBackend</name>
    <message>
        <source>bad printer setup: %1</source>
        <translation>configuration d&apos;imprimantes incorrecte&#xa0;: %1</translation>
    </message>
    <message>
        <source>cannot open the trace file %1: %2</source>
        <translation>impossible d&apos;ouvrir le fichier de trace %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>bad printer setup: two printers at location %1</source>
        <translation>configuration d&apos;imprimantes incorrecte&#xa0;: deux imprimantes à l&apos;emplacement %1</translation>
    </message>
    <message>
        <source>cannot write the capture %1: %2</source>
        <translation>impossible d&apos;écrire la capture %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>it is the capture being replayed</source>
        <translation>c&apos;est la capture en cours de relecture</translation>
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
        <translation>Ouverte</translation>
    </message>
    <message>
        <source>Waiting for USB</source>
        <extracomment>this program waits to open the printer&apos;s USB interface, which another application holds</extracomment>
        <translation>En attente USB</translation>
    </message>
    <message>
        <source>Busy</source>
        <extracomment>another application is opening the printer&apos;s USB interface</extracomment>
        <translation>Occupée</translation>
    </message>
    <message>
        <source>Updating firmware ...</source>
        <translation>Mise à jour du micrologiciel...</translation>
    </message>
    <message>
        <source>Uploading firmware</source>
        <translation>Envoi du micrologiciel</translation>
    </message>
    <message>
        <source>Updating color tables</source>
        <translation>Mise à jour des tables de couleurs</translation>
    </message>
</context>
<context>
    <name>VerifyPackageCommand</name>
    <message>
        <source>verify-package takes one model, e.g. QX10</source>
        <translation>verify-package attend un modèle, par ex. QX10</translation>
    </message>
    <message>
        <source>unknown model &quot;%1&quot; (known: %2)</source>
        <translation>modèle inconnu «&#xa0;%1&#xa0;» (connus&#xa0;: %2)</translation>
    </message>
    <message>
        <source>the package file %1 changed while it was read; check it again once it is written in full</source>
        <translation>le fichier de paquet %1 a changé pendant sa lecture&#xa0;; vérifiez-le de nouveau une fois qu&apos;il est entièrement écrit</translation>
    </message>
    <message>
        <source>there is no firmware package for %1</source>
        <translation>il n&apos;existe aucun paquet de micrologiciel pour %1</translation>
    </message>
    <message>
        <source>the package of %1 is incomplete</source>
        <translation>le paquet de %1 est incomplet</translation>
    </message>
    <message>
        <source>the firmware image of %1 fails the S-record check: %2</source>
        <translation>l&apos;image du micrologiciel de %1 échoue à la vérification S-record&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>VersionCommand</name>
    <message>
        <source>version takes no arguments</source>
        <translation>version n&apos;accepte aucun argument</translation>
    </message>
</context>
<context>
    <name>WatchCommand</name>
    <message>
        <source>added    %1  %2 %3  serial: %4  status: %5</source>
        <extracomment>a line of kvxctl watch: a printer arrived (key, manufacturer, model, USB serial, status)</extracomment>
        <translation>ajoutée  %1  %2 %3  série&#xa0;: %4  état&#xa0;: %5</translation>
    </message>
    <message>
        <source>removed  %1  %2 %3</source>
        <extracomment>a line of kvxctl watch: a printer left (key, manufacturer, model)</extracomment>
        <translation>retirée  %1  %2 %3</translation>
    </message>
    <message>
        <source>changed  %1  %2: %3</source>
        <extracomment>a line of kvxctl watch: a value of a printer changed (key, property name, new value)</extracomment>
        <translation>modifiée %1  %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>watch takes no arguments</source>
        <translation>watch n&apos;accepte aucun argument</translation>
    </message>
    <message>
        <source>--textfile: &quot;%1&quot; is not a directory; create it or name another</source>
        <translation>--textfile&#xa0;: «&#xa0;%1&#xa0;» n&apos;est pas un dossier&#xa0;; créez-le ou indiquez-en un autre</translation>
    </message>
    <message>
        <source>cannot watch for SIGINT and SIGTERM; stop with --timeout</source>
        <translation>impossible de surveiller SIGINT et SIGTERM&#xa0;; arrêtez avec --timeout</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>KVX Printer Utility cannot start.</source>
        <translation>KVX Printer Utility ne peut pas démarrer.</translation>
    </message>
</context>
</TS>
