<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About KVX Printer Utility</source>
        <translation>KVX Printer Utility について</translation>
    </message>
    <message>
        <source>KVX Printer Utility icon</source>
        <translation>KVX Printer Utility のアイコン</translation>
    </message>
    <message>
        <source>Watches, updates and maintains the KVX family of USB dye-sublimation photo printers.</source>
        <translation>USB 昇華型フォトプリンター KVX シリーズの監視、更新、保守を行います。</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>バージョン %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <extracomment>Stands for the version number when the build carries none (&quot;Version unknown&quot;).</extracomment>
        <translation>不明</translation>
    </message>
    <message>
        <source>Built with Qt %1, running with Qt %2 and libusb %3.</source>
        <translation>Qt %1 でビルド、Qt %2 と libusb %3 で実行中です。</translation>
    </message>
    <message>
        <source>Copyright © 2026 KVX Printer Utility developers. The authors have not yet published a licence for this software; ask them for the terms under which it may be used and passed on.</source>
        <translation>Copyright © 2026 KVX Printer Utility developers. 作者はこのソフトウェアのライセンスをまだ公開していません。使用および再配布の条件については作者にお問い合わせください。</translation>
    </message>
</context>
<context>
    <name>AlertSubject</name>
    <message>
        <source>Printer</source>
        <translation>プリンター</translation>
    </message>
    <message>
        <source>%1, serial number %2</source>
        <translation>%1、シリアル番号 %2</translation>
    </message>
    <message>
        <source>Printer: %1</source>
        <translation>プリンター: %1</translation>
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
        <translation>使い方: %1 [オプション]</translation>
    </message>
    <message>
        <source>options:</source>
        <translation>オプション:</translation>
    </message>
    <message>
        <source>print the version and exit</source>
        <translation>バージョンを表示して終了する</translation>
    </message>
    <message>
        <source>print this text and exit</source>
        <translation>このヘルプを表示して終了する</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation>予期しない引数「%1」</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>不明なオプション %1</translation>
    </message>
</context>
<context>
    <name>AppSession</name>
    <message>
        <source>The simulated %1 printers are not listed: this run drives only %2. Name the models to drive with --models, e.g. --models %3.</source>
        <translation>シミュレートされた %1 プリンターは一覧に表示されません: この実行で扱うのは %2 のみです。扱うモデルを --models で指定してください (例: --models %3)。</translation>
    </message>
</context>
<context>
    <name>CaptureConvertCommand</name>
    <message>
        <source>capture-convert takes two files: the capture to read and the one to write</source>
        <translation>capture-convert には 2 つのファイル (読み込むキャプチャと書き出すファイル) を指定する必要があります</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 を読み込めません: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>%1 transfers written to %2</source>
        <translation>%1 件の転送を %2 に書き出しました</translation>
    </message>
    <message>
        <source>%1 (neither a capture of this program nor a pcap file)</source>
        <translation>%1 (このプログラムのキャプチャでも pcap ファイルでもありません)</translation>
    </message>
    <message>
        <source>%1 usbmon records written to %2</source>
        <translation>%1 件の usbmon レコードを %2 に書き出しました</translation>
    </message>
    <message>
        <source>%1 and %2 are the same file; name another file to write the converted capture to</source>
        <translation>%1 と %2 は同じファイルです。変換したキャプチャの書き出し先には別のファイルを指定してください</translation>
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
        <translation>「%1」と回答しました (「%2」と回答するには --yes を使用してください)</translation>
    </message>
</context>
<context>
    <name>DecodeDeviceIdCommand</name>
    <message>
        <source>decode-device-id needs one device ID, e.g. &apos;MFG:Acme;MDL:Photo 1;&apos;</source>
        <translation>decode-device-id にはデバイス ID を 1 つ指定する必要があります (例: &apos;MFG:Acme;MDL:Photo 1;&apos;)</translation>
    </message>
    <message>
        <source>cannot decode the device ID</source>
        <translation>デバイス ID をデコードできません</translation>
    </message>
</context>
<context>
    <name>DesktopNotifications</name>
    <message>
        <source>Show Desktop Notifications</source>
        <translation>デスクトップ通知を表示</translation>
    </message>
    <message>
        <source>Tell through the desktop when a printer needs attention or an update ends while this window is not in front.</source>
        <translation>このウィンドウが前面にないときに、プリンターの対応が必要になった場合や更新が終了した場合にデスクトップに通知します。</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>Show Window</source>
        <translation>ウィンドウを表示</translation>
    </message>
</context>
<context>
    <name>KvxFirmwareUpdate</name>
    <message>
        <source>-- Warning --

Are you certain you want to update the firmware?</source>
        <translation>-- 警告 --

ファームウェアを更新してもよろしいですか?</translation>
    </message>
    <message>
        <source>The printer may be permanently damaged if it is unplugged or loses power during the update process.</source>
        <translation>更新中にプリンターの接続を外したり電源が切れたりすると、プリンターが恒久的に損傷するおそれがあります。</translation>
    </message>
    <message>
        <source>-- File corruption --

There is a problem with the firmware files.</source>
        <translation>-- ファイル破損 --

ファームウェアファイルに問題があります。</translation>
    </message>
    <message>
        <source>Contact customer support.</source>
        <translation>カスタマーサポートにお問い合わせください。</translation>
    </message>
    <message>
        <source>Firmware update was successful!</source>
        <translation>ファームウェアの更新に成功しました。</translation>
    </message>
    <message>
        <source>There was a problem with the firmware update!</source>
        <translation>ファームウェアの更新中に問題が発生しました。</translation>
    </message>
</context>
<context>
    <name>KvxModels</name>
    <message>
        <source>unknown model &quot;%1&quot;</source>
        <translation>不明なモデル「%1」</translation>
    </message>
    <message>
        <source>no model named</source>
        <extracomment>the --models option named no model</extracomment>
        <translation>モデルが指定されていません</translation>
    </message>
</context>
<context>
    <name>KvxPackageReport</name>
    <message>
        <source>yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>no</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>model: %1</source>
        <translation>モデル: %1</translation>
    </message>
    <message>
        <source>no firmware package for this model</source>
        <translation>このモデル用のファームウェアパッケージがありません</translation>
    </message>
    <message>
        <source>file %1: missing</source>
        <translation>ファイル %1: 見つかりません</translation>
    </message>
    <message>
        <source>file %1: changed while it was read, %2</source>
        <translation>ファイル %1: 読み込み中に変更されました、%2</translation>
    </message>
    <message>
        <source>file %1: too large (over %2 bytes), %3</source>
        <translation>ファイル %1: 大きすぎます (%2 バイト超)、%3</translation>
    </message>
    <message>
        <source>file %1: %2 bytes, hmac %3, %4</source>
        <translation>ファイル %1: %2 バイト、hmac %3、%4</translation>
    </message>
    <message>
        <source>complete: %1</source>
        <translation>完全: %1</translation>
    </message>
    <message>
        <source>firmware image S-record check: passed</source>
        <translation>ファームウェアイメージの S-record チェック: 合格</translation>
    </message>
    <message>
        <source>firmware image S-record check: failed: %1</source>
        <translation>ファームウェアイメージの S-record チェック: 不合格: %1</translation>
    </message>
    <message>
        <source>version: %1</source>
        <translation>バージョン: %1</translation>
    </message>
    <message>
        <source>300 table version payload: %1</source>
        <translation>300 テーブルのバージョンペイロード: %1</translation>
    </message>
    <message>
        <source>600 table version payload: %1</source>
        <translation>600 テーブルのバージョンペイロード: %1</translation>
    </message>
    <message>
        <source>firmware blob: %1 bytes</source>
        <translation>ファームウェア blob: %1 バイト</translation>
    </message>
    <message>
        <source>300 table blob: %1 bytes, checksum %2</source>
        <translation>300 テーブル blob: %1 バイト、チェックサム %2</translation>
    </message>
    <message>
        <source>600 table blob: %1 bytes, checksum %2</source>
        <translation>600 テーブル blob: %1 バイト、チェックサム %2</translation>
    </message>
    <message>
        <source>result: ok</source>
        <extracomment>the last line of the package report: whether the package passes</extracomment>
        <translation>結果: OK</translation>
    </message>
    <message>
        <source>result: failed</source>
        <translation>結果: 失敗</translation>
    </message>
</context>
<context>
    <name>KvxPrinter</name>
    <message>
        <source>Please power-cycle this printer now to complete the process!</source>
        <translation>処理を完了するため、このプリンターの電源を今すぐ入れ直してください。</translation>
    </message>
    <message>
        <source>The Selected printer is unavailable (busy)!</source>
        <translation>選択したプリンターは使用できません (ビジー)。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <extracomment>the button that leaves the firmware update&apos;s warning without updating</extracomment>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Update Firmware to %1</source>
        <extracomment>the button that confirms the firmware update; %1 is the new firmware version</extracomment>
        <translation>ファームウェアを %1 に更新</translation>
    </message>
    <message>
        <source>the printer is back; reading its firmware version</source>
        <translation>プリンターが復帰しました。ファームウェアのバージョンを読み取っています</translation>
    </message>
    <message>
        <source>The printer could not be opened; the image was not sent.</source>
        <translation>プリンターを開けませんでした。イメージは送信されていません。</translation>
    </message>
    <message>
        <source>The printer could not be opened for the color tables.</source>
        <translation>カラーテーブル用にプリンターを開けませんでした。</translation>
    </message>
    <message>
        <source>The printer was disconnected while the color table clear command was written.</source>
        <translation>カラーテーブル消去コマンドの書き込み中にプリンターの接続が切れました。</translation>
    </message>
    <message>
        <source>Writing the color table clear command failed (%1).</source>
        <translation>カラーテーブル消去コマンドの書き込みに失敗しました (%1)。</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table version 300 was written.</source>
        <translation>カラーテーブルバージョン 300 の書き込み中にプリンターの接続が切れました。</translation>
    </message>
    <message>
        <source>Writing color table version 300 failed (%1).</source>
        <translation>カラーテーブルバージョン 300 の書き込みに失敗しました (%1)。</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table 300 was written.</source>
        <translation>カラーテーブル 300 の書き込み中にプリンターの接続が切れました。</translation>
    </message>
    <message>
        <source>Writing color table 300 failed (%1).</source>
        <translation>カラーテーブル 300 の書き込みに失敗しました (%1)。</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table version 600 was written.</source>
        <translation>カラーテーブルバージョン 600 の書き込み中にプリンターの接続が切れました。</translation>
    </message>
    <message>
        <source>Writing color table version 600 failed (%1).</source>
        <translation>カラーテーブルバージョン 600 の書き込みに失敗しました (%1)。</translation>
    </message>
    <message>
        <source>The printer was disconnected while color table 600 was written.</source>
        <translation>カラーテーブル 600 の書き込み中にプリンターの接続が切れました。</translation>
    </message>
    <message>
        <source>Writing color table 600 failed (%1).</source>
        <translation>カラーテーブル 600 の書き込みに失敗しました (%1)。</translation>
    </message>
