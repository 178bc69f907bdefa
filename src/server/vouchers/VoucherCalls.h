#pragma once

#include <QList>

class ServerModule;

// The numbered calls of rdmMDC that the voucher tables answer (RdmMDC.h
// lists them), and those whose tables come with other subsystems, which
// refuse to run.
void AddVoucherCalls(ServerModule& module);
const QList<int>& PendingVoucherCalls();
