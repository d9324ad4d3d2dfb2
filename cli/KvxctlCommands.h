#pragma once

// The kvxctl commands; each returns the exit status (KvxctlExit).

#include "KvxctlContext.h"

int runListCommand(const KvxctlContext &context);
int runWatchCommand(const KvxctlContext &context);
int runMetricsCommand(const KvxctlContext &context);
int runDecodeDeviceIdCommand(const KvxctlContext &context);
int runVersionCommand(const KvxctlContext &context);
int runResetCounterCommand(const KvxctlContext &context);
int runUsbSerialCommand(const KvxctlContext &context);
int runVerifyPackageCommand(const KvxctlContext &context);
int runUpdateFirmwareCommand(const KvxctlContext &context);
