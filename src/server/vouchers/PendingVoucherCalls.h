#pragma once

#include <QList>

class ServerModule;

// The calls of rdmMDC whose tables come with other subsystems: each is in
// the module's table and refuses to run with a Spanish message, so that a
// client reaching one learns why instead of meeting an unknown number.
void AddPendingVoucherCalls(ServerModule& module);
const QList<int>& PendingVoucherCalls();
