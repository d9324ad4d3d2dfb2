/*
 * Checks for and splits a replay printer setup: the text after "replay:" is the capture path, a
 * trailing ":realtime" sets realtime, and a trailing ":fast" is just dropped.
 */
#include "platform/usb/capture/ReplaySetup.h"

namespace {

const QString kReplayPrefix = QStringLiteral("replay:");

}  // namespace

bool isReplaySetup(const QString &setup)
{
    return setup.startsWith(kReplayPrefix);
}

std::optional<ReplaySetup> parseReplaySetup(const QString &setup, QString *error)
{
    if (!isReplaySetup(setup)) {
        if (error)
            *error = QStringLiteral("a replay is written replay:FILE");
        return std::nullopt;
    }
    ReplaySetup replay;
    replay.path = setup.mid(kReplayPrefix.size());
    // Only one suffix is removed, so "replay:a:fast:realtime" keeps the path "a:fast".
    if (replay.path.endsWith(QLatin1String(":realtime"))) {
        replay.realtime = true;
        replay.path.chop(int(qstrlen(":realtime")));
    } else if (replay.path.endsWith(QLatin1String(":fast"))) {
        replay.path.chop(int(qstrlen(":fast")));
    }
    // Catches "replay:" and "replay::realtime", whose path is empty once the suffix is chopped.
    if (replay.path.isEmpty()) {
        if (error)
            *error = QStringLiteral("replay: needs the capture file, as in replay:FILE or replay:FILE:realtime");
        return std::nullopt;
    }
    return replay;
}
