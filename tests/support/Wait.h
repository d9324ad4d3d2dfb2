#pragma once

#include <chrono>
#include <functional>

// Runs the Qt event loop of the calling (main) thread until the condition holds or the time-out
// passes; returns the condition's last value. Tests wait on conditions, never on fixed sleeps.
bool waitUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
