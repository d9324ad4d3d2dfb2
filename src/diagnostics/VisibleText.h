#pragma once

// Outside text (a printer's replies, its device ID, its USB strings, a tool's output) made inert for
// a terminal or a log line: every control character (C0 with CR, LF and TAB, DEL, and C1) is shown
// as "\xHH", so an ESC cannot start a terminal sequence and a line end cannot start a forged line.
// Everything else stays as it is; text without control characters comes back unchanged, so showing
// already shown text again changes nothing.

#include <QString>

QString visibleText(const QString &text);

// The same for a text whose own line breaks ("\n") are meant (an alert's message): they stay, every
// other control character is shown.
QString visibleLines(const QString &text);
