#pragma once

// Strict UTF-8 validation on bytes: no overlong forms, no surrogates, nothing above U+10FFFF, no
// truncated sequence. Replies and package files are checked in place, without decoding them.

#include <QtGlobal>

bool isValidUtf8(const char *bytes, qsizetype length);