</context>
<context>
    <name>KvxProtocolError</name>
    <message>
        <source>Internal error L%1</source>
        <extracomment>a notice of an error in the exchange with a printer; %1 is its number</extracomment>
        <translation>内部エラー L%1</translation>
    </message>
    <message>
        <source>Communication error</source>
        <extracomment>a notice: a command could not be sent to the printer</extracomment>
        <translation>通信エラー</translation>
    </message>
</context>
<context>
    <name>KvxStatus</name>
    <message>
        <source>Idle</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>印刷中</translation>
    </message>
    <message>
        <source>Head cool down cycle</source>
        <translation>ヘッド冷却中</translation>
    </message>
    <message>
        <source>Motor cool down cycle</source>
        <translation>モーター冷却中</translation>
    </message>
    <message>
        <source>Cover Open</source>
        <translation>カバーオープン</translation>
    </message>
    <message>
        <source>Scrap Box Missing</source>
        <translation>スクラップボックスなし</translation>
    </message>
    <message>
        <source>Paper End</source>
        <translation>用紙切れ</translation>
    </message>
    <message>
        <source>Ribbon End</source>
        <translation>リボン切れ</translation>
    </message>
    <message>
        <source>Paper Jam</source>
        <translation>紙詰まり</translation>
    </message>
    <message>
        <source>Ribbon Error</source>
        <translation>リボンエラー</translation>
    </message>
    <message>
        <source>Wrong Paper</source>
        <translation>用紙違い</translation>
    </message>
    <message>
        <source>Bad Data</source>
        <translation>データ不良</translation>
    </message>
    <message>
        <source>Head Voltage Error</source>
        <translation>ヘッド電圧エラー</translation>
    </message>
    <message>
        <source>Head Position Error</source>
        <translation>ヘッド位置エラー</translation>
    </message>
    <message>
        <source>Power supply Error</source>
        <translation>電源エラー</translation>
    </message>
    <message>
        <source>Cutter Error</source>
        <translation>カッターエラー</translation>
    </message>
    <message>
        <source>Pinch Roller Error</source>
        <translation>ピンチローラーエラー</translation>
    </message>
    <message>
        <source>Head Temp High Error</source>
        <translation>ヘッド高温エラー</translation>
    </message>
    <message>
        <source>Media Temp Error</source>
        <translation>メディア温度エラー</translation>
    </message>
    <message>
        <source>Motor Temp Error</source>
        <translation>モーター温度エラー</translation>
    </message>
    <message>
        <source>Ribbon Tension Error</source>
        <translation>リボン張力エラー</translation>
    </message>
    <message>
        <source>RFID Module Error</source>
        <translation>RFID モジュールエラー</translation>
    </message>
    <message>
        <source>System Fail Error</source>
        <translation>システムエラー</translation>
    </message>
    <message>
        <source>Firmware Update Mode</source>
        <translation>ファームウェア更新モード</translation>
    </message>
    <message>
        <source>Unknown Status</source>
        <translation>不明な状態</translation>
    </message>
</context>
<context>
    <name>KvxUpdateOperation</name>
    <message>
        <source>checking the package</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>パッケージ確認中</translation>
    </message>
    <message>
        <source>waiting for Idle</source>
        <extracomment>a stage of the firmware update: the printer must report its status Idle</extracomment>
        <translation>待機状態待ち</translation>
    </message>
    <message>
        <source>entering update mode</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>更新モードへ移行中</translation>
    </message>
    <message>
        <source>waiting for the loader</source>
        <extracomment>a stage of the firmware update: the printer restarts into its firmware loader</extracomment>
        <translation>ローダー待ち</translation>
    </message>
    <message>
        <source>uploading firmware</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>ファームウェア転送中</translation>
    </message>
    <message>
        <source>waiting for the restart</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>再起動待ち</translation>
    </message>
    <message>
        <source>updating color tables</source>
        <extracomment>a stage of the firmware update, shown in its progress</extracomment>
        <translation>カラーテーブル更新中</translation>
    </message>
    <message>
        <source>confirming</source>
        <extracomment>a stage of the firmware update: the printer&apos;s answers are checked</extracomment>
        <translation>確認中</translation>
    </message>
    <message>
        <source>succeeded</source>
        <extracomment>the firmware update&apos;s last stage when it ended well</extracomment>
        <translation>成功</translation>
    </message>
    <message>
        <source>failed</source>
        <extracomment>the firmware update&apos;s last stage when it ended badly</extracomment>
        <translation>失敗</translation>
    </message>
    <message>
        <source>The update can no longer be stopped: the printer has been told to update, and stopping now could leave it unusable. Keep it connected and powered until the update ends.</source>
        <translation>更新はもう中止できません。プリンターには更新の指示が送られており、今中止するとプリンターが使用できなくなるおそれがあります。更新が終わるまで、プリンターを接続したまま電源を入れておいてください。</translation>
    </message>
    <message>
        <source>The update cannot be recorded, so it could not be resumed if it were cut short (%1). Nothing was sent; make the directory writable and try again.</source>
        <translation>更新を記録できないため、中断された場合に再開できません (%1)。何も送信していません。ディレクトリを書き込み可能にしてから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>the printer left before it answered</source>
        <translation>プリンターが応答する前に切断されました</translation>
    </message>
    <message>
        <source>the printer came back on its old firmware %1; the update starts again only when a person confirms it</source>
        <translation>プリンターが古いファームウェア %1 のまま復帰しました。更新は、ユーザーが確認した場合にのみ再度開始されます</translation>
    </message>
    <message>
        <source>The printer could not be opened; nothing was sent.</source>
        <translation>プリンターを開けませんでした。何も送信していません。</translation>
    </message>
    <message>
        <source>The color tables of the package are missing.</source>
        <translation>パッケージのカラーテーブルが見つかりません。</translation>
    </message>
    <message>
        <source>there is a problem with the firmware files</source>
        <translation>ファームウェアファイルに問題があります</translation>
    </message>
    <message>
        <source>none</source>
        <extracomment>no firmware package</extracomment>
        <translation>なし</translation>
    </message>
    <message>
        <source>The firmware package changed while the update ran (it began with %1, it is now %2). Put back the package it began with and resume the update.</source>
        <translation>更新中にファームウェアパッケージが変更されました (開始時は %1、現在は %2)。開始時のパッケージを元に戻してから、更新を再開してください。</translation>
    </message>
    <message>
        <source>Firmware version updated from %1 to %2</source>
        <translation>ファームウェアのバージョンが %1 から %2 に更新されました</translation>
    </message>
    <message>
        <source>Finish</source>
        <extracomment>the button that closes the sheet of a firmware update that ended well</extracomment>
        <translation>完了</translation>
    </message>
    <message>
        <source>Previous firmware version: %1 current version: %2</source>
        <translation>以前のファームウェアバージョン: %1 現在のバージョン: %2</translation>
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
        <translation>別のプログラムのファームウェア更新が更新ジャーナルに書き込んでいます(%1)。何も送信していません。その更新が終わってから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The color tables were written; the firmware was already %1.</source>
        <translation>カラーテーブルを書き込みました。ファームウェアはすでに %1 でした。</translation>
    </message>
</context>
<context>
    <name>KvxUpdateOperations</name>
    <message>
        <source>no printer</source>
        <translation>プリンターがありません</translation>
    </message>
    <message>
        <source>an update of this printer is running</source>
        <translation>このプリンターの更新を実行中です</translation>
    </message>
    <message>
        <source>no interrupted firmware update was found for %1; nothing was sent</source>
        <translation>%1 の中断された更新は見つかりませんでした。何も送信していません</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <extracomment>the model of a printer that did not tell it</extracomment>
        <translation>(不明)</translation>
    </message>
    <message>
        <source>there is no firmware package for the model %1 of this printer, so its update cannot be finished here; nothing was sent</source>
        <translation>このプリンターのモデル %1 用のファームウェアパッケージがないため、ここでは更新を完了できません。何も送信していません</translation>
    </message>
    <message>
        <source>Update interrupted at stage %1 of 3</source>
        <translation>更新がステージ %1/3 で中断されました</translation>
    </message>
</context>
<context>
    <name>Kvxctl</name>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>不明なコマンド「%1」</translation>
    </message>
    <message>
        <source>--models: %1</source>
        <translation>--models: %1</translation>
    </message>
    <message>
        <source>cannot write to standard output (%1): what it shows is incomplete</source>
        <translation>標準出力に書き込めません(%1)。表示された内容は不完全です</translation>
    </message>
</context>
<context>
    <name>KvxctlOptions</name>
    <message>
        <source>list index (default 0), keyUSBdevice, or USB serial number</source>
        <translation>list の番号 (既定は 0)、keyUSBdevice、または USB シリアル番号</translation>
    </message>
    <message>
        <source>machine-readable output on stdout</source>
        <translation>機械可読な出力を stdout に出す</translation>
    </message>
    <message>
        <source>bound on waiting (default 30; update-firmware 900)</source>
        <translation>待機時間の上限 (既定は 30、update-firmware では 900)</translation>
    </message>
    <message>
        <source>confirm the firmware update</source>
        <translation>ファームウェアの更新を確認する</translation>
    </message>
    <message>
        <source>update-firmware: continue an interrupted update (journal or update mode)</source>
        <translation>update-firmware: 中断された更新を続行する (ジャーナルまたは更新モード)</translation>
    </message>
    <message>
        <source>update-firmware: do nothing when the printer already has the package&apos;s
firmware and color tables</source>
        <translation>update-firmware: プリンターにパッケージのファームウェアとカラーテーブルが
すでに入っている場合は何もしない</translation>
    </message>
    <message>
        <source>watch: keep DIR/kvx_printers.prom current for node_exporter</source>
        <translation>watch: node_exporter 用に DIR/kvx_printers.prom を最新に保つ</translation>
    </message>
    <message>
        <source>stderr shows INFO lines (-v) or the whole log (-vv); without it,
only warnings and errors</source>
        <translation>stderr に INFO 行 (-v) またはログ全体 (-vv) を表示する。指定しない場合は
警告とエラーのみ</translation>
    </message>
    <message>
        <source>wait until attached printers are probed, print them</source>
        <translation>接続されたプリンターの検出を待ち、一覧を表示する</translation>
    </message>
    <message>
        <source>print arrivals, removals and value changes until interrupted</source>
        <translation>中断されるまで、接続、取り外し、値の変化を表示する</translation>
    </message>
    <message>
        <source>print the printers&apos; state in the Prometheus text format</source>
        <translation>プリンターの状態を Prometheus テキスト形式で出力する</translation>
    </message>
    <message>
        <source>update the firmware and color tables of a printer</source>
        <translation>プリンターのファームウェアとカラーテーブルを更新する</translation>
    </message>
    <message>
        <source>reset a media counter</source>
        <translation>メディアカウンターをリセットする</translation>
    </message>
    <message>
        <source>switch the printer&apos;s unique USB serial number</source>
        <translation>プリンター固有の USB シリアル番号の通知を切り替える</translation>
    </message>
    <message>
        <source>check a model&apos;s firmware package without a printer</source>
        <translation>プリンターなしでモデルのファームウェアパッケージを検査する</translation>
    </message>
    <message>
        <source>decode an IEEE 1284 device ID</source>
        <translation>IEEE 1284 デバイス ID をデコードする</translation>
    </message>
    <message>
        <source>write a .tar.gz to send to support: log, printers, update journal,
