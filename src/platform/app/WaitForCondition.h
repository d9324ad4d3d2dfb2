#pragma once

#include <QDeadlineTimer>

#include <functional>

// Runs the calling (main) thread's event loop until the condition holds or the deadline passes, looking
// at the condition every few milliseconds; returns what the last look saw. The one wait of the
// program and its tests for something that events bring about: never a fixed sleep.
bool waitForCondition(const std::function<bool()> &condition, const QDeadlineTimer &deadline);

// Like waitForCondition, and the condition still holds after everything posted to the main thread by
// then has run. Work threads hand their results to the main thread (a printer's replies are stored
// there), so "its queue is empty" is only settled once those hand-overs ran as well.
bool waitForSettledCondition(const std::function<bool()> &condition, const QDeadlineTimer &deadline);
