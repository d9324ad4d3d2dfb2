#pragma once

// The kvxctl commands; each returns the exit status (KvxctlExit).

#include "KvxctlContext.h"

int runListCommand(const KvxctlContext &context);
int runWatchCommand(const KvxctlContext &context);
// watch on a session that is open already (null: its own, as the command opens it); the soak
// benchmark drives the simulated bus of the session beside it.
class KvxctlSession;
int runWatch(const KvxctlContext &context, KvxctlSession *openedSession);
int runMetricsCommand(const KvxctlContext &context);
int runDecodeDeviceIdCommand(const KvxctlContext &context);
int runVersionCommand(const KvxctlContext &context);
int runResetCounterCommand(const KvxctlContext &context);
int runUsbSerialCommand(const KvxctlContext &context);
int runVerifyPackageCommand(const KvxctlContext &context);
int runUpdateFirmwareCommand(const KvxctlContext &context);
int runSupportReportCommand(const KvxctlContext &context);
int runCaptureConvertCommand(const KvxctlContext &context);