models.conf, versions, the last USB capture</source>
        <translation>サポートに送る .tar.gz を書き出す: ログ、プリンター、更新ジャーナル、
models.conf、バージョン、最新の USB キャプチャ</translation>
    </message>
    <message>
        <source>a USB capture to Wireshark&apos;s usbmon pcap, or such a pcap to a capture</source>
        <translation>USB キャプチャを Wireshark の usbmon pcap に、またはその pcap をキャプチャに変換する</translation>
    </message>
    <message>
        <source>print the version</source>
        <translation>バージョンを表示する</translation>
    </message>
    <message>
        <source>options:</source>
        <extracomment>a heading of kvxctl --help</extracomment>
        <translation>オプション:</translation>
    </message>
    <message>
        <source>commands:</source>
        <extracomment>a heading of kvxctl --help</extracomment>
        <translation>コマンド:</translation>
    </message>
    <message>
        <source>exit status: 0 ok, 1 operation failed, 2 usage error, 3 no such printer</source>
        <translation>終了ステータス: 0 正常、1 操作失敗、2 使い方の誤り、3 該当するプリンターなし</translation>
    </message>
    <message>
        <source>--timeout needs a positive number of seconds, not &quot;%1&quot;</source>
        <translation>--timeout には正の秒数を指定する必要があります (「%1」は無効です)</translation>
    </message>
    <message>
        <source>--textfile needs a directory</source>
        <translation>--textfile にはディレクトリを指定する必要があります</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>不明なオプション %1</translation>
    </message>
    <message>
        <source>--textfile is only for watch</source>
        <translation>--textfile は watch 専用です</translation>
    </message>
    <message>
        <source>%1 is only for update-firmware</source>
        <translation>%1 は update-firmware 専用です</translation>
    </message>
    <message>
        <source>--if-needed and --resume cannot be combined: a resume always finishes what was begun</source>
        <translation>--if-needed と --resume は併用できません: 再開は常に開始済みの処理を完了させます</translation>
    </message>
    <message>
        <source>--poll is only for watch and metrics</source>
        <translation>--poll は watch と metrics 専用です</translation>
    </message>
</context>
<context>
    <name>LibusbBus</name>
    <message>
        <source>No USB bus is available: %1.</source>
        <translation>使用できる USB バスがありません: %1。</translation>
    </message>
    <message>
        <source>No USB bus is available on this computer.</source>
        <translation>このコンピューターには使用できる USB バスがありません。</translation>
    </message>
    <message>
        <source>No permission to open the USB printer %1. %2</source>
        <translation>USB プリンター %1 を開く権限がありません。%2</translation>
    </message>
    <message>
        <source>To use the printer without root, install the udev rule 60-kvx-printer-utility.rules (cmake --install puts it in /lib/udev/rules.d; then run &apos;udevadm control --reload&apos; and re-plug the printer), or add your user to the &apos;lp&apos; group and log in again.</source>
        <translation>root 以外でプリンターを使用するには、udev ルール 60-kvx-printer-utility.rules をインストールするか (cmake --install で /lib/udev/rules.d に配置されます。その後 &apos;udevadm control --reload&apos; を実行し、プリンターを接続し直してください)、ユーザーを &apos;lp&apos; グループに追加してログインし直してください。</translation>
    </message>
