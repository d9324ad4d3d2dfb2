#pragma once

#include <chrono>
#include <functional>

// Runs the Qt event loop of the calling (main) thread until the condition holds or the time-out
// passes; returns what the last look saw (the program's own waitForCondition). Tests wait on
// conditions, never on fixed sleeps.
bool waitUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// waitUntil, and the condition still holds once what was posted to the main thread by then has run:
// the way to wait for a printer with no work pending, whose replies are stored on the main thread.
bool waitUntilSettled(const std::function<bool()> &condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs every event posted to the main thread before this call (and zero-time timers those started);
// a test failure when the event loop does not get there within the time-out.
void drainEvents();
