#pragma once

// Errors of the command protocol (errorWithString:code:). They arise on a printer's command queue
// or on the update's thread, so they are shown as notices that block nothing: the command queue
// goes on at once.

#include <QString>

inline constexpr const char *kKVXInternalErrorDomain = "InternalErrorDomain";

// "Internal error L414" and its kin, looked up in the localized strings with the English text as key.
QString internalErrorMessage(int number);
// "Communication error", localized the same way.
QString communicationErrorMessage();

// Presents the message as a non-blocking notice through the process's AlertPresenter.
void presentProtocolError(const QString &message, int code);