</context>
<context>
    <name>ListCommand</name>
    <message>
        <source>KEY</source>
        <extracomment>a column header of kvxctl list: the printer&apos;s USB key</extracomment>
        <translation>キー</translation>
    </message>
    <message>
        <source>MANUFACTURER</source>
        <translation>メーカー</translation>
    </message>
    <message>
        <source>MODEL</source>
        <translation>モデル</translation>
    </message>
    <message>
        <source>USB SERIAL</source>
        <translation>USB シリアル</translation>
    </message>
    <message>
        <source>STATUS</source>
        <extracomment>a column header of kvxctl list: the state of the printer&apos;s USB interface</extracomment>
        <translation>USB 状態</translation>
    </message>
    <message>
        <source>PRINTER STATUS</source>
        <translation>プリンター状態</translation>
    </message>
    <message>
        <source>FIRMWARE</source>
        <translation>ファームウェア</translation>
    </message>
    <message>
        <source>SERIAL NUMBER</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>COLOR TABLE</source>
        <translation>カラーテーブル</translation>
    </message>
    <message>
        <source>CHECKSUM</source>
        <extracomment>a column header of kvxctl list: the color table&apos;s checksum</extracomment>
        <translation>チェックサム</translation>
    </message>
    <message>
        <source>LIFETIME</source>
        <extracomment>a column header of kvxctl list: the printer&apos;s lifetime print counter</extracomment>
        <translation>累計</translation>
    </message>
    <message>
        <source>USB SN</source>
        <extracomment>a column header of kvxctl list: whether the printer reports its USB serial number</extracomment>
        <translation>USB SN</translation>
    </message>
    <message>
        <source>list takes no arguments</source>
        <translation>list に引数は指定できません</translation>
    </message>
    <message>
        <source>the simulated %1 printers are not listed: this run drives only %2. Name the models to drive with --models, e.g. --models %3</source>
        <translation>シミュレートされた %1 プリンターは一覧に表示されません: この実行で扱うのは %2 のみです。扱うモデルを --models で指定してください (例: --models %3)</translation>
    </message>
    <message>
        <source>No printers found.</source>
        <translation>プリンターが見つかりません。</translation>
    </message>
    <message>
        <source>UPDATE</source>
        <extracomment>a column header of kvxctl list: an interrupted firmware update</extracomment>
        <translation>更新</translation>
    </message>
    <message>
        <source>interrupted at stage %1 of 3</source>
        <translation>ステージ %1/3 で中断</translation>
    </message>
    <message>
        <source>timed out after %1 s waiting for the printers to answer; the list shows what was known by then</source>
        <translation>プリンターの応答を待って %1 秒でタイムアウトしました。一覧にはその時点で判明していた情報を表示しています</translation>
    </message>
    <message>
        <source>yes</source>
        <extracomment>kvxctl list&apos;s USB SN column: the printer reports its USB serial number</extracomment>
        <translation>はい</translation>
    </message>
    <message>
        <source>no</source>
        <translation>いいえ</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Printers</source>
        <translation>プリンター</translation>
    </message>
    <message>
        <source>The attached printers. The first one is the selected one; the menu key opens the commands of the printer the keyboard is on.</source>
        <translation>接続されているプリンターです。先頭のプリンターが選択されています。メニューキーで、キーボードのフォーカスがあるプリンターのコマンドを開きます。</translation>
    </message>
    <message>
        <source>Selected printer</source>
        <translation>選択したプリンター</translation>
    </message>
    <message>
        <source>Emulated printers on a simulated USB bus</source>
        <translation>シミュレートされた USB バス上のエミュレートされたプリンター</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Printer</source>
        <translation>プリンター(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>Printer</source>
        <extracomment>The name of the toolbar with the printer&apos;s commands.</extracomment>
        <translation>プリンター</translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation>カウンターのリセット</translation>
    </message>
    <message>
        <source>Set one of the printer&apos;s media counters back to zero.</source>
        <translation>プリンターのメディアカウンターのいずれかを 0 に戻します。</translation>
    </message>
    <message>
        <source>No printer attached</source>
        <translation>プリンターが接続されていません</translation>
    </message>
    <message>
        <source>Connect a KVX photo printer to this computer with a USB cable and switch it on. It appears here by itself within a few seconds.

If it does not, check the cable and make sure no other program holds the printer. This installation drives these models: %1.</source>
        <translation>KVX フォトプリンターを USB ケーブルでこのコンピューターに接続し、電源を入れてください。数秒以内に自動的にここに表示されます。

表示されない場合は、ケーブルを確認し、ほかのプログラムがプリンターを使用していないことを確認してください。このインストールで扱うモデル: %1。</translation>
    </message>
    <message>
        <source>%1 is restarting</source>
        <translation>%1 を再起動しています</translation>
    </message>
    <message>
        <source>The printer</source>
        <translation>プリンター</translation>
    </message>
    <message>
        <source>Not while a firmware update is working on this printer: it is restarting.</source>
        <translation>ファームウェアの更新中のため、このプリンターは操作できません。現在再起動しています。</translation>
    </message>
    <message>
        <source>1 printer attached</source>
        <translation>1 台のプリンターが接続されています</translation>
    </message>
    <message>
        <source>Details of %1</source>
        <translation>%1 の詳細</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Commands of %1</source>
        <translation>%1 のコマンド</translation>
    </message>
    <message numerus="yes">
        <source>%n printers attached</source>
        <translation>
            <numerusform>%n 台のプリンターが接続されています</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — Details</source>
        <extracomment>The title of a printer&apos;s details window; %1 names the printer.</extracomment>
        <translation>%1 — 詳細</translation>
    </message>
    <message>
        <source>%1:</source>
        <extracomment>at the toolbar&apos;s start: the printer its commands act on, &quot;QX10, serial number QX10-000001&quot;</extracomment>
        <translation>%1:</translation>
    </message>
    <message>
        <source>No printer selected</source>
        <translation>プリンターが選択されていません</translation>
    </message>
    <message>
        <source>The commands act on %1</source>
        <translation>コマンドの対象: %1</translation>
    </message>
    <message>
        <source>The toolbar&apos;s and the Printer menu&apos;s commands act on %1, the selected printer. To act on another printer, open its row&apos;s menu (right click or the menu key).</source>
        <translation>ツールバーと「プリンター」メニューのコマンドは、選択中のプリンター %1 に対して実行されます。ほかのプリンターを操作するには、その行のメニューを開いてください (右クリックまたはメニューキー)。</translation>
    </message>
    <message>
        <source>● Recording USB traffic</source>
        <extracomment>the status bar while the USB traffic is recorded (the capture holds serial numbers)</extracomment>
        <translation>● USB 通信を記録中</translation>
    </message>
    <message>
        <source>Recording into %1</source>
        <translation>%1 に記録中</translation>
    </message>
    <message>
        <source>Recording USB traffic into %1</source>
        <translation>USB 通信を %1 に記録中</translation>
    </message>
</context>
<context>
    <name>MaintenanceCommands</name>
    <message>
        <source>Reset counter %1 of %2?</source>
        <extracomment>%1 is the counter&apos;s letter (A, B or M), %2 the printer.</extracomment>
        <translation>%2 のカウンター %1 をリセットしますか?</translation>
    </message>
    <message>
        <source>Switch USB serial-number reporting on for %1?</source>
        <translation>%1 の USB シリアル番号の通知をオンにしますか?</translation>
    </message>
    <message>
        <source>Switch USB serial-number reporting off for %1?</source>
        <translation>%1 の USB シリアル番号の通知をオフにしますか?</translation>
    </message>
    <message>
        <source>The printer&apos;s media counter %1 goes back to zero. This cannot be undone.</source>
        <translation>プリンターのメディアカウンター %1 が 0 に戻ります。この操作は元に戻せません。</translation>
    </message>
    <message>
        <source>Reset Counter %1</source>
        <translation>カウンター %1 をリセット</translation>
    </message>
    <message>
        <source>Counter %1 of %2 was reset.</source>
        <translation>%2 のカウンター %1 をリセットしました。</translation>
    </message>
    <message>
        <source>Counter %1 of %2 was not reset.</source>
        <translation>%2 のカウンター %1 はリセットされませんでした。</translation>
    </message>
    <message>
        <source>The printer did not take the command. Check its cable and try again.</source>
        <translation>プリンターがコマンドを受け付けませんでした。ケーブルを確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The printer reports a unique USB serial number once it has been switched off and on again, so identical printers can be told apart. The print queues of this model are deleted; add the printer to the print system again afterwards.</source>
        <translation>プリンターの電源を入れ直すと、プリンターが固有の USB シリアル番号を通知するようになり、同じ機種のプリンターを区別できるようになります。このモデルの印刷キューは削除されます。その後、プリンターを印刷システムに再度追加してください。</translation>
    </message>
    <message>
        <source>The printer stops reporting a USB serial number once it has been switched off and on again. The print queues of this model are deleted; add the printer to the print system again afterwards.</source>
        <translation>プリンターの電源を入れ直すと、プリンターは USB シリアル番号を通知しなくなります。このモデルの印刷キューは削除されます。その後、プリンターを印刷システムに再度追加してください。</translation>
    </message>
    <message>
        <source>Switch On</source>
        <extracomment>A button: switches the printer&apos;s USB serial-number reporting on.</extracomment>
        <translation>オンにする</translation>
    </message>
    <message>
        <source>Switch Off</source>
        <extracomment>A button: switches the printer&apos;s USB serial-number reporting off.</extracomment>
        <translation>オフにする</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was switched on.</source>
        <translation>%1 の USB シリアル番号の通知をオンにしました。</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was switched off.</source>
        <translation>%1 の USB シリアル番号の通知をオフにしました。</translation>
    </message>
    <message>
        <source>It takes effect when the printer is switched off and on again.</source>
        <translation>プリンターの電源を入れ直すと有効になります。</translation>
    </message>
    <message>
        <source>USB serial-number reporting of %1 was not switched.</source>
        <translation>%1 の USB シリアル番号の通知は切り替えられませんでした。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>the print queues of the printer were not cleaned up in time; delete its old queues by hand (lpstat -v, lpadmin -x)</source>
        <translation>プリンターの印刷キューが時間内にクリーンアップされませんでした。古いキューを手動で削除してください (lpstat -v、lpadmin -x)</translation>
    </message>
    <message>
        <source>some print queues of the printer could not be deleted (see the log above); delete them by hand (lpstat -v, lpadmin -x)</source>
        <translation>プリンターの一部の印刷キューを削除できませんでした (上のログを参照)。手動で削除してください (lpstat -v、lpadmin -x)</translation>
    </message>
    <message>
        <source>timed out waiting for the printers to answer</source>
        <translation>プリンターの応答待ちでタイムアウトしました</translation>
    </message>
    <message>
        <source>no such printer: (none attached)</source>
        <translation>該当するプリンターがありません: (接続なし)</translation>
    </message>
    <message>
        <source>no such printer: %1</source>
        <translation>該当するプリンターがありません: %1</translation>
    </message>
    <message>
        <source>reset-counter takes one counter: A, B or M</source>
        <translation>reset-counter にはカウンターを 1 つ指定してください: A、B、または M</translation>
    </message>
    <message>
        <source>counter %1 of %2 reset</source>
        <translation>%2 のカウンター %1 をリセットしました</translation>
    </message>
    <message>
        <source>the printer is busy; nothing was sent</source>
        <translation>プリンターはビジーです。何も送信していません</translation>
    </message>
    <message>
        <source>timed out waiting for the printer</source>
        <translation>プリンターの応答待ちでタイムアウトしました</translation>
    </message>
    <message>
        <source>the counter reset could not be sent</source>
        <translation>カウンターのリセットを送信できませんでした</translation>
    </message>
    <message>
        <source>usb-serial takes on or off</source>
        <translation>usb-serial には on または off を指定してください</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 is already on</source>
        <translation>%1 の USB シリアル番号の通知はすでにオンです</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 is already off</source>
        <translation>%1 の USB シリアル番号の通知はすでにオフです</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 switched on</source>
        <translation>%1 の USB シリアル番号の通知をオンにしました</translation>
    </message>
    <message>
        <source>USB serial number reporting of %1 switched off</source>
        <translation>%1 の USB シリアル番号の通知をオフにしました</translation>
    </message>
    <message>
        <source>the printer did not confirm the new setting</source>
        <translation>プリンターが新しい設定を確認しませんでした</translation>
    </message>
    <message>
        <source>Some print queues of %1 could not be deleted.</source>
        <translation>%1 の一部の印刷キューを削除できませんでした。</translation>
    </message>
    <message>
        <source>Delete them in the print system&apos;s settings (or with lpstat -v and lpadmin -x); the log names them. Then add the printer again.</source>
        <translation>印刷システムの設定で (または lpstat -v と lpadmin -x で) 削除してください。対象のキューはログに記録されています。その後、プリンターを再度追加してください。</translation>
    </message>
</context>
<context>
    <name>MetricsCommand</name>
    <message>
        <source>metrics takes no arguments</source>
        <translation>metrics に引数は指定できません</translation>
    </message>
    <message>
        <source>metrics prints the Prometheus text format; --json does not apply</source>
        <translation>metrics は Prometheus テキスト形式で出力します。--json は適用されません</translation>
    </message>
    <message>
        <source>timed out after %1 s waiting for the printers to answer; the metrics show what was known by then</source>
        <translation>プリンターの応答を待って %1 秒でタイムアウトしました。メトリクスにはその時点で判明していた情報を表示しています</translation>
    </message>
</context>
<context>
    <name>PrinterActions</name>
    <message>
        <source>&amp;Update Firmware…</source>
        <translation>ファームウェアの更新(&amp;U)…</translation>
    </message>
    <message>
        <source>Update the printer&apos;s firmware and color tables. The printer restarts twice.</source>
        <translation>プリンターのファームウェアとカラーテーブルを更新します。プリンターは 2 回再起動します。</translation>
    </message>
    <message>
        <source>Reset Counter &amp;A</source>
        <translation>カウンター A をリセット(&amp;A)</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter A back to zero.</source>
        <translation>プリンターのメディアカウンター A を 0 に戻します。</translation>
    </message>
    <message>
        <source>Reset Counter &amp;B</source>
        <translation>カウンター B をリセット(&amp;B)</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter B back to zero.</source>
        <translation>プリンターのメディアカウンター B を 0 に戻します。</translation>
    </message>
    <message>
        <source>Reset Counter &amp;M</source>
        <translation>カウンター M をリセット(&amp;M)</translation>
    </message>
    <message>
        <source>Set the printer&apos;s media counter M back to zero.</source>
        <translation>プリンターのメディアカウンター M を 0 に戻します。</translation>
    </message>
    <message>
        <source>Report USB &amp;Serial Number</source>
        <translation>USB シリアル番号を通知(&amp;S)</translation>
    </message>
    <message>
        <source>Lets the computer tell identical printers apart. The printer takes the change after it is switched off and on again.</source>
        <translation>同じ機種のプリンターをコンピューターで区別できるようにします。変更はプリンターの電源を入れ直した後に有効になります。</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>最新の情報に更新(&amp;R)</translation>
    </message>
    <message>
        <source>Read the printer&apos;s status and information again.</source>
        <translation>プリンターの状態と情報を再度読み取ります。</translation>
    </message>
    <message>
        <source>Show &amp;Details</source>
        <translation>詳細を表示(&amp;D)</translation>
    </message>
    <message>
        <source>Show everything known about this printer in a window of its own.</source>
        <translation>このプリンターについてわかっているすべての情報を別のウィンドウに表示します。</translation>
    </message>
    <message>
        <source>Re-&amp;enumerate</source>
        <translation>再列挙(&amp;E)</translation>
    </message>
    <message>
        <source>Make the printer leave the USB bus and come back, as if it were plugged in again.</source>
        <translation>プリンターをいったん USB バスから切り離し、接続し直したときと同じように再接続させます。</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;About KVX Printer Utility</source>
        <translation>KVX Printer Utility について(&amp;A)</translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation>カウンターのリセット</translation>
    </message>
    <message>
        <source>No printer is attached. Connect a printer to use this command.</source>
        <translation>プリンターが接続されていません。このコマンドを使用するには、プリンターを接続してください。</translation>
    </message>
    <message>
        <source>Not while a firmware update is working on this printer.</source>
        <translation>ファームウェアの更新中のため、このプリンターは操作できません。</translation>
    </message>
    <message>
        <source>Firmware updates of %1 are not available: there is no firmware package for this model. A model&apos;s package files (&lt;MODEL&gt;_&lt;version&gt;.fw and its two .cwd color tables) go into one of: %2. &quot;kvxctl verify-package %1&quot; shows what it finds.</source>
        <translation>%1 のファームウェア更新は利用できません: このモデル用のファームウェアパッケージがありません。モデルのパッケージファイル (&lt;MODEL&gt;_&lt;version&gt;.fw と 2 つの .cwd カラーテーブル) を次のいずれかに配置してください: %2。「kvxctl verify-package %1」で、見つかったファイルを確認できます。</translation>
    </message>
    <message>
        <source>Firmware updates of %1 are not available: its firmware package is not installed (missing: %2). Put the package files into one of: %3. &quot;kvxctl verify-package %1&quot; shows what it finds.</source>
        <translation>%1 のファームウェア更新は利用できません: ファームウェアパッケージがインストールされていません (不足: %2)。パッケージファイルを次のいずれかに配置してください: %3。「kvxctl verify-package %1」で、見つかったファイルを確認できます。</translation>
    </message>
    <message>
        <source>%1
Printer: %2</source>
        <extracomment>a command&apos;s tooltip: %1 what it does, %2 the printer it acts on (&quot;QX10, serial number QX10-000001&quot;)</extracomment>
        <translation>%1
プリンター: %2</translation>
    </message>
</context>
<context>
    <name>PrinterAttentionWatch</name>
    <message>
        <source>Close the printer&apos;s cover.</source>
        <translation>プリンターのカバーを閉じてください。</translation>
    </message>
    <message>
        <source>Put the scrap box back into the printer.</source>
        <translation>スクラップボックスをプリンターに戻してください。</translation>
    </message>
    <message>
        <source>Load paper.</source>
        <translation>用紙をセットしてください。</translation>
    </message>
    <message>
        <source>Replace the ribbon.</source>
        <translation>リボンを交換してください。</translation>
    </message>
    <message>
        <source>Open the printer and take out the jammed paper.</source>
        <translation>プリンターを開けて、詰まった用紙を取り除いてください。</translation>
    </message>
    <message>
        <source>Take the ribbon out and load it again, or replace it.</source>
        <translation>リボンを取り出してセットし直すか、交換してください。</translation>
    </message>
    <message>
        <source>Load the paper that goes with the ribbon.</source>
        <translation>リボンに合った用紙をセットしてください。</translation>
    </message>
    <message>
        <source>Send the print again.</source>
        <translation>もう一度印刷を送信してください。</translation>
    </message>
    <message>
        <source>Look at the printer&apos;s panel or its manual, then switch the printer off and on again.</source>
        <translation>プリンターのパネル表示または取扱説明書を確認してから、プリンターの電源を入れ直してください。</translation>
    </message>
    <message>
        <source>Look at the printer&apos;s panel or its manual.</source>
        <translation>プリンターのパネル表示または取扱説明書を確認してください。</translation>
    </message>
    <message>
        <source>%1 reports an error</source>
        <translation>%1 でエラーが発生しています</translation>
    </message>
    <message>
        <source>%1 needs attention</source>
        <translation>%1 の対応が必要です</translation>
    </message>
    <message>
        <source>The printer reports “%1”. %2</source>
        <translation>プリンターは「%1」を通知しています。%2</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished</source>
        <translation>%1 のファームウェア更新が完了しました</translation>
    </message>
    <message>
        <source>The printer runs its new firmware. There is nothing more to do.</source>
        <translation>プリンターは新しいファームウェアで動作しています。これ以上の操作は必要ありません。</translation>
    </message>
    <message>
        <source>The firmware update of %1 did not finish</source>
        <translation>%1 のファームウェア更新は完了しませんでした</translation>
    </message>
    <message>
        <source>Open KVX Printer Utility to resume or retry the update.</source>
        <translation>KVX Printer Utility を開いて、更新を再開または再試行してください。</translation>
    </message>
    <message>
        <source>It stopped while %1.
Open KVX Printer Utility to resume or retry the update.</source>
        <translation>更新は途中で停止しました (%1)。
KVX Printer Utility を開いて、更新を再開または再試行してください。</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished with a warning</source>
        <translation>%1 のファームウェア更新は警告付きで完了しました</translation>
    </message>
    <message>
        <source>The printer runs its new firmware. %1
Print a test photo and check its colors; if they look wrong, update the printer again.</source>
        <translation>プリンターは新しいファームウェアで動作しています。%1
テスト写真を印刷して色を確認してください。おかしい場合は、もう一度プリンターを更新してください。</translation>
    </message>
</context>
<context>
    <name>PrinterDetailView</name>
    <message>
        <source>Printer Commands</source>
        <translation>プリンターのコマンド</translation>
    </message>
    <message>
        <source>Update, reset counters, switch USB serial-number reporting, refresh or re-enumerate this printer.</source>
        <translation>このプリンターの更新、カウンターのリセット、USB シリアル番号の通知の切り替え、情報の更新、再列挙を行います。</translation>
    </message>
    <message>
        <source>Firmware update under way</source>
        <translation>ファームウェアを更新中</translation>
    </message>
    <message>
        <source>A firmware update is working on this printer. Keep it connected and switched on.</source>
        <translation>このプリンターのファームウェアを更新中です。接続したまま電源を入れておいてください。</translation>
    </message>
    <message>
        <source>Printer status:</source>
        <translation>プリンターの状態:</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>ファームウェアのバージョン:</translation>
    </message>
    <message>
        <source>Printer serial number:</source>
        <translation>プリンターのシリアル番号:</translation>
    </message>
    <message>
        <source>Color table version:</source>
        <translation>カラーテーブルのバージョン:</translation>
    </message>
    <message>
        <source>Color table checksum:</source>
        <translation>カラーテーブルのチェックサム:</translation>
    </message>
    <message>
        <source>Lifetime counter:</source>
        <translation>累計カウンター:</translation>
    </message>
    <message>
        <source>Report a unique USB serial number</source>
        <translation>固有の USB シリアル番号を通知する</translation>
    </message>
    <message>
        <source>USB serial number:</source>
        <translation>USB シリアル番号:</translation>
    </message>
    <message>
        <source>Held open by this application</source>
        <translation>このアプリケーションで開いたままにする</translation>
    </message>
    <message>
        <source>USB interface:</source>
        <translation>USB インターフェイス:</translation>
    </message>
    <message>
        <source>This version cannot read this value from the printer.</source>
        <translation>このバージョンでは、プリンターからこの値を読み取ることはできません。</translation>
    </message>
    <message>
        <source>No printer selected</source>
        <translation>プリンターが選択されていません</translation>
    </message>
    <message>
        <source>Picture of the %1</source>
        <translation>%1 の画像</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>画像なし</translation>
    </message>
    <message>
        <source>Unknown model</source>
        <translation>不明なモデル</translation>
    </message>
    <message>
        <source>Unknown manufacturer</source>
        <translation>不明なメーカー</translation>
    </message>
    <message>
        <source>no USB serial number</source>
        <translation>USB シリアル番号なし</translation>
    </message>
    <message>
        <source>USB serial number %1</source>
        <translation>USB シリアル番号 %1</translation>
    </message>
    <message>
        <source>USB status: %1</source>
        <translation>USB の状態: %1</translation>
    </message>
    <message>
        <source>Lets the computer tell identical printers apart. The printer takes the change after it is switched off and on again; its print queues are then set up anew.</source>
        <translation>同じ機種のプリンターをコンピューターで区別できるようにします。変更はプリンターの電源を入れ直した後に有効になり、そのときに印刷キューが新しく設定し直されます。</translation>
    </message>
    <message>
        <source>This version cannot switch USB serial-number reporting yet.</source>
        <translation>このバージョンでは、USB シリアル番号の通知はまだ切り替えられません。</translation>
    </message>
    <message>
        <source>Another application holds this printer.</source>
        <translation>ほかのアプリケーションがこのプリンターを使用しています。</translation>
    </message>
    <message>
        <source>Holds the printer&apos;s USB interface open, so no other application can use it.</source>
        <translation>プリンターの USB インターフェイスを開いたままにして、ほかのアプリケーションが使用できないようにします。</translation>
    </message>
    <message>
        <source>Nothing prints on this printer while it is held open: the print spooler cannot reach it. Clear the box to print again.</source>
        <translation>開いたまま保持している間、このプリンターでは何も印刷されません。印刷スプーラーがプリンターにアクセスできないためです。再び印刷するにはチェックを外してください。</translation>
    </message>
</context>
<context>
    <name>PrinterListModel</name>
    <message>
        <source>Restarting — update stage %1 of %2</source>
        <translation>再起動中 — 更新ステージ %1/%2</translation>
    </message>
    <message>
        <source>Update interrupted</source>
        <translation>更新が中断されました</translation>
    </message>
    <message>
        <source>%1 — update stage %2 of %3</source>
        <translation>%1 — 更新ステージ %2/%3</translation>
    </message>
    <message>
        <source>. Keep the printer connected and switched on: it comes back by itself.</source>
        <translation>。プリンターを接続したまま電源を入れておいてください。自動的に復帰します。</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>メーカー</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>モデル</translation>
    </message>
    <message>
        <source>USB Serial Number</source>
        <translation>USB シリアル番号</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>how a screen reader says a printer&apos;s state: %1 its USB status, %2 what the printer reports</extracomment>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>a printer&apos;s row as a screen reader says it: %1 the printer (&quot;QX10, serial number QX10-000003&quot;), %2 its state</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <extracomment>the column of the serial number the printer itself reports</extracomment>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>Firmware</source>
        <extracomment>the column of the printer&apos;s firmware version</extracomment>
        <translation>ファームウェア</translation>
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
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Do not show this message again</source>
        <translation>今後このメッセージを表示しない</translation>
    </message>
</context>
<context>
    <name>ResumeUpdateSheet</name>
    <message>
        <source>The firmware update of %1 did not finish.</source>
        <translation>%1 のファームウェア更新は完了しませんでした。</translation>
    </message>
    <message>
        <source>%1. Resume it now to finish it; until then the printer may not be usable.</source>
        <extracomment>%1 says how far the interrupted update got, as one sentence without its full stop.</extracomment>
        <translation>%1。完了させるには今すぐ再開してください。完了するまで、プリンターを使用できない場合があります。</translation>
    </message>
    <message>
        <source>Resume Update</source>
        <translation>更新を再開</translation>
    </message>
    <message>
        <source>Later</source>
        <extracomment>A button: leaves the interrupted update alone for now (it can be resumed later).</extracomment>
        <translation>後で</translation>
    </message>
    <message>
        <source>The printer is no longer attached.</source>
        <translation>プリンターはもう接続されていません。</translation>
    </message>
    <message>
        <source>The update could not be resumed.</source>
        <translation>更新を再開できませんでした。</translation>
    </message>
    <message>
        <source>The interrupted update never reached the printer&apos;s firmware: the printer still runs %1. The whole update starts again from stage 1, so it is confirmed again.</source>
        <translation>中断された更新はプリンターのファームウェアに届いていません。プリンターはまだ %1 で動作しています。更新全体をステージ 1 からやり直すため、もう一度確認します。</translation>
    </message>
</context>
<context>
    <name>RunOptions</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 には値が必要です</translation>
    </message>
    <message>
        <source>--sim-trace needs a file name</source>
        <translation>--sim-trace にはファイル名が必要です</translation>
    </message>
    <message>
        <source>--models needs at least one model</source>
        <translation>--models には少なくとも 1 つのモデルが必要です</translation>
    </message>
    <message>
        <source>--firmware-dir needs a directory</source>
        <translation>--firmware-dir にはディレクトリが必要です</translation>
    </message>
    <message>
        <source>--record needs a file name</source>
        <translation>--record にはファイル名が必要です</translation>
    </message>
    <message>
        <source>--log-file needs a file name</source>
        <translation>--log-file にはファイル名が必要です</translation>
    </message>
    <message>
        <source>--sim-trace needs --simulate</source>
        <translation>--sim-trace には --simulate が必要です</translation>
    </message>
    <message>
        <source>--sim-trace is for emulated printers, not a replay</source>
        <translation>--sim-trace はエミュレートされたプリンター用で、リプレイには使用できません</translation>
    </message>
    <message>
        <source>bad printer setup: %1</source>
        <translation>プリンター設定の誤り: %1</translation>
    </message>
    <message>
        <source>write a capture of every exchange with the printers to FILE</source>
        <translation>プリンターとのすべてのやり取りのキャプチャを FILE に書き出す</translation>
    </message>
    <message>
        <source>with --simulate: append one JSON line per frame an emulated printer receives</source>
        <translation>--simulate 使用時: エミュレートされたプリンターが受信したフレームごとに JSON を 1 行追記する</translation>
    </message>
    <message>
        <source>models driven in this run, e.g. QX10,QX30</source>
        <translation>この実行で扱うモデル (例: QX10,QX30)</translation>
    </message>
    <message>
        <source>where package files are looked up first</source>
        <translation>パッケージファイルを最初に探す場所</translation>
    </message>
    <message>
        <source>keep the diagnostic log in PATH (default:
$XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log)</source>
        <translation>診断ログを PATH に保存する (既定:
$XDG_STATE_HOME/kvx-printer-utility/kvx-printer-utility.log)</translation>
    </message>
    <message>
        <source>--poll needs 0 (off) or a number of seconds from %1 to %2, not &quot;%3&quot;</source>
        <translation>--poll には 0(オフ)または %1 から %2 までの秒数を指定してください(「%3」は使えません)</translation>
    </message>
    <message>
        <source>ask the printers for their status every SECONDS (0: never; default:
the window 10, watch and metrics 15)</source>
        <translation>SECONDS 秒ごとにプリンターの状態を問い合わせる(0: 問い合わせない。
既定: ウィンドウ 10、watch と metrics 15)</translation>
    </message>
    <message>
        <source>--record %1 is the capture being replayed; record into another file</source>
        <translation>--record %1 はリプレイ中のキャプチャです。別のファイルに記録してください</translation>
    </message>
    <message>
        <source>simulated bus with emulated printers instead of USB
(default SETUP: &quot;%1&quot;); SETUP replay:FILE[:realtime]
plays a capture back (as fast as asked, or taking the recorded time)</source>
        <translation>USB の代わりに、エミュレートされたプリンターを持つシミュレートされたバスを使用する
(既定の SETUP: &quot;%1&quot;)。SETUP に replay:FILE[:realtime] を指定すると
キャプチャを再生する (可能な限り速く、または記録された時間どおりに)</translation>
    </message>
</context>
<context>
    <name>SRecordCheck</name>
    <message>
        <source>the image is empty</source>
        <translation>イメージが空です</translation>
    </message>
    <message>
        <source>the image is not text (invalid UTF-8)</source>
        <translation>イメージがテキストではありません (無効な UTF-8)</translation>
    </message>
    <message>
        <source>line %1 is not a well-formed S-record</source>
        <translation>%1 行目は正しい形式の S-record ではありません</translation>
    </message>
    <message>
        <source>the image holds no data record (S1, S2 or S3)</source>
        <translation>イメージにデータレコード (S1、S2、S3) が含まれていません</translation>
    </message>
    <message>
        <source>the image does not end with a termination record (S7, S8 or S9); it is cut short</source>
        <translation>イメージが終了レコード (S7、S8、S9) で終わっていません。途中で切れています</translation>
    </message>
    <message>
        <source>bytes other than zero follow the end of the image&apos;s text</source>
        <translation>イメージのテキストの終わりの後に 0 以外のバイトがあります</translation>
    </message>
</context>
<context>
    <name>StatusLookStyle</name>
    <message>
        <source>This printer needs attention.</source>
        <translation>このプリンターは対応が必要です。</translation>
    </message>
    <message>
        <source>This printer reports an error.</source>
        <translation>このプリンターはエラーを通知しています。</translation>
    </message>
    <message>
        <source>This printer is in its firmware-update mode.</source>
        <translation>このプリンターはファームウェア更新モードです。</translation>
    </message>
</context>
<context>
    <name>StatusPollMenu</name>
    <message>
        <source>Refresh Printer Status</source>
        <translation>プリンターの状態を更新</translation>
    </message>
    <message>
        <source>How often the printers are asked for their status, so the list and the notifications follow them without Refresh.</source>
        <translation>プリンターに状態を問い合わせる間隔です。「最新の情報に更新」を押さなくても一覧と通知が追従します。</translation>
    </message>
    <message>
        <source>Every %1 s</source>
        <extracomment>an entry of File → Refresh Printer Status; %1 is a number of seconds</extracomment>
        <translation>%1 秒ごと</translation>
    </message>
    <message>
        <source>Never</source>
        <extracomment>an entry of File → Refresh Printer Status: the printers are not asked by themselves</extracomment>
        <translation>しない</translation>
    </message>
</context>
<context>
    <name>SupportActions</name>
    <message>
        <source>Save Support Report…</source>
        <translation>サポートレポートを保存…</translation>
    </message>
    <message>
        <source>Stop Recording USB Traffic</source>
        <translation>USB 通信の記録を停止</translation>
    </message>
    <message>
        <source>Record USB Traffic…</source>
        <translation>USB 通信を記録…</translation>
    </message>
    <message>
        <source>Recording into %1</source>
        <translation>%1 に記録中</translation>
    </message>
    <message>
        <source>The USB traffic was recorded.</source>
        <translation>USB 通信を記録しました。</translation>
    </message>
    <message>
        <source>The capture is in %1. It holds the printers&apos; serial numbers.</source>
        <translation>キャプチャは %1 にあります。プリンターのシリアル番号が含まれています。</translation>
    </message>
    <message>
        <source>Record USB Traffic</source>
        <translation>USB 通信の記録</translation>
    </message>
    <message>
        <source>USB captures (*.jsonl)</source>
        <translation>USB キャプチャ (*.jsonl)</translation>
    </message>
    <message>
        <source>The USB traffic cannot be recorded.</source>
        <translation>USB 通信を記録できません。</translation>
    </message>
    <message>
        <source>Save Support Report</source>
        <translation>サポートレポートの保存</translation>
    </message>
    <message>
        <source>Support reports (*.tar.gz)</source>
        <translation>サポートレポート (*.tar.gz)</translation>
    </message>
    <message>
        <source>The support report cannot be saved.</source>
        <translation>サポートレポートを保存できません。</translation>
    </message>
    <message>
        <source>It is in %1.</source>
        <translation>保存先: %1</translation>
    </message>
    <message>
        <source>Not included:</source>
        <translation>含まれていないもの:</translation>
    </message>
    <message>
        <source>The support report was saved.</source>
        <translation>サポートレポートを保存しました。</translation>
    </message>
</context>
<context>
    <name>SupportReport</name>
    <message>
        <source>there is none</source>
        <extracomment>why a file is not in the support report</extracomment>
        <translation>存在しません</translation>
    </message>
    <message>
        <source>it is a link, which is not followed</source>
        <translation>リンクであり、リンク先はたどりません</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB</source>
        <translation>%1 MiB より大きいです</translation>
    </message>
    <message>
        <source>the archive could not be written</source>
        <translation>アーカイブを書き込めませんでした</translation>
    </message>
    <message>
        <source>cannot write the support report %1: %2</source>
        <translation>サポートレポート %1 を書き込めません: %2</translation>
    </message>
    <message>
        <source>models.conf: there is none (the built-in models are in force)</source>
        <translation>models.conf: 存在しません (組み込みのモデルが有効です)</translation>
    </message>
    <message>
        <source>capture: none was recorded</source>
        <translation>キャプチャ: 記録されていません</translation>
    </message>
    <message>
        <source>capture (%1): %2</source>
        <translation>キャプチャ (%1): %2</translation>
    </message>
    <message>
        <source>capture (%1): it is not a USB capture of this program</source>
        <translation>キャプチャ (%1): このプログラムの USB キャプチャではありません</translation>
    </message>
</context>
<context>
    <name>SupportReportCommand</name>
    <message>
        <source>support-report takes at most one argument, the file to write</source>
        <translation>support-report に指定できる引数は、書き出すファイルの 1 つだけです</translation>
    </message>
    <message>
        <source>Support report saved to %1</source>
        <translation>サポートレポートを %1 に保存しました</translation>
    </message>
    <message>
        <source>not included: %1</source>
        <translation>含まれていないもの: %1</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>KVX Printer Utility: no printer attached</source>
        <translation>KVX Printer Utility: プリンターが接続されていません</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer attached, nothing to do</source>
        <translation>KVX Printer Utility: 1 台のプリンターが接続済み、対応は不要です</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers attached, nothing to do</source>
        <translation>KVX Printer Utility: %1 台のプリンターが接続済み、対応は不要です</translation>
    </message>
    <message>
        <source>KVX Printer Utility: updating the firmware of 1 printer</source>
        <translation>KVX Printer Utility: 1 台のプリンターのファームウェアを更新中</translation>
    </message>
    <message>
        <source>KVX Printer Utility: updating the firmware of %1 printers</source>
        <translation>KVX Printer Utility: %1 台のプリンターのファームウェアを更新中</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer needs attention</source>
        <translation>KVX Printer Utility: 1 台のプリンターの対応が必要です</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers need attention</source>
        <translation>KVX Printer Utility: %1 台のプリンターの対応が必要です</translation>
    </message>
    <message>
        <source>KVX Printer Utility: 1 printer reports an error</source>
        <translation>KVX Printer Utility: 1 台のプリンターがエラーを通知しています</translation>
    </message>
    <message>
        <source>KVX Printer Utility: %1 printers report an error</source>
        <translation>KVX Printer Utility: %1 台のプリンターがエラーを通知しています</translation>
    </message>
    <message>
        <source>Show Window</source>
        <translation>ウィンドウを表示</translation>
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
        <translation>y|yes|はい</translation>
    </message>
    <message>
        <source>[%1 s] stage %2: %3 (%4 of %5 bytes)</source>
        <extracomment>a progress line of the firmware update: seconds since it began, its stage 1-3, the stage&apos;s name, and the bytes sent of the transfer under way</extracomment>
        <translation>[%1 秒] ステージ %2: %3 (%5 バイト中 %4 バイト)</translation>
    </message>
    <message>
        <source>[%1 s] stage %2: %3</source>
        <extracomment>a progress line of the firmware update: seconds since it began, its stage 1-3, the stage&apos;s name</extracomment>
        <translation>[%1 秒] ステージ %2: %3</translation>
    </message>
    <message>
        <source>update-firmware takes no arguments</source>
        <translation>update-firmware に引数は指定できません</translation>
    </message>
    <message>
        <source>update-firmware needs --yes when not run at a terminal; nothing was sent</source>
        <translation>端末から実行しない場合、update-firmware には --yes が必要です。何も送信していません</translation>
    </message>
    <message>
        <source>timed out waiting for the printers to answer</source>
        <translation>プリンターの応答待ちでタイムアウトしました</translation>
    </message>
    <message>
        <source>no such printer: (none attached)</source>
        <translation>該当するプリンターがありません: (接続なし)</translation>
    </message>
    <message>
        <source>no such printer: %1</source>
        <translation>該当するプリンターがありません: %1</translation>
    </message>
    <message>
        <source>Update the firmware to %1?</source>
        <translation>ファームウェアを %1 に更新しますか?</translation>
    </message>
    <message>
        <source>update cancelled; nothing was sent</source>
        <translation>更新をキャンセルしました。何も送信していません</translation>
    </message>
    <message>
        <source>the firmware update could not start; nothing was sent</source>
        <translation>ファームウェアの更新を開始できませんでした。何も送信していません</translation>
    </message>
    <message>
        <source>Resume the firmware update?</source>
        <translation>ファームウェアの更新を再開しますか?</translation>
    </message>
    <message>
        <source>update not resumed; nothing was sent</source>
        <translation>更新は再開されませんでした。何も送信していません</translation>
    </message>
    <message>
        <source>the printer runs its old firmware %1: the update starts again from stage 1</source>
        <translation>プリンターは古いファームウェア %1 で動作しています。更新はステージ 1 から再開します</translation>
    </message>
    <message>
        <source>Update interrupted at stage %1 of 3 for this printer: run update-firmware --resume to finish it; nothing was sent</source>
        <translation>このプリンターの更新はステージ %1/3 で中断されています。完了させるには update-firmware --resume を実行してください。何も送信していません</translation>
    </message>
    <message>
        <source>already up to date</source>
        <translation>すでに最新です</translation>
    </message>
    <message>
        <source>%1 is already up to date (firmware %2, color tables %3); nothing was sent</source>
        <translation>%1 はすでに最新です (ファームウェア %2、カラーテーブル %3)。何も送信していません</translation>
    </message>
    <message>
        <source>the firmware update goes on: stopping now can leave the printer unusable until the update is finished. Send the signal again (Ctrl-C) to stop anyway; kvxctl update-firmware --resume finishes it later.</source>
        <translation>ファームウェアの更新を続行します。今中止すると、更新が完了するまでプリンターが使用できなくなるおそれがあります。それでも中止するには、もう一度シグナルを送信してください (Ctrl-C)。kvxctl update-firmware --resume で後から完了させることができます。</translation>
    </message>
    <message>
        <source>the firmware update did not end within the time allowed; it was left at stage %1 of 3 (%2) and can be finished with update-firmware --resume</source>
        <translation>ファームウェアの更新が制限時間内に終わりませんでした。更新はステージ %1/3 (%2) のままです。update-firmware --resume で完了させることができます</translation>
    </message>
    <message>
        <source>stopped; the update was left at stage %1 of 3 (%2). Run kvxctl update-firmware --resume --yes to finish it.</source>
        <translation>停止しました。更新はステージ %1/3 (%2) のままです。完了させるには kvxctl update-firmware --resume --yes を実行してください。</translation>
    </message>
    <message>
        <source>cancelled; nothing was sent</source>
        <translation>キャンセルしました。何も送信していません</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>警告: %1</translation>
    </message>
    <message>
        <source>the firmware update failed while %1</source>
        <translation>ファームウェアの更新に失敗しました (%1)</translation>
    </message>
    <message>
        <source>The printer runs firmware %1, which is newer than the package&apos;s %2. Go back to the older firmware %2?</source>
        <translation>プリンターのファームウェア %1 はパッケージの %2 より新しいです。古いファームウェア %2 に戻しますか?</translation>
    </message>
    <message>
        <source>%1 runs firmware %2, which is newer than the package&apos;s %3; nothing was sent</source>
        <translation>%1 のファームウェア %2 はパッケージの %3 より新しいため、何も送信していません</translation>
    </message>
</context>
<context>
    <name>UpdateProgressView</name>
    <message>
        <source>Stage 1 of 3: update mode</source>
        <translation>ステージ 1/3: 更新モード</translation>
    </message>
    <message>
        <source>Stage 2 of 3: firmware</source>
        <translation>ステージ 2/3: ファームウェア</translation>
    </message>
    <message>
        <source>Stage 3 of 3: color tables</source>
        <translation>ステージ 3/3: カラーテーブル</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Keep the printer connected and switched on until the update has finished. It restarts twice by itself and comes back each time.</source>
        <translation>更新が完了するまで、プリンターを接続したまま電源を入れておいてください。プリンターは自動的に 2 回再起動し、そのたびに復帰します。</translation>
    </message>
    <message>
        <source>Data sent to the printer</source>
        <translation>プリンターに送信したデータ</translation>
    </message>
    <message>
        <source>done</source>
        <extracomment>The state of a stage of the firmware update: it has been done.</extracomment>
        <translation>完了</translation>
    </message>
    <message>
        <source>under way</source>
        <extracomment>The state of a stage of the firmware update: it runs now.</extracomment>
        <translation>実行中</translation>
    </message>
    <message>
        <source>failed</source>
        <extracomment>The state of a stage of the firmware update: the update stopped in it.</extracomment>
        <translation>失敗</translation>
    </message>
    <message>
        <source>to come</source>
        <extracomment>The state of a stage of the firmware update: it has not begun yet.</extracomment>
        <translation>未実行</translation>
    </message>
    <message>
        <source>Stage: starting</source>
        <translation>ステージ: 開始中</translation>
    </message>
    <message>
        <source>Stage: finished</source>
        <translation>ステージ: 完了</translation>
    </message>
    <message>
        <source>Stage: stopped in &quot;%1&quot;</source>
        <translation>ステージ: 「%1」で停止</translation>
    </message>
    <message>
        <source>Stage %1 of %2: %3</source>
        <translation>ステージ %1/%2: %3</translation>
    </message>
    <message>
        <source>Stop the update. Nothing has been sent to the printer yet.</source>
        <translation>更新を中止します。プリンターにはまだ何も送信していません。</translation>
    </message>
    <message>
        <source>the printer</source>
        <translation>プリンター</translation>
    </message>
    <message>
        <source>Starting the firmware update of %1</source>
        <translation>%1 のファームウェア更新を開始しています</translation>
    </message>
    <message>
        <source>Updating the firmware of %1</source>
        <translation>%1 のファームウェアを更新しています</translation>
    </message>
    <message>
        <source>The firmware update of %1 has finished</source>
        <translation>%1 のファームウェア更新が完了しました</translation>
    </message>
    <message>
        <source>The firmware update of %1 did not finish</source>
        <translation>%1 のファームウェア更新は完了しませんでした</translation>
    </message>
    <message>
        <source>Color tables</source>
        <translation>カラーテーブル</translation>
    </message>
    <message>
        <source>Firmware image</source>
        <translation>ファームウェアイメージ</translation>
    </message>
    <message>
        <source>%1: sending %2 to the printer</source>
        <translation>%1: %2 をプリンターに送信中</translation>
    </message>
    <message>
        <source>%1: %2 of %3 sent</source>
        <translation>%1: %3 中 %2 を送信済み</translation>
    </message>
    <message>
        <source>All data sent</source>
        <translation>すべてのデータを送信しました</translation>
    </message>
    <message>
        <source>Stopped</source>
        <extracomment>The firmware update&apos;s data bar after the update stopped short.</extracomment>
        <translation>停止</translation>
    </message>
    <message>
        <source>Waiting for the printer to come back</source>
        <translation>プリンターの復帰を待っています</translation>
    </message>
    <message>
        <source>No data is being sent now</source>
        <translation>現在送信中のデータはありません</translation>
    </message>
    <message>
        <source>Elapsed %1</source>
        <translation>経過時間 %1</translation>
    </message>
    <message>
        <source>%1 (the printer restarts)</source>
        <extracomment>%1 is the name of a stage of the firmware update in which the printer restarts.</extracomment>
        <translation>%1 (プリンター再起動)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A stage of the firmware update and its state, for screen readers: %1 is the stage, %2 its state.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The printer reports “%1”. The update goes on by itself once the printer is Idle.</source>
        <translation>プリンターは「%1」を報告しています。プリンターが待機中になると、更新は自動的に続行します。</translation>
    </message>
    <message>
        <source>The printer reports “%1”. %2 The update goes on by itself once the printer is Idle.</source>
        <extracomment>%1 is what the printer reports, %2 what to do about it (&quot;Replace the ribbon.&quot;).</extracomment>
        <translation>プリンターは「%1」を報告しています。%2 プリンターが待機中になると、更新は自動的に続行します。</translation>
    </message>
</context>
<context>
    <name>UpdateQuitGuard</name>
    <message>
        <source>An update of %1 is running. Quitting now can leave the printer unusable until the update is finished.</source>
        <translation>%1 の更新を実行中です。今終了すると、更新が完了するまでプリンターが使用できなくなるおそれがあります。</translation>
    </message>
    <message numerus="yes">
        <source>%n printers are being updated.</source>
        <translation>
            <numerusform>%n 台のプリンターを更新中です。</numerusform>
        </translation>
    </message>
    <message>
        <source>Keep Updating</source>
        <extracomment>A button of the question whether to quit while a firmware update runs: do not quit.</extracomment>
        <translation>更新を続ける</translation>
    </message>
    <message>
        <source>Quit Anyway</source>
        <extracomment>A button of the question whether to quit while a firmware update runs: quit all the same.</extracomment>
        <translation>終了する</translation>
    </message>
</context>
<context>
    <name>UpdateResultSheets</name>
    <message>
        <source>Warning: %1
Print a test photo and check its colors; if they look wrong, update the printer again.</source>
        <translation>警告: %1
テスト写真を印刷して色を確認してください。おかしい場合は、もう一度プリンターを更新してください。</translation>
    </message>
</context>
<context>
    <name>UpdateStateMachine</name>
    <message>
        <source>The printer did not come back after its restart. Check its connection and power, then try the update again.</source>
        <translation>再起動後にプリンターが復帰しませんでした。接続と電源を確認してから、もう一度更新してください。</translation>
    </message>
    <message>
        <source>%1 Resume the update to write the color tables again.</source>
        <translation>%1 更新を再開して、カラーテーブルを再度書き込んでください。</translation>
    </message>
    <message>
        <source>Another application is using the printer, so its update cannot go on. Quit that application, then resume the update.</source>
        <translation>ほかのアプリケーションがプリンターを使用しているため、更新を続行できません。そのアプリケーションを終了してから、更新を再開してください。</translation>
    </message>
    <message>
        <source>The printer did not tell its firmware version after its restart. Check its connection, then resume the update.</source>
        <translation>再起動後にプリンターがファームウェアのバージョンを通知しませんでした。接続を確認してから、更新を再開してください。</translation>
    </message>
    <message>
        <source>The printer did not tell its status after its restart. Check its connection, then resume the update.</source>
        <translation>再起動後にプリンターが状態を通知しませんでした。接続を確認してから、更新を再開してください。</translation>
    </message>
    <message>
        <source>sending the firmware image</source>
        <translation>ファームウェアイメージを送信しています</translation>
    </message>
    <message>
        <source>the printer already runs firmware %1: only its color tables are written; waiting for it to be Idle</source>
        <translation>プリンターはすでにファームウェア %1 で動作しています。カラーテーブルのみを書き込みます。プリンターが待機中になるのを待っています</translation>
    </message>
    <message>
        <source>waiting for the printer to be Idle</source>
        <translation>プリンターが待機中になるのを待っています</translation>
    </message>
    <message>
        <source>the printer has not told its firmware version yet; it was asked to reconnect. Try the update again once it is listed with its version.</source>
        <translation>プリンターはまだファームウェアのバージョンを通知していないため、再接続を要求しました。バージョンとともに一覧に表示されたら、もう一度更新してください。</translation>
    </message>
    <message>
        <source>checking the package</source>
        <translation>パッケージを確認しています</translation>
    </message>
    <message>
        <source>there is a problem with the firmware files</source>
        <translation>ファームウェアファイルに問題があります</translation>
    </message>
    <message>
        <source>cancelled; nothing was sent</source>
        <translation>キャンセルしました。何も送信していません</translation>
    </message>
    <message>
        <source>telling the printer to enter its update mode</source>
        <translation>プリンターに更新モードへの移行を指示しています</translation>
    </message>
    <message>
        <source>The printer was disconnected before the update started; nothing was changed on it. Connect it and try the update again.</source>
        <translation>更新の開始前にプリンターの接続が切れました。プリンターは何も変更されていません。プリンターを接続して、もう一度更新してください。</translation>
    </message>
    <message>
        <source>The printer did not become ready for the update.</source>
        <translation>プリンターが更新の準備完了になりませんでした。</translation>
    </message>
    <message>
        <source>waiting for the printer to restart in its update mode</source>
        <translation>プリンターが更新モードで再起動するのを待っています</translation>
    </message>
    <message>
        <source>the update-mode command may not have reached the printer; waiting for it to restart all the same</source>
        <translation>更新モードのコマンドがプリンターに届いていない可能性があります。それでも再起動を待っています</translation>
    </message>
    <message>
        <source>The printer is not in its firmware update mode. The update was not started; try it again.</source>
        <translation>プリンターがファームウェア更新モードになっていません。更新は開始されませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>the image did not reach the printer; waiting for it to come back</source>
        <translation>イメージがプリンターに届きませんでした。プリンターの復帰を待っています</translation>
    </message>
    <message>
        <source>waiting for the printer to store its new firmware and restart</source>
        <translation>プリンターが新しいファームウェアを保存して再起動するのを待っています</translation>
    </message>
    <message>
        <source>sending the firmware image again</source>
        <translation>ファームウェアイメージを再送信しています</translation>
    </message>
    <message>
        <source>the printer still runs firmware %1 after the image was sent; the color tables were not written</source>
        <translation>イメージの送信後もプリンターはファームウェア %1 で動作しています。カラーテーブルは書き込まれていません</translation>
    </message>
    <message>
        <source>The printer reports firmware %1 after the update, not the package&apos;s %2; the color tables were not written.</source>
        <translation>更新後のプリンターのファームウェアは %1 で、パッケージの %2 ではありません。カラーテーブルは書き込まれていません。</translation>
    </message>
    <message>
        <source>waiting for the printer to be Idle for its color tables</source>
        <translation>カラーテーブルのためにプリンターが待機中になるのを待っています</translation>
    </message>
    <message>
        <source>writing the color tables</source>
        <translation>カラーテーブルを書き込んでいます</translation>
    </message>
    <message>
        <source>checking the color table version the printer reports</source>
        <translation>プリンターが通知するカラーテーブルのバージョンを確認しています</translation>
    </message>
    <message>
        <source>The printer did not become ready for the color tables. Resume the update to write the color tables again.</source>
        <translation>プリンターがカラーテーブルの書き込み準備完了になりませんでした。更新を再開して、カラーテーブルを再度書き込んでください。</translation>
    </message>
    <message>
        <source>The printer was disconnected during the color tables. Resume the update to write the color tables again.</source>
        <translation>カラーテーブルの書き込み中にプリンターの接続が切れました。更新を再開して、カラーテーブルを再度書き込んでください。</translation>
    </message>
    <message>
        <source>cancelled before the color tables were sent</source>
        <translation>カラーテーブルの送信前にキャンセルされました</translation>
    </message>
    <message>
        <source>The printer did not tell its color table version after the update.</source>
        <translation>更新後にプリンターがカラーテーブルのバージョンを通知しませんでした。</translation>
    </message>
    <message>
        <source>The printer reports color table version %1 instead of the written %2.</source>
        <translation>プリンターが通知したカラーテーブルのバージョンは、書き込んだ %2 ではなく %1 です。</translation>
    </message>
    <message>
        <source>unknown</source>
        <extracomment>a printer serial number that is not known</extracomment>
        <translation>不明</translation>
    </message>
    <message>
        <source>the interrupted update was for another printer (%1, serial number %2); this one is %3, serial number %4. Nothing was sent.</source>
        <translation>中断された更新は別のプリンター (%1、シリアル番号 %2) のものです。このプリンターは %3、シリアル番号 %4 です。何も送信していません。</translation>
    </message>
    <message>
        <source>the firmware package changed since the interrupted update began (it was %1, it is now %2 with other files). Put back the package it began with to finish it; nothing was sent.</source>
        <translation>中断された更新の開始後にファームウェアパッケージが変更されました (開始時は %1、現在は別のファイルを含む %2)。完了させるには開始時のパッケージを元に戻してください。何も送信していません。</translation>
    </message>
    <message>
        <source>the firmware package changed since the interrupted update began (it was %1, it is now %2). Put back the package it began with to finish it; nothing was sent.</source>
        <translation>中断された更新の開始後にファームウェアパッケージが変更されました (開始時は %1、現在は %2)。完了させるには開始時のパッケージを元に戻してください。何も送信していません。</translation>
    </message>
    <message>
        <source>the printer has not told its status, so where its update stopped is not known; check its connection and try again. Nothing was sent.</source>
        <translation>プリンターが状態を通知していないため、更新がどこで止まったかわかりません。接続を確認して、もう一度お試しください。何も送信していません。</translation>
    </message>
    <message>
        <source>the printer has not told its firmware version yet; try again once it is listed with its version. Nothing was sent.</source>
        <translation>プリンターはまだファームウェアのバージョンを通知していません。バージョンとともに一覧に表示されたら、もう一度お試しください。何も送信していません。</translation>
    </message>
</context>
<context>
    <name>UsbBackend</name>
    <message>
        <source>bad printer setup: %1</source>
        <translation>プリンター設定の誤り: %1</translation>
    </message>
    <message>
        <source>cannot open the trace file %1: %2</source>
        <translation>トレースファイル %1 を開けません: %2</translation>
    </message>
    <message>
        <source>bad printer setup: two printers at location %1</source>
        <translation>プリンター設定の誤り: 位置 %1 にプリンターが 2 台あります</translation>
    </message>
    <message>
        <source>cannot write the capture %1: %2</source>
        <translation>キャプチャ %1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>it is the capture being replayed</source>
        <translation>リプレイ中のキャプチャです</translation>
    </message>
</context>
<context>
    <name>UsbPrinter</name>
    <message>
        <source>Available</source>
        <extracomment>the printer&apos;s USB interface is present and not open</extracomment>
        <translation>使用可能</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>the printer&apos;s USB interface is open</extracomment>
        <translation>オープン</translation>
    </message>
    <message>
        <source>Waiting for USB</source>
        <extracomment>this program waits to open the printer&apos;s USB interface, which another application holds</extracomment>
        <translation>USB 待ち</translation>
    </message>
    <message>
        <source>Busy</source>
        <extracomment>another application is opening the printer&apos;s USB interface</extracomment>
        <translation>ビジー</translation>
    </message>
    <message>
        <source>Updating firmware ...</source>
        <translation>ファームウェアを更新中...</translation>
    </message>
    <message>
        <source>Uploading firmware</source>
        <translation>ファームウェアを転送中</translation>
    </message>
    <message>
        <source>Updating color tables</source>
        <translation>カラーテーブルを更新中</translation>
    </message>
</context>
<context>
    <name>VerifyPackageCommand</name>
    <message>
        <source>verify-package takes one model, e.g. QX10</source>
        <translation>verify-package にはモデルを 1 つ指定してください (例: QX10)</translation>
    </message>
    <message>
        <source>unknown model &quot;%1&quot; (known: %2)</source>
        <translation>不明なモデル「%1」(既知のモデル: %2)</translation>
    </message>
    <message>
        <source>the package file %1 changed while it was read; check it again once it is written in full</source>
        <translation>パッケージファイル %1 が読み込み中に変更されました。すべて書き込まれてから、もう一度検査してください</translation>
    </message>
    <message>
        <source>there is no firmware package for %1</source>
        <translation>%1 用のファームウェアパッケージがありません</translation>
    </message>
    <message>
        <source>the package of %1 is incomplete</source>
        <translation>%1 のパッケージが不完全です</translation>
    </message>
    <message>
        <source>the firmware image of %1 fails the S-record check: %2</source>
        <translation>%1 のファームウェアイメージが S-record チェックに合格しません: %2</translation>
    </message>
</context>
<context>
    <name>VersionCommand</name>
    <message>
        <source>version takes no arguments</source>
        <translation>version に引数は指定できません</translation>
    </message>
</context>
<context>
    <name>WatchCommand</name>
    <message>
        <source>added    %1  %2 %3  serial: %4  status: %5</source>
        <extracomment>a line of kvxctl watch: a printer arrived (key, manufacturer, model, USB serial, status)</extracomment>
        <translation>接続  %1  %2 %3  シリアル: %4  状態: %5</translation>
    </message>
    <message>
        <source>removed  %1  %2 %3</source>
        <extracomment>a line of kvxctl watch: a printer left (key, manufacturer, model)</extracomment>
        <translation>切断  %1  %2 %3</translation>
    </message>
    <message>
        <source>changed  %1  %2: %3</source>
        <extracomment>a line of kvxctl watch: a value of a printer changed (key, property name, new value)</extracomment>
        <translation>変更  %1  %2: %3</translation>
    </message>
    <message>
        <source>watch takes no arguments</source>
        <translation>watch に引数は指定できません</translation>
    </message>
    <message>
        <source>--textfile: &quot;%1&quot; is not a directory; create it or name another</source>
        <translation>--textfile: 「%1」はディレクトリではありません。作成するか、別のディレクトリを指定してください</translation>
    </message>
    <message>
        <source>cannot watch for SIGINT and SIGTERM; stop with --timeout</source>
        <translation>SIGINT と SIGTERM を監視できません。--timeout で停止してください</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>KVX Printer Utility cannot start.</source>
        <translation>KVX Printer Utility を起動できません。</translation>
    </message>
</context>
</TS>
