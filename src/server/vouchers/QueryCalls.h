#pragma once

#include <QList>

class ServerModule;

// The numbered calls of rdmMDQ (the session id first in each):
//
//  3 GetValTipoDscr  value kind: its description, empty for none
//  7 GetValTipoID    value: its kind, -1 for none
//  6, 9, 10          the INAES pre-annexes (server/fiscal/InaesAnnexes.h)
//
// The balances by value kind and the states of economic aids need tables of
// later work: PendingQueryCalls() lists 2 and 4, which refuse to run.
void AddQueryCalls(ServerModule& module);

const QList<int>& PendingQueryCalls();
