#pragma once

class ServerModule;

// The numbered calls of rdmMDQ (the session id first in each):
//
//  2 GetValTiposSaldos account, date: the packet of what it holds by value kind
//  3 GetValTipoDscr  value kind: its description, empty for none
//  7 GetValTipoID    value: its kind, -1 for none
//  6, 9, 10          the INAES pre-annexes (server/fiscal/InaesAnnexes.h)
void AddQueryCalls(ServerModule& module);
