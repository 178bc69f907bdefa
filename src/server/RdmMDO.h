#pragma once

#include "server/ServerModule.h"

#include <QList>

// Child module rdmMDO: one object, or a short list, by its key or its code,
// for the client's pickers and voucher dialogs.
//
// Its calls (the session id first in each):
//
//  3 GetBzoPropValue   kind, property id, object id, flag: the property's value as text
//  4 GetBzoPropValues  kind, object id: packet of PROP_NAME, VALOR rows
//  5 CheckValCode      VAL_ID, code: Boolean
//  6 CheckValCodeEdit  VAL_ID, code: Boolean
// 11 GetConvGrillaID   CONV_ID: the agreement's instalment grid id, <= 0 for none
//
// The business-object properties, values and agreement grids they read are
// not on this server yet: PendingCalls() lists those calls and they refuse
// to run.
class RdmMDO : public ServerModule
{
public:
    RdmMDO();

    static const QList<int>& PendingCalls();
};
