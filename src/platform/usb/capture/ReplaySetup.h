#pragma once

// The printer setup that asks --simulate for a replay of a capture: "replay:FILE" (as fast as the
// program asks) or "replay:FILE:realtime" (as long as the printers took); ":fast" may be written too.

#include <QString>

#include <optional>

struct ReplaySetup {
    QString path;
    bool realtime = false;
};

// Whether a printer setup asks for a replay ("replay:…").
bool isReplaySetup(const QString &setup);
// "replay:FILE", "replay:FILE:realtime" or "replay:FILE:fast"; nothing, with *error set, otherwise.
std::optional<ReplaySetup> parseReplaySetup(const QString &setup, QString *error);
