#pragma once

#include <QDeadlineTimer>

#include <functional>

// Runs the calling (main) thread's event loop until the condition holds or the deadline passes, looking
// at the condition every few milliseconds; returns what the last look saw. The one wait of the
// program and its tests for something that events bring about: never a fixed sleep.
bool waitForCondition(const std::function<bool()> &condition, const QDeadlineTimer &deadline);
