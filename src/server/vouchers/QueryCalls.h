#pragma once

#include <QList>

class ServerModule;

// The numbered calls of rdmMDQ (the session id first in each):
//
//  3 GetValTipoDscr  value kind: its description, empty for none
//  7 GetValTipoID    value: its kind, -1 for none
//
// The balances by value kind, the states of economic aids, the government
// pre-annexes and the credit simulation need tables of later work:
// PendingQueryCalls() lists 2, 4, 6, 9, 10 and 11, which refuse to run.
void AddQueryCalls(ServerModule& module);

const QList<int>& PendingQueryCalls();
